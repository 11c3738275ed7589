// The profile backups on the program's core, without the tray form: the four kinds with their
// balloons and sounds, the timetable on a fake clock, and the Orbitra window's Backups page (list,
// drop-down, restore, delete). Every archive made is also tested by `unzip -t`.

#include "CoreFixture.h"
#include "FakePlatform.h"
#include "FileSizeLimit.h"
#include "TestData.h"
#include "ZipTools.h"
#include "config/uBigIni.h"
#include "files/uFileUtils.h"
#include "platform/SettingsPaths.h"
#include "window/BackupsPage.h"
#include "window/uOrbitra.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <optional>
#include <utility>

using namespace orbitra;
using orbitra::test::FileSizeLimit;
using orbitra::test::noise;
using orbitra::test::readAll;
using orbitra::test::Run;
using orbitra::test::run;
using orbitra::test::snapshot;
using orbitra::test::writeAll;

// Drives the profile-backup tests through a Fixture that builds the core on a fake platform, gives
// it one QAction per backup command, and rebuilds the Backups page's list whenever the core emits
// backupListChanged. Each slot makes a fresh Fixture and runs backups in one of three ways:
// directly through RunBackup, through RunBackupTimetable via tick(), or through the page's buttons
// and drop-down. It then checks the files in the backup folder, the events the fake platform
// recorded and the signals it spied on. entriesChecked lists an archive's entries only after unzip
// -t passes, so a broken archive shows as a single marker string. Q_DECLARE_METATYPE lets
// BackupKind travel through QTest data columns.
Q_DECLARE_METATYPE(orbitra::BackupKind)

namespace {

// The entry names of an archive, listed by `unzip -Z1` once `unzip -t` has tested it.
QStringList entriesChecked(const QString& archive) {
  // An archive with no entries reports "zipfile is empty". That check comes before the exit code,
  // so an empty archive counts as an empty list and never as a failure.
  const Run test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
  if (test.output.contains("zipfile is empty")) return {};
  // Any other failure becomes one entry beginning "<unzip", which is the prefix unzipFailures
  // looks for. It carries unzip's output, so a failed comparison shows why.
  if (test.code != 0) return {"<unzip -t failed: " + QString::fromUtf8(test.output) + ">"};
  // -Z1 prints one entry name per line in the archive's stored order. Empty lines, such as the one
  // after the trailing newline, are dropped.
  return QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}).output)
      .split('\n', Qt::SkipEmptyParts);
}

// The core's backup commands as the page meets them: each a named action with a caption and a
// picture of its own, running its kind.
const std::pair<const char*, std::optional<BackupKind>> kCommands[] = {
    {"actBackupPerodic", BackupKind::Perodic},
    {"actBackupDaily", BackupKind::Daily},
    {"actBackupProfile", BackupKind::Profile},
    {"actBackupQuests", BackupKind::Quests},
    {"actBackupViewDir", std::nullopt},
};

// The core on private data, profile and backup folders, with a fake platform (clock 14 December
// 2024 14:05:33, no pauses), a sound file for each kind, and the Orbitra window. The backup list is
// listed afresh whenever the core asks for it, as the program's refresh does.
struct Fixture : test::CoreFixture {
  // Owned by the fixture. As a member it is destroyed before the CoreFixture base, so the window
  // goes before the core it shows.
  std::unique_ptr<TfrmOrbitra> orbitra;
  // Both end in '/', so file names are appended directly, as in profile + "pilot0se.sw".
  QString profile, backups;

  // An empty config writes no settings file and an invalid clock falls back to the default time,
  // so a plain Fixture f; gives the common setup.
  explicit Fixture(const QByteArray& config = QByteArray(), QDateTime clock = QDateTime()) {
    platform.clock = clock.isValid() ? clock : QDateTime(QDate(2024, 12, 14), QTime(14, 5, 33));
    QDir().mkpath(data());
    // The settings file has to exist before loadSettings reads it, so a test's LastDay or LastHour
    // is in force from the start.
    if (!config.isEmpty()) writeAll(cfg(), config);
    loadSettings();
    // The hue steps 60 degrees per command, so each of the five commands gets a differently
    // coloured solid picture.
    int colour = 0;
    for (const auto& [name, kind] : kCommands) {
      QPixmap picture(16, 16);
      picture.fill(QColor::fromHsv(colour++ * 60, 255, 255));
      // Parented to the core, so the core deletes it. The caption embeds the object name, which
      // makes every caption distinct.
      auto* a = new QAction(QIcon(picture), QStringLiteral("Command %1").arg(QLatin1String(name)), &core);
      a->setObjectName(QLatin1String(name));
      // The view-folder command has no kind and stays unconnected, so triggering it makes no
      // archive. The kind is copied into the lambda, so each action keeps its own kind after the
      // loop ends.
      if (kind) QObject::connect(a, &QAction::triggered, &core, [this, kind = *kind] { core.RunBackup(kind); });
      // The tests later fetch these through core.action(name), using the object names set above.
      core.addAction(a);
    }
    orbitra = window();
    profile = test::CoreFixture::profile() + '/';
    backups = dir.filePath("backups") + '/';
    QDir().mkpath(backups);
    // Two pilot-0 files and one quest file: the profile kinds are expected to archive exactly
    // pilot0se.sw and keymap10.sw, and the quests kind only Quests/Missions/a.txt.
    writeAll(profile + "pilot0se.sw", "pilot");
    writeAll(profile + "keymap10.sw", "keys");
    writeAll(profile + "Quests/Missions/a.txt", "mission");
    // refresh() lists the folder through this same option, so the list and the backups always
    // point at one folder.
    core.fOptions.BackupDir = backups.toStdString();
    // Pointers to SoundRec members. Each field gets its own existing file, so a sound event shows
    // which file played; created.wav serves both the periodic and the on-demand kinds.
    for (auto [field, name] : {std::pair{&SoundRec::DailyBackup, "daily.wav"},
                               {&SoundRec::BackupCreated, "created.wav"},
                               {&SoundRec::QuestBackup, "quest.wav"}}) {
      writeAll(sound(name), "RIFF");
      core.fOptions.Sounds.*field = sound(name).toStdString();
    }
    // The core is the context object, so the connection ends with the core. This connection is why
    // f.rows() follows each backup without a manual refresh.
    QObject::connect(&core, &Companion::backupListChanged, &core, [this] { refresh(); });
    // Drops whatever the setup recorded, so each test sees only the events it caused.
    platform.events.clear();
  }
  QString sound(const char* name) const { return dir.filePath(QStringLiteral("sounds/") + QLatin1String(name)); }
  BackupsPage* page() const { return orbitra->backupsPage(); }
  QTreeWidget* list() const { return page()->lvBackups(); }
  // Sorted by name. Hidden files are counted too, so a leftover hidden file in the folder would
  // break the exact comparisons.
  QStringList archives() const { return QDir(backups).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  QStringList rows() const {
    QStringList out;
    // Column 0 holds the bare file name, column 1 the date.
    for (int i = 0; i < list()->topLevelItemCount(); ++i) out << list()->topLevelItem(i)->text(0);
    return out;
  }
  // A bare file name, not a path, and empty when nothing is selected.
  QString selected() const { return page()->selectedArchive(); }
  // The archives in the backup folder that `unzip -t` does not pass.
  QStringList unzipFailures() const {
    QStringList out;
    // Joins the entries and looks for the marker that entriesChecked returns for a failed test.
    for (const QString& a : archives())
      if (entriesChecked(backups + a).join(' ').startsWith("<unzip")) out << a;
    return out;
  }
  void select(const QString& name) {
    // Matches column 0 exactly. With no match the current item is left unchanged.
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
      if (list()->topLevelItem(i)->text(0) == name) list()->setCurrentItem(list()->topLevelItem(i));
  }
  // The page shown the backup folder's archives as they are now.
  void refresh() {
    StringList found;
    // The paths found go straight to ShowArchives. When the folder cannot be listed (missing, or a
    // file) no paths are found, which empties the list.
    ListFilesInFolder(AddTrailingPathDelimiter(core.fOptions.BackupDir), found, " .zip", false);
    page()->ShowArchives(found);
  }
  // One tick of the timetable at the fake clock's time; the failures it collected.
  QStringList tick() {
    QStringList failures;
    // The callback always returns true. Failures are collected in the list instead of being
    // signalled through backupFailed.
    core.RunBackupTimetable(platform.now(), failures, [] { return true; });
    return failures;
  }
  void show() {
    // Selects the Backups page before showing, so header clicks and scrolling act on the visible
    // list.
    orbitra->showPage(TfrmOrbitra::PageBackups);
    orbitra->show();
  }
};

const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);  // day-month-year, "/" and ":"
const QLocale kGerman(QLocale::German, QLocale::Germany);          // "." between the parts of a date

}  // namespace

// Each slot is one QtTest case. A _data slot fills the rows for the slot of the same name, and
// QFETCH reads them back.
class TestBackups : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    // Checked once at start, so a machine without the tools fails once with a clear message
    // instead of failing in every test.
    QVERIFY2(!QStandardPaths::findExecutable("unzip").isEmpty(), "unzip is needed");
    QVERIFY2(!QStandardPaths::findExecutable("python3").isEmpty(), "python3 is needed");
  }
  // Resets the default locale before every test, so the German row of the regional test cannot
  // leak into later ones.
  void init() { QLocale::setDefault(kBritish); }

  // --- the four kinds ------------------------------------------------------------------------------

  void eachKindAnnouncesItsArchive_data() {
    // This column needs the Q_DECLARE_METATYPE at the top.
    QTest::addColumn<BackupKind>("kind");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");  // <name>: the archive's name, <path>: its full path
    QTest::addColumn<QString>("sound");
    // The profile kinds leave the Quests tree out, and the quests kind holds only that tree.
    const QStringList profileEntries = {"pilot0se.sw", "keymap10.sw"};
    // Daily and quest names carry the clock's date and time, with spaces in place of the time's
    // colons. The periodic and on-demand names are fixed per pilot.
    QTest::newRow("daily") << BackupKind::Daily << "ProfileBU_Daily0 (14-12-2024 14 05 33).zip" << profileEntries
                           << "Profile Backup"
                           << "<name>\n\rDaily Backup Created!"
                           << "daily.wav";
    // The periodic balloon adds the clock time, written with colons.
    QTest::newRow("periodic") << BackupKind::Perodic << "ProfileBU_Perodic_Pilot0.zip" << profileEntries
                              << "Profile Backup"
                              << "<name>\n\rPerodic Backup Created!\n\r14:05:33"
                              << "created.wav";
    // The on-demand and quest balloons show the full path, where the daily and periodic ones show
    // the bare name.
    QTest::newRow("on demand") << BackupKind::Profile << "ProfileBU_Pilot0.zip" << profileEntries
                               << "Profile Backup"
                               << "<path>\n\rCreated!"
                               << "created.wav";
    QTest::newRow("quests") << BackupKind::Quests << "QuestBU (14-12-2024 14 05 33).zip"
                            << QStringList{"Quests/Missions/a.txt"} << "Quests Backup"
                            << "<path>\n\rCreated!"
                            << "quest.wav";
  }
  void eachKindAnnouncesItsArchive() {
    QFETCH(BackupKind, kind);
    QFETCH(QString, archive);
    QFETCH(QStringList, entries);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, sound);
    Fixture f;
    QSignalSpy made(&f.core, &Companion::backupMade);
    f.core.RunBackup(kind);
    QCOMPARE(f.archives(), QStringList{archive});
    QCOMPARE(entriesChecked(f.backups + archive), entries);
    // Exactly one balloon, then one sound, and the sound names the kind's own file from the
    // fixture.
    QCOMPARE(f.platform.events, (QStringList{"balloon:" + title, "sound:" + f.sound(qPrintable(sound))}));
    QCOMPARE(f.platform.balloons.first().text,
             QString(text).replace("<name>", archive).replace("<path>", f.backups + archive));
    QCOMPARE(made.size(), 1);
    // backupMade carries the full path as its first argument.
    QCOMPARE(made.first().first().toString(), f.backups + archive);
    QCOMPARE(f.rows(), QStringList{archive});  // the list was refreshed at once
  }

  void dailyNameFollowsTheRegionalFormats_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("archive");
    QTest::newRow("day-month-year") << kBritish << QTime(14, 5, 33) << "ProfileBU_Daily0 (14-12-2024 14 05 33).zip";
    // The German short date uses dots and a two-digit year. The dots stay in the name while the
    // time's colons become spaces.
    QTest::newRow("dots kept") << kGerman << QTime(14, 5, 33) << "ProfileBU_Daily0 (14.12.24 14 05 33).zip";
    // At 00:00:00.999 the time is left out of the name, since only whole seconds count. One second
    // later it appears.
    QTest::newRow("first second of the day") << kBritish << QTime(0, 0, 0, 999) << "ProfileBU_Daily0 (14-12-2024).zip";
    QTest::newRow("second second of the day")
        << kBritish << QTime(0, 0, 1) << "ProfileBU_Daily0 (14-12-2024 00 00 01).zip";
  }
  void dailyNameFollowsTheRegionalFormats() {
    QFETCH(QLocale, locale);
    QFETCH(QTime, time);
    QFETCH(QString, archive);
    QLocale::setDefault(locale);
    Fixture f;
    // Set after construction but before the backup reads the clock.
    f.platform.clock = QDateTime(QDate(2024, 12, 14), time);
    f.core.RunBackup(BackupKind::Daily);
    QCOMPARE(f.archives(), QStringList{archive});
    QCOMPARE(f.unzipFailures(), QStringList{});
  }

  void failedBackupRaisesNoBalloon() {
    Fixture f;
    QSignalSpy failed(&f.core, &Companion::backupFailed);
    f.core.RunBackup(BackupKind::Profile);
    // Kept to show that the failed second run leaves the first archive byte for byte.
    const QByteArray before = readAll(f.backups + "ProfileBU_Pilot0.zip");
    // The one balloon from this successful first run.
    QCOMPARE(f.platform.balloons.size(), 1);

    // The disk fills up part-way: the earlier archive stays, nothing is announced, the failure is
    // handed on.
    QVERIFY(writeAll(f.profile + "flightlog0.sw", noise(3 * 1024 * 1024)));
    {
      // 3 MiB of noise against a 1 MiB file-size limit makes the archive write fail part-way. The
      // block ends the limit before the checks.
      FileSizeLimit limit(1024 * 1024);
      f.core.RunBackup(BackupKind::Profile);
    }
    // These are still the counts from the first run: no second balloon or sound, and no warning
    // dialog either.
    QCOMPARE(f.platform.balloons.size(), 1);
    QCOMPARE(f.platform.sounds.size(), 1);
    QCOMPARE(f.platform.warnings.size(), 0);
    QCOMPARE(failed.size(), 1);
    const QString error = failed.first().first().toString();
    QVERIFY2(error.contains("ProfileBU_Pilot0.zip"), qPrintable(error));
    QCOMPARE(readAll(f.backups + "ProfileBU_Pilot0.zip"), before);
    // No second file is left behind, and archives() counts hidden files too.
    QCOMPARE(f.archives(), QStringList{"ProfileBU_Pilot0.zip"});
    QCOMPARE(entriesChecked(f.backups + "ProfileBU_Pilot0.zip"), (QStringList{"pilot0se.sw", "keymap10.sw"}));

    // The backup folder is a file: no archive, no balloon, each failure handed on, an empty list.
    QDir(f.backups).removeRecursively();
    // A plain file where the folder should be makes every kind fail.
    QVERIFY(writeAll(f.dir.filePath("backups"), "a file"));
    f.platform.events.clear();
    failed.clear();
    for (BackupKind kind : {BackupKind::Daily, BackupKind::Perodic, BackupKind::Profile, BackupKind::Quests})
      f.core.RunBackup(kind);
    // Empty: no balloon, sound or warning for any of the four kinds.
    QCOMPARE(f.platform.events, QStringList{});
    QCOMPARE(failed.size(), 4);
    // The list held the earlier archive and is now empty, so a refresh still ran after the
    // failures.
    QCOMPARE(f.rows(), QStringList{});

    // A scheduled backup's failure is collected for the timetable to tell, not handed on.
    QStringList failures;
    // With a failures list passed, the failure lands there and backupFailed stays at 4.
    f.core.RunBackup(BackupKind::Daily, &failures);
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failed.size(), 4);
  }

  // None of the pilot's own files is there: the replace-in-place kinds keep the earlier archive.
  // The on-demand backup tells the player; the hourly one keeps it without a word.
  void keptArchiveIsToldOnDemand() {
    // LastHour 13 at 14:00 makes the hour due, so the tick below tries a periodic backup.
    Fixture f("[Options]\nLastHour=13\n", QDateTime(QDate(2024, 12, 14), QTime(14, 0, 0)));
    // Both fixed-name archives exist before the pilot file is removed.
    f.core.RunBackup(BackupKind::Profile);
    f.core.RunBackup(BackupKind::Perodic);
    const QByteArray before = readAll(f.backups + "ProfileBU_Pilot0.zip");
    QVERIFY(QFile::remove(f.profile + "pilot0se.sw"));
    f.platform.events.clear();

    f.core.RunBackup(BackupKind::Profile);
    // Only a warning, with no balloon or sound.
    QCOMPARE(f.platform.events, QStringList{"warning:Backups"});
    QCOMPARE(f.platform.warnings.last().message,
             QStringLiteral("No backup was made: none of pilot 0's files were found!\n\r"
                            "The earlier ProfileBU_Pilot0.zip was kept."));
    QCOMPARE(readAll(f.backups + "ProfileBU_Pilot0.zip"), before);

    f.platform.events.clear();
    QCOMPARE(f.tick(), QStringList{});
    // Flushes posted events, so any late balloon or warning would be recorded before the check.
    QCoreApplication::processEvents();
    // The hour is recorded even though no archive was written.
    QCOMPARE(f.core.fLastHour, 14);
    QCOMPARE(f.platform.events, QStringList{});
  }

  void emptyProfileSettingDoesNothing() {
    Fixture f;
    // With LegacyProfile empty, no kind emits backupRan or asks for a refresh.
    f.core.fOptions.LegacyProfile.clear();
    QSignalSpy listed(&f.core, &Companion::backupListChanged);
    QSignalSpy ran(&f.core, &Companion::backupRan);
    for (BackupKind kind : {BackupKind::Daily, BackupKind::Perodic, BackupKind::Profile, BackupKind::Quests})
      f.core.RunBackup(kind);
    QCOMPARE(f.archives(), QStringList{});
    QCOMPARE(f.platform.events, QStringList{});
    QCOMPARE(listed.size(), 0);  // not even refreshed
    QCOMPARE(ran.size(), 0);
  }

  // --- timetable -----------------------------------------------------------------------------------

  void timetableOnANewDay() {
    // Start-up on 3 March when LastDay holds 2.
    Fixture f("[Options]\nLastDay=2\nLastHour=9\n", QDateTime(QDate(2025, 3, 3), QTime(10, 20, 0)));
    // Day 3 differs from LastDay 2, so the daily archive and then the quest archive are made. Hour
    // 10 against LastHour 9 adds no periodic archive in this tick.
    QCOMPARE(f.tick(), QStringList{});
    QCOMPARE(f.archives(),
             (QStringList{"ProfileBU_Daily0 (03-03-2025 10 20 00).zip", "QuestBU (03-03-2025 10 20 00).zip"}));
    QCOMPARE(f.platform.events, (QStringList{"balloon:Profile Backup", "sound:" + f.sound("daily.wav"),
                                             "balloon:Quests Backup", "sound:" + f.sound("quest.wav")}));
    QCOMPARE(f.unzipFailures(), QStringList{});
    // LastDay is written back to the settings file, not just held in memory.
    QCOMPARE(TBigIniFile(f.cfg().toStdString()).ReadInteger("Options", "LastDay", -1), 3);

    // A month later, on the 3rd again: no daily backup.
    f.platform.clock = QDateTime(QDate(2025, 4, 3), QTime(10, 20, 0));
    // The day of the month equals LastDay 3, so the change of month alone makes no daily backup
    // and the count stays at 2.
    f.tick();
    QCOMPARE(f.archives().size(), 2);
  }

  void timetableAtMidnight() {
    // 400 ms past midnight: day 15 differs from 14 and hour 0 from 23, so all three kinds run. The
    // sub-second part keeps the time out of the daily names.
    Fixture f("[Options]\nLastDay=14\nLastHour=23\n", QDateTime(QDate(2024, 12, 15), QTime(0, 0, 0, 400)));
    QSignalSpy ran(&f.core, &Companion::backupRan);
    f.tick();
    QCOMPARE(f.archives(), (QStringList{"ProfileBU_Daily0 (15-12-2024).zip", "ProfileBU_Perodic_Pilot0.zip",
                                        "QuestBU (15-12-2024).zip"}));
    QCOMPARE(f.unzipFailures(), QStringList{});
    // The daily events first, the periodic backup after them in the same tick.
    QCOMPARE(f.platform.events.filter("balloon:"),
             (QStringList{"balloon:Profile Backup", "balloon:Quests Backup", "balloon:Profile Backup"}));
    // The periodic balloon shows whole seconds only.
    QCOMPARE(f.platform.balloons.last().text, "ProfileBU_Perodic_Pilot0.zip\n\rPerodic Backup Created!\n\r00:00:00");
    QCOMPARE(ran.size(), 3);
    for (const QList<QVariant>& r : ran) QVERIFY(r.at(2).toBool());  // each ran by itself
    TBigIniFile ini(f.cfg().toStdString());
    QCOMPARE(ini.ReadInteger("Options", "LastDay", -1), 15);
    // The default passed is -1, so a stored LastHour of 0 is not confused with a missing key.
    QCOMPARE(ini.ReadInteger("Options", "LastHour", -1), 0);
  }

  void periodicSwitchedOffStillRecordsTheHour() {
    // With periodic backups off, hour 14 still replaces 13 both in memory and in the settings
    // file.
    Fixture f("[Options]\nPerodicEnable=0\nLastHour=13\n", QDateTime(QDate(2024, 12, 14), QTime(14, 0, 0)));
    f.tick();
    QCOMPARE(f.archives(), QStringList{});
    QCOMPARE(f.core.fLastHour, 14);
    QCOMPARE(TBigIniFile(f.cfg().toStdString()).ReadInteger("Options", "LastHour", -1), 14);

    // Started at 14:00:30 with LastHour 14 from an earlier run: nothing until 15:00.
    Fixture g("[Options]\nLastHour=14\n", QDateTime(QDate(2024, 12, 14), QTime(14, 0, 30)));
    // The first tick makes nothing because hour 14 equals LastHour. 14:59:59 is still hour 14, and
    // only 15:00:01 makes the hour due.
    g.tick();
    g.platform.clock = QDateTime(QDate(2024, 12, 14), QTime(14, 59, 59));
    g.tick();
    QCOMPARE(g.archives(), QStringList{});
    g.platform.clock = QDateTime(QDate(2024, 12, 14), QTime(15, 0, 1));
    g.tick();
    QCOMPARE(g.archives(), QStringList{"ProfileBU_Perodic_Pilot0.zip"});
    QCOMPARE(g.unzipFailures(), QStringList{});
  }

  // --- the list ------------------------------------------------------------------------------------

  void listShowsTheArchives() {
    Fixture f;
    // Backup.ZIP ends up last, after b.zip, so the list sorts without regard to case, and an
    // upper-case extension is still listed.
    for (const char* name : {"b.zip", "Backup.ZIP", "a.zip"}) QVERIFY(writeAll(f.backups + name, "x"));
    QFile file(f.backups + "a.zip");
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A known modification time, which the Date column shows as a British short date with seconds.
    QVERIFY(file.setFileTime(QDateTime(QDate(2024, 12, 1), QTime(9, 8, 7)), QFileDevice::FileModificationTime));
    file.close();
    f.page()->ShowArchives({(f.backups + "b.zip").toStdString(), (f.backups + "Backup.ZIP").toStdString(),
                            (f.backups + "a.zip").toStdString()});
    QCOMPARE(f.rows(), (QStringList{"a.zip", "b.zip", "Backup.ZIP"}));
    QTreeWidgetItem* a = f.list()->topLevelItem(0);
    QCOMPARE(a->text(1), QStringLiteral("01/12/2024 09:08:07"));
    QCOMPARE(a->textAlignment(1), int(Qt::AlignCenter));
    QVERIFY(!a->icon(0).isNull());
    QCOMPARE(f.list()->headerItem()->text(0), QStringLiteral("Filename"));
    QCOMPARE(f.list()->headerItem()->text(1), QStringLiteral("Date"));
    // The fixed column widths the page sets.
    QCOMPARE(f.list()->columnWidth(0), 400);
    QCOMPARE(f.list()->columnWidth(1), 446);
    QVERIFY(f.list()->editTriggers() == QAbstractItemView::NoEditTriggers);

    // No archives (a missing backup folder lists none) empties the list.
    f.page()->ShowArchives({});
    // The earlier rows are not kept once an empty list is shown.
    QCOMPARE(f.rows(), QStringList{});
  }

  void headerClickSorts() {
    Fixture f;
    // Oldest first; as text, their regional dates would sort the other way round.
    const QStringList names = {"c.zip", "a.zip", "b.zip"};
    // Given in ascending order, so c.zip is oldest and b.zip newest.
    const QList<QDateTime> times = {QDateTime(QDate(2024, 11, 25), QTime(12, 0)),
                                    QDateTime(QDate(2024, 12, 5), QTime(12, 0)),
                                    QDateTime(QDate(2025, 1, 3), QTime(12, 0))};
    for (int i = 0; i < names.size(); ++i) {
      QVERIFY(writeAll(f.backups + names[i], "x"));
      QFile file(f.backups + names[i]);
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.setFileTime(times[i], QFileDevice::FileModificationTime));
    }
    f.refresh();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(f.orbitra.get()));
    QHeaderView* header = f.list()->header();
    // Clicks 20 pixels into the section, so the click lands inside the section and not on its
    // divider.
    auto click = [&](int column) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 20, header->height() / 2));
    };
    // Before any click the rows are in name order.
    QCOMPARE(f.rows(), (QStringList{"a.zip", "b.zip", "c.zip"}));
    click(1);  // by date, oldest first
    QCOMPARE(f.rows(), names);
    // A second click on the same column reverses to newest first: b, a, c.
    click(1);
    QCOMPARE(f.rows(), (QStringList{"b.zip", "a.zip", "c.zip"}));
    f.refresh();  // a rebuild keeps the chosen order
    QVERIFY(writeAll(f.backups + "d.zip", "x"));
    f.refresh();
    // d.zip was just written, so it carries the newest modification time and heads the descending
    // date order.
    QCOMPARE(f.rows().first(), QStringLiteral("d.zip"));
    // Clicking the Filename column goes back to ascending name order.
    click(0);
    QCOMPARE(f.rows(), (QStringList{"a.zip", "b.zip", "c.zip", "d.zip"}));
  }

  void selectionSurvivesTheRebuild() {
    Fixture f;
    for (int i = 1; i <= 7; ++i)
      QVERIFY(writeAll(f.backups + QStringLiteral("ProfileBU_Daily0 (0%1).zip").arg(i), "x"));
    f.refresh();
    // Index 4 is the fifth row, "(05)".
    f.list()->setCurrentItem(f.list()->topLevelItem(4));
    const QString fifth = f.selected();
    QCOMPARE(fifth, QStringLiteral("ProfileBU_Daily0 (05).zip"));
    // Repeated rebuilds keep the same archive selected.
    for (int i = 0; i < 3; ++i) f.refresh();
    QCOMPARE(f.selected(), fifth);

    // A new archive that sorts before it does not move the selection to another archive.
    QVERIFY(writeAll(f.backups + "A first.zip", "x"));
    f.refresh();
    QCOMPARE(f.rows().size(), 8);
    QCOMPARE(f.selected(), fifth);

    // The selected archive vanished: the row now at its place is selected.
    const int at = f.rows().indexOf(fifth);
    QVERIFY(QFile::remove(f.backups + fifth));
    f.refresh();
    QCOMPARE(f.selected(), f.rows().at(at));

    // Scrolled down in a long list, a rebuild keeps the place.
    for (int i = 10; i < 80; ++i) QVERIFY(writeAll(f.backups + QStringLiteral("QuestBU (%1).zip").arg(i), "x"));
    // Shown, so the scroll bar has a real range. With 70 more archives the list is long enough to
    // scroll to 20.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(f.orbitra.get()));
    f.refresh();
    f.list()->verticalScrollBar()->setValue(20);
    QVERIFY(writeAll(f.backups + "QuestBU (99).zip", "x"));
    f.refresh();
    QCOMPARE(f.list()->verticalScrollBar()->value(), 20);
  }

  void deleteAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes") << int(Platform::Answer::Yes) << true;
    QTest::newRow("no") << int(Platform::Answer::No) << false;
    // Closing the box counts as a no.
    QTest::newRow("closed with the window's box") << int(Platform::Answer::Cancel) << false;
  }
  void deleteAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    Fixture f;
    f.core.RunBackup(BackupKind::Profile);
    const QString only = QStringLiteral("ProfileBU_Pilot0.zip");
    // Called directly with no row selected: no question is asked.
    f.page()->btnDeleteBUItemClick();  // nothing selected: nothing asked
    QCOMPARE(f.platform.questions, QStringList{});
    f.select(only);
    f.platform.answers.enqueue(Platform::Answer(answer));
    // Clicks the real button, found by object name, to check that it is wired to the delete.
    f.orbitra->findChild<QToolButton*>("btnDeleteBUItem")->click();
    QCOMPARE(f.platform.questions, QStringList{"Are you sure you wish to delete this file?"});
    QCOMPARE(QFile::exists(f.backups + only), !deleted);
    // After the only archive is deleted the list is empty and nothing stays selected.
    QCOMPARE(f.rows(), deleted ? QStringList{} : QStringList{only});
    QCOMPARE(f.selected(), deleted ? QString() : only);
  }

  // --- the drop-down -------------------------------------------------------------------------------

  // Each entry shows its command's caption and picture and follows its availability.
  void dropdownEntries() {
    Fixture f;
    QMenu* menu = f.page()->popBUDropdown();
    QCOMPARE(menu->objectName(), QStringLiteral("popBUDropdown"));
    // Separators are recorded as "-". sources lines up with expected index by index, empty where a
    // separator sits.
    const QStringList expected = {"mnuProfileBU", "mnuPeriodicBU", "-", "mnuDailyBU", "-", "mnuQuestBU", "-",
                                  "MenuItem2"};
    const QStringList sources = {
        "actBackupProfile", "actBackupPerodic", "", "actBackupDaily", "", "actBackupQuests", "", "actBackupViewDir"};
    QStringList got;
    for (QAction* a : menu->actions()) got << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(got, expected);
    for (int i = 0; i < sources.size(); ++i) {
      if (sources[i].isEmpty()) continue;
      QAction* entry = menu->actions().at(i);
      QAction* action = f.core.action(sources[i]);
      QCOMPARE(entry->text(), action->text());
      // An equal cacheKey shows the entry carries the command's own icon.
      QCOMPARE(entry->icon().cacheKey(), action->icon().cacheKey());
      QVERIFY(entry->isEnabled());
      // A change to the command's enabled state or caption shows in the entry at once, so the
      // entries follow their actions and do not hold copies.
      action->setEnabled(false);
      QVERIFY2(!entry->isEnabled(), qPrintable(sources[i]));
      action->setText(QStringLiteral("renamed"));
      QCOMPARE(entry->text(), QStringLiteral("renamed"));
      action->setEnabled(true);
      QVERIFY(entry->isEnabled());
    }

    // The button opens the menu.
    auto* button = f.orbitra->findChild<QToolButton*>("btnMakeBackup");
    QCOMPARE(button->menu(), menu);
    button->click();
    QVERIFY(menu->isVisible());
    // Hidden again, so the open popup does not outlive the check.
    menu->hide();
  }

  void eachDropdownEntryRunsOnce_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("archive");
    QTest::newRow("on demand") << "mnuProfileBU"
                               << "actBackupProfile"
                               << "ProfileBU_Pilot0.zip";
    QTest::newRow("periodic") << "mnuPeriodicBU"
                              << "actBackupPerodic"
                              << "ProfileBU_Perodic_Pilot0.zip";
    QTest::newRow("daily") << "mnuDailyBU"
                           << "actBackupDaily"
                           << "ProfileBU_Daily0 (14-12-2024 14 05 33).zip";
    QTest::newRow("quests") << "mnuQuestBU"
                            << "actBackupQuests"
                            << "QuestBU (14-12-2024 14 05 33).zip";
    // The view-folder command has no backup connected in the fixture, so no archive appears.
    QTest::newRow("view folder") << "MenuItem2"
                                 << "actBackupViewDir"
                                 << "";
  }
  void eachDropdownEntryRunsOnce() {
    QFETCH(QString, entry);
    QFETCH(QString, command);
    QFETCH(QString, archive);
    Fixture f;
    // Spies on the command's own action: each entry must trigger it exactly once.
    QSignalSpy ran(f.core.action(command), &QAction::triggered);
    QAction* a = f.page()->popBUDropdown()->findChild<QAction*>(entry);
    QVERIFY(a);
    a->trigger();
    QCOMPARE(ran.size(), 1);
    QCOMPARE(f.archives(), archive.isEmpty() ? QStringList{} : QStringList{archive});
    // The view-folder row has nothing more to check.
    if (archive.isEmpty()) return;
    QCOMPARE(f.platform.balloons.size(), 1);
    QCOMPARE(f.platform.sounds.size(), 1);
    QVERIFY(!entriesChecked(f.backups + archive).isEmpty());
  }

  // --- restore -------------------------------------------------------------------------------------

  void restoreWithSafetyArchive() {
    Fixture f;
    QStringList saved;
    // Records each safety-archive path the core reports.
    QObject::connect(&f.core, &Companion::safetyArchiveWritten,
                     [&](const std::string& archive) { saved << QString::fromStdString(archive); });
    f.core.RunBackup(BackupKind::Profile);
    QVERIFY(writeAll(f.profile + "pilot0se.sw", "damaged by a mistake"));
    QVERIFY(writeAll(f.profile + "maplog0.sw", "not in the archive"));
    // One minute later, so the safety archive's name shows 14 06 33 where the backup was made at
    // 14 05 33.
    f.platform.clock = f.platform.clock.addSecs(60);

    f.select("ProfileBU_Pilot0.zip");
    // Answering no leaves every file as it was and makes no safety archive.
    f.platform.answers.enqueue(Platform::Answer::No);
    f.page()->btnExtractBUItemClick();
    QCOMPARE(f.platform.questions, QStringList{"Are you sure?\n\rThis will overwrite the existing files!"});
    QCOMPARE(readAll(f.profile + "pilot0se.sw"), QByteArray("damaged by a mistake"));
    QCOMPARE(f.archives(), QStringList{"ProfileBU_Pilot0.zip"});

    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.orbitra->findChild<QToolButton*>("btnExtractBUItem")->click();
    QCOMPARE(readAll(f.profile + "pilot0se.sw"), QByteArray("pilot"));
    // A file that is not in the archive is left alone, because the restore only writes what the
    // archive holds.
    QCOMPARE(readAll(f.profile + "maplog0.sw"), QByteArray("not in the archive"));
    const QString safety = "ProfileBU_BeforeRestore (14-12-2024 14 06 33).zip";
    QCOMPARE(f.platform.warnings.size(), 1);
    QCOMPARE(f.platform.warnings.last().caption, QStringLiteral("Backups"));
    QCOMPARE(f.platform.warnings.last().message, "Backup Restored!\n\rThe files it replaced are saved in " + safety);
    QCOMPARE(f.archives(), (QStringList{"ProfileBU_BeforeRestore (14-12-2024 14 06 33).zip", "ProfileBU_Pilot0.zip"}));
    QVERIFY(f.rows().contains(safety));
    // The safety archive holds the current versions of the files the restore replaced. maplog0.sw
    // is not among them because the restore never touches it.
    QCOMPARE(entriesChecked(f.backups + safety), (QStringList{"pilot0se.sw", "keymap10.sw"}));
    QCOMPARE(saved, QStringList{f.backups + safety});

    // The mistake is undone by restoring the safety archive.
    f.select(safety);
    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.page()->btnExtractBUItemClick();
    QCOMPARE(readAll(f.profile + "pilot0se.sw"), QByteArray("damaged by a mistake"));
    QCOMPARE(f.unzipFailures(), QStringList{});
  }

  // A refused restore says why and that nothing was restored, and changes nothing.
  void refusedRestoreWarnsAndChangesNothing_data() {
    QTest::addColumn<QString>("python");  // makes incoming.zip; empty: not an archive
    QTest::addColumn<QString>("message");
    const QString nothing = "\n\rNothing was restored.";
    // The second entry's '..' path would write outside the profile folder.
    QTest::newRow("hostile") << "z.writestr('pilot0se.sw', 'evil'); z.writestr('../../outside.sw', 'evil')"
                             << "The backup is damaged or unsafe!" + nothing;
    // The repeated text compresses into a single deflated entry, which gives the corruption below
    // compressed bytes to hit.
    QTest::newRow("damaged") << "z.writestr('pilot0se.sw', 'evil' * 1000)"
                             << "The backup is damaged or unsafe!" + nothing;
    QTest::newRow("not an archive") << ""
                                    << "The backup is damaged or unsafe!" + nothing;
    QTest::newRow("no profile folder set") << "z.writestr('pilot0se.sw', 'older')"
                                           << "No profile folder is set!" + nothing;
    QTest::newRow("safety archive cannot be written")
        << "z.writestr('pilot0se.sw', 'older')"
        << "The files it would replace couldn't be saved first!" + nothing;
    QTest::newRow("archive gone") << "z.writestr('pilot0se.sw', 'older')"
                                  << "The backup no longer exists!" + nothing;
  }
  void refusedRestoreWarnsAndChangesNothing() {
    QFETCH(QString, python);
    QFETCH(QString, message);
    // Some rows need extra setup, chosen by the row's tag.
    const QByteArray tag = QTest::currentDataTag();
    Fixture f;
    const QString archive = f.backups + "incoming.zip";
    if (python.isEmpty()) {
      QVERIFY(writeAll(archive, "PK not really"));
    } else {
      // Python's zipfile writes the archive, and the row's statement is appended after "as z:" on
      // the same line.
      const Run r = run("python3", {"-c",
                                    "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', "
                                    "zipfile.ZIP_DEFLATED) as z: " +
                                        python,
                                    archive});
      QVERIFY2(r.code == 0, r.output.constData());
    }
    if (tag == "damaged") {
      QByteArray bytes = readAll(archive);
      bytes[45] = char(bytes[45] ^ 0x55);  // inside the compressed data of the only entry (it starts at 41)
      QVERIFY(writeAll(archive, bytes));
    }
    // Listed only now, because the archive was written outside the core.
    f.refresh();
    f.select("incoming.zip");
    // These changes come after the selection, so the page still offers the archive when the button
    // is used.
    if (tag == "no profile folder set") f.core.fOptions.LegacyProfile.clear();
    if (tag == "archive gone") QVERIFY(QFile::remove(archive));
    // What the restore would replace is larger than a file may now grow.
    if (tag == "safety archive cannot be written") QVERIFY(writeAll(f.profile + "pilot0se.sw", noise(2 * 1024 * 1024)));
    // A snapshot of the whole fixture folder taken after the setup. Any file the refused restore
    // writes, changes or leaves behind fails the final comparison.
    const auto before = snapshot(f.dir.path());
    f.platform.answers.enqueue(Platform::Answer::Yes);
    {
      std::optional<FileSizeLimit> limit;
      // Only this row limits the file size. The optional ends the limit when the block ends.
      if (tag == "safety archive cannot be written") limit.emplace(1024 * 1024);
      f.page()->btnExtractBUItemClick();
    }
    QCOMPARE(f.platform.warnings.size(), 1);
    QCOMPARE(f.platform.warnings.first().caption, QStringLiteral("Backups"));
    // There is one warning for every cause, and each ends with the nothing-restored line.
    QCOMPARE(f.platform.warnings.first().message, message);
    QCOMPARE(snapshot(f.dir.path()), before);
  }

  // A restore that stops part-way keeps the text it always had, and names the archive holding
  // what it had already replaced.
  void restoreStoppedPartWayNamesTheSafetyArchive() {
    Fixture f;
    // The 2 MiB flight log is archived before any limit, but under the 1 MiB limit the restore
    // cannot write it back.
    QVERIFY(writeAll(f.profile + "flightlog0.sw", noise(2 * 1024 * 1024)));
    f.core.RunBackup(BackupKind::Profile);
    QVERIFY(writeAll(f.profile + "pilot0se.sw", "changed"));
    QVERIFY(writeAll(f.profile + "flightlog0.sw", "short now"));
    f.refresh();
    f.select("ProfileBU_Pilot0.zip");
    f.platform.answers.enqueue(Platform::Answer::Yes);
    {
      FileSizeLimit limit(1024 * 1024);
      f.page()->btnExtractBUItemClick();
    }
    // The same second as the first backup, since the clock was not moved.
    const QString safety = "ProfileBU_BeforeRestore (14-12-2024 14 05 33).zip";
    QCOMPARE(f.platform.warnings.size(), 1);
    // The caption here differs from the "Backups" caption of the refused-restore warnings.
    QCOMPARE(f.platform.warnings.first().caption, QStringLiteral("Orbitra"));
    QCOMPARE(f.platform.warnings.first().message,
             "The files may be in use, and couldn't complete action!\n\rThe files it replaced are saved in " + safety);
    QCOMPARE(readAll(f.profile + "pilot0se.sw"), QByteArray("pilot"));  // written before the failure
    // The flight log keeps its changed text, because writing it back failed.
    QCOMPARE(readAll(f.profile + "flightlog0.sw"), QByteArray("short now"));
    QVERIFY(f.rows().contains(safety));
    // The safety archive holds all three files the archive would replace, including the one the
    // restore never reached.
    QCOMPARE(entriesChecked(f.backups + safety), (QStringList{"pilot0se.sw", "flightlog0.sw", "keymap10.sw"}));
  }
};

// Supplies main, which creates the application and runs every slot. The .moc include adds the
// Q_OBJECT code for a class declared in this .cpp.
QTEST_MAIN(TestBackups)
#include "test_backups.moc"
