/*
 * Tests the settings layer built on TBigIniFile. It covers the table that maps each CfgKey to a
 * section, key, type and a default derived from a DefaultContext, the start-up load, the dialog's
 * load, write and apply cycle, shutdown writes, cash values wider than 32 bits, the polling
 * interval, configuration backups, Steam library discovery and the choice of data folder.
 * fixedContext() pins the drive, folders, clock and window position, so every default is a known
 * string. With no init() to clear the shared temporary folder, each writing test uses its own file
 * name.
 */
#include "config/Settings.h"
#include "config/SteamLibraries.h"
#include "files/uFileUtils.h"
#include "platform/SettingsPaths.h"

#include "FakePlatform.h"
#include "TestData.h"

#include <QtTest>

#include <set>

using namespace orbitra;
using orbitra::test::readAll;
using orbitra::test::writeAll;

// Lets std::string be used as a QTest data column.
Q_DECLARE_METATYPE(std::string)

namespace {

// Fixed inputs make defaults exact: LastHour defaults to currentHour 13, LastDay to currentDay 16,
// Orbitra Top to designedTop 120, and game paths start with drive "D:".
DefaultContext fixedContext() {
  DefaultContext c;
  c.drive = "D:";
  c.documents = "/home/pilot/Documents/";
  c.data = "/home/pilot/.local/share/Orbitra/";
  c.program = "/opt/orbitra/";
  c.currentHour = 13;
  c.currentDay = 16;
  c.designedTop = 120;
  c.designedLeft = 240;
  return c;
}

// CRs are stripped from CRLF line ends and empty lines, such as the blank line closing each
// section, are dropped, so tests compare content lines only.
QStringList linesOf(const QByteArray& file) {
  QStringList out;
  for (const QByteArray& line : file.split('\n')) {
    const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
    if (!l.isEmpty()) out << QString::fromUtf8(l);
  }
  return out;
}

// Path, relative to a Steam library folder, of the user folder inside the game's compatibility
// prefix; the search looks for Documents below it.
const char* kSteamUser = "steamapps/compatdata/398170/pfx/drive_c/users/steamuser/";

}  // namespace

class TestSettings : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  // Absolute path of a scratch file as std::string, the form the store and settings functions
  // take.
  std::string file(const QString& name) const { return fDir.filePath(name).toStdString(); }

 private Q_SLOTS:
  // --- the key table ------------------------------------------------------------------------------

  void keyTable_data() {
    // Each row fixes one key's section, name, declared type and default under fixedContext(). Game
    // paths take the drive, LegacyProfile takes documents, the Backups, Mod and Tours folders take
    // data, and sounds take program.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("def");
    // Enum values travel as ints, so the int column needs no extra meta-type registration.
    const int S = int(CfgType::String), I = int(CfgType::Integer), B = int(CfgType::Boolean), C = int(CfgType::Cash);
    auto row = [](CfgKey id, const char* section, const char* key, int type, const char* def) {
      QTest::newRow(key) << int(id) << section << key << type << def;
    };
    row(CfgKey::UpdateSpeed, "Options", "UpdateSpeed", I, "1000");
    row(CfgKey::ReadEnable, "Options", "ReadEnable", B, "1");
    row(CfgKey::Logging, "Options", "Logging", B, "1");
    row(CfgKey::DoNotifiers, "Options", "DoNotifiers", B, "1");
    row(CfgKey::OnTop, "Options", "OnTop", B, "1");
    row(CfgKey::PerodicEnable, "Options", "PerodicEnable", B, "1");
    row(CfgKey::DailyEnable, "Options", "DailyEnable", B, "1");
    row(CfgKey::QuestEnable, "Options", "QuestEnable", B, "1");
    row(CfgKey::ModBackup, "Options", "ModBackup", B, "1");
    row(CfgKey::ModOverwrite, "Options", "ModOverwrite", B, "1");
    row(CfgKey::LastHour, "Options", "LastHour", I, "13");
    row(CfgKey::LastDay, "Options", "LastDay", I, "16");
    row(CfgKey::CurrentPilot, "Options", "CurrentPilot", I, "0");
    row(CfgKey::GamesLegacy, "Games", "Legacy", S, "D:\\sw3dg\\EvochronLegacySE\\EvochronLegacySE.exe");
    row(CfgKey::GamesLegacySteam, "Games", "LegacySteam", S, "steam://rungameid/398170");
    row(CfgKey::GamesLegends, "Games", "Legends", S, "D:\\sw3dg\\EvochronLegends\\EvochronLegends.exe");
    row(CfgKey::GamesAlliance, "Games", "Alliance", S, "D:\\sw3dg\\evochronalliance\\EvochronAlliance.exe");
    row(CfgKey::GamesRenegades, "Games", "Renegades", S, "D:\\sw3dg\\EvochronRenegades\\EvochronRenegades.EXE");
    row(CfgKey::GamesMercenary, "Games", "Mercenary", S, "D:\\sw3dg\\EvochronMercenary\\EvochronMercenary.exe");
    row(CfgKey::GamesArvochConflict, "Games", "ArvochConflict", S, "");
    row(CfgKey::GamesArvochAlliance, "Games", "ArvochAlliance", S, "");
    row(CfgKey::GamesStarWraith2, "Games", "StarWraith2", S, "");
    row(CfgKey::GamesStarWraith3, "Games", "StarWraith3", S, "");
    row(CfgKey::GamesRiftSpace, "Games", "RiftSpace", S, "");
    row(CfgKey::LegacyProfile, "Directories", "LegacyProfile", S, "/home/pilot/Documents/EvochronLegacySE/");
    row(CfgKey::Backup, "Directories", "Backup", S, "/home/pilot/.local/share/Orbitra/Backups/");
    row(CfgKey::ModRepository, "Directories", "ModRepository", S, "/home/pilot/.local/share/Orbitra/Mod/");
    row(CfgKey::TourGuides, "Directories", "TourGuides", S, "/home/pilot/.local/share/Orbitra/Tours/");
    row(CfgKey::SoundSlotFull, "Sounds", "SlotFull", S, "/opt/orbitra/Sounds/alert1.wav");
    row(CfgKey::SoundCargoFull, "Sounds", "CargoFull", S, "/opt/orbitra/Sounds/alert2.wav");
    row(CfgKey::SoundCashGoalReached, "Sounds", "CashGoalReached", S, "/opt/orbitra/Sounds/alert3.wav");
    row(CfgKey::SoundBackupCreated, "Sounds", "BackupCreated", S, "/opt/orbitra/Sounds/alert4.wav");
    row(CfgKey::SoundApproachWaypoint, "Sounds", "ApproachWaypoint", S, "/opt/orbitra/Sounds/alert5.wav");
    row(CfgKey::SoundDailyBackup, "Sounds", "DailyBackup", S, "/opt/orbitra/Sounds/alert6.wav");
    row(CfgKey::SoundQuestBackup, "Sounds", "QuestBackup", S, "/opt/orbitra/Sounds/alert7.wav");
    row(CfgKey::CashGoal, "Goal", "CashGoal", C, "0");
    // GraphValueKey(n) gives the key of history point n, named "Value" followed by n; the first
    // and last points are checked.
    row(GraphValueKey(0), "Graph", "Value0", C, "0");
    row(GraphValueKey(50), "Graph", "Value50", C, "0");
    row(CfgKey::GraphTopValue, "Graph", "TopValue", C, "0");
    row(CfgKey::OrbitraTop, "Orbitra", "Top", I, "120");
    row(CfgKey::OrbitraLeft, "Orbitra", "Left", I, "240");
    row(CfgKey::OrbitraPage, "Orbitra", "Page", I, "0");
  }
  void keyTable() {
    QFETCH(int, id);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(int, type);
    QFETCH(QString, def);
    // KeyInfo gives the table entry, and DefaultText renders the key's default from the context.
    const ConfigKey& k = KeyInfo(static_cast<CfgKey>(id));
    QCOMPARE(QString::fromStdString(k.section), section);
    QCOMPARE(QString::fromStdString(k.key), key);
    QCOMPARE(int(k.type), type);
    QCOMPARE(QString::fromStdString(DefaultText(k.id, fixedContext())), def);
  }

  // The table holds one entry per CfgKey below Count: 40 named keys plus one per cash history
  // point.
  void keyTableIsComplete() {
    QCOMPARE(int(ConfigKeys().size()), int(CfgKey::Count));
    QCOMPARE(int(ConfigKeys().size()), 40 + kCashHistoryPoints);
    std::set<std::string> names;
    for (const ConfigKey& k : ConfigKeys())
      QVERIFY2(names.insert(UpperCase(k.section + "/" + k.key)).second, k.key.c_str());
    QCOMPARE(KeyInfo(GraphValueKey(17)).key, std::string("Value17"));
    // GraphValueKey(50) is valid, while 51 lies past the history points and throws.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, GraphValueKey(51));
  }

  // DialogKeys is the order the dialog writes in, which mixes sections;
  // dialogReadsWithMemoryDefaultsAndWritesInOrder shows how that order becomes the file's layout.
  void dialogWritesInItsOrder() {
    QStringList order;
    for (CfgKey id : DialogKeys()) order << QString::fromStdString(KeyInfo(id).key);
    QCOMPARE(order,
             (QStringList{"UpdateSpeed",    "ReadEnable",      "Logging",         "LegacySteam",   "Legacy",
                          "Legends",        "Alliance",        "Renegades",       "Mercenary",     "LegacyProfile",
                          "ArvochConflict", "ArvochAlliance",  "StarWraith2",     "StarWraith3",   "RiftSpace",
                          "PerodicEnable",  "DailyEnable",     "QuestEnable",     "Backup",        "ModBackup",
                          "ModOverwrite",   "ModRepository",   "TourGuides",      "OnTop",         "DoNotifiers",
                          "SlotFull",       "CargoFull",       "CashGoalReached", "BackupCreated", "DailyBackup",
                          "QuestBackup",    "ApproachWaypoint"}));
  }

  // Typed accessors check the key's declared type: reading an Integer key as a string, or writing
  // a Cash key as an integer, throws logic_error. The unbound store needs no file for this.
  void wrongTypeIsAProgrammingError() {
    TBigIniFile ini("");
    QVERIFY_THROWS_EXCEPTION(std::logic_error, ReadConfigString(ini, CfgKey::UpdateSpeed, fixedContext()));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, WriteConfigInteger(ini, CfgKey::CashGoal, 1));
  }

  // --- start-up -----------------------------------------------------------------------------------

  void startupWithoutFileUsesDefaultsAndWritesNothing() {
    // The "none" folder does not exist; loading must use defaults and create neither the folder
    // nor the file.
    const std::string cfg = file("none/Orbitra.cfg");
    TBigIniFile ini(cfg);
    optionsRec options;
    StartupValues values;
    // History is pre-filled with 5 to prove the load overwrites every point with its default of 0.
    values.CashHistory.fill(5);
    LoadStartupSettings(ini, fixedContext(), options, values);
    QVERIFY(!ini.Changed());
    ini.Close();
    QVERIFY(!FileExists(cfg));
    QCOMPARE(options.UpdateSpeed, 1000);
    // The interval is UpdateSpeed plus 150: 1000 gives 1150.
    QCOMPARE(PollingInterval(options.UpdateSpeed), 1150);
    QVERIFY(options.ReadEnable && options.Logging && options.DoNotifiers);
    QCOMPARE(options.Games.Legacy, std::string("D:\\sw3dg\\EvochronLegacySE\\EvochronLegacySE.exe"));
    QCOMPARE(options.Games.LegacySteam, std::string("steam://rungameid/398170"));
    QCOMPARE(options.Games.RiftSpace, std::string());
    QCOMPARE(options.LegacyProfile, std::string("/home/pilot/Documents/EvochronLegacySE/"));
    QCOMPARE(options.BackupDir, std::string("/home/pilot/.local/share/Orbitra/Backups/"));
    QCOMPARE(options.TourGuidesDir, std::string("/home/pilot/.local/share/Orbitra/Tours/"));
    QCOMPARE(options.Sounds.QuestBackup, std::string("/opt/orbitra/Sounds/alert7.wav"));
    QCOMPARE(values.LastHour, 13);
    QCOMPARE(values.LastDay, 16);
    QCOMPARE(values.CurrentPilot, 0);
    QCOMPARE(values.CashGoal, int64_t(0));
    for (int64_t v : values.CashHistory) QCOMPARE(v, int64_t(0));
    QVERIFY(values.OnTop);
    QCOMPARE(values.OrbitraTop, 120);
    QCOMPARE(values.OrbitraPage, 0);
  }

  void startupReadsTheFile() {
    const std::string cfg = file("start.cfg");
    // Lower-case names, a malformed LastHour, a cash value beyond 32 bits and a hex TopValue each
    // test one reading rule.
    QVERIFY(writeAll(QString::fromStdString(cfg),
                     "[options]\r\nupdatespeed=20000\r\nReadEnable=0\r\nLastHour=x\r\nCurrentPilot=3\r\n"
                     "[Directories]\r\nLegacyProfile=/games/profile\r\n[Sounds]\r\nCargoFull=/s/c.wav\r\n"
                     "[Goal]\r\nCashGoal=5000000000\r\n[Graph]\r\nValue50=-7\r\nTopValue=$10\r\n"
                     "[Orbitra]\r\nPage=6\r\n"));
    TBigIniFile ini(cfg);
    optionsRec options;
    StartupValues values;
    LoadStartupSettings(ini, fixedContext(), options, values);
    QCOMPARE(options.UpdateSpeed, 20000);  // outside 500..10000 and still used
    QCOMPARE(PollingInterval(options.UpdateSpeed), 20150);
    QVERIFY(!options.ReadEnable);
    QCOMPARE(values.LastHour, 13);  // malformed: the default
    QCOMPARE(values.CurrentPilot, 3);
    QCOMPARE(options.LegacyProfile, std::string("/games/profile"));  // kept as read, no delimiter added
    QCOMPARE(options.Sounds.CargoFull, std::string("/s/c.wav"));
    // 5000000000 exceeds the int32 range, so cash keys are read as 64-bit values.
    QCOMPARE(values.CashGoal, int64_t(5000000000));
    QCOMPARE(values.CashHistory[50], int64_t(-7));
    // "$10" is read as hex, the same as for integers: 0x10 is 16.
    QCOMPARE(values.TopCash, int64_t(16));
    QCOMPARE(values.OrbitraPage, 6);
  }

  // An empty folder setting means the default backup folder in memory, at start-up and after the
  // dialog; the file keeps its empty value.
  void emptyBackupFolderMeansTheDefault_data() {
    // stored is the line written under [Directories]; inMemory is BackupDir after the start-up
    // load.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<std::string>("inMemory");
    const std::string standard = "/home/pilot/.local/share/Orbitra/Backups/";
    QTest::newRow("empty") << QByteArray("Backup=") << standard;
    QTest::newRow("missing") << QByteArray("Other=1") << standard;
    QTest::newRow("set, kept as read") << QByteArray("Backup=/b") << std::string("/b");
  }
  void emptyBackupFolderMeansTheDefault() {
    QFETCH(QByteArray, stored);
    QFETCH(std::string, inMemory);
    const QString cfg = QString::fromStdString(file("backupdir.cfg"));
    const QByteArray content = "[Directories]\r\n" + stored + "\r\n";
    QVERIFY(writeAll(cfg, content));
    TBigIniFile ini(cfg.toStdString());
    optionsRec options;
    StartupValues values;
    LoadStartupSettings(ini, fixedContext(), options, values);
    QCOMPARE(options.BackupDir, inMemory);

    // The dialog shows and writes back what the file holds; memory gets the folder it names.
    const ConfigValues dialog = LoadDialogSettings(ini, fixedContext(), options);
    WriteDialogSettings(ini, dialog);
    ApplyDialogSettings(dialog, fixedContext(), options);
    // Apply adds a trailing delimiter: "/b" becomes "/b/", while the standard folder already ends
    // with one.
    QCOMPARE(options.BackupDir, AddTrailingPathDelimiter(inMemory));
    ini.Close();
    TBigIniFile again(cfg.toStdString());
    // The file keeps an empty value as empty and "/b" as "/b". When the key was missing, the
    // dialog wrote the default folder back, so the file now holds the standard path; mid(7) drops
    // the 7 characters of "Backup=".
    QCOMPARE(again.ReadString("Directories", "Backup", "<none>"),
             stored.startsWith("Backup=") ? stored.mid(7).toStdString() : inMemory);
  }

  // Any 32-bit UpdateSpeed may come from a hand-edited file; only a usable interval is kept.
  void pollingInterval_data() {
    // The interval is UpdateSpeed plus 150 when the result lies between 100 ms and one day, and
    // 1150 otherwise. For example, -50 gives 100 and is kept, -51 gives 99 and is replaced, and
    // one day minus 149 gives one day plus 1 ms and is replaced.
    QTest::addColumn<int32_t>("updateSpeed");
    QTest::addColumn<int32_t>("interval");
    // One day in milliseconds: 86,400,000.
    constexpr int32_t day = 24 * 60 * 60 * 1000;
    QTest::newRow("INT_MIN") << std::numeric_limits<int32_t>::min() << 1150;
    QTest::newRow("-151: negative") << -151 << 1150;
    QTest::newRow("-150: zero") << -150 << 1150;
    QTest::newRow("99 ms") << -51 << 1150;
    QTest::newRow("100 ms") << -50 << 100;
    QTest::newRow("0") << 0 << 150;
    QTest::newRow("500") << 500 << 650;
    QTest::newRow("default") << 1000 << 1150;
    QTest::newRow("10000") << 10000 << 10150;
    QTest::newRow("24 h") << day - 150 << day;
    QTest::newRow("24 h + 1 ms") << day - 149 << 1150;
    // Adding 150 to INT_MAX would overflow 32 bits; the expected 1150 shows it is rejected like
    // any other out-of-range speed.
    QTest::newRow("INT_MAX") << std::numeric_limits<int32_t>::max() << 1150;
  }
  void pollingInterval() {
    QFETCH(int32_t, updateSpeed);
    QFETCH(int32_t, interval);
    QCOMPARE(PollingInterval(updateSpeed), interval);
  }

  void buildDataFolders() {
    const std::string data = file("data/Orbitra");
    optionsRec options;
    // The data path has no trailing delimiter, yet the results show "/" inserted before each name.
    BuildDataFolders(data, options);
    QCOMPARE(options.ConfigFile, data + "/Orbitra.cfg");
    QCOMPARE(options.BackupDir, data + "/Backups/");
    QCOMPARE(options.DatabaseDir, data + "/Database/");
    for (const char* sub : {"/Backups", "/Database", "/Mod", "/Tours"}) QVERIFY(DirectoryExists(data + sub));
    // The four subfolders are created, but the configuration file itself is not.
    QVERIFY(!FileExists(options.ConfigFile));
  }

  // --- cash values --------------------------------------------------------------------------------

  void cash_data() {
    // WriteConfigCash stores the full 64-bit decimal text, and ReadConfigCash must return the same
    // value, including both int64 limits.
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("small") << qint64(1234567) << QByteArray("1234567");
    QTest::newRow("negative") << qint64(-5) << QByteArray("-5");
    QTest::newRow("max 32") << qint64(INT32_MAX) << QByteArray("2147483647");
    QTest::newRow("min 32") << qint64(INT32_MIN) << QByteArray("-2147483648");
    QTest::newRow("just past 32") << qint64(2147483648LL) << QByteArray("2147483648");
    QTest::newRow("five billion") << qint64(5000000000LL) << QByteArray("5000000000");
    QTest::newRow("minus three billion") << qint64(-3000000000LL) << QByteArray("-3000000000");
    QTest::newRow("max 64") << std::numeric_limits<qint64>::max() << QByteArray("9223372036854775807");
    QTest::newRow("min 64") << std::numeric_limits<qint64>::min() << QByteArray("-9223372036854775808");
  }
  void cash() {
    QFETCH(qint64, value);
    QFETCH(QByteArray, stored);
    const std::string cfg = file("cash.cfg");
    // The previous row's file is removed, so the expected content holds just this one key.
    QFile::remove(QString::fromStdString(cfg));
    {
      TBigIniFile ini(cfg);
      WriteConfigCash(ini, CfgKey::CashGoal, value);
      ini.Close();
    }
    QCOMPARE(readAll(QString::fromStdString(cfg)), "[Goal]\r\nCashGoal=" + stored + "\r\n\r\n");
    TBigIniFile ini(cfg);
    QCOMPARE(ReadConfigCash(ini, CfgKey::CashGoal, fixedContext()), int64_t(value));
  }

  void cashFromText_data() {
    // ReadCash returns the default, -1 here, for text it rejects. Hex is accepted as for integers.
    // A plus sign is rejected once the value needs more than 32 bits, although ReadInteger accepts
    // "+5".
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("hex as integers read") << QByteArray("0x10") << qint64(16);
    QTest::newRow("malformed") << QByteArray("12abc") << qint64(-1);
    QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999") << qint64(-1);
    QTest::newRow("plus sign beyond 32 bits") << QByteArray("+5000000000") << qint64(-1);
    QTest::newRow("empty") << QByteArray("") << qint64(-1);
  }
  void cashFromText() {
    QFETCH(QByteArray, text);
    QFETCH(qint64, expected);
    const QString cfg = QString::fromStdString(file("cashtext.cfg"));
    QVERIFY(writeAll(cfg, "[G]\r\nv=" + text + "\r\n"));
    TBigIniFile ini(cfg.toStdString());
    QCOMPARE(ReadCash(ini, "G", "v", -1), int64_t(expected));
  }

  // --- settings dialog and shutdown -----------------------------------------------------------------

  void dialogReadsWithMemoryDefaultsAndWritesInOrder() {
    // The memory values differ from the context defaults, to show which source the dialog uses for
    // each key.
    const std::string cfg = file("dialog.cfg");
    optionsRec memory;
    memory.BackupDir = "/mem/backups/";
    memory.ModRepositoryDir = "/mem/mod/";
    memory.TourGuidesDir = "/mem/tours/";
    memory.DoNotifiers = false;
    ConfigValues values;
    {
      TBigIniFile ini(cfg);
      // Folder keys and DoNotifiers missing from the file take their values from memory; other
      // keys take context defaults.
      values = LoadDialogSettings(ini, fixedContext(), memory);
      QCOMPARE(values.text(CfgKey::Backup), std::string("/mem/backups/"));
      QCOMPARE(values.text(CfgKey::TourGuides), std::string("/mem/tours/"));
      QCOMPARE(values.boolean(CfgKey::DoNotifiers), false);
      QCOMPARE(values.integer(CfgKey::UpdateSpeed), 1000);
      QCOMPARE(values.text(CfgKey::LegacyProfile), std::string("/home/pilot/Documents/EvochronLegacySE/"));
      // CashGoal is not a dialog key, so the loaded values do not hold it.
      QVERIFY(!values.has(CfgKey::CashGoal));
      values.set(CfgKey::UpdateSpeed, 2500);
      values.set(CfgKey::LegacyProfile, "/games/profile");
      values.set(CfgKey::Backup, "/b");
      WriteDialogSettings(ini, values);
      ini.Close();
    }
    // The text before '=' on each line gives the headers and key names in file order. Sections
    // appear in the order DialogKeys first reaches them, with later keys appended to their
    // section: OnTop and DoNotifiers land in [Options], after ModOverwrite.
    const QStringList lines = linesOf(readAll(QString::fromStdString(cfg)));
    QStringList keys;
    for (const QString& l : lines) keys << l.section(QLatin1Char('='), 0, 0);
    QCOMPARE(
        keys,
        (QStringList{
            "[Options]",      "UpdateSpeed",     "ReadEnable",    "Logging",     "PerodicEnable", "DailyEnable",
            "QuestEnable",    "ModBackup",       "ModOverwrite",  "OnTop",       "DoNotifiers",   "[Games]",
            "LegacySteam",    "Legacy",          "Legends",       "Alliance",    "Renegades",     "Mercenary",
            "ArvochConflict", "ArvochAlliance",  "StarWraith2",   "StarWraith3", "RiftSpace",     "[Directories]",
            "LegacyProfile",  "Backup",          "ModRepository", "TourGuides",  "[Sounds]",      "SlotFull",
            "CargoFull",      "CashGoalReached", "BackupCreated", "DailyBackup", "QuestBackup",   "ApproachWaypoint"}));
    // The edited speed, the memory-derived flag and an untouched default are all written out.
    QVERIFY(lines.contains("UpdateSpeed=2500"));
    QVERIFY(lines.contains("DoNotifiers=0"));
    QVERIFY(lines.contains("Legacy=D:\\sw3dg\\EvochronLegacySE\\EvochronLegacySE.exe"));

    // Every key already holds the same text: the file is not touched.
    TBigIniFile again(cfg);
    WriteDialogSettings(again, LoadDialogSettings(again, fixedContext(), memory));
    QVERIFY(!again.Changed());

    // Apply adds trailing delimiters to folder values ("/games/profile" becomes
    // "/games/profile/"), while ModRepositoryDir, never edited, keeps memory's "/mem/mod/".
    optionsRec applied = memory;
    ApplyDialogSettings(values, fixedContext(), applied);
    QCOMPARE(applied.UpdateSpeed, 2500);
    QCOMPARE(applied.LegacyProfile, std::string("/games/profile/"));
    QCOMPARE(applied.BackupDir, std::string("/b/"));
    QCOMPARE(applied.ModRepositoryDir, std::string("/mem/mod/"));
    QCOMPARE(applied.Games.Legends, std::string("D:\\sw3dg\\EvochronLegends\\EvochronLegends.exe"));
    QCOMPARE(applied.Sounds.SlotFull, std::string("/opt/orbitra/Sounds/alert1.wav"));
    QVERIFY(!applied.DoNotifiers);
  }

  void shutdownWritesItsKeysInOrder() {
    const std::string cfg = file("shutdown.cfg");
    ShutdownValues values;
    values.DoNotifiers = false;
    values.LastHour = 23;
    values.LastDay = 31;
    values.CurrentPilot = 2;
    values.CashGoal = 6000000000LL;
    values.CashHistory[50] = -1;
    values.TopCash = 42;
    {
      TBigIniFile ini(cfg);
      WriteShutdownSettings(ini, values);
      ini.Close();
    }
    const QStringList lines = linesOf(readAll(QString::fromStdString(cfg)));
    QCOMPARE(lines.mid(0, 6),
             (QStringList{"[Options]", "DoNotifiers=0", "LastHour=23", "LastDay=31", "CurrentPilot=2", "[Goal]"}));
    QCOMPARE(lines.at(6), QStringLiteral("CashGoal=6000000000"));
    QCOMPARE(lines.at(7), QStringLiteral("[Graph]"));
    QCOMPARE(lines.at(8), QStringLiteral("Value0=0"));
    QCOMPARE(lines.at(58), QStringLiteral("Value50=-1"));
    QCOMPARE(lines.at(59), QStringLiteral("TopValue=42"));
    QCOMPARE(lines.size(), 60);
    TBigIniFile ini(cfg);
    WriteShutdownSettings(ini, values);
    QVERIFY(!ini.Changed());  // same values: the file is not rewritten
  }

  // --- configuration backup -------------------------------------------------------------------------

  void backupCopiesWithTimeStamp() {
    // The backup name is the configuration's, with the .bak ending, in the same folder.
    const QString cfg = fDir.filePath(QStringLiteral("b1/Orbitra.cfg"));
    const QString bak = fDir.filePath(QStringLiteral("b1/Orbitra.bak"));
    QCOMPARE(QString::fromStdString(ConfigBackupName(cfg.toStdString())), bak);
    QVERIFY(writeAll(cfg, "[Options]\r\nOnTop=0\r\n\r\n"));
    // The old backup is longer than the configuration, so equal contents prove the copy replaced
    // it whole rather than writing over its start.
    QVERIFY(writeAll(bak, "old backup, longer than the configuration"));
    QFile f(cfg);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // A fixed UTC time is set on the configuration; the backup must carry the same modification
    // time.
    const QDateTime stamp(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::UTC);
    QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();
    QVERIFY(BackupConfigFile(cfg.toStdString()));
    QCOMPARE(readAll(bak), readAll(cfg));
    QCOMPARE(QFileInfo(bak).lastModified().toUTC(), stamp);
  }

  // A copy that cannot be made keeps the last good backup: it is all "Restore" has left.
  void failedBackupKeepsTheOldBak_data() {
    QTest::addColumn<QString>("config");  // what stands at the configuration's name
    QTest::newRow("no configuration") << QString();
    QTest::newRow("a folder") << QStringLiteral("folder");
#ifdef Q_OS_LINUX
    QTest::newRow("a file every read of which fails") << QStringLiteral("unreadable");
#endif
  }
  void failedBackupKeepsTheOldBak() {
    QFETCH(QString, config);
    // Each data row gets its own folder, named by its tag, so rows share no files.
    const QString folder = fDir.filePath(QStringLiteral("b2-") + QString::fromLatin1(QTest::currentDataTag()));
    const QString cfg = folder + QStringLiteral("/Orbitra.cfg");
    const QString bak = folder + QStringLiteral("/Orbitra.bak");
    const QByteArray old = "[Options]\r\nUpdateSpeed=3000\r\n\r\n";
    QVERIFY(writeAll(bak, old));
    if (config == QLatin1String("folder")) QVERIFY(QDir().mkpath(cfg));
    // A link at the configuration's name to a file whose reads fail.
    if (config == QLatin1String("unreadable")) QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), cfg));
    // BackupConfigFile reports failure with false rather than throwing.
    QVERIFY(!BackupConfigFile(cfg.toStdString()));
    QCOMPARE(readAll(bak), old);
    // No temporary copy left beside them.
    QStringList expected{QStringLiteral("Orbitra.bak")};
    if (!config.isEmpty()) expected.append(QStringLiteral("Orbitra.cfg"));
    // System entries are listed too, so a leftover link or special file would also show; sorting
    // by name fixes the order to compare.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
             expected);
  }

  // --- Steam libraries and the Proton profile ---------------------------------------------------------

  void parseVdf_data() {
    // The old format maps numeric keys straight to paths and skips the other keys. The new format
    // takes each block's "path" wherever it stands and unescapes \" and \\. Truncated or empty
    // text yields no folders.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("old format") << QByteArray(
                                       "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
                                       "\t\"ContentStatsID\"\t\t\"-12345\"\n\t\"1\"\t\t\"/mnt/games/SteamLibrary\"\n"
                                       "\t\"2\"\t\t\"/media/ssd/Steam\"\n}\n")
                                << QStringList{"/mnt/games/SteamLibrary", "/media/ssd/Steam"};
    QTest::newRow("new format")
        << QByteArray(
               "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/u/.local/share/Steam\"\n"
               "\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n"
               "\t\"1\"\n\t{\n\t\t\"label\"\t\t\"big\"\n\t\t\"path\"\t\t\"/mnt/big \\\"disk\\\"\"\n\t}\n}\n")
        << QStringList{"/home/u/.local/share/Steam", "/mnt/big \"disk\""};
    QTest::newRow("windows escapes") << QByteArray("\"libraryfolders\" { \"1\" \"D:\\\\Steam\" }")
                                     << QStringList{"D:\\Steam"};
    QTest::newRow("broken") << QByteArray("\"libraryfolders\" { \"1\" { \"path\" ") << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{};
  }
  void parseVdf() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QStringList got;
    // Paths come back in file order.
    for (const auto& f : ParseLibraryFoldersVdf(text.toStdString())) got << QString::fromStdString(f);
    QCOMPARE(got, expected);
  }

  void protonSearch_data() {
    // root: where Steam is installed under home ("-" for none); vdf: "old"/"new"/"" ; library: a
    // second library folder (relative to the scratch folder) listed by the vdf; documents: the folder
    // name that holds EvochronLegacySE; where: "root" or "library".
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("vdf");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("found");
    // Two rows must find nothing: a prefix holding only the empty Documents folder, and a library
    // that exists on disk but is not listed by any vdf.
    QTest::newRow("native, in the root") << ".local/share/Steam"
                                         << ""
                                         << "Documents"
                                         << "root" << true;
    QTest::newRow("~/.steam/steam") << ".steam/steam"
                                    << ""
                                    << "Documents"
                                    << "root" << true;
    QTest::newRow("new vdf, other library") << ".local/share/Steam"
                                            << "new"
                                            << "Documents"
                                            << "library" << true;
    QTest::newRow("old vdf, other library") << ".local/share/Steam"
                                            << "old"
                                            << "Documents"
                                            << "library" << true;
    QTest::newRow("flatpak") << ".var/app/com.valvesoftware.Steam/.local/share/Steam"
                             << "new"
                             << "Documents"
                             << "library" << true;
    QTest::newRow("snap") << "snap/steam/common/.local/share/Steam"
                          << ""
                          << "Documents"
                          << "root" << true;
    QTest::newRow("My Documents") << ".local/share/Steam"
                                  << "new"
                                  << "My Documents"
                                  << "library" << true;
    QTest::newRow("prefix without the game's folder") << ".local/share/Steam"
                                                      << ""
                                                      << ""
                                                      << "root" << false;
    QTest::newRow("library not listed") << ".local/share/Steam"
                                        << ""
                                        << "Documents"
                                        << "library" << false;
  }
  void protonSearch() {
    QFETCH(QString, root);
    QFETCH(QString, vdf);
    QFETCH(QString, documents);
    QFETCH(QString, where);
    QFETCH(bool, found);
    // Each row builds its own home in a fresh scratch folder, removed when the row ends.
    QTemporaryDir scratch;
    const QString home = scratch.filePath("home");
    const QString steam = home + "/" + root;
    // The library lies outside home, so only the vdf can lead to it.
    const QString library = scratch.filePath("games/SteamLibrary");
    QVERIFY(QDir().mkpath(steam + "/steamapps"));
    QVERIFY(QDir().mkpath(library + "/steamapps"));
    // The new-format file lists the Steam root as well as the library, the library with a trailing
    // slash.
    if (vdf == "new")
      QVERIFY(writeAll(steam + "/steamapps/libraryfolders.vdf",
                       "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.toUtf8() +
                           "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library.toUtf8() + "/\"\n\t}\n}\n"));
    if (vdf == "old")
      QVERIFY(writeAll(
          steam + "/steamapps/libraryfolders.vdf",
          "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1\"\n\t\"1\"\t\t\"" + library.toUtf8() + "\"\n}\n"));
    // The prefix user folder, in the Steam root or in the second library according to the row.
    const QString base = (where == "root" ? steam : library) + "/" + kSteamUser;
    QVERIFY(QDir().mkpath(base + "Documents"));  // Proton makes it, empty, when the game never ran
    // An empty documents column creates no game folder, so the search must pass over a prefix that
    // has only the empty Documents folder.
    if (!documents.isEmpty()) QVERIFY(QDir().mkpath(base + documents + "/EvochronLegacySE"));
    if (root == ".steam/steam") {
      // The usual layout: ~/.steam/steam is a link to the real installation.
      QVERIFY(QDir().mkpath(home + "/.local/share"));
      // The real tree moves to ~/.local/share/Steam, and the row's own path becomes a link to it.
      QVERIFY(QDir().rename(steam, home + "/.local/share/Steam"));
      QVERIFY(QFile::link(home + "/.local/share/Steam", steam));
    }
    const auto result = FindProtonDocumentsFolder(home.toStdString());
    QCOMPARE(result.has_value(), found);
    if (found) {
      // The result is the documents folder with a trailing delimiter, and the game's profile
      // folder lies inside it.
      QCOMPARE(QString::fromStdString(*result), base + documents + "/");
      QVERIFY(QFileInfo(QString::fromStdString(*result) + "EvochronLegacySE").isDir());
    }
    // Each installation counts once, however many names lead to it.
    StringList libraries = SteamLibraryFolders(home.toStdString());
    // Equal sizes mean no folder was listed twice, even when a link and the real path name the
    // same installation, or the vdf lists the root as well.
    std::set<std::string> unique(libraries.begin(), libraries.end());
    QCOMPARE(unique.size(), libraries.size());
  }

  // --- the desktop's places ------------------------------------------------------------------------------

  void dataFolderChoice() {
    // The explicit argument wins over ORBITRA_DATA_DIR, which wins over the platform's AppData
    // folder plus "Orbitra/"; each result ends with a separator.
    test::FakePlatform platform;
    platform.folders["AppData"] = "/home/p/.local/share/";
    // The variable is cleared first, so a value set outside the test cannot change the outcome.
    qunsetenv("ORBITRA_DATA_DIR");
    QCOMPARE(dataFolder(platform), QStringLiteral("/home/p/.local/share/Orbitra/"));
    QCOMPARE(dataFolder(platform, "/custom/place"), QStringLiteral("/custom/place/"));
    qputenv("ORBITRA_DATA_DIR", "/from/env/");
    QCOMPARE(dataFolder(platform), QStringLiteral("/from/env/"));
    QCOMPARE(dataFolder(platform, "/custom/place"), QStringLiteral("/custom/place/"));
    // The variable is cleared again so that the last check, and any test run afterwards, sees no
    // override.
    qunsetenv("ORBITRA_DATA_DIR");
    platform.folders.remove("AppData");  // a missing shell folder gives only the separator
    QCOMPARE(dataFolder(platform), QStringLiteral("/Orbitra/"));
  }

  void defaultContextFromThePlatform() {
    test::FakePlatform platform;
    // Only the drive part, "E:", of the platform's Windows folder is kept for the defaults.
    platform.windows = "E:\\WINDOWS\\";
    platform.program = "/opt/orbitra/bin/orbitra";
    platform.folders["Personal"] = "/home/p/Documents/";
    platform.clock = QDateTime(QDate(2024, 12, 15), QTime(0, 0, 0));
    // The data folder gains a trailing separator, the program folder is the executable's folder,
    // and hour and day come from the clock; 10 and 20 are the designed top and left, as the
    // OrbitraLeft default of "20" shows.
    const DefaultContext c = makeDefaultContext(platform, "/home/p/.local/share/Orbitra", 10, 20);
    QCOMPARE(c.drive, std::string("E:"));
    QCOMPARE(c.program, std::string("/opt/orbitra/bin/"));
    QCOMPARE(c.data, std::string("/home/p/.local/share/Orbitra/"));
    QCOMPARE(c.currentHour, 0);
    QCOMPARE(c.currentDay, 15);
    QCOMPARE(DefaultText(CfgKey::GamesLegacy, c), std::string("E:\\sw3dg\\EvochronLegacySE\\EvochronLegacySE.exe"));
    QCOMPARE(DefaultText(CfgKey::SoundCargoFull, c), std::string("/opt/orbitra/bin/Sounds/alert2.wav"));
    QCOMPARE(DefaultText(CfgKey::LegacyProfile, c), std::string("/home/p/Documents/EvochronLegacySE/"));
    QCOMPARE(DefaultText(CfgKey::OrbitraLeft, c), std::string("20"));
  }
};

// Generates main() with a console application object and no GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
