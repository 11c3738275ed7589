// Backups that look after themselves, on the program's core with a feature host of its own: the
// archive after a flight on a fake clock, the pruning after each backup and on request, the usage
// line under the backup list, the warning when the backup disk runs short.

#include "CoreFixture.h"
#include "FakePlatform.h"
#include "TestData.h"
#include "TestHost.h"
#include "ZipTools.h"
#include "backup/BackupCare.h"
#include "files/uFileUtils.h"
#include "window/BackupsPage.h"
#include "window/uOrbitra.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace orbitra;
using orbitra::test::readAll;
using orbitra::test::Run;
using orbitra::test::run;
using orbitra::test::writeAll;

Q_DECLARE_METATYPE(orbitra::BackupKind)

namespace {

const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);
const QDateTime kStart(QDate(2024, 12, 14), QTime(14, 5, 33));
constexpr qint64 kGB = qint64(1) << 30;

// The core on private folders with the game's export file in its profile folder, a fake clock
// (14 December 2024 14:05:33) and plenty of room on the backup disk unless a test says otherwise;
// the Orbitra window on it, and the backup care on a host of the test's. The backup list is listed
// afresh whenever the core asks for it, as the program's refresh does.
struct Fixture : test::CoreFixture {
  std::unique_ptr<TfrmOrbitra> orbitra;
  std::unique_ptr<test::TestHost> host;
  QString profile, backups;

  explicit Fixture(const QByteArray& config = QByteArray()) {
    platform.clock = kStart;
    QDir().mkpath(data());
    if (!config.isEmpty()) writeAll(cfg(), config);
    loadSettings();
    orbitra = window();
    profile = test::CoreFixture::profile() + '/';
    backups = dir.filePath("backups") + '/';
    QDir().mkpath(backups);
    writeAll(profile + "pilot0se.sw", "pilot");
    writeAll(profile + "keymap10.sw", "keys");
    QFile::copy(test::dataPath("savedata.txt"), savedata());
    core.fOptions.BackupDir = backups.toStdString();
    writeAll(dir.filePath("daily.wav"), "RIFF");
    core.fOptions.Sounds.DailyBackup = dir.filePath("daily.wav").toStdString();
    platform.freeSpace = 100 * kGB;
    QObject::connect(&core, &Companion::backupListChanged, &core, [this] { refresh(); });
    host = std::make_unique<test::TestHost>(core);
    new BackupCare(*host);
    platform.events.clear();
    platform.balloons.clear();
  }
  QString savedata() const { return profile + "savedata.txt"; }
  QStringList archives() const { return QDir(backups).entryList(QDir::Files, QDir::Name); }
  BackupsPage* page() const { return orbitra->backupsPage(); }
  BackupCare* care() const { return host->findChild<BackupCare*>(); }
  // The page shown the backup folder's archives as they are now.
  void refresh() {
    StringList found;
    ListFilesInFolder(AddTrailingPathDelimiter(core.fOptions.BackupDir), found, " .zip", false);
    page()->ShowArchives(found);
  }
  // One tick of the backup timetable at the fake clock's time.
  void tick() {
    QStringList failures;
    core.RunBackupTimetable(platform.now(), failures, [] { return true; });
  }
  // The game wrote its export file at second `second` of the test's own file clock.
  void fileWrittenAt(int second) {
    QFile file(savedata());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2024, 12, 1), QTime(0, 0)).addSecs(second),
                             QFileDevice::FileModificationTime));
  }
  // Runs a script: "p<s>:<f>" a poll at second s after the start finding the file written at f,
  // "t<s>" the after-flight timer at second s, "x" the export file removed, "q" the program ended,
  // "P<s>:<f>" a poll whose queued work has not run yet.
  void play(const QString& script) {
    for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
      const QStringList parts = step.mid(1).split(':');
      const QChar what = step[0];
      if (what == 'x') {
        QFile::remove(savedata());
      } else if (what == 'q') {
        host->end();
      } else if (what == 't') {
        platform.clock = kStart.addSecs(parts[0].toInt());
        care()->tmrAfterFlightTimer();
      } else {
        platform.clock = kStart.addSecs(parts[0].toInt());
        fileWrittenAt(parts[1].toInt());
        core.Poll();
      }
      if (what != 'P') QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
  }
  // The names of a kind made at these seconds after the start.
  static QStringList named(const char* prefix, const QList<int>& seconds) {
    QStringList out;
    for (int s : seconds)
      out << QStringLiteral("%1 (%2).zip")
                 .arg(QLatin1String(prefix), kStart.addSecs(s).toString("dd-MM-yyyy HH mm ss"));
    return out;
  }
  void prepare(const QStringList& names) {
    for (const QString& name : names) writeAll(backups + name, QByteArray(100, 'z'));
  }
};

template <typename T>
T* child(QObject* parent, const char* name) {
  T* w = parent->findChild<T*>(QString::fromLatin1(name));
  if (!w) qWarning("no %s", name);
  return w;
}

// Archives of every dated kind and of the kinds that keep one file, made before the test.
const QStringList kExisting = {"ProfileBU_Daily0 (01-12-2024 10 00 00).zip",
                               "ProfileBU_Daily0 (02-12-2024 10 00 00).zip",
                               "ProfileBU_Daily1 (02-12-2024 10 00 00).zip",
                               "QuestBU (01-12-2024 10 00 00).zip",
                               "QuestBU (02-12-2024 10 00 00).zip",
                               "ProfileBU_AfterFlight0 (01-12-2024 22 00 00).zip",
                               "ProfileBU_AfterFlight0 (02-12-2024 22 00 00).zip",
                               "ProfileBU_BeforeRestore (01-12-2024 10 00 00).zip",
                               "ProfileBU_Pilot0.zip",
                               "ProfileBU_Perodic_Pilot0.zip",
                               "holiday.zip"};

}  // namespace

class TestBackupCare : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { QLocale::setDefault(kBritish); }

  // --- after a flight ------------------------------------------------------------------------------

  void afterFlight_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("made");  // seconds after the start at which archives were made
    QTest::newRow("rewrites stop: one archive")
        << QByteArray() << "p0:1 p1:2 p60:2 p120:2 p121:2 p400:2" << QList<int>{121};
    QTest::newRow("rewrites resume and stop again: a second one")
        << QByteArray() << "p0:1 p1:2 p122:2 p200:3 p319:3 p320:3 p900:3" << QList<int>{122, 320};
    QTest::newRow("started while the game is idle: none") << QByteArray() << "p0:5 p60:5 p700:5 t800" << QList<int>{};
    QTest::newRow("the file goes away: the timer ends the flight")
        << QByteArray() << "p0:1 p1:2 x t60 t120 t121 t500" << QList<int>{121};
    QTest::newRow("a shorter idle time") << QByteArray("[Retention]\r\nAfterFlightIdleMinutes=1\r\n")
                                         << "p0:1 p1:2 p60:2 p61:2" << QList<int>{61};
    QTest::newRow("switched off") << QByteArray("[Retention]\r\nAfterFlight=0\r\n") << "p0:1 p1:2 p122:2 t900"
                                  << QList<int>{};
    QTest::newRow("ended during a flight: no archive") << QByteArray() << "p0:1 p1:2 q t500" << QList<int>{};
    QTest::newRow("ended with the archive still queued") << QByteArray() << "p0:1 p1:2 P122:2 q" << QList<int>{};
  }
  void afterFlight() {
    QFETCH(QByteArray, config);
    QFETCH(QString, script);
    QFETCH(QList<int>, made);
    Fixture f(config);
    f.play(script);
    QCOMPARE(f.archives(), Fixture::named("ProfileBU_AfterFlight0", made));
  }

  // Announced as the daily backup is, with its own line; the archive holds the pilot's files.
  void afterFlightArchiveIsAnnounced() {
    Fixture f;
    f.play("p0:1 p1:2 p122:2");
    const QString name = Fixture::named("ProfileBU_AfterFlight0", {122}).first();
    QCOMPARE(f.archives(), QStringList{name});
    const Run test = run("unzip", {"-t", f.backups + name});
    QVERIFY2(test.code == 0, test.output.constData());
    QCOMPARE(QString::fromUtf8(run("unzip", {"-Z1", f.backups + name}).output).split('\n', Qt::SkipEmptyParts),
             (QStringList{"pilot0se.sw", "keymap10.sw"}));
    QCOMPARE(f.platform.events, (QStringList{"balloon:Profile Backup", "sound:" + f.dir.filePath("daily.wav")}));
    QCOMPARE(f.platform.balloons.first().text, name + "\n\rAfter-Flight Backup Created!");
  }

  // --- retention -----------------------------------------------------------------------------------

  // At the defaults, every kind of backup runs and nothing that was there before goes.
  void defaultsDeleteNothing() {
    Fixture f;
    f.prepare(kExisting);
    for (BackupKind kind : {BackupKind::Daily, BackupKind::Quests, BackupKind::Perodic, BackupKind::Profile})
      f.core.RunBackup(kind);
    f.play("p0:1 p1:2 p122:2");
    for (const QString& name : kExisting) QVERIFY2(QFile::exists(f.backups + name), qPrintable(name));
    QCOMPARE(f.archives().size(), kExisting.size() + 3);  // a daily, a quests and an after-flight archive
  }

  void pruneAfterEachBackup_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<BackupKind>("kind");  // after a flight: the flight played
    QTest::addColumn<bool>("fails");      // a folder stands where the new archive would go
    QTest::addColumn<QStringList>("gone");
    QTest::newRow("daily keeps 2") << QByteArray("[Retention]\r\nKeepDaily=2\r\n") << BackupKind::Daily << false
                                   << QStringList{"ProfileBU_Daily0 (01-12-2024 10 00 00).zip"};
    QTest::newRow("quests keep 1") << QByteArray("[Retention]\r\nKeepQuests=1\r\n") << BackupKind::Quests << false
                                   << QStringList{"QuestBU (01-12-2024 10 00 00).zip",
                                                  "QuestBU (02-12-2024 10 00 00).zip"};
    QTest::newRow("after-flight keeps 1") << QByteArray("[Retention]\r\nKeepAfterFlight=1\r\n") << BackupKind::AfterFlight << false
                                          << QStringList{"ProfileBU_AfterFlight0 (01-12-2024 22 00 00).zip",
                                                         "ProfileBU_AfterFlight0 (02-12-2024 22 00 00).zip"};
    QTest::newRow("the new archive failed")
        << QByteArray("[Retention]\r\nKeepDaily=1\r\n") << BackupKind::Daily << true << QStringList{};
  }
  void pruneAfterEachBackup() {
    QFETCH(QByteArray, config);
    QFETCH(BackupKind, kind);
    QFETCH(bool, fails);
    QFETCH(QStringList, gone);
    Fixture f(config);
    f.prepare(kExisting);
    const QString daily = Fixture::named("ProfileBU_Daily0", {0}).first();
    if (fails) QDir().mkpath(f.backups + daily);
    if (kind == BackupKind::AfterFlight)
      f.play("p0:1 p1:2 p122:2");
    else
      f.core.RunBackup(kind);
    QStringList expected = kExisting;
    for (const QString& g : gone) expected.removeOne(g);
    QStringList left = f.archives();
    for (const QString& made : Fixture::named("ProfileBU_Daily0", {0}) + Fixture::named("QuestBU", {0}) +
                                   Fixture::named("ProfileBU_AfterFlight0", {122}))
      left.removeOne(made);
    expected.sort();
    QCOMPARE(left, expected);
    QCOMPARE(f.archives().size(), expected.size() + (fails ? 0 : 1));
  }

  void pruneNow_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<Platform::Answer>("answer");
    QTest::addColumn<QString>("question");  // empty: none asked
    QTest::addColumn<QStringList>("gone");
    const QByteArray keepOne(
        "[Retention]\r\nKeepDaily=1\r\nKeepQuests=1\r\nKeepAfterFlight=1\r\nKeepBeforeRestore=1\r\n");
    const QString question = "Delete 3 old backups (1 daily, 1 quests, 1 after-flight)?\n\rThis frees 300 bytes.";
    const QStringList gone = {"ProfileBU_Daily0 (01-12-2024 10 00 00).zip", "QuestBU (01-12-2024 10 00 00).zip",
                              "ProfileBU_AfterFlight0 (01-12-2024 22 00 00).zip"};
    QTest::newRow("yes") << keepOne << Platform::Answer::Yes << question << gone;
    QTest::newRow("no") << keepOne << Platform::Answer::No << question << QStringList{};
    QTest::newRow("closed") << keepOne << Platform::Answer::Cancel << question << QStringList{};
    QTest::newRow("at the defaults: nothing to ask")
        << QByteArray() << Platform::Answer::Yes << QString() << QStringList{};
  }
  void pruneNow() {
    QFETCH(QByteArray, config);
    QFETCH(Platform::Answer, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, gone);
    Fixture f(config);
    f.prepare(kExisting);
    f.refresh();
    f.platform.answers.enqueue(answer);
    child<QToolButton>(f.page(), "btnPruneBackups")->click();
    QCOMPARE(f.platform.questions, question.isEmpty() ? QStringList{} : QStringList{question});
    if (question.isEmpty()) QCOMPARE(f.platform.messages.size(), 1);
    QStringList expected = kExisting;
    for (const QString& g : gone) expected.removeOne(g);
    expected.sort();
    QCOMPARE(f.archives(), expected);
    QCOMPARE(f.page()->lvBackups()->topLevelItemCount(), expected.size());  // the list follows at once
  }

  // --- the room they take ----------------------------------------------------------------------------

  void usageLine() {
    Fixture f;
    writeAll(f.backups + "a.zip", QByteArray(1000, 'a'));
    writeAll(f.backups + "QuestBU (01-12-2024 10 00 00).zip", QByteArray(300, 'q'));
    writeAll(f.backups + "notes.txt", QByteArray(5000, 'n'));  // not an archive
    QDir().mkpath(f.backups + "old");
    writeAll(f.backups + "old/b.zip", QByteArray(5000, 'b'));  // in a sub-folder
    f.platform.freeSpace = 38 * kGB;
    f.refresh();
    QLabel* line = f.page()->lblBackupUsage();
    QCOMPARE(line->text(), QStringLiteral("2 archives, 1.3 KB; 38.0 GB free"));
    // The room left is looked at again even when the archives did not change.
    f.platform.freeSpace = 512 * 1024 * 1024;
    f.refresh();
    QCOMPARE(line->text(), QStringLiteral("2 archives, 1.3 KB; 512.0 MB free"));
    QFile::remove(f.backups + "a.zip");
    f.refresh();
    QCOMPARE(line->text(), QStringLiteral("1 archive, 300 bytes; 512.0 MB free"));
  }

  // A scheduled backup still runs on a full disk, and the player hears of it once a day.
  void lowSpaceWarnsOnceADay() {
    Fixture f;
    f.platform.freeSpace = 900 * 1024 * 1024;
    QString lastWarning;
    auto spaceWarnings = [&f, &lastWarning] {
      int n = 0;
      for (const test::Balloon& b : f.platform.balloons)
        if (b.title == "Backup Space") {
          ++n;
          lastWarning = b.text;
        }
      return n;
    };
    f.core.fLastDay = 13;
    f.tick();  // the daily and quests backups
    QCOMPARE(f.archives().size(), 2);
    QCOMPARE(spaceWarnings(), 1);
    f.platform.clock = QDateTime(QDate(2024, 12, 14), QTime(15, 0, 10));
    f.tick();  // the periodic backup, the same day
    QCOMPARE(f.archives().size(), 3);
    QCOMPARE(spaceWarnings(), 1);
    f.core.RunBackup(BackupKind::Profile);  // asked for, not scheduled
    QCOMPARE(spaceWarnings(), 1);
    f.platform.clock = QDateTime(QDate(2024, 12, 15), QTime(9, 0));
    f.tick();  // the next day
    QCOMPARE(spaceWarnings(), 2);
    QCOMPARE(lastWarning, "Little room is left for backups!\n\r900.0 MB free in " + f.backups);
    // Enough room by the 1 GB rule, but under twice the newest daily archive: the next may not fit.
    f.platform.freeSpace = 3 * kGB;
    f.platform.clock = QDateTime(QDate(2024, 12, 16), QTime(10, 0, 5));
    f.core.fLastDay = 16;  // only the periodic backup runs
    f.tick();
    QCOMPARE(spaceWarnings(), 2);  // the daily archives are small
    QFile big(f.backups + "ProfileBU_Daily0 (16-12-2024 09 00 00).zip");
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(2 * kGB));  // sparse: takes no room
    big.close();
    f.platform.clock = QDateTime(QDate(2024, 12, 16), QTime(11, 0, 5));
    f.tick();
    QCOMPARE(spaceWarnings(), 3);
  }
};

QTEST_MAIN(TestBackupCare)
#include "test_backupcare.moc"
