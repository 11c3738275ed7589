// orbitra-cli prices on a scripted flight: orbitra-gamesim plays the demo pilot round its four
// places, a recorder fed from its export file keeps the markets in a ledger, and the command reads
// it back as text, CSV and JSON, from a folder that cannot be written too.

#include "TestData.h"
#include "gamedata/uGameData.h"
#include "ledger/LedgerDb.h"
#include "prices/PriceStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <set>

#include <sys/stat.h>
#include <unistd.h>

using namespace orbitra;

namespace {

// What one run of orbitra-cli gave: its exit code and everything it wrote to stdout and stderr.
struct Run {
  int code = -1;
  QByteArray out, err;
};

// Runs the command-line program built with the tests and waits for it for at most 30 seconds.
Run cli(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(ORBITRA_CLI_PATH), args);
  p.waitForFinished(30000);
  return Run{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

}  // namespace

// The temporary directory lives as long as the test object. The ledger filled once in initTestCase
// is therefore read by every test slot after it.
class TestPricesCli : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  // The data folder holds Database/Ledger.sqlite, the folder the command reads with --data-dir.
  QString data() const { return fDir.filePath(QStringLiteral("data")); }

 private Q_SLOTS:
  // The flight: the simulator run a game second at a time, each export file read as a poll.
  void initTestCase() {
    // The simulator writes savedata.txt into the profile folder, and the loop below reads it back.
    const QString profile = fDir.filePath(QStringLiteral("profile"));
    // The Database folder must exist before the ledger can be created in it.
    QDir().mkpath(data() + QStringLiteral("/Database"));
    ledger::LedgerDb db;
    QCOMPARE(db.open((data() + QStringLiteral("/Database/Ledger.sqlite")).toStdString(), "x").result,
             ledger::OpenReport::Result::Created);
    prices::PriceRecorder recorder(db);
    QProcess sim;
    // Fast enough to go round the four places in a few seconds.
    sim.start(QStringLiteral(ORBITRA_GAMESIM_PATH),
              {profile, QStringLiteral("--interval"), QStringLiteral("10"), QStringLiteral("--seed"), QStringLiteral("5")});
    QVERIFY(sim.waitForStarted());
    rData d;
    std::set<std::string> seen;
    std::string first;
    bool back = false;
    // The sightings get their own clock, one second apart per file read, independent of the wall
    // clock.
    int64_t at = 1797465600000;
    QElapsedTimer t;
    t.start();
    // Round the four places and back to the first.
    while (!back && t.elapsed() < 60000) {
      rGameDataRaw raw;
      // Only a successful read of the export file counts as a poll. A failed read moves neither
      // clock nor places.
      if (ProcessGameData(raw, (profile + QStringLiteral("/savedata.txt")).toStdString(), d)) {
        at += 1000;
        recorder.observe(prices::SightingOf(d, at));
        const std::string place = d.Player.Pos.Line19;
        if (first.empty()) first = place;
        seen.insert(place);
        // Returning to the first place counts only after all four places have been seen.
        back = seen.size() == 4 && place == first;
      }
      // The short wait lets the simulator write its next file.
      QTest::qWait(5);
    }
    sim.terminate();
    sim.waitForFinished();
    // Writes still waiting are flushed before the command-line runs read the ledger.
    recorder.flush();
    QVERIFY2(seen.size() >= 4, "the simulator did not visit its four places");
  }

  void places() {
    // With --days 0, no place is left out by age.
    const Run r = cli({"prices", "places", "--data-dir", data(), "--days", "0", "--json"});
    QCOMPARE(r.code, 0);
    const QJsonArray a = QJsonDocument::fromJson(r.out).array();
    QCOMPARE(a.size(), 4);
    QSet<QString> names;
    for (const QJsonValue& v : a) {
      names << v[QStringLiteral("place")].toString();
      // Every place of the flight reports 18 prices.
      QCOMPARE(v[QStringLiteral("prices")].toArray().size(), 18);
      QVERIFY(v[QStringLiteral("age")].toString().startsWith(QStringLiteral("seen ")));
    }
    QCOMPARE(names, (QSet<QString>{"Sector Sol", "Sector Vega", "Sector Tau Ceti", "Sector Sapphire"}));
    const Run csv = cli({"prices", "places", "--data-dir", data(), "--csv"});
    QCOMPARE(csv.code, 0);
    QVERIFY(csv.out.startsWith("place_id,place,position,last_seen,age_s,left_out,commodity,price,offset\r\n"));
    // One header line plus one row per price of each place: 1 + 4 × 18 = 73 lines, each ending in
    // CRLF.
    QCOMPARE(csv.out.count("\r\n"), 1 + 4 * 18);
  }

  // Each place of the demo has something to buy that sells dearer elsewhere.
  void here() {
    const Run r = cli({"prices", "here", "--data-dir", data(), "--json"});
    QCOMPARE(r.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    const QJsonArray buys = o[QStringLiteral("buys")].toArray();
    QVERIFY(!buys.isEmpty());
    // The buys must come in non-increasing order of full-hold profit, so each one is compared with
    // the one before.
    qint64 last = std::numeric_limits<qint64>::max();
    for (const QJsonValue& b : buys) {
      QVERIFY(b[QStringLiteral("to")].toString() != o[QStringLiteral("place")].toString());
      QVERIFY(b[QStringLiteral("profit_per_unit")].toInteger() > 0);
      QVERIFY(b[QStringLiteral("profit_full_hold")].toInteger() <= last);
      last = b[QStringLiteral("profit_full_hold")].toInteger();
    }
    const Run text = cli({"prices", "here", "--data-dir", data()});
    QCOMPARE(text.code, 0);
    QVERIFY2(text.out.startsWith("Best buys from "), text.out.constData());
    QVERIFY(text.out.contains(" ago)"));
  }

  void holdAndCommodity() {
    const Run hold = cli({"prices", "hold", "--data-dir", data(), "--json"});
    QCOMPARE(hold.code, 0);
    QVERIFY(QJsonDocument::fromJson(hold.out).object().contains(QStringLiteral("hold")));
    const Run food = cli({"prices", "commodity", "food", "--data-dir", data(), "--json"});
    QCOMPARE(food.code, 0);
    const QJsonObject f = QJsonDocument::fromJson(food.out).object();
    QCOMPARE(f[QStringLiteral("commodity")].toString(), QStringLiteral("FOOD"));
    // Lower-case "food" is answered as FOOD, with a price at each of the four places.
    QCOMPARE(f[QStringLiteral("places")].toArray().size(), 4);
    QVERIFY(f[QStringLiteral("lowest")][QStringLiteral("price")].toInt() <
            f[QStringLiteral("highest")][QStringLiteral("price")].toInt());
  }

  void usage_data() {
    QTest::addColumn<QStringList>("args");
    // Argument errors end with exit code 1 and a missing ledger with 2. The message is looked for
    // on stderr.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no list") << QStringList{"prices"} << 1 << "missing places";
    QTest::newRow("unknown list") << QStringList{"prices", "markets"} << 1 << "unknown list markets";
    QTest::newRow("commodity without code") << QStringList{"prices", "commodity"} << 1 << "needs a CODE";
    QTest::newRow("both formats") << QStringList{"prices", "places", "--csv", "--json"} << 1 << "exclude each other";
    QTest::newRow("bad days") << QStringList{"prices", "places", "--days", "x"} << 1 << "--days wants";
    QTest::newRow("no ledger") << QStringList{"prices", "places", "--data-dir", "/nonexistent"} << 2 << "no ledger";
  }
  void usage() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
  }

  // A ledger on a folder that cannot be written is read as it is, leaving no file behind.
  void readOnlyFolder() {
    // Root ignores the folder's permissions, so the test cannot be run as root.
    if (geteuid() == 0) QSKIP("root writes anywhere");
    const QString db = data() + QStringLiteral("/Database");
    const QStringList before = QDir(db).entryList(QDir::Files);
    // The folder is made read-only just for the run. It is made writable again before any check,
    // since a failed check ends the slot at once.
    chmod(db.toLocal8Bit().constData(), 0555);
    const Run r = cli({"prices", "places", "--data-dir", data()});
    chmod(db.toLocal8Bit().constData(), 0755);
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("Sector Sol"));
    // The same files must be listed before and after, so the read created nothing beside the
    // ledger.
    QCOMPARE(QDir(db).entryList(QDir::Files), before);
  }

  void help() {
    const Run r = cli({"prices", "--help"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("commodity CODE"));
    // The program's general help lists the prices command with its four lists.
    QVERIFY(cli({"--help"}).out.contains("prices places|hold|here|commodity CODE"));
  }
};

QTEST_GUILESS_MAIN(TestPricesCli)
#include "test_prices_cli.moc"
