// The trading ledger's core: how a change is read, where sessions begin and end, the database's
// care for a damaged or older file, and the CSV it writes.

#include "TestData.h"
#include "ledger/Attribution.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerDb.h"
#include "ledger/Recorder.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <sstream>

using namespace orbitra::ledger;

namespace {

// "FOOD:10,DIAM:5": the first bays, in order.
Bays bays(const QString& text) {
  Bays b;
  int i = 0;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList cc = part.split(QLatin1Char(':'));
    b[static_cast<size_t>(i++)] = Bay{cc[0].toStdString(), cc[1].toInt()};
  }
  return b;
}

// "FOOD=100,DIAM=2000"
std::map<std::string, int32_t> prices(const QString& text) {
  std::map<std::string, int32_t> p;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
    p[part.section(QLatin1Char('='), 0, 0).toStdString()] = part.section(QLatin1Char('='), 1).toInt();
  return p;
}

// "FOOD=10/900": units of known cost and what they cost.
Holdings holdings(const QString& text) {
  Holdings h;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList uc = part.section(QLatin1Char('='), 1).split(QLatin1Char('/'));
    h[part.section(QLatin1Char('='), 0, 0).toStdString()] = Holding{uc[0].toLongLong(), uc[1].toLongLong()};
  }
  return h;
}

QString holdingsText(const Holdings& h) {
  QStringList out;
  for (const auto& [code, v] : h)
    out << QStringLiteral("%1=%2/%3").arg(QString::fromStdString(code)).arg(v.units).arg(v.cost);
  return out.join(QLatin1Char(','));
}

// "sell FOOD 10 v=1500 @150.00 local=150 profit=600", profit "?" when unknown.
QString linesText(const std::vector<CargoLine>& lines) {
  QStringList out;
  for (const CargoLine& l : lines)
    out << QStringLiteral("%1 %2 %3 v=%4 @%5 local=%6%7")
               .arg(QLatin1String(LineKindName(l.kind)), QString::fromStdString(l.commodity))
               .arg(l.units)
               .arg(l.value)
               .arg(l.unitPrice, 0, 'f', 2)
               .arg(l.localPrice)
               .arg(l.kind == LineKind::Sell
                        ? (l.profit ? QStringLiteral(" profit=%1").arg(*l.profit) : QStringLiteral(" profit=?"))
                        : QString());
  return out.join(QStringLiteral("; "));
}

constexpr int64_t kMinute = 60 * 1000;
constexpr int64_t kDay0 = 20000LL * 86400000;  // 2024-10-04T00:00:00Z

Snapshot snap(int64_t atMs, int64_t cash, const QString& hold, const std::string& pilot = "Kestrel Vance") {
  Snapshot s;
  s.atMs = atMs;
  s.pilot = pilot;
  s.cash = cash;
  s.bays = bays(hold);
  s.localPrices = prices(QStringLiteral("FOOD=100,DIAM=2000"));
  s.sector = "Sector Sol";
  s.position = "1 2 3 4 5 6";
  return s;
}

int64_t scalar(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  const int64_t v = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  sqlite3_finalize(s);
  return v;
}

}  // namespace

class TestLedger : public QObject {
  Q_OBJECT
  QTemporaryDir fTemp;

  std::string freshPath(const char* name) {
    const QString dir = fTemp.filePath(QString::fromLatin1(name));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QLatin1String(kLedgerFileName)).toStdString();
  }

 private Q_SLOTS:
  void attribution_data() {
    QTest::addColumn<qint64>("cashBefore");
    QTest::addColumn<QString>("before");
    QTest::addColumn<qint64>("cashAfter");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("localPrices");
    QTest::addColumn<QString>("held");  // holdings before
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("heldAfter");  // holdings of the commodities that moved
    QTest::addColumn<qint64>("income");
    QTest::addColumn<qint64>("expenses");

    QTest::newRow("purchase") << 10000LL << "" << 9000LL << "FOOD:10"
                              << "FOOD=100"
                              << ""
                              << "purchase"
                              << "buy FOOD 10 v=1000 @100.00 local=100"
                              << "FOOD=10/1000" << 0LL << 0LL;
    QTest::newRow("purchase off the price line") << 10000LL << "" << 8800LL << "FOOD:10"
                                                 << "FOOD=100"
                                                 << ""
                                                 << "purchase"
                                                 << "buy FOOD 10 v=1200 @120.00 local=100"
                                                 << "FOOD=10/1200" << 0LL << 0LL;
    QTest::newRow("purchase adds to the average cost") << 10000LL << "FOOD:10" << 8000LL << "FOOD:20"
                                                       << "FOOD=200"
                                                       << "FOOD=10/1000"
                                                       << "purchase"
                                                       << "buy FOOD 10 v=2000 @200.00 local=200"
                                                       << "FOOD=20/3000" << 0LL << 0LL;
    QTest::newRow("two commodities split by local price")
        << 100000LL << "" << 75000LL << "FOOD:10,DIAM:10"
        << "FOOD=100,DIAM=2400"
        << ""
        << "purchase"
        << "buy DIAM 10 v=24000 @2400.00 local=2400; buy FOOD 10 v=1000 @100.00 local=100"
        << "DIAM=10/24000,FOOD=10/1000" << 0LL << 0LL;
    QTest::newRow("split to the last credit")
        << 1000LL << "" << 900LL << "FOOD:1,WATR:1,OXYG:1"
        << "FOOD=10,WATR=10,OXYG=10"
        << ""
        << "purchase"
        << "buy FOOD 1 v=34 @34.00 local=10; buy OXYG 1 v=33 @33.00 local=10; buy WATR 1 v=33 @33.00 local=10"
        << "FOOD=1/34,OXYG=1/33,WATR=1/33" << 0LL << 0LL;
    QTest::newRow("no price line: split by units")
        << 1000LL << "" << 700LL << "FOOD:2,XXXX:1"
        << "FOOD=100"
        << ""
        << "purchase"
        << "buy FOOD 2 v=200 @100.00 local=100; buy XXXX 1 v=100 @100.00 local=-1"
        << "FOOD=2/200,XXXX=1/100" << 0LL << 0LL;
    QTest::newRow("sale with profit") << 0LL << "FOOD:20" << 3000LL << "FOOD:10"
                                      << "FOOD=300"
                                      << "FOOD=20/2000"
                                      << "sale"
                                      << "sell FOOD 10 v=3000 @300.00 local=300 profit=2000"
                                      << "FOOD=10/1000" << 0LL << 0LL;
    QTest::newRow("sale at a loss") << 0LL << "FOOD:10" << 500LL << ""
                                    << "FOOD=50"
                                    << "FOOD=10/1000"
                                    << "sale"
                                    << "sell FOOD 10 v=500 @50.00 local=50 profit=-500"
                                    << "FOOD=0/0" << 0LL << 0LL;
    QTest::newRow("sale of units bought before the ledger") << 0LL << "FOOD:10" << 3000LL << ""
                                                            << "FOOD=300"
                                                            << ""
                                                            << "sale"
                                                            << "sell FOOD 10 v=3000 @300.00 local=300 profit=?"
                                                            << "FOOD=0/0" << 0LL << 0LL;
    QTest::newRow("sale takes the older units first") << 0LL << "FOOD:20" << 1500LL << "FOOD:15"
                                                      << "FOOD=300"
                                                      << "FOOD=10/1000"
                                                      << "sale"
                                                      << "sell FOOD 5 v=1500 @300.00 local=300 profit=?"
                                                      << "FOOD=10/1000" << 0LL << 0LL;
    QTest::newRow("two commodities sold")
        << 0LL << "FOOD:10,DIAM:5" << 11000LL << ""
        << "FOOD=100,DIAM=2000"
        << "FOOD=10/500,DIAM=5/5000"
        << "sale"
        << "sell DIAM 5 v=10000 @2000.00 local=2000 profit=5000; sell FOOD 10 v=1000 @100.00 local=100 profit=500"
        << "DIAM=0/0,FOOD=0/0" << 0LL << 0LL;
    QTest::newRow("bounty") << 1000LL << "FOOD:5" << 4500LL << "FOOD:5"
                            << "FOOD=100"
                            << ""
                            << "income"
                            << ""
                            << "" << 3500LL << 0LL;
    QTest::newRow("repairs") << 5000LL << "" << 3800LL << ""
                             << ""
                             << ""
                             << "expense"
                             << ""
                             << "" << 0LL << 1200LL;
    QTest::newRow("picked up") << 1000LL << "" << 1000LL << "METL:5"
                               << "METL=60"
                               << ""
                               << "cargo"
                               << "in METL 5 v=0 @0.00 local=60"
                               << "METL=5/0" << 0LL << 0LL;
    QTest::newRow("jettisoned") << 1000LL << "FOOD:10" << 1000LL << "FOOD:4"
                                << "FOOD=100"
                                << "FOOD=10/1000"
                                << "cargo"
                                << "out FOOD 6 v=0 @0.00 local=100"
                                << "FOOD=4/400" << 0LL << 0LL;
    QTest::newRow("cargo in and out with cash is not a trade")
        << 1000LL << "FOOD:10" << 1500LL << "DIAM:1"
        << "FOOD=100,DIAM=2000"
        << "FOOD=10/1000"
        << "mixed"
        << "in DIAM 1 v=0 @0.00 local=2000; out FOOD 10 v=0 @0.00 local=100"
        << "DIAM=1/0,FOOD=0/0" << 500LL << 0LL;
    QTest::newRow("bays rearranged") << 1000LL << "FOOD:10,DIAM:1" << 1000LL << "DIAM:1,FOOD:10"
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "" << 0LL << 0LL;
  }
  void attribution() {
    QFETCH(qint64, cashBefore);
    QFETCH(QString, before);
    QFETCH(qint64, cashAfter);
    QFETCH(QString, after);
    QFETCH(QString, localPrices);
    QFETCH(QString, held);
    const Attribution a =
        Attribute(cashBefore, bays(before), cashAfter, bays(after), prices(localPrices), holdings(held));
    QTEST(QString::fromLatin1(EventKindName(a.kind)), "kind");
    QTEST(linesText(a.lines), "lines");
    QTEST(holdingsText(a.holdings), "heldAfter");
    QTEST(static_cast<qint64>(a.income), "income");
    QTEST(static_cast<qint64>(a.expenses), "expenses");
  }

  void sessionStarts_data() {
    QTest::addColumn<qint64>("gapMs");  // -1: no change since Orbitra started
    QTest::addColumn<bool>("starts");
    QTest::newRow("first change since start") << -1LL << true;
    QTest::newRow("a second after the last") << 1000LL << false;
    QTest::newRow("just under ten minutes") << qint64(10 * kMinute - 1) << false;
    QTest::newRow("ten minutes") << qint64(10 * kMinute) << true;
  }
  void sessionStarts() {
    QFETCH(qint64, gapMs);
    const int64_t at = kDay0 + 3 * kMinute;
    QTEST(StartsSession(gapMs < 0 ? std::nullopt : std::optional<int64_t>(at - gapMs), at), "starts");
  }

  // A session that runs over midnight stays one; the days still get their own part of its net.
  void sessionsAcrossMidnightAndAfterAGap() {
    LedgerDb db;
    QCOMPARE(db.open(freshPath("sessions"), "x").result, OpenReport::Result::Created);
    Recorder r(db);
    const int64_t t = kDay0 - 5 * kMinute;  // 23:55
    QCOMPARE(r.observe(snap(t, 10000, QString())), Recorder::Result::Baseline);
    QCOMPARE(r.observe(snap(t + 1000, 9000, QStringLiteral("FOOD:10"))), Recorder::Result::Recorded);
    QCOMPARE(r.observe(snap(t + 2000, 9000, QStringLiteral("FOOD:10"))), Recorder::Result::NoChange);
    // 00:04: still the same session; then a bounty after exactly ten quiet minutes opens another.
    QCOMPARE(r.observe(snap(kDay0 + 4 * kMinute, 12000, QString())), Recorder::Result::Recorded);
    QCOMPARE(r.observe(snap(kDay0 + 14 * kMinute, 13000, QString())), Recorder::Result::Recorded);
    r.end();

    const std::vector<SessionRow> s = db.sessions(Filter{}, 0, 10);
    QCOMPARE(s.size(), size_t(2));
    const SessionRow& first = s[1];
    QCOMPARE(first.startMs, t + 1000);
    QCOMPARE(first.endMs, kDay0 + 4 * kMinute);
    QCOMPARE(first.cashStart, 10000);
    QCOMPARE(first.cashEnd, 12000);
    QCOMPARE(first.trades, 2);
    QCOMPARE(first.tradeProfit, 2000);
    QCOMPARE(s[0].income, 1000);
    QCOMPARE(s[0].trades, 0);
    QVERIFY(!s[0].netPerHour());  // one change has no duration

    const auto days = db.netPerDay(Filter{}, kDay0 - 86400000, 0);
    QCOMPARE(days.size(), size_t(2));
    QCOMPARE(days[0], std::make_pair(kDay0 - 86400000, int64_t{-1000}));
    QCOMPARE(days[1], std::make_pair(kDay0, int64_t{4000}));
    const Period today = db.period(Filter{}, kDay0, kDay0 + 86400000);
    QCOMPARE(today.net, 4000);
    QCOMPARE(today.playMs, 4 * kMinute);
  }

  // The holdings outlive the run: a sale in the next run knows what the units cost.
  void holdingsKeptAcrossRuns() {
    const std::string path = freshPath("runs");
    {
      LedgerDb db;
      db.open(path, "x");
      Recorder r(db);
      r.observe(snap(kDay0, 10000, QString()));
      r.observe(snap(kDay0 + 1000, 9000, QStringLiteral("FOOD:10")));
      r.end();
    }
    LedgerDb db;
    QCOMPARE(db.open(path, "x").result, OpenReport::Result::Opened);
    Recorder r(db);
    r.observe(snap(kDay0 + kMinute, 9000, QStringLiteral("FOOD:10")));
    r.observe(snap(kDay0 + 2 * kMinute, 9500, QStringLiteral("FOOD:5")));
    const std::vector<TradeRow> t = db.trades(Filter{}, 0, 10);
    QCOMPARE(t.size(), size_t(2));
    QCOMPARE(t[0].kind, std::string("sell"));
    QCOMPARE(t[0].profit, std::optional<int64_t>(0));
    QCOMPARE(db.countSessions(Filter{}), 2);  // a new run is a new session
  }

  void damagedFileSetAside_data() {
    QTest::addColumn<bool>("validHeader");
    QTest::newRow("not a database") << false;
    QTest::newRow("damaged pages") << true;
  }
  void damagedFileSetAside() {
    QFETCH(bool, validHeader);
    const std::string path = freshPath(validHeader ? "damaged-pages" : "not-a-database");
    const QString qpath = QString::fromStdString(path);
    QByteArray bytes =
        "This is not a ledger at all, and it is long enough to be read as a header. " + QByteArray(4096, 'x');
    if (validHeader) {
      {
        LedgerDb db;
        db.open(path, "x");
        Recorder r(db);
        r.observe(snap(kDay0, 10000, QString()));
        for (int i = 1; i < 200; ++i)
          r.observe(snap(kDay0 + i * 1000, 10000 - i * 100, QStringLiteral("FOOD:%1").arg(i)));
        sqlite3_exec(db.handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
      }
      bytes = orbitra::test::readAll(qpath);
      QVERIFY(bytes.size() > 8192);
      for (int i = 4096 + 16; i < bytes.size(); i += 7) bytes[i] = char(0x5a);  // every page but the first
    }
    QVERIFY(orbitra::test::writeAll(qpath, bytes));

    LedgerDb db;
    const OpenReport report = db.open(path, "20261216-2350");
    QCOMPARE(report.result, OpenReport::Result::SetAside);
    QCOMPARE(QString::fromStdString(report.setAsideTo), qpath + QStringLiteral(".damaged-20261216-2350"));
    QCOMPARE(orbitra::test::readAll(qpath + QStringLiteral(".damaged-20261216-2350")), bytes);
    QCOMPARE(scalar(db.handle(), "PRAGMA user_version"), kSchemaVersion);
    Recorder r(db);
    r.observe(snap(kDay0, 10000, QString()));
    QCOMPARE(r.observe(snap(kDay0 + 1000, 9000, QStringLiteral("FOOD:10"))), Recorder::Result::Recorded);

    // A second damaged file on the same stamp does not take the first one's place.
    db.close();
    QVERIFY(orbitra::test::writeAll(qpath, bytes));
    QCOMPARE(LedgerDb().open(path, "20261216-2350").setAsideTo, path + ".damaged-20261216-2350-2");
  }

  void olderSchemaMigrated() {
    const std::string path = freshPath("v1");
    sqlite3* old = nullptr;
    QCOMPARE(sqlite3_open(path.c_str(), &old), SQLITE_OK);
    std::string error;
    QVERIFY(LedgerDb::migrate(old, 1, error));
    QCOMPARE(
        sqlite3_exec(old,
                     "INSERT INTO sessions VALUES(1, 'Kestrel', 1000, 2000, 500, 900, 1, 0, 0, 1);"
                     "INSERT INTO events VALUES(1, 2000, 1, 'Kestrel', 'sale', 500, 900, 'FOOD:4', '', '', '', '');"
                     "INSERT INTO trades VALUES(1, 1, 2000, 'Kestrel', 'sell', 'FOOD', 4, 100.0, 100, 400, 150, '');",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(old);

    LedgerDb db;
    QCOMPARE(db.open(path, "x").result, OpenReport::Result::Opened);
    QCOMPARE(scalar(db.handle(), "PRAGMA user_version"), kSchemaVersion);
    const std::vector<SessionRow> s = db.sessions(Filter{}, 0, 10);
    QCOMPARE(s.size(), size_t(1));
    QCOMPARE(s[0].tradeProfit, 150);
    QCOMPARE(s[0].net(), 400);
    QCOMPARE(db.countTrades(Filter{"Kestrel", INT64_MIN}), 1);
    QCOMPARE(scalar(db.handle(), "SELECT COUNT(*) FROM holdings"), 0);
  }

  // The ledger's place cannot hold a file (its folder is a file): nothing is written, nothing
  // fails but the ledger, and nothing is set aside.
  void unwritablePlace() {
    const QString blocker = fTemp.filePath(QStringLiteral("Database"));
    QVERIFY(orbitra::test::writeAll(blocker, "a file where the folder should be"));
    LedgerDb db;
    const OpenReport report = db.open(QDir(blocker).filePath(QLatin1String(kLedgerFileName)).toStdString(), "x");
    QCOMPARE(report.result, OpenReport::Result::Failed);
    QVERIFY(!db.isOpen());
    Recorder r(db);
    r.observe(snap(kDay0, 10000, QString()));
    QCOMPARE(r.observe(snap(kDay0 + 1000, 9000, QStringLiteral("FOOD:10"))), Recorder::Result::Lost);
    QCOMPARE(orbitra::test::readAll(blocker), QByteArray("a file where the folder should be"));
  }

  // A locked ledger costs the change, not the next one.
  void lockedLedgerLosesOneChange() {
    const std::string path = freshPath("locked");
    LedgerDb db;
    db.open(path, "x", 1);
    Recorder r(db);
    r.observe(snap(kDay0, 10000, QString()));
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(r.observe(snap(kDay0 + 1000, 9000, QStringLiteral("FOOD:10"))), Recorder::Result::Lost);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(r.observe(snap(kDay0 + 2000, 12000, QString())), Recorder::Result::Recorded);
    const std::vector<TradeRow> t = db.trades(Filter{}, 0, 10);
    QCOMPARE(t.size(), size_t(1));
    QVERIFY(!t[0].profit);  // the purchase was never seen
  }

  void csvField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("csv");
    QTest::newRow("plain") << "Kestrel Vance"
                           << "Kestrel Vance";
    QTest::newRow("comma") << "Vance, Kestrel"
                           << "\"Vance, Kestrel\"";
    QTest::newRow("quote") << "Kestrel \"Kes\" Vance"
                           << "\"Kestrel \"\"Kes\"\" Vance\"";
    QTest::newRow("line break") << "Kestrel\r\nVance"
                                << "\"Kestrel\r\nVance\"";
    QTest::newRow("lone LF") << "Kestrel\nVance"
                             << "\"Kestrel\nVance\"";
    QTest::newRow("UTF-8 kept") << "Zoë Ångström"
                                << "Zoë Ångström";
  }
  void csvField() {
    QFETCH(QString, field);
    std::string out;
    AppendCsvField(out, field.toStdString());
    QTEST(QString::fromStdString(out), "csv");
  }

  void csvExport() {
    LedgerDb db;
    db.open(freshPath("csv"), "x");
    Recorder r(db);
    const std::string pilot = "Vance, \"Kes\"\nKestrel";
    r.observe(snap(kDay0, 10000, QString(), pilot));
    r.observe(snap(kDay0 + 1000, 9000, QStringLiteral("FOOD:10"), pilot));
    r.observe(snap(kDay0 + 61000, 9250, QStringLiteral("FOOD:5"), pilot));
    std::ostringstream trades, sessions;
    QVERIFY(WriteTradesCsv(trades, db, Filter{}));
    QVERIFY(WriteSessionsCsv(sessions, db, Filter{}));
    QCOMPARE(trades.str(), std::string(kTradeCsvHeader) +
                               "2024-10-04T00:00:01Z,\"Vance, \"\"Kes\"\"\nKestrel\",buy,FOOD,Food "
                               "Supplies,10,100.00,100,1000,,Sector Sol\r\n"
                               "2024-10-04T00:01:01Z,\"Vance, \"\"Kes\"\"\nKestrel\",sell,FOOD,Food "
                               "Supplies,5,50.00,100,250,-250,Sector Sol\r\n");
    QCOMPARE(sessions.str(), std::string(kSessionCsvHeader) +
                                 "2024-10-04T00:00:01Z,2024-10-04T00:01:01Z,\"Vance, \"\"Kes\"\"\nKestrel\",60,10000,"
                                 "9250,-750,-45000,2,0,0,-250\r\n");
  }

  void isoDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("days");
    QTest::newRow("epoch") << "1970-01-01" << true << 0LL;
    QTest::newRow("leap day") << "2024-02-29" << true << 19782LL;
    QTest::newRow("no leap day") << "2023-02-29" << false << 0LL;
    QTest::newRow("month 13") << "2024-13-01" << false << 0LL;
    QTest::newRow("not a date") << "yesterday!" << false << 0LL;
    QTest::newRow("with a time") << "2024-02-29T10:00" << false << 0LL;
  }
  void isoDates() {
    QFETCH(QString, text);
    int64_t days = 0;
    QTEST(ParseIsoDate(text.toStdString(), days), "valid");
    if (ParseIsoDate(text.toStdString(), days)) QTEST(static_cast<qint64>(days), "days");
    QCOMPARE(IsoTime(19782LL * 86400000 + 3723000), std::string("2024-02-29T01:02:03Z"));
  }
};

QTEST_APPLESS_MAIN(TestLedger)
#include "test_ledger.moc"
