// orbitra-cli ledger as scripts use it: the real binary on a ledger the recorder wrote, its CSV
// and JSON, its filters and its exit codes.

#include "TestData.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerDb.h"
#include "ledger/LedgerSummary.h"
#include "ledger/Recorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <cmath>
#include <sstream>

#include <unistd.h>

using namespace orbitra::ledger;

namespace {

// Captured outcome of one orbitra-cli invocation, filled in by runCli.
struct Run {
  // Stays at -1 when the process times out or crashes, a value no expected exit code here matches;
  // out and err then stay empty as well.
  int exitCode = -1;
  QByteArray out, err;
};

// Runs the built binary, whose path the build passes in as ORBITRA_CLI_PATH, always with the
// ledger subcommand first, so callers give only the list name and its options.
Run runCli(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(ORBITRA_CLI_PATH), QStringList{QStringLiteral("ledger")} + args);
  Run r;
  // Waits up to 30 seconds; a timeout or a crash returns the default Run without reading either
  // stream.
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return r;
  r.exitCode = p.exitCode();
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// A whole number of days in milliseconds, so it falls on midnight UTC; with TZ set to UTC in
// initTestCase, kDay0 and kDay0 + 86400000 start two consecutive local days.
constexpr int64_t kDay0 = 20000LL * 86400000;  // 2024-10-04

// Builds one poll of game state for the Recorder: hold entries fill bays from index 0 in order,
// food sets the local FOOD price, and DIAM is always priced at 2000.
Snapshot snap(int64_t atMs, int64_t cash, std::vector<Bay> hold, const std::string& pilot, int32_t food = 100) {
  Snapshot s;
  s.atMs = atMs;
  s.pilot = pilot;
  s.cash = cash;
  for (size_t i = 0; i < hold.size(); ++i) s.bays[i] = hold[i];
  // These prices value the trades the Recorder infers: two DIAM leaving the hold is 2 × 2000 =
  // 4000, the sale value jsonFields expects.
  s.localPrices = {{"FOOD", food}, {"DIAM", 2000}};
  s.sector = "Sector Sol";
  return s;
}

// A pilot name with a comma, double quotes and a newline, so it exercises CSV quoting, JSON
// escaping and passing an awkward argument through --pilot.
const std::string kOddPilot = "Vance, \"Kes\"\nKestrel";

}  // namespace

// Each slot drives the real binary through QProcess; initTestCase must run first because it builds
// the shared ledger under fData that several slots read.
class TestLedgerCli : public QObject {
  Q_OBJECT
  QTemporaryDir fTemp;
  // Data directory of the shared ledger; the file sits at Database/Ledger.sqlite beneath it, the
  // layout every test here builds and hands to --data-dir.
  QString fData;

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(fTemp.isValid());
    // Local dates are read in the zone the test sets, for orbitra-cli too.
    qputenv("TZ", "UTC");
    fData = fTemp.filePath(QStringLiteral("data"));
    QDir().mkpath(fData + QStringLiteral("/Database"));
    LedgerDb db;
    // Created confirms the file is new, so the snapshots below are the only data the ledger holds.
    QCOMPARE(db.open((fData + QStringLiteral("/Database/Ledger.sqlite")).toStdString(), "x").result,
             OpenReport::Result::Created);
    Recorder r(db);
    // Day 0: a pilot sells what was aboard before the ledger; day 1: another buys and sells.
    r.observe(snap(kDay0, 1000, {{"DIAM", 2}}, kOddPilot));
    r.observe(snap(kDay0 + 60000, 5000, {}, kOddPilot));
    // A different pilot a day later, which gives the second of the two sessions jsonFields counts.
    r.observe(snap(kDay0 + 86400000, 10000, {}, "Wren"));
    // Cash falls 1000 as ten FOOD appear at a price of 100: a purchase.
    r.observe(snap(kDay0 + 86400000 + 1000, 9000, {{"FOOD", 10}}, "Wren"));
    // The ten FOOD leave at the raised price of 150: 1500 in, a profit of 1500 - 1000 = 500, and a
    // session net of 10500 - 10000 = 500.
    r.observe(snap(kDay0 + 86400000 + 61000, 10500, {}, "Wren", 150));
    r.end();
    // A file that is not a ledger.
    QVERIFY(orbitra::test::writeAll(fTemp.filePath(QStringLiteral("junk/Database/Ledger.sqlite")),
                                    QByteArray("not a database ") + QByteArray(1000, 'j')));
  }

  // Exit code 0 means output was printed, 1 a usage error and 2 a ledger that cannot be opened;
  // message, when not empty, must appear in stderr.
  void exitCodes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");  // part of stderr
    const QString data = fTemp.filePath(QStringLiteral("data"));
    QTest::newRow("trades") << QStringList{"trades", "--data-dir", data} << 0 << QString();
    QTest::newRow("sessions as JSON") << QStringList{"sessions", "--data-dir", data, "--json"} << 0 << QString();
    QTest::newRow("help") << QStringList{"--help"} << 0 << QString();
    QTest::newRow("no list") << QStringList{} << 1 << "missing sessions, trades, runs or summary";
    QTest::newRow("unknown list") << QStringList{"cargo"} << 1 << "unknown list cargo";
    QTest::newRow("unknown option") << QStringList{"trades", "--all"} << 1 << "unknown option --all";
    QTest::newRow("no value") << QStringList{"trades", "--pilot"} << 1 << "--pilot needs a value";
    // February 30 does not exist, so a well-formed but impossible date must be rejected too.
    QTest::newRow("bad date") << QStringList{"trades", "--since", "2024-02-30"} << 1 << "--since wants a date";
    QTest::newRow("two formats") << QStringList{"trades", "--csv", "--json"} << 1 << "exclude each other";
    QTest::newRow("summary since") << QStringList{"summary", "--since", "2024-10-05"} << 1
                                   << "summary takes no --since";
    // The none folder is never created, while junk holds the non-database file written in
    // initTestCase.
    QTest::newRow("no ledger") << QStringList{"trades", "--data-dir", fTemp.filePath(QStringLiteral("none"))} << 2
                               << "no ledger at";
    QTest::newRow("not a ledger") << QStringList{"trades", "--data-dir", fTemp.filePath(QStringLiteral("junk"))} << 2
                                  << "not a database";
  }
  void exitCodes() {
    QFETCH(QStringList, args);
    const Run r = runCli(args);
    QTEST(r.exitCode, "exitCode");
    QFETCH(QString, message);
    // stderr is passed as the failure message so a mismatch shows what the binary actually said.
    if (!message.isEmpty()) QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    // Scripts can trust stdout: something is printed on success and nothing at all on failure, so
    // errors reach only stderr.
    if (r.exitCode == 0) QVERIFY(!r.out.isEmpty());
    if (r.exitCode != 0) QVERIFY(r.out.isEmpty());
  }

  // The same bytes as the window's export.
  void csvAsTheExport() {
    // The window's export functions run in-process on the same file with an empty Filter, so the
    // binary must match them byte for byte.
    LedgerDb db;
    std::string error;
    QVERIFY(db.openReadOnly((fData + QStringLiteral("/Database/Ledger.sqlite")).toStdString(), error));
    std::ostringstream trades, sessions;
    WriteTradesCsv(trades, db, Filter{});
    WriteSessionsCsv(sessions, db, Filter{});
    // trades with no format option prints CSV, while sessions is asked for CSV explicitly.
    QCOMPARE(runCli({"trades", "--data-dir", fData}).out.toStdString(), trades.str());
    QCOMPARE(runCli({"sessions", "--data-dir", fData, "--csv"}).out.toStdString(), sessions.str());
    // The odd pilot is quoted as a whole field, its inner quotes doubled and its newline kept
    // inside the quotes.
    QVERIFY(trades.str().find("\"Vance, \"\"Kes\"\"\nKestrel\",sell,DIAM,") != std::string::npos);
  }

  // args are appended to a trades --json run; pilots lists the pilot of each trade printed, oldest
  // first.
  void filters_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("pilots");  // of the trades listed, oldest first
    QTest::newRow("all") << QStringList{} << QStringList{QString::fromStdString(kOddPilot), "Wren", "Wren"};
    QTest::newRow("one pilot") << QStringList{"--pilot", "Wren"} << QStringList{"Wren", "Wren"};
    QTest::newRow("odd pilot") << QStringList{"--pilot", QString::fromStdString(kOddPilot)}
                               << QStringList{QString::fromStdString(kOddPilot)};
    // With TZ=UTC, 2024-10-05 begins at kDay0 + 86400000, the start of Wren's day, so both Wren
    // trades remain.
    QTest::newRow("since the second day") << QStringList{"--since", "2024-10-05"} << QStringList{"Wren", "Wren"};
    QTest::newRow("since later") << QStringList{"--since", "2024-10-06"} << QStringList{};
    // 02:00:30+02:00 is 00:00:30 UTC on Wren's day: the purchase at 00:00:01 falls before it, and
    // only the sale at 00:01:01 remains.
    QTest::newRow("since a time with an offset")
        << QStringList{"--since", "2024-10-05T02:00:30+02:00"} << QStringList{"Wren"};
  }
  void filters() {
    QFETCH(QStringList, args);
    const Run r = runCli(QStringList{"trades", "--data-dir", fData, "--json"} + args);
    QCOMPARE(r.exitCode, 0);
    QStringList pilots;
    // A reply that is not a JSON array parses to an empty array, so the pilot list would simply
    // come out empty.
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).array()) pilots << v[QStringLiteral("pilot")].toString();
    QTEST(pilots, "pilots");
  }

  void jsonFields() {
    const Run r = runCli({"trades", "--data-dir", fData, "--json"});
    const QJsonArray rows = QJsonDocument::fromJson(r.out).array();
    QCOMPARE(rows.size(), 3);
    const QJsonObject old = rows[0].toObject();
    // kDay0 + 60000 is one minute past midnight, the poll where the DIAM left the hold, printed as
    // UTC.
    QCOMPARE(old[QStringLiteral("time")].toString(), QStringLiteral("2024-10-04T00:01:00Z"));
    QCOMPARE(old[QStringLiteral("kind")].toString(), QStringLiteral("sell"));
    QCOMPARE(old[QStringLiteral("value")].toInteger(), 4000);
    QVERIFY(old[QStringLiteral("profit")].isNull());  // bought before the ledger: unknown, not 0
    const QJsonObject sale = rows[2].toObject();
    // The JSON carries a display name alongside the FOOD code.
    QCOMPARE(sale[QStringLiteral("commodity_name")].toString(), QStringLiteral("Food Supplies"));
    QCOMPARE(sale[QStringLiteral("profit")].toInteger(), 500);
    QCOMPARE(sale[QStringLiteral("unit_price")].toDouble(), 150.0);

    const QJsonArray sessions =
        QJsonDocument::fromJson(runCli({"sessions", "--data-dir", fData, "--json"}).out).array();
    QCOMPARE(sessions.size(), 2);
    // Wren's session: net is the change in cash, 10500 - 10000, and profit the one sale's 500.
    QCOMPARE(sessions[1][QStringLiteral("net")].toInteger(), 500);
    QCOMPARE(sessions[1][QStringLiteral("profit")].toInteger(), 500);
    // A minute of play is no rate: null, not +30,000 an hour.
    QVERIFY(sessions[1][QStringLiteral("net_per_hour")].isNull());
    QVERIFY(sessions[1][QStringLiteral("profit_per_hour")].isNull());
    QCOMPARE(sessions[1][QStringLiteral("trade_profit")].toInteger(), 500);
    // The odd pilot's DIAM sale is counted as a sale of unknown cost.
    QCOMPARE(sessions[0][QStringLiteral("unknown_sales")].toInteger(), 1);
  }

  // A trader's flight, scripted: a purchase with repairs paid in the same poll, cargo jettisoned
  // on the way, a fifteen-minute flight with the game writing its file, a sale with a bounty in the
  // same poll. Every figure is one a trader would work out by hand.
  void scriptedFlight() {
    // A ledger of its own in a separate folder, so the shared one keeps its three trades.
    const QString data = fTemp.filePath(QStringLiteral("flight"));
    QDir().mkpath(data + QStringLiteral("/Database"));
    {
      LedgerDb db;
      QCOMPARE(db.open((data + QStringLiteral("/Database/Ledger.sqlite")).toStdString(), "x").result,
               OpenReport::Result::Created);
      Recorder r(db);
      // Every poll sets fileModifiedMs to its own time, standing for a game that keeps writing its
      // file throughout the flight.
      auto poll = [&r](int64_t at, int64_t cash, std::vector<Bay> hold, int32_t food) {
        Snapshot s = snap(at, cash, std::move(hold), "Wren", food);
        s.fileModifiedMs = at;
        r.observe(s);
      };
      poll(kDay0, 100000, {}, 100);
      poll(kDay0 + 1000, 98500, {{"FOOD", 10}}, 100);  // 1,000 for the food, 500 for repairs
      // Fourteen polls, one a minute from +1 to +14 minutes; cash holds still while the hold drops
      // from 10 to 8 FOOD from the +5 minute poll on.
      for (int64_t t = kDay0 + 60000; t < kDay0 + 15 * 60000; t += 60000)
        poll(t, 98500, {{"FOOD", t >= kDay0 + 5 * 60000 ? 8 : 10}}, -1);  // 2 units jettisoned
      poll(kDay0 + 15 * 60000, 104400, {}, 300);                          // 2,400 for the food, a bounty of 3,500
      r.end();
    }
    // Fetches one list from the flight folder as a JSON array.
    const auto rows = [&data](const char* list) {
      return QJsonDocument::fromJson(runCli({list, "--data-dir", data, "--json"}).out).array();
    };
    QStringList trades;
    // Each trade becomes "kind units value profit", with a dash for a null profit.
    for (const QJsonValue& t : rows("trades"))
      trades << QStringLiteral("%1 %2 %3 %4")
                    .arg(t[QStringLiteral("kind")].toString())
                    .arg(t[QStringLiteral("units")].toInteger())
                    .arg(t[QStringLiteral("value")].toInteger())
                    .arg(t[QStringLiteral("profit")].isNull()
                             ? QStringLiteral("-")
                             : QString::number(t[QStringLiteral("profit")].toInteger()));
    // The buy has no profit; the two lost units are valued at their cost, 2 × 100 = 200, a loss of
    // 200; the eight sold bring 8 × 300 = 2400, a profit of 2400 - 800 = 1600.
    QCOMPARE(trades, (QStringList{"buy 10 1000 -", "lost 2 200 -200", "sell 8 2400 1600"}));

    const QJsonArray sessions = rows("sessions");
    QCOMPARE(sessions.size(), 1);
    const QJsonObject s = sessions[0].toObject();
    // net is the whole change in cash, 104400 - 100000 = 4400, which equals profit 1400 plus the
    // 3500 bounty less the 500 of repairs.
    QCOMPARE(s[QStringLiteral("net")].toInteger(), 4400);
    // profit is trading alone: 1600 on the sale less 200 lost, the same as 2400 taken less 1000
    // paid.
    QCOMPARE(s[QStringLiteral("profit")].toInteger(), 1400);
    QCOMPARE(s[QStringLiteral("income")].toInteger(), 3500);
    QCOMPARE(s[QStringLiteral("expenses")].toInteger(), 500);
    QCOMPARE(s[QStringLiteral("cargo_lost")].toInteger(), 200);
    // The rate is taken over 899 seconds: 1400 × 3600 / 899 ≈ 5606.2, rounded to 5606.
    QCOMPARE(s[QStringLiteral("profit_per_hour")].toInteger(), std::llround(1400.0 * 3600 / 899));

    const QJsonArray runs = rows("runs");
    QCOMPARE(runs.size(), 1);
    const QJsonObject run = runs[0].toObject();
    QCOMPARE(run[QStringLiteral("commodity")].toString(), QStringLiteral("FOOD"));
    // 899 seconds run from the purchase at +1 s to the sale at +900 s.
    QCOMPARE(run[QStringLiteral("duration_s")].toInteger(), 899);
    QCOMPARE(run[QStringLiteral("cost")].toInteger(), 1000);
    QCOMPARE(run[QStringLiteral("proceeds")].toInteger(), 2400);
    QCOMPARE(run[QStringLiteral("profit")].toInteger(), 1400);
    QCOMPARE(run[QStringLiteral("open")].toBool(), false);
  }

  // The summary is what the window's strip and /api/ledger/summary show: the same code, the same
  // bytes as the second screen's answer with --json, and the figures a trader works out by hand.
  void summaryAsTheSecondScreen() {
    const QString data = fTemp.filePath(QStringLiteral("today"));
    QDir().mkpath(data + QStringLiteral("/Database"));
    const std::string path = (data + QStringLiteral("/Database/Ledger.sqlite")).toStdString();
    // Times are set against now so the session falls in the summary's today and week periods.
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    {
      LedgerDb db;
      QCOMPARE(db.open(path, "x").result, OpenReport::Result::Created);
      Recorder r(db);
      // Eighteen minutes of flight with the game writing its file: one session.
      auto poll = [&r](int64_t at, int64_t cash, std::vector<Bay> hold, int32_t food) {
        Snapshot s = snap(at, cash, std::move(hold), "Wren", food);
        s.fileModifiedMs = at;
        r.observe(s);
      };
      poll(now - 20 * 60000, 10000, {}, 100);
      // The purchase shows at now - 19 minutes, and the hold stays full for 18 polls, one a
      // minute, up to now - 2 minutes.
      for (int64_t at = now - 19 * 60000; at < now - 60000; at += 60000) poll(at, 9000, {{"FOOD", 10}}, 100);
      // Ten FOOD sold at 300 bring 3000 against 1000 paid, so net (12000 - 10000) and profit are
      // both 2000.
      poll(now - 60000, 12000, {}, 300);
      r.end();
    }
    const Run json = runCli({"summary", "--data-dir", data, "--json"});
    const Run csv = runCli({"summary", "--data-dir", data});
    // Kestrel has no trades in this ledger, so this run shows the summary of a pilot with nothing
    // recorded.
    const Run other = runCli({"summary", "--data-dir", data, "--pilot", "Kestrel", "--csv"});
    LedgerDb db;
    std::string error;
    QVERIFY(db.openReadOnly(path, error));
    // Summarize, given the current time, builds the reference the binary's bytes are compared
    // with.
    const Summary summary = Summarize(db, Filter{}, QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(json.exitCode, 0);
    QCOMPARE(json.out.toStdString(), SummaryJson(summary));
    QCOMPARE(csv.out.toStdString(), SummaryCsv(summary));
    const QJsonObject session = QJsonDocument::fromJson(json.out).object()[QStringLiteral("session")].toObject();
    QCOMPARE(session[QStringLiteral("net")].toInteger(), 2000);
    QCOMPARE(session[QStringLiteral("profit")].toInteger(), 2000);
    // Summary keys are camelCase; 2000 over 18 minutes is 2000 × 60 / 18 ≈ 6666.7 an hour, rounded
    // to 6667.
    QCOMPARE(session[QStringLiteral("profitPerHour")].toInteger(), std::llround(2000.0 * 60 / 18));
    // With nothing recorded, today and week show zeros with empty rates, the session row is empty
    // in every field, and lines end in CRLF.
    QCOMPARE(other.out, QByteArray("period,net,profit,net_per_hour,profit_per_hour\r\ntoday,0,0,,\r\n"
                                   "week,0,0,,\r\nsession,,,,\r\n"));
  }

  // The ledger read where nothing may be written: a folder without write permission, or a
  // read-only mount; and where it may, no -wal or -shm file is left behind.
  void readsFromAnywhere_data() {
    QTest::addColumn<QString>("place");
    QTest::newRow("a writable folder") << "writable";
    QTest::newRow("a folder without write permission") << "no-permission";
    QTest::newRow("a read-only mount") << "read-only-mount";
  }
  // Each place gets a fresh copy of the shared ledger, so the file check sees only what this run
  // leaves.
  void readsFromAnywhere() {
    QFETCH(QString, place);
    const QString data = fTemp.filePath(place);
    const QString folder = data + QStringLiteral("/Database");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(fData + QStringLiteral("/Database/Ledger.sqlite"), folder + QStringLiteral("/Ledger.sqlite")));
    bool mounted = false;
    if (place == QLatin1String("no-permission")) {
      // Root ignores the missing write bit, so the case would prove nothing.
      if (geteuid() == 0) QSKIP("root writes in any folder");
      // Owner read and search only: the ledger can be opened, but no new file can be created in
      // the folder.
      QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else if (place == QLatin1String("read-only-mount")) {
      // A bind mount of the folder onto itself, read-only; when mount fails the case is skipped.
      if (QProcess::execute(QStringLiteral("mount"), {"--bind", "-o", "ro", folder, folder}) != 0)
        QSKIP("no bind mount here (it needs root)");
      // Older mounts take the read-only flag only on a remount.
      QProcess::execute(QStringLiteral("mount"), {"-o", "remount,bind,ro", folder});
      mounted = true;
    }
    // Comparing the file lists before and after shows the run created no side file in the folder.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    const Run r = runCli({"trades", "--data-dir", data, "--json"});
    const QStringList after = QDir(folder).entryList(QDir::Files);
    // The mount is undone and permissions restored before any check, because a failing check
    // returns at once and would leave a folder the temporary directory cannot remove.
    if (mounted) QProcess::execute(QStringLiteral("umount"), {folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(QJsonDocument::fromJson(r.out).array().size(), 3);
    QCOMPARE(after, before);
  }
};

// No QApplication is created; QProcess is driven by its blocking waitForFinished instead of an
// event loop.
QTEST_APPLESS_MAIN(TestLedgerCli)
#include "test_ledger_cli.moc"
