// The backups as the tray form drives them: its backup commands and their failures, the timer that
// runs the timetable and tells its failures once the tick is over, the backup list its timer keeps
// fresh, and the drop-down's entries for its commands. The kinds themselves and the Backups page
// stand on the core alone (test_backups). Every archive made is also tested by `unzip -t`.

#include "FakePlatform.h"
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
using orbitra::test::readAll;
using orbitra::test::Run;
using orbitra::test::run;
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

  // --- the commands --------------------------------------------------------------------------------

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

  // The tray's backup commands hand a failure to the "Error" warning at once, and the list the
  // tray's refresh shows stays empty.
  void failedBackupIsReported() {
    Fixture f;
    QDir(f.backups).removeRecursively();
    QVERIFY(writeAll(f.dir.filePath("backups"), "a file"));
    for (const char* action : {"actBackupDaily", "actBackupPerodic", "actBackupProfile", "actBackupQuests"})
      f.form->action(QLatin1String(action))->trigger();
    QCOMPARE(f.platform.events, QStringList(4, "warning:Error"));
    QVERIFY2(f.platform.warnings[2].message.contains("ProfileBU_Pilot0.zip"),
             qPrintable(f.platform.warnings[2].message));
    QCOMPARE(f.rows(), QStringList{});
  }

  // --- timetable -----------------------------------------------------------------------------------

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

  // The tray's refresh lists the backup folder's archives: its own ".zip" files, whatever the case
  // of the extension, and nothing in its sub-folders; a missing folder lists none.
  void refreshListsTheFolderArchives() {
    Fixture f;
    for (const char* name : {"b.zip", "Backup.ZIP", "a.zip", "notes.txt", "noextension", "sub/c.zip", "almost.zi"})
      QVERIFY(writeAll(f.backups + name, "x"));
    f.refresh();
    QCOMPARE(f.rows(), (QStringList{"a.zip", "b.zip", "Backup.ZIP"}));
    QVERIFY(f.form->tmrUpdateBUList()->isActive());
    QVERIFY(f.form->tmrMain()->isActive());

    QDir(f.backups).removeRecursively();
    f.refresh();
    QCOMPARE(f.rows(), QStringList{});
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

  // --- the drop-down -------------------------------------------------------------------------------

  // The page's drop-down offers the tray's backup commands: their captions and pictures, their
  // availability as the tray sets it, the folder opened by its own command.
  void dropdownShowsTheTrayCommands() {
    Fixture f;
    QMenu* menu = f.page()->popBUDropdown();
    const QStringList sources = {
        "actBackupProfile", "actBackupPerodic", "", "actBackupDaily", "", "actBackupQuests", "", "actBackupViewDir"};
    QCOMPARE(menu->actions().size(), sources.size());
    for (int i = 0; i < sources.size(); ++i) {
      if (sources[i].isEmpty()) continue;
      QAction* entry = menu->actions().at(i);
      QAction* action = f.form->action(sources[i]);
      QCOMPARE(entry->text(), action->text());
      QCOMPARE(entry->icon().cacheKey(), action->icon().cacheKey());
    }
    f.form->core().fOptions.LegacyProfile = f.dir.filePath("nowhere").toStdString();
    f.form->tmrUpdateTimer();
    QVERIFY(!menu->actions().at(0)->isEnabled());
    QVERIFY(!menu->actions().at(5)->isEnabled());
    QVERIFY(menu->actions().at(7)->isEnabled());
    menu->findChild<QAction*>("MenuItem2")->trigger();
    QCOMPARE(f.platform.shellOpens, QStringList{f.backups});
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
