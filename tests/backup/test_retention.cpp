// Keeping the date-stamped archives in bounds: which names are ours, which archives go, the
// settings of the "Retention" section, the usage line, and when a flight has ended.

#include "FakePlatform.h"
#include "TestData.h"
#include "backup/AfterFlightWatch.h"
#include "archive/BackupStamps.h"
#include "backup/Retention.h"
#include "config/uBigIni.h"

#include <QtTest>

using namespace orbitra;
using orbitra::test::writeAll;

namespace {

// init makes this the default locale before each test function, so a locale changed by
// stampsReadBack does not carry over.
const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);  // dd/MM/yyyy HH:mm:ss

// The prepared backup folder: three kinds of two pilots, a safety archive made twice in one second,
// the kinds that keep one file each, a foreign archive, a copy a player named by hand, a name whose
// stamp is in another regional format (its file time makes it the newest daily of pilot 0), an
// archive in a sub-folder and a folder named like an archive. Every file's time is a day before
// its stamp, so an order taken from the file times would differ from the stamps'.
const char* const kFolder[] = {
    "ProfileBU_Daily0 (01-12-2024 10 00 00).zip",
    "ProfileBU_Daily0 (02-12-2024 10 00 00).zip",
    "ProfileBU_Daily0 (03-12-2024).zip",
    "ProfileBU_Daily0 (2024.11.30 23.59.59).zip",
    "ProfileBU_Daily1 (01-12-2024 10 00 00).zip",
    "ProfileBU_Daily1 (02-12-2024 10 00 00).zip",
    "ProfileBU_Daily10 (01-12-2024 10 00 00).zip",
    "QuestBU (01-12-2024 10 00 00).zip",
    "QuestBU (02-12-2024 10 00 00).zip",
    "ProfileBU_AfterFlight0 (01-12-2024 22 00 00).zip",
    "ProfileBU_AfterFlight0 (02-12-2024 22 00 00).zip",
    "ProfileBU_BeforeRestore (01-12-2024 10 00 00).zip",
    "ProfileBU_BeforeRestore (01-12-2024 10 00 00) (2).zip",
    "ProfileBU_Pilot0.zip",
    "ProfileBU_Perodic_Pilot0.zip",
    "holiday.zip",
    "ProfileBU_Daily0 (before the patch).zip",
    "sub/ProfileBU_Daily0 (01-01-2020 10 00 00).zip",
};
// A folder, not a file, named like a daily archive of pilot 0. It must never be listed or removed;
// all() expects it to remain.
const char* const kFolderNamedLikeAnArchive = "ProfileBU_Daily0 (01-01-2019 10 00 00).zip";

}  // namespace

class TestRetention : public QObject {
  Q_OBJECT

  QTemporaryDir fDir;
  // Passed to RegionalStampReader wherever stamps are read.
  test::FakePlatform fPlatform;

  QString folder() const { return fDir.filePath("backups"); }
  // Rebuilds the folder from nothing, so every row starts from the same files and times.
  void prepare() {
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder() + "/sub");
    QDir().mkpath(folder() + '/' + kFolderNamedLikeAnArchive);
    const StampReader read = RegionalStampReader(fPlatform);
    for (const char* name : kFolder) {
      const QString path = folder() + '/' + name;
      // Each file is 100 bytes, so freedBytes should be 100 times the number of removed files.
      writeAll(path, QByteArray(100, 'z'));
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadWrite));
      // Parses the name and reads its stamp with the same reader the code under test uses.
      const std::optional<int64_t> stamp =
          read(ParseRetainedName(QFileInfo(path).fileName().toStdString()).value_or(RetainedArchive{}).stamp);
      const QDateTime time =
          stamp ? QDateTime::fromMSecsSinceEpoch(*stamp).addDays(-1) : QDateTime(QDate(2024, 12, 5), QTime(12, 0));
      QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
  }
  // Lists files and folders at every depth, relative and sorted, so "sub" and the folder named
  // like an archive are counted too.
  QStringList remaining() const {
    QStringList out;
    QDirIterator it(folder(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder()).relativeFilePath(it.next());
    out.sort();
    return out;
  }
  // What prepare leaves in the folder, in the same form remaining() gives.
  static QStringList all() {
    QStringList out{"sub", kFolderNamedLikeAnArchive};
    for (const char* name : kFolder) out << name;
    out.sort();
    return out;
  }

 private Q_SLOTS:
  void init() { QLocale::setDefault(kBritish); }

  void namesOfTheDatedKinds_data() {
    QTest::addColumn<QString>("name");
    // pilot, stamp and sequence are checked only when the name parses.
    QTest::addColumn<int>("kind");  // -1: not an archive of a dated kind
    QTest::addColumn<int>("pilot");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<int>("sequence");
    const int daily = int(RetainedKind::Daily), quests = int(RetainedKind::Quests),
              flight = int(RetainedKind::AfterFlight), restore = int(RetainedKind::BeforeRestore);
    QTest::newRow("daily") << "ProfileBU_Daily12 (14-12-2024 14 05 33).zip" << daily << 12 << "14-12-2024 14 05 33"
                           << 1;
    // A stamp with only a date is accepted.
    QTest::newRow("daily, first second") << "ProfileBU_Daily0 (14-12-2024).zip" << daily << 0 << "14-12-2024" << 1;
    // Quests and before-restore archives carry no pilot, and their pilot reads as -1.
    QTest::newRow("quests") << "QuestBU (14.12.24 14 05 33).zip" << quests << -1 << "14.12.24 14 05 33" << 1;
    QTest::newRow("after-flight") << "ProfileBU_AfterFlight3 (14-12-2024 23 10 00).zip" << flight << 3
                                  << "14-12-2024 23 10 00" << 1;
    QTest::newRow("before-restore") << "ProfileBU_BeforeRestore (14-12-2024 14 05 33).zip" << restore << -1
                                    << "14-12-2024 14 05 33" << 1;
    // The "(3)" copy suffix sets the sequence; names without a suffix have sequence 1.
    QTest::newRow("before-restore, third")
        << "ProfileBU_BeforeRestore (14-12-2024 14 05 33) (3).zip" << restore << -1 << "14-12-2024 14 05 33" << 3;
    QTest::newRow("on demand") << "ProfileBU_Pilot0.zip" << -1 << 0 << "" << 0;
    QTest::newRow("periodic") << "ProfileBU_Perodic_Pilot0.zip" << -1 << 0 << "" << 0;
    QTest::newRow("a copy named by hand") << "ProfileBU_Daily0 (old).zip" << -1 << 0 << "" << 0;
    // The pilot number may not have a leading zero.
    QTest::newRow("leading zero") << "ProfileBU_Daily01 (14-12-2024).zip" << -1 << 0 << "" << 0;
    QTest::newRow("no pilot") << "ProfileBU_Daily (14-12-2024).zip" << -1 << 0 << "" << 0;
    // The extension must be ".zip" in lower case and must end the name.
    QTest::newRow("upper-case extension") << "QuestBU (14-12-2024).ZIP" << -1 << 0 << "" << 0;
    QTest::newRow("more after the name") << "QuestBU (14-12-2024).zip.zip" << -1 << 0 << "" << 0;
    // Only before-restore names may carry a copy suffix.
    QTest::newRow("copy suffix") << "QuestBU (14-12-2024) (2).zip" << -1 << 0 << "" << 0;
  }
  void namesOfTheDatedKinds() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, pilot);
    QFETCH(QString, stamp);
    QFETCH(int, sequence);
    const std::optional<RetainedArchive> a = ParseRetainedName(name.toStdString());
    QCOMPARE(a.has_value(), kind >= 0);
    if (!a) return;
    QCOMPARE(int(a->kind), kind);
    QCOMPARE(a->pilot, pilot);
    QCOMPARE(QString::fromStdString(a->stamp), stamp);
    QCOMPARE(a->sequence, sequence);
  }

  void pruneAfterAnArchive_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pilot");
    QTest::addColumn<QString>("written");  // the archive just made
    QTest::addColumn<bool>("ok");          // whether it was written
    QTest::addColumn<int>("keep");
    QTest::addColumn<QStringList>("removed");
    const int daily = int(RetainedKind::Daily);
    const QString daily0 = "ProfileBU_Daily0 (03-12-2024).zip";
    // Pilot 0's dated dailies in the top folder are the 01-12, 02-12 and 03-12 stamps, plus the
    // one in another format, ordered by its 5 December file time. Keeping two keeps that one and
    // 03-12, so 01-12 and 02-12 go. Daily10 belongs to pilot 10, and the one under "sub" is not
    // looked at.
    QTest::newRow("daily keeps two, by stamp, the other format by its file time")
        << daily << 0 << daily0 << true << 2
        << QStringList{"ProfileBU_Daily0 (01-12-2024 10 00 00).zip", "ProfileBU_Daily0 (02-12-2024 10 00 00).zip"};
    // 0 sets no limit.
    QTest::newRow("keep 0 keeps all") << daily << 0 << daily0 << true << 0 << QStringList{};
    // When the new archive was not written, nothing is removed, even with keep 1.
    QTest::newRow("the new archive failed") << daily << 0 << daily0 << false << 1 << QStringList{};
    // If the named archive is not in the folder, nothing is removed.
    QTest::newRow("a name not in the folder")
        << daily << 0 << "ProfileBU_Daily0 (04-12-2024).zip" << true << 1 << QStringList{};
    QTest::newRow("only that pilot's") << daily << 1 << "ProfileBU_Daily1 (02-12-2024 10 00 00).zip" << true << 1
                                       << QStringList{"ProfileBU_Daily1 (01-12-2024 10 00 00).zip"};
    // Keep 1 keeps the newest, the other-format one by its file time. The written archive also
    // stays, although its stamp is the oldest, so only 02-12 and 03-12 go.
    QTest::newRow("the one just written stays though older")
        << daily << 0 << "ProfileBU_Daily0 (01-12-2024 10 00 00).zip" << true << 1
        << QStringList{"ProfileBU_Daily0 (02-12-2024 10 00 00).zip", "ProfileBU_Daily0 (03-12-2024).zip"};
    QTest::newRow("quests") << int(RetainedKind::Quests) << -1 << "QuestBU (02-12-2024 10 00 00).zip" << true << 1
                            << QStringList{"QuestBU (01-12-2024 10 00 00).zip"};
    QTest::newRow("after-flight at its default")
        << int(RetainedKind::AfterFlight) << 0 << "ProfileBU_AfterFlight0 (02-12-2024 22 00 00).zip" << true << 20
        << QStringList{};
    QTest::newRow("after-flight keeps one")
        << int(RetainedKind::AfterFlight) << 0 << "ProfileBU_AfterFlight0 (02-12-2024 22 00 00).zip" << true << 1
        << QStringList{"ProfileBU_AfterFlight0 (01-12-2024 22 00 00).zip"};
    // Two archives stamped in the same second; the "(2)" one was written, so keep 1 removes the
    // other.
    QTest::newRow("two safety archives of one second")
        << int(RetainedKind::BeforeRestore) << -1 << "ProfileBU_BeforeRestore (01-12-2024 10 00 00) (2).zip" << true
        << 1 << QStringList{"ProfileBU_BeforeRestore (01-12-2024 10 00 00).zip"};
  }
  void pruneAfterAnArchive() {
    QFETCH(int, kind);
    QFETCH(int, pilot);
    QFETCH(QString, written);
    QFETCH(bool, ok);
    QFETCH(int, keep);
    QFETCH(QStringList, removed);
    prepare();
    RetentionSettings settings;
    // keep is indexed by the RetainedKind value.
    settings.keep[size_t(kind)] = keep;
    const std::string archive = (folder() + '/' + written).toStdString();
    const PruneResult result = PruneAfterArchive(folder().toStdString(), RetainedKind(kind), pilot, archive, ok,
                                                 settings, RegionalStampReader(fPlatform));
    QStringList expected = all();
    for (const QString& r : removed) expected.removeOne(r);
    QCOMPARE(remaining(), expected);
    QCOMPARE(int(result.removed.size()), int(removed.size()));
    // Each prepared file is 100 bytes.
    QCOMPARE(result.freedBytes, 100 * int64_t(removed.size()));
    QVERIFY(result.failed.empty());
  }

  // Pruning on request: every kind and pilot at once.
  void planForEveryKind() {
    prepare();
    RetentionSettings settings;
    // Entries 0 to 3 are daily, quests, after-flight and before-restore, the order settingsKeys
    // prints them in.
    settings.keep = {1, 1, 20, 1};
    QStringList planned;
    for (const RetainedArchive& a :
         PlanPrune(ListRetainedArchives(folder().toStdString(), RegionalStampReader(fPlatform)), settings))
      planned << QFileInfo(QString::fromStdString(a.path)).fileName();
    planned.sort();
    // Pilot 0 loses three dailies and pilot 1 one, while Daily10 alone is kept. After-flight keeps
    // both at 20, and the "(2)" safety archive outlives its same-second twin. The "sub" archive is
    // absent, so listing does not go into subfolders.
    QCOMPARE(planned, (QStringList{"ProfileBU_BeforeRestore (01-12-2024 10 00 00).zip",
                                   "ProfileBU_Daily0 (01-12-2024 10 00 00).zip",
                                   "ProfileBU_Daily0 (02-12-2024 10 00 00).zip", "ProfileBU_Daily0 (03-12-2024).zip",
                                   "ProfileBU_Daily1 (01-12-2024 10 00 00).zip", "QuestBU (01-12-2024 10 00 00).zip"}));
    // At the defaults nothing is planned.
    QVERIFY(PlanPrune(ListRetainedArchives(folder().toStdString(), RegionalStampReader(fPlatform)), RetentionSettings{})
                .empty());
  }

  void stampsReadBack_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QDateTime>("time");  // invalid: not readable in these formats
    QTest::newRow("day-month-year") << kBritish << "14-12-2024 14 05 33"
                                    << QDateTime(QDate(2024, 12, 14), QTime(14, 5, 33));
    QTest::newRow("first second") << kBritish << "14-12-2024" << QDateTime(QDate(2024, 12, 14), QTime(0, 0));
    // Under the German locale the date is read with dots and a two-digit year.
    QTest::newRow("dots, two-digit year") << QLocale(QLocale::German, QLocale::Germany) << "14.12.24 14 05 33"
                                          << QDateTime(QDate(2024, 12, 14), QTime(14, 5, 33));
    QTest::newRow("another format") << kBritish << "2024.12.14 14.05.33" << QDateTime();
  }
  void stampsReadBack() {
    QFETCH(QLocale, locale);
    QFETCH(QString, stamp);
    QFETCH(QDateTime, time);
    // Changes the process default; init sets the British locale again before the next test.
    QLocale::setDefault(locale);
    const std::optional<int64_t> read = RegionalStampReader(fPlatform)(stamp.toStdString());
    QCOMPARE(read.has_value(), time.isValid());
    // Both sides are local times, so the comparison holds in any time zone.
    if (read) QCOMPARE(QDateTime::fromMSecsSinceEpoch(*read), time);
  }

  // --- settings ------------------------------------------------------------------------------------

  void settingsKeys_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");  // AfterFlight, idle, keep daily, quests, after-flight, before-restore
    // Without a Retention section, every value is its default.
    QTest::newRow("no section: the defaults") << QByteArray("[Options]\r\nDailyEnable=1\r\n") << "1 2 0 0 20 0";
    // 30 minutes and a keep of 9999 are the largest values accepted.
    QTest::newRow("every key") << QByteArray(
                                      "[Retention]\r\nAfterFlight=0\r\nAfterFlightIdleMinutes=30\r\n"
                                      "KeepDaily=7\r\nKeepQuests=3\r\nKeepAfterFlight=1\r\n"
                                      "KeepBeforeRestore=9999\r\n")
                               << "0 30 7 3 1 9999";
    // Each value out of range or not a number falls back to its own default while the others are
    // still read: AfterFlight must be 0 or 1, the idle minutes at least 1, and each keep from 0 to
    // 9999.
    QTest::newRow("out of range: defaults")
        << QByteArray(
               "[Retention]\r\nAfterFlight=2\r\nAfterFlightIdleMinutes=0\r\nKeepDaily=-1\r\n"
               "KeepQuests=10000\r\nKeepAfterFlight=x\r\nKeepBeforeRestore=\r\n")
        << "1 2 0 0 20 0";
    // The section and keys are found whatever their case. An idle time of 31 gives the default 2,
    // while keepdaily=5 is still taken.
    QTest::newRow("idle too long") << QByteArray("[retention]\r\nafterflightidleminutes=31\r\nkeepdaily=5\r\n")
                                   << "1 2 5 0 20 0";
  }
  void settingsKeys() {
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    const QString path = fDir.filePath("Orbitra.cfg");
    writeAll(path, file);
    auto text = [](const RetentionSettings& s) {
      return QStringLiteral("%1 %2 %3 %4 %5 %6")
          .arg(int(s.afterFlight))
          .arg(s.afterFlightIdleMinutes)
          .arg(s.keep[0])
          .arg(s.keep[1])
          .arg(s.keep[2])
          .arg(s.keep[3]);
    };
    // Each TBigIniFile sits in its own block, so the file is closed before it is opened again.
    RetentionSettings read;
    {
      TBigIniFile ini(path.toStdString());
      read = ReadRetentionSettings(ini);
    }
    QCOMPARE(text(read), expected);
    // What is written reads back the same, under the keys' own names.
    {
      TBigIniFile ini(path.toStdString());
      WriteRetentionSettings(ini, read);
      // Close is called before reopening, so the reading TBigIniFile below sees the written
      // values.
      ini.Close();
    }
    TBigIniFile again(path.toStdString());
    QCOMPARE(text(ReadRetentionSettings(again)), expected);
    // keep[2] is stored under the key KeepAfterFlight.
    QCOMPARE(again.ReadString("Retention", "KeepAfterFlight", "none"), std::to_string(read.keep[2]));
  }

  // --- the room they take ----------------------------------------------------------------------------

  void usageLine_data() {
    QTest::addColumn<qint64>("archives");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<QString>("line");
    // Units are binary: 1 GB here is 2^30 bytes.
    const qint64 gb = qint64(1) << 30;
    // Sizes of a kilobyte or more show one decimal, "38.0" included. The free part comes after a
    // semicolon.
    QTest::newRow("example") << qint64(212) << qint64(1.4 * gb) << qint64(38 * gb)
                             << "212 archives, 1.4 GB; 38.0 GB free";
    // One archive and one byte are singular, and sizes under 1024 bytes are whole numbers of
    // bytes.
    QTest::newRow("one") << qint64(1) << qint64(1) << qint64(1023) << "1 archive, 1 byte; 1023 bytes free";
    // A free size of -1 means unknown, and the free part is left out.
    QTest::newRow("none") << qint64(0) << qint64(0) << qint64(-1) << "0 archives, 0 bytes";
    // Counts get a thousands comma. 1536 bytes is 1.5 KB, and 1048575 bytes rounds up to 1.0 MB.
    QTest::newRow("thousands") << qint64(5000) << qint64(1536) << qint64(1024 * 1024 - 1)
                               << "5,000 archives, 1.5 KB; 1.0 MB free";
    // 1048536 bytes is about 1023.96 KB, which rounds to 1024.0 and so is shown as 1.0 MB.
    QTest::newRow("rounds into the next unit")
        << qint64(2) << qint64(1024 * 1024 - 40) << qint64(3 * gb / 2) << "2 archives, 1.0 MB; 1.5 GB free";
  }
  void usageLine() {
    QFETCH(qint64, archives);
    QFETCH(qint64, bytes);
    QFETCH(qint64, free);
    QFETCH(QString, line);
    QCOMPARE(QString::fromStdString(BackupUsageLine(archives, bytes, free)), line);
  }

  void lowSpace_data() {
    QTest::addColumn<qint64>("free");
    QTest::addColumn<qint64>("lastDaily");
    QTest::addColumn<bool>("low");
    const qint64 gb = qint64(1) << 30;
    // Space is low when less than 1 GB is free, or less than twice the last daily archive.
    QTest::newRow("plenty") << 10 * gb << qint64(1000) << false;
    QTest::newRow("under 1 GB") << gb - 1 << qint64(0) << true;
    QTest::newRow("exactly 1 GB") << gb << qint64(0) << false;
    // 3 GB free is less than twice 2 GB.
    QTest::newRow("under twice the last daily") << 3 * gb << 2 * gb << true;
    // An unknown free size (-1) is never reported as low.
    QTest::newRow("unknown") << qint64(-1) << qint64(1000) << false;
  }
  void lowSpace() {
    QFETCH(qint64, free);
    QFETCH(qint64, lastDaily);
    QFETCH(bool, low);
    QCOMPARE(LowBackupSpace(free, lastDaily), low);
  }

  // --- the end of a flight ----------------------------------------------------------------------------

  // A script of polls ("p<second>:<file time>") and timer ticks ("t<second>") with a two-minute idle
  // time; the seconds at which a flight ended.
  void flightEnds_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("ends");
    // The file time last changes at second 2, so the first poll at least 120 s later, at 122, ends
    // the flight; a later poll with no change gives no second end.
    QTest::newRow("rewrites stop: one end") << "p0:1 p1:2 p2:3 p60:3 p121:3 p122:3 p500:3"
                                            << "122";
    // New rewrites after an end start another flight: the change at 200 ends at 320.
    QTest::newRow("resume and stop again: a second end") << "p0:1 p1:2 p121:2 p200:3 p319:3 p320:3 p321:3"
                                                         << "121 320";
    // The first poll only sets the starting file time. With no change after it, no flight began.
    QTest::newRow("started while the game is idle: none") << "p0:5 p60:5 p200:5 t900"
                                                          << "";
    QTest::newRow("polls stop, the timer ends it") << "p0:1 p1:2 t60 t121 t122"
                                                   << "121";
    // A file time of 0 counts as unknown, not as a rewrite.
    QTest::newRow("unknown file time is no rewrite") << "p0:1 p1:0 p200:0"
                                                     << "";
    // After the clock goes back to 50, the idle time is counted from 50, so the end comes at 170
    // and not at 221.
    QTest::newRow("a clock put back") << "p100:1 p101:2 p50:2 t169 t170"
                                      << "170";
  }
  void flightEnds() {
    QFETCH(QString, script);
    QFETCH(QString, ends);
    // The idle time is 120 s, given in milliseconds.
    AfterFlightWatch watch(120'000);
    QStringList seen;
    for (const QString& step : script.split(' ')) {
      const QStringList parts = step.mid(1).split(':');
      // The script's seconds are turned into milliseconds, and so are the file times below.
      const int64_t now = parts[0].toLongLong() * 1000;
      // A poll passes the current time and the file time; a tick passes only the current time.
      const bool end = step[0] == 'p' ? watch.poll(now, parts[1].toLongLong() * 1000) : watch.tick(now);
      if (end) seen << parts[0];
    }
    QCOMPARE(seen.join(' '), ends);
  }
};

QTEST_GUILESS_MAIN(TestRetention)
#include "test_retention.moc"
