// The backups as the player meets them: the tray form's four kinds with their balloons and sounds,
// the timetable on a fake clock, and the Orbitra window's Backups page (list, drop-down, restore,
// delete). Every archive made is also tested by `unzip -t`.

#include "FakePlatform.h"
#include "FileSizeLimit.h"
#include "TestData.h"
#include "TrayFixture.h"
#include "ZipTools.h"
#include "config/uBigIni.h"
#include "files/uFileUtils.h"
#include "platform/SettingsPaths.h"
#include "shell/uMain.h"
#include "window/BackupsPage.h"
#include "window/uOrbitra.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <sys/resource.h>
#include <csignal>
#include <functional>
#include <optional>
#include <utility>

using namespace orbitra;
using orbitra::test::noise;
using orbitra::test::readAll;
using orbitra::test::Run;
using orbitra::test::run;
using orbitra::test::snapshot;
using orbitra::test::writeAll;

namespace {

// The entry names of an archive, listed by `unzip -Z1` once `unzip -t` has tested it.
QStringList entriesChecked(const QString& archive) {
  const Run test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
  if (test.output.contains("zipfile is empty")) return {};
  if (test.code != 0) return {"<unzip -t failed: " + QString::fromUtf8(test.output) + ">"};
  return QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}).output)
      .split('\n', Qt::SkipEmptyParts);
}

// One tray form on private data, profile and backup folders, with a fake platform (clock 14 December
// 2024 14:05:33, no pauses) and a sound file for each kind.
template <typename PlatformType>
struct FixtureOn : test::BasicTrayFixture<PlatformType> {
  using Base = test::BasicTrayFixture<PlatformType>;
  using Base::cfg;
  using Base::createForm;
  using Base::dir;
  using Base::platform;
  std::unique_ptr<TfrmMain> form;
  QString profile, backups;

  explicit FixtureOn(const QByteArray& config = QByteArray(), QDateTime clock = QDateTime()) {
    platform.clock = clock.isValid() ? clock : QDateTime(QDate(2024, 12, 14), QTime(14, 5, 33));
    if (!config.isEmpty()) writeAll(cfg(), config);
    form = createForm();
    profile = dir.filePath("profile") + '/';
    backups = dir.filePath("backups") + '/';
    QDir().mkpath(profile);
    QDir().mkpath(backups);
    writeAll(profile + "pilot0se.sw", "pilot");
    writeAll(profile + "keymap10.sw", "keys");
    writeAll(profile + "Quests/Missions/a.txt", "mission");
    form->core().fOptions.LegacyProfile = profile.toStdString();
    form->core().fOptions.BackupDir = backups.toStdString();
    for (auto [field, name] : {std::pair{&SoundRec::DailyBackup, "daily.wav"},
                               {&SoundRec::BackupCreated, "created.wav"},
                               {&SoundRec::QuestBackup, "quest.wav"}}) {
      writeAll(sound(name), "RIFF");
      form->core().fOptions.Sounds.*field = sound(name).toStdString();
    }
    form->tmrUpdateTimer();  // the backup actions follow the profile folder
    platform.events.clear();
  }
  QString sound(const char* name) const { return dir.filePath(QStringLiteral("sounds/") + QLatin1String(name)); }
  BackupsPage* page() const { return form->frmOrbitra()->backupsPage(); }
  QTreeWidget* list() const { return page()->lvBackups(); }
  QStringList archives() const { return QDir(backups).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  QStringList rows() const {
    QStringList out;
    for (int i = 0; i < list()->topLevelItemCount(); ++i) out << list()->topLevelItem(i)->text(0);
    return out;
  }
  QString selected() const { return page()->selectedArchive(); }
  // The archives in the backup folder that `unzip -t` does not pass.
  QStringList unzipFailures() const {
    QStringList out;
    for (const QString& a : archives())
      if (entriesChecked(backups + a).join(' ').startsWith("<unzip")) out << a;
    return out;
  }
  void select(const QString& name) {
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
      if (list()->topLevelItem(i)->text(0) == name) list()->setCurrentItem(list()->topLevelItem(i));
  }
  void refresh() { form->tmrUpdateBUListTimer(); }
};
using Fixture = FixtureOn<test::FakePlatform>;

// A fake platform whose warning dialog runs something while it is open, once.
struct PlatformWithOpenWarning : test::FakePlatform {
  std::function<void()> whileOpen;
  void showWarning(const QString& caption, const QString& message) override {
    FakePlatform::showWarning(caption, message);
    if (auto run = std::exchange(whileOpen, nullptr)) run();
  }
};

using orbitra::test::FileSizeLimit;

const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);  // day-month-year, "/" and ":"
const QLocale kGerman(QLocale::German, QLocale::Germany);          // "." between the parts of a date

}  // namespace

class TestBackupForm : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable("unzip").isEmpty(), "unzip is needed");
    QVERIFY2(!QStandardPaths::findExecutable("python3").isEmpty(), "python3 is needed");
  }
  void init() { QLocale::setDefault(kBritish); }

  // --- the four kinds ------------------------------------------------------------------------------

  void eachKindAnnouncesItsArchive_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");  // <name>: the archive's name, <path>: its full path
    QTest::addColumn<QString>("sound");
    const QStringList profileEntries = {"pilot0se.sw", "keymap10.sw"};
    QTest::newRow("daily") << "actBackupDaily"
                           << "ProfileBU_Daily0 (14-12-2024 14 05 33).zip" << profileEntries << "Profile Backup"
                           << "<name>\n\rDaily Backup Created!"
                           << "daily.wav";
    QTest::newRow("periodic") << "actBackupPerodic"
                              << "ProfileBU_Perodic_Pilot0.zip" << profileEntries << "Profile Backup"
                              << "<name>\n\rPerodic Backup Created!\n\r14:05:33"
                              << "created.wav";
    QTest::newRow("on demand") << "actBackupProfile"
                               << "ProfileBU_Pilot0.zip" << profileEntries << "Profile Backup"
                               << "<path>\n\rCreated!"
                               << "created.wav";
    QTest::newRow("quests") << "actBackupQuests"
                            << "QuestBU (14-12-2024 14 05 33).zip" << QStringList{"Quests/Missions/a.txt"}
                            << "Quests Backup"
                            << "<path>\n\rCreated!"
                            << "quest.wav";
  }
  void eachKindAnnouncesItsArchive() {
    QFETCH(QString, action);
    QFETCH(QString, archive);
    QFETCH(QStringList, entries);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, sound);
    Fixture f;
    f.form->action(action)->trigger();
    QCOMPARE(f.archives(), QStringList{archive});
    QCOMPARE(entriesChecked(f.backups + archive), entries);
    QCOMPARE(f.platform.events, (QStringList{"balloon:" + title, "sound:" + f.sound(qPrintable(sound))}));
    QCOMPARE(f.platform.balloons.first().text,
             QString(text).replace("<name>", archive).replace("<path>", f.backups + archive));
    QCOMPARE(f.rows(), QStringList{archive});  // the list was refreshed at once
  }

  void dailyNameFollowsTheRegionalFormats_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("archive");
    QTest::newRow("day-month-year") << kBritish << QTime(14, 5, 33) << "ProfileBU_Daily0 (14-12-2024 14 05 33).zip";
    QTest::newRow("dots kept") << kGerman << QTime(14, 5, 33) << "ProfileBU_Daily0 (14.12.24 14 05 33).zip";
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
    f.platform.clock = QDateTime(QDate(2024, 12, 14), time);
    f.form->actBackupDailyExecute();
    QCOMPARE(f.archives(), QStringList{archive});
    QCOMPARE(f.unzipFailures(), QStringList{});
  }

  void backupFolderWithoutDelimiter() {
    Fixture f;
    f.form->core().fOptions.BackupDir = f.dir.filePath("backups").toStdString();
    for (const char* action : {"actBackupDaily", "actBackupPerodic", "actBackupProfile", "actBackupQuests"})
      f.form->action(QLatin1String(action))->trigger();
    QCOMPARE(f.archives(), (QStringList{"ProfileBU_Daily0 (14-12-2024 14 05 33).zip", "ProfileBU_Perodic_Pilot0.zip",
                                        "ProfileBU_Pilot0.zip", "QuestBU (14-12-2024 14 05 33).zip"}));
    QCOMPARE(f.unzipFailures(), QStringList{});
    f.form->actBackupViewDirExecute();
    QCOMPARE(f.platform.shellOpens, QStringList{f.backups});
  }

  // "Backup=" left empty: the default folder in the data folder, for the archives, the list, the
  // view-folder action, restore and delete alike; the file keeps its empty setting.
  void emptyBackupSettingMeansTheDefaultFolder() {
    Fixture f;
    f.form.reset();
    QVERIFY(writeAll(f.cfg(), "[Directories]\nLegacyProfile=" + f.profile.toUtf8() + "\nBackup=\n"));
    f.form = f.createForm();
    const QString folder = f.data() + "/Backups/";
    QCOMPARE(QString::fromStdString(f.form->core().fOptions.BackupDir), folder);
    f.form->tmrUpdateTimer();
    f.platform.events.clear();

    f.form->action("actBackupProfile")->trigger();
    QCOMPARE(f.platform.balloons.last().text, folder + "ProfileBU_Pilot0.zip\n\rCreated!");
    QCOMPARE(entriesChecked(folder + "ProfileBU_Pilot0.zip"), (QStringList{"pilot0se.sw", "keymap10.sw"}));
    QCOMPARE(f.rows(), QStringList{"ProfileBU_Pilot0.zip"});
    f.form->actBackupViewDirExecute();
    QCOMPARE(f.platform.shellOpens, QStringList{folder});

    QVERIFY(writeAll(f.profile + "pilot0se.sw", "changed"));
    f.select("ProfileBU_Pilot0.zip");
    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.page()->btnExtractBUItemClick();
    QCOMPARE(readAll(f.profile + "pilot0se.sw"), QByteArray("pilot"));
    QVERIFY(f.rows().contains("ProfileBU_BeforeRestore (14-12-2024 14 05 33).zip"));
    f.select("ProfileBU_Pilot0.zip");
    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.page()->btnDeleteBUItemClick();
    QVERIFY(!QFile::exists(folder + "ProfileBU_Pilot0.zip"));
    QCOMPARE(f.rows(), QStringList{"ProfileBU_BeforeRestore (14-12-2024 14 05 33).zip"});

    // The settings dialog's OK with the field left empty: the same folder.
    f.form->core().fOptions.BackupDir = f.backups.toStdString();
    ConfigValues values;
    values.set(CfgKey::Backup, "");
    ApplyDialogSettings(values, f.form->defaultContext(), f.form->core().fOptions);
    QCOMPARE(QString::fromStdString(f.form->core().fOptions.BackupDir), folder);
    QCOMPARE(TBigIniFile(f.cfg().toStdString()).ReadString("Directories", "Backup", "<none>"), std::string());
  }

  void failedBackupRaisesNoBalloon() {
    Fixture f;
    f.form->actBackupProfileExecute();
    const QByteArray before = readAll(f.backups + "ProfileBU_Pilot0.zip");
    QCOMPARE(f.platform.balloons.size(), 1);

    // The disk fills up part-way: the earlier archive stays, nothing is announced, the failure is
    // reported.
    QVERIFY(writeAll(f.profile + "flightlog0.sw", noise(3 * 1024 * 1024)));
    {
      FileSizeLimit limit(1024 * 1024);
      f.form->actBackupProfileExecute();
    }
    QCOMPARE(f.platform.balloons.size(), 1);
    QCOMPARE(f.platform.sounds.size(), 1);
    QCOMPARE(f.platform.warnings.size(), 1);
    QVERIFY2(f.platform.warnings[0].message.contains("ProfileBU_Pilot0.zip"),
             qPrintable(f.platform.warnings[0].message));
    QCOMPARE(readAll(f.backups + "ProfileBU_Pilot0.zip"), before);
    QCOMPARE(f.archives(), QStringList{"ProfileBU_Pilot0.zip"});
    QCOMPARE(entriesChecked(f.backups + "ProfileBU_Pilot0.zip"), (QStringList{"pilot0se.sw", "keymap10.sw"}));

    // The backup folder is a file: no archive, no balloon, each failure reported, an empty list.
    QDir(f.backups).removeRecursively();
    QVERIFY(writeAll(f.dir.filePath("backups"), "a file"));
    f.platform.events.clear();
    for (const char* action : {"actBackupDaily", "actBackupPerodic", "actBackupProfile", "actBackupQuests"})
      f.form->action(QLatin1String(action))->trigger();
    QCOMPARE(f.platform.events, QStringList(4, "warning:Error"));
    QCOMPARE(f.rows(), QStringList{});
  }

  // None of the pilot's own files is there: the replace-in-place kinds keep the earlier archive.
  // The on-demand backup tells the player; the hourly one keeps it without a word.
  void keptArchiveIsToldOnDemand() {
    Fixture f("[Options]\nLastHour=13\n", QDateTime(QDate(2024, 12, 14), QTime(14, 0, 0)));
    f.form->actBackupProfileExecute();
    f.form->actBackupPerodicExecute();
    const QByteArray before = readAll(f.backups + "ProfileBU_Pilot0.zip");
    QVERIFY(QFile::remove(f.profile + "pilot0se.sw"));
    f.platform.events.clear();

    f.form->action("actBackupProfile")->trigger();
    QCOMPARE(f.platform.events, QStringList{"warning:Backups"});
    QCOMPARE(f.platform.warnings.last().message,
             QStringLiteral("No backup was made: none of pilot 0's files were found!\n\r"
                            "The earlier ProfileBU_Pilot0.zip was kept."));
    QCOMPARE(readAll(f.backups + "ProfileBU_Pilot0.zip"), before);

    f.platform.events.clear();
    f.form->tmrDailyEventsTimer();
    QCoreApplication::processEvents();
    QCOMPARE(f.form->core().fLastHour, 14);
    QCOMPARE(f.platform.events, QStringList{});
  }

  void emptyProfileSettingDoesNothing() {
    Fixture f;
    f.form->core().fOptions.LegacyProfile.clear();
    f.form->tmrUpdateBUList()->stop();
    for (auto handler : {&TfrmMain::actBackupDailyExecute, &TfrmMain::actBackupPerodicExecute,
                         &TfrmMain::actBackupProfileExecute, &TfrmMain::actBackupQuestsExecute})
      ((*f.form).*handler)();
    QCOMPARE(f.archives(), QStringList{});
    QCOMPARE(f.platform.events, QStringList{});
    QVERIFY(!f.form->tmrUpdateBUList()->isActive());  // not even refreshed
  }

  // --- timetable -----------------------------------------------------------------------------------

  void timetableOnANewDay() {
    // Start-up on 3 March when LastDay holds 2.
    Fixture f("[Options]\nLastDay=2\nLastHour=9\n", QDateTime(QDate(2025, 3, 3), QTime(10, 20, 0)));
    f.form->tmrDailyEventsTimer();
    QCOMPARE(f.archives(),
             (QStringList{"ProfileBU_Daily0 (03-03-2025 10 20 00).zip", "QuestBU (03-03-2025 10 20 00).zip"}));
    QCOMPARE(f.platform.events, (QStringList{"balloon:Profile Backup", "sound:" + f.sound("daily.wav"),
                                             "balloon:Quests Backup", "sound:" + f.sound("quest.wav")}));
    QCOMPARE(f.unzipFailures(), QStringList{});
    QCOMPARE(TBigIniFile(f.cfg().toStdString()).ReadInteger("Options", "LastDay", -1), 3);
    QVERIFY(f.form->tmrDailyEvents()->isActive());

    // A month later, on the 3rd again: no daily backup.
    f.platform.clock = QDateTime(QDate(2025, 4, 3), QTime(10, 20, 0));
    f.form->tmrDailyEventsTimer();
    QCOMPARE(f.archives().size(), 2);
  }

  void timetableAtMidnight() {
    Fixture f("[Options]\nLastDay=14\nLastHour=23\n", QDateTime(QDate(2024, 12, 15), QTime(0, 0, 0, 400)));
    f.form->tmrDailyEventsTimer();
    QCOMPARE(f.archives(), (QStringList{"ProfileBU_Daily0 (15-12-2024).zip", "ProfileBU_Perodic_Pilot0.zip",
                                        "QuestBU (15-12-2024).zip"}));
    QCOMPARE(f.unzipFailures(), QStringList{});
    // The daily events first, the periodic backup after them in the same tick.
    QCOMPARE(f.platform.events.filter("balloon:"),
             (QStringList{"balloon:Profile Backup", "balloon:Quests Backup", "balloon:Profile Backup"}));
    QCOMPARE(f.platform.balloons.last().text, "ProfileBU_Perodic_Pilot0.zip\n\rPerodic Backup Created!\n\r00:00:00");
    TBigIniFile ini(f.cfg().toStdString());
    QCOMPARE(ini.ReadInteger("Options", "LastDay", -1), 15);
    QCOMPARE(ini.ReadInteger("Options", "LastHour", -1), 0);
  }

  void periodicSwitchedOffStillRecordsTheHour() {
    Fixture f("[Options]\nPerodicEnable=0\nLastHour=13\n", QDateTime(QDate(2024, 12, 14), QTime(14, 0, 0)));
    f.form->tmrDailyEventsTimer();
    QCOMPARE(f.archives(), QStringList{});
    QCOMPARE(f.form->core().fLastHour, 14);
    QCOMPARE(TBigIniFile(f.cfg().toStdString()).ReadInteger("Options", "LastHour", -1), 14);

    // Started at 14:00:30 with LastHour 14 from an earlier run: nothing until 15:00.
    Fixture g("[Options]\nLastHour=14\n", QDateTime(QDate(2024, 12, 14), QTime(14, 0, 30)));
    g.form->tmrDailyEventsTimer();
    g.platform.clock = QDateTime(QDate(2024, 12, 14), QTime(14, 59, 59));
    g.form->tmrDailyEventsTimer();
    QCOMPARE(g.archives(), QStringList{});
    g.platform.clock = QDateTime(QDate(2024, 12, 14), QTime(15, 0, 1));
    g.form->tmrDailyEventsTimer();
    QCOMPARE(g.archives(), QStringList{"ProfileBU_Perodic_Pilot0.zip"});
    QCOMPARE(g.unzipFailures(), QStringList{});
  }

  // Failed scheduled backups are told in one "Error" once the tick is over: the quests backup and
  // the hourly check of the same tick are not held behind the dialog, and the record is written.
  void scheduledFailuresAreToldAfterTheTick() {
    Fixture f("[Options]\nLastDay=2\nLastHour=9\n", QDateTime(QDate(2025, 3, 3), QTime(10, 0, 0)));
    const QString daily = "ProfileBU_Daily0 (03-03-2025 10 00 00).zip", periodic = "ProfileBU_Perodic_Pilot0.zip";
    QVERIFY(QDir().mkpath(f.backups + daily));  // a folder where each archive should go
    QVERIFY(QDir().mkpath(f.backups + periodic));
    f.form->tmrDailyEventsTimer();
    QCOMPARE(f.platform.events, (QStringList{"balloon:Quests Backup", "sound:" + f.sound("quest.wav")}));
    TBigIniFile ini(f.cfg().toStdString());
    QCOMPARE(ini.ReadInteger("Options", "LastDay", -1), 3);
    QCOMPARE(ini.ReadInteger("Options", "LastHour", -1), 10);
    QVERIFY(f.form->tmrDailyEvents()->isActive());

    QCoreApplication::processEvents();
    QCOMPARE(f.platform.events.mid(2), QStringList{"warning:Error"});
    const QStringList lines = f.platform.warnings.first().message.split("\n\r");
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains(daily) && lines[1].contains(periodic), qPrintable(lines.join(" | ")));
  }

  // The configuration restored while a scheduled failure is shown stays as restored.
  void restoreWhileAScheduledFailureIsShown() {
    FixtureOn<PlatformWithOpenWarning> f("[Options]\nLastDay=2\nLastHour=9\n",
                                         QDateTime(QDate(2025, 3, 3), QTime(10, 20, 0)));
    QVERIFY(QDir().mkpath(f.backups + "ProfileBU_Daily0 (03-03-2025 10 20 00).zip"));
    const QString bak = f.data() + "/Orbitra.bak";
    const QByteArray restored = readAll(bak);
    QVERIFY(restored.contains("LastDay=2"));
    f.platform.whileOpen = [&] {
      f.platform.answers.enqueue(Platform::Answer::Yes);
      f.form->actToolsRestoreConfigExecute();
    };
    f.form->tmrDailyEventsTimer();
    QCoreApplication::processEvents();
    QCOMPARE(f.platform.events.filter("warning:"), (QStringList{"warning:Error", "warning:Tools"}));
    QVERIFY(f.form->Terminated());
    QCOMPARE(readAll(f.cfg()), restored);
    QVERIFY(!f.form->tmrDailyEvents()->isActive());
  }

  // --- the list ------------------------------------------------------------------------------------

  void listShowsTheFolderArchives() {
    Fixture f;
    for (const char* name : {"b.zip", "Backup.ZIP", "a.zip", "notes.txt", "noextension", "sub/c.zip", "almost.zi"})
      QVERIFY(writeAll(f.backups + name, "x"));
    QFile file(f.backups + "a.zip");
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2024, 12, 1), QTime(9, 8, 7)), QFileDevice::FileModificationTime));
    file.close();
    f.refresh();
    QCOMPARE(f.rows(), (QStringList{"a.zip", "b.zip", "Backup.ZIP"}));
    QTreeWidgetItem* a = f.list()->topLevelItem(0);
    QCOMPARE(a->text(1), QStringLiteral("01/12/2024 09:08:07"));
    QCOMPARE(a->textAlignment(1), int(Qt::AlignCenter));
    QVERIFY(!a->icon(0).isNull());
    QCOMPARE(f.list()->headerItem()->text(0), QStringLiteral("Filename"));
    QCOMPARE(f.list()->headerItem()->text(1), QStringLiteral("Date"));
    QCOMPARE(f.list()->columnWidth(0), 400);
    QCOMPARE(f.list()->columnWidth(1), 446);
    QVERIFY(f.list()->editTriggers() == QAbstractItemView::NoEditTriggers);
    QVERIFY(f.form->tmrUpdateBUList()->isActive());
    QVERIFY(f.form->tmrMain()->isActive());

    // A missing backup folder empties the list.
    QDir(f.backups).removeRecursively();
    f.refresh();
    QCOMPARE(f.rows(), QStringList{});
  }

  void headerClickSorts() {
    Fixture f;
    // Oldest first; as text, their regional dates would sort the other way round.
    const QStringList names = {"c.zip", "a.zip", "b.zip"};
    const QList<QDateTime> times = {QDateTime(QDate(2024, 11, 25), QTime(12, 0)),
                                    QDateTime(QDate(2024, 12, 5), QTime(12, 0)),
                                    QDateTime(QDate(2025, 1, 3), QTime(12, 0))};
    for (int i = 0; i < names.size(); ++i) {
      QVERIFY(writeAll(f.backups + names[i], "x"));
      QFile file(f.backups + names[i]);
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.setFileTime(times[i], QFileDevice::FileModificationTime));
    }
    f.form->actMainShowMainWindowExecute();
    QVERIFY(QTest::qWaitForWindowExposed(f.form->frmOrbitra()));
    QHeaderView* header = f.list()->header();
    auto click = [&](int column) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 20, header->height() / 2));
    };
    QCOMPARE(f.rows(), (QStringList{"a.zip", "b.zip", "c.zip"}));
    click(1);  // by date, oldest first
    QCOMPARE(f.rows(), names);
    click(1);
    QCOMPARE(f.rows(), (QStringList{"b.zip", "a.zip", "c.zip"}));
    f.refresh();  // a rebuild keeps the chosen order
    QVERIFY(writeAll(f.backups + "d.zip", "x"));
    f.refresh();
    QCOMPARE(f.rows().first(), QStringLiteral("d.zip"));
    click(0);
    QCOMPARE(f.rows(), (QStringList{"a.zip", "b.zip", "c.zip", "d.zip"}));
  }

  void selectionSurvivesTheRebuild() {
    Fixture f;
    for (int i = 1; i <= 7; ++i)
      QVERIFY(writeAll(f.backups + QStringLiteral("ProfileBU_Daily0 (0%1).zip").arg(i), "x"));
    f.refresh();
    f.list()->setCurrentItem(f.list()->topLevelItem(4));
    const QString fifth = f.selected();
    QCOMPARE(fifth, QStringLiteral("ProfileBU_Daily0 (05).zip"));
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
    f.form->actMainShowMainWindowExecute();
    QVERIFY(QTest::qWaitForWindowExposed(f.form->frmOrbitra()));
    f.refresh();
    f.list()->verticalScrollBar()->setValue(20);
    QVERIFY(writeAll(f.backups + "QuestBU (99).zip", "x"));
    f.refresh();
    QCOMPARE(f.list()->verticalScrollBar()->value(), 20);
  }

  // The once-a-second refresh leaves the rows alone while the folder is as it was (the selection,
  // current row and scroll position untouched), and rebuilds them when what they show changed.
  void refreshRebuildsOnlyWhatChanged_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("another kind of file added") << "add notes.txt" << false;
    QTest::newRow("archive in a sub-folder added") << "add sub/extra.zip" << false;
    QTest::newRow("archive added") << "add ProfileBU_Pilot0.zip" << true;
    QTest::newRow("archive removed") << "remove ProfileBU_Daily0 (12).zip" << true;
    QTest::newRow("archive rewritten") << "rewrite ProfileBU_Daily0 (12).zip" << true;
    QTest::newRow("archive's time changed") << "touch ProfileBU_Daily0 (12).zip" << true;
    QTest::newRow("archive's size changed, same time") << "resize ProfileBU_Daily0 (12).zip" << true;
    QTest::newRow("archive renamed") << "rename ProfileBU_Daily0 (12).zip" << true;
    QTest::newRow("regional formats changed") << "locale" << true;
  }
  void refreshRebuildsOnlyWhatChanged() {
    QFETCH(QString, change);
    QFETCH(bool, rebuilt);
    Fixture f;
    const QDateTime first(QDate(2024, 11, 1), QTime(10, 0, 0));
    auto setTime = [&](const QString& name, const QDateTime& time) {
      QFile file(f.backups + name);
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    const int count = 80;
    for (int i = 0; i < count; ++i) {
      const QString name = QStringLiteral("ProfileBU_Daily0 (%1).zip").arg(i, 2, 10, QLatin1Char('0'));
      QVERIFY(writeAll(f.backups + name, "PK"));
      setTime(name, first.addDays(i));
    }
    f.form->actMainShowMainWindowExecute();
    QVERIFY(QTest::qWaitForWindowExposed(f.form->frmOrbitra()));
    f.refresh();
    QCOMPARE(f.rows().size(), count);
    f.list()->setCurrentItem(f.list()->topLevelItem(30));
    f.list()->verticalScrollBar()->setValue(20);
    QCOMPARE(f.list()->verticalScrollBar()->value(), 20);
    const QString selected = f.selected();
    // Rows made by a rebuild do not carry this mark.
    for (int i = 0; i < f.list()->topLevelItemCount(); ++i)
      f.list()->topLevelItem(i)->setData(0, Qt::UserRole + 1, QStringLiteral("old row"));

    const QString verb = change.section(' ', 0, 0), name = change.section(' ', 1);
    QString expectedDate;
    if (verb == "add") {
      QVERIFY(QDir().mkpath(QFileInfo(f.backups + name).path()));
      QVERIFY(writeAll(f.backups + name, "PK"));
      setTime(name, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
      expectedDate = "02/01/2025 03:04:05";
    } else if (verb == "remove") {
      QVERIFY(QFile::remove(f.backups + name));
    } else if (verb == "rewrite") {
      QVERIFY(writeAll(f.backups + name, "PK, written again"));
      setTime(name, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
      expectedDate = "02/01/2025 03:04:05";
    } else if (verb == "touch") {
      setTime(name, first.addDays(12).addSecs(1));
      expectedDate = "13/11/2024 10:00:01";
    } else if (verb == "resize") {
      const QDateTime before = QFileInfo(f.backups + name).lastModified();
      QVERIFY(writeAll(f.backups + name, "PK and more"));
      setTime(name, before);
    } else if (verb == "rename") {
      QVERIFY(QFile::rename(f.backups + name, f.backups + "ProfileBU_Daily0 (12) kept.zip"));
    } else if (verb == "locale") {
      QLocale::setDefault(kGerman);
    }
    f.refresh();

    // What a rebuild on a fresh form shows of the same folder: the rows and their dates.
    auto shown = [](QTreeWidget* list) {
      QStringList out;
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1);
      return out;
    };
    Fixture fresh;
    fresh.form->core().fOptions.BackupDir = f.backups.toStdString();
    fresh.refresh();
    QCOMPARE(shown(f.list()), shown(fresh.list()));
    if (rebuilt && !expectedDate.isEmpty())
      QVERIFY2(shown(f.list()).contains(name + " | " + expectedDate), qPrintable(name));

    int marked = 0;
    for (int i = 0; i < f.list()->topLevelItemCount(); ++i)
      if (f.list()->topLevelItem(i)->data(0, Qt::UserRole + 1).isValid()) ++marked;
    QCOMPARE(marked, rebuilt ? 0 : count);
    if (!rebuilt) {
      QCOMPARE(f.selected(), selected);
      QCOMPARE(f.list()->currentItem(), f.list()->topLevelItem(30));
      QCOMPARE(f.list()->verticalScrollBar()->value(), 20);
    } else if (verb == "add" || verb == "touch" || verb == "locale") {
      QCOMPARE(f.selected(), selected);  // a rebuild keeps the selected archive selected
    }
    QVERIFY(f.form->tmrUpdateBUList()->isActive());
  }

  void deleteAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes") << int(Platform::Answer::Yes) << true;
    QTest::newRow("no") << int(Platform::Answer::No) << false;
    QTest::newRow("closed with the window's box") << int(Platform::Answer::Cancel) << false;
  }
  void deleteAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    Fixture f;
    f.form->actBackupProfileExecute();
    const QString only = QStringLiteral("ProfileBU_Pilot0.zip");
    f.page()->btnDeleteBUItemClick();  // nothing selected: nothing asked
    QCOMPARE(f.platform.questions, QStringList{});
    f.select(only);
    f.platform.answers.enqueue(Platform::Answer(answer));
    f.form->frmOrbitra()->findChild<QToolButton*>("btnDeleteBUItem")->click();
    QCOMPARE(f.platform.questions, QStringList{"Are you sure you wish to delete this file?"});
    QCOMPARE(QFile::exists(f.backups + only), !deleted);
    QCOMPARE(f.rows(), deleted ? QStringList{} : QStringList{only});
    QCOMPARE(f.selected(), deleted ? QString() : only);
  }

  // --- the drop-down -------------------------------------------------------------------------------

  void dropdownEntries() {
    Fixture f;
    QMenu* menu = f.page()->popBUDropdown();
    QCOMPARE(menu->objectName(), QStringLiteral("popBUDropdown"));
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
      QAction* action = f.form->action(sources[i]);
      QCOMPARE(entry->text(), action->text());
      QCOMPARE(entry->icon().cacheKey(), action->icon().cacheKey());
    }

    // The button opens the menu; the entries follow the actions' availability.
    auto* button = f.form->frmOrbitra()->findChild<QToolButton*>("btnMakeBackup");
    QCOMPARE(button->menu(), menu);
    button->click();
    QVERIFY(menu->isVisible());
    menu->hide();
    f.form->core().fOptions.LegacyProfile = f.dir.filePath("nowhere").toStdString();
    f.form->tmrUpdateTimer();
    QVERIFY(!menu->actions().at(0)->isEnabled());
    QVERIFY(!menu->actions().at(5)->isEnabled());
    QVERIFY(menu->actions().at(7)->isEnabled());
  }

  void eachDropdownEntryRunsOnce_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("archive");
    QTest::newRow("on demand") << "mnuProfileBU"
                               << "ProfileBU_Pilot0.zip";
    QTest::newRow("periodic") << "mnuPeriodicBU"
                              << "ProfileBU_Perodic_Pilot0.zip";
    QTest::newRow("daily") << "mnuDailyBU"
                           << "ProfileBU_Daily0 (14-12-2024 14 05 33).zip";
    QTest::newRow("quests") << "mnuQuestBU"
                            << "QuestBU (14-12-2024 14 05 33).zip";
  }
  void eachDropdownEntryRunsOnce() {
    QFETCH(QString, entry);
    QFETCH(QString, archive);
    Fixture f;
    QAction* a = f.page()->popBUDropdown()->findChild<QAction*>(entry);
    QVERIFY(a);
    a->trigger();
    QCOMPARE(f.archives(), QStringList{archive});
    QCOMPARE(f.platform.balloons.size(), 1);
    QCOMPARE(f.platform.sounds.size(), 1);
    QVERIFY(!entriesChecked(f.backups + archive).isEmpty());
  }

  void viewFolderEntry() {
    Fixture f;
    f.page()->popBUDropdown()->findChild<QAction*>("MenuItem2")->trigger();
    QCOMPARE(f.platform.shellOpens, QStringList{f.backups});
  }

  // --- restore -------------------------------------------------------------------------------------

  void restoreWithSafetyArchive() {
    Fixture f;
    f.form->actBackupProfileExecute();
    QVERIFY(writeAll(f.profile + "pilot0se.sw", "damaged by a mistake"));
    QVERIFY(writeAll(f.profile + "maplog0.sw", "not in the archive"));
    f.platform.clock = f.platform.clock.addSecs(60);

    f.select("ProfileBU_Pilot0.zip");
    f.platform.answers.enqueue(Platform::Answer::No);
    f.page()->btnExtractBUItemClick();
    QCOMPARE(f.platform.questions, QStringList{"Are you sure?\n\rThis will overwrite the existing files!"});
    QCOMPARE(readAll(f.profile + "pilot0se.sw"), QByteArray("damaged by a mistake"));
    QCOMPARE(f.archives(), QStringList{"ProfileBU_Pilot0.zip"});

    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.form->frmOrbitra()->findChild<QToolButton*>("btnExtractBUItem")->click();
    QCOMPARE(readAll(f.profile + "pilot0se.sw"), QByteArray("pilot"));
    QCOMPARE(readAll(f.profile + "maplog0.sw"), QByteArray("not in the archive"));
    const QString safety = "ProfileBU_BeforeRestore (14-12-2024 14 06 33).zip";
    QCOMPARE(f.platform.warnings.size(), 1);
    QCOMPARE(f.platform.warnings.last().caption, QStringLiteral("Backups"));
    QCOMPARE(f.platform.warnings.last().message, "Backup Restored!\n\rThe files it replaced are saved in " + safety);
    QCOMPARE(f.archives(), (QStringList{"ProfileBU_BeforeRestore (14-12-2024 14 06 33).zip", "ProfileBU_Pilot0.zip"}));
    QVERIFY(f.rows().contains(safety));
    QCOMPARE(entriesChecked(f.backups + safety), (QStringList{"pilot0se.sw", "keymap10.sw"}));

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
    QTest::newRow("hostile") << "z.writestr('pilot0se.sw', 'evil'); z.writestr('../../outside.sw', 'evil')"
                             << "The backup is damaged or unsafe!" + nothing;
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
    const QByteArray tag = QTest::currentDataTag();
    Fixture f;
    const QString archive = f.backups + "incoming.zip";
    if (python.isEmpty()) {
      QVERIFY(writeAll(archive, "PK not really"));
    } else {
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
    f.refresh();
    f.select("incoming.zip");
    if (tag == "no profile folder set") f.form->core().fOptions.LegacyProfile.clear();
    if (tag == "archive gone") QVERIFY(QFile::remove(archive));
    // What the restore would replace is larger than a file may now grow.
    if (tag == "safety archive cannot be written") QVERIFY(writeAll(f.profile + "pilot0se.sw", noise(2 * 1024 * 1024)));
    const auto before = snapshot(f.dir.path());
    f.platform.answers.enqueue(Platform::Answer::Yes);
    {
      std::optional<FileSizeLimit> limit;
      if (tag == "safety archive cannot be written") limit.emplace(1024 * 1024);
      f.page()->btnExtractBUItemClick();
    }
    QCOMPARE(f.platform.warnings.size(), 1);
    QCOMPARE(f.platform.warnings.first().caption, QStringLiteral("Backups"));
    QCOMPARE(f.platform.warnings.first().message, message);
    QCOMPARE(snapshot(f.dir.path()), before);
  }

  // A restore that stops part-way keeps the text it always had, and names the archive holding
  // what it had already replaced.
  void restoreStoppedPartWayNamesTheSafetyArchive() {
    Fixture f;
    QVERIFY(writeAll(f.profile + "flightlog0.sw", noise(2 * 1024 * 1024)));
    f.form->actBackupProfileExecute();
    QVERIFY(writeAll(f.profile + "pilot0se.sw", "changed"));
    QVERIFY(writeAll(f.profile + "flightlog0.sw", "short now"));
    f.refresh();
    f.select("ProfileBU_Pilot0.zip");
    f.platform.answers.enqueue(Platform::Answer::Yes);
    {
      FileSizeLimit limit(1024 * 1024);
      f.page()->btnExtractBUItemClick();
    }
    const QString safety = "ProfileBU_BeforeRestore (14-12-2024 14 05 33).zip";
    QCOMPARE(f.platform.warnings.size(), 1);
    QCOMPARE(f.platform.warnings.first().caption, QStringLiteral("Orbitra"));
    QCOMPARE(f.platform.warnings.first().message,
             "The files may be in use, and couldn't complete action!\n\rThe files it replaced are saved in " + safety);
    QCOMPARE(readAll(f.profile + "pilot0se.sw"), QByteArray("pilot"));  // written before the failure
    QCOMPARE(readAll(f.profile + "flightlog0.sw"), QByteArray("short now"));
    QVERIFY(f.rows().contains(safety));
    QCOMPARE(entriesChecked(f.backups + safety), (QStringList{"pilot0se.sw", "flightlog0.sw", "keymap10.sw"}));
  }

  // --- timers --------------------------------------------------------------------------------------

  void refreshRestartsTheTimersOnlyWhileTheWindowLives() {
    Fixture f;
    f.form->tmrMain()->stop();
    f.refresh();
    QVERIFY(f.form->tmrUpdateBUList()->isActive());
    QVERIFY(f.form->tmrMain()->isActive());
    f.form->FormClose();
    f.refresh();
    QVERIFY(!f.form->tmrUpdateBUList()->isActive());
    QVERIFY(!f.form->tmrMain()->isActive());
  }
};

QTEST_MAIN(TestBackupForm)
#include "test_backupform.moc"
