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

#include <ctime>
#include <memory>
#include <sstream>

using namespace orbitra::ledger;

namespace {

// "FOOD:10,DIAM:5": the first bays, in order.
Bays bays(const QString& text) {
  // Each "CODE:units" part fills the next bay index from 0, so "FOOD:10,DIAM:5" gives b[0] =
  // {FOOD, 10} and b[1] = {DIAM, 5}; later bays keep what a fresh Bays holds, and empty text sets
  // none.
  Bays b;
  int i = 0;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList cc = part.split(QLatin1Char(':'));
    // A code may appear twice, as in holdView's "FOOD:6,FOOD:4": each part takes its own bay, so
    // one commodity can span bays.
    b[static_cast<size_t>(i++)] = Bay{cc[0].toStdString(), cc[1].toInt()};
  }
  return b;
}

// "FOOD=100,DIAM=2000"
std::map<std::string, int32_t> prices(const QString& text) {
  // Empty text gives an empty map, which the attribution rows use for "no local prices"; a code
  // given twice keeps its last value.
  std::map<std::string, int32_t> p;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
    p[part.section(QLatin1Char('='), 0, 0).toStdString()] = part.section(QLatin1Char('='), 1).toInt();
  return p;
}

// "FOOD=10/900": units of known cost and what they cost.
Holdings holdings(const QString& text) {
  // "FOOD=10/900" becomes 10 units costing 900 in all, an average of 90.00 as holdView shows;
  // empty text gives no holdings.
  Holdings h;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList uc = part.section(QLatin1Char('='), 1).split(QLatin1Char('/'));
    h[part.section(QLatin1Char('='), 0, 0).toStdString()] = Holding{uc[0].toLongLong(), uc[1].toLongLong()};
  }
  return h;
}

// Holdings is walked in key order, so the expected strings list codes alphabetically, e.g.
// "DIAM=10/24000,FOOD=10/1000".
QString holdingsText(const Holdings& h) {
  QStringList out;
  for (const auto& [code, v] : h)
    out << QStringLiteral("%1=%2/%3").arg(QString::fromStdString(code)).arg(v.units).arg(v.cost);
  return out.join(QLatin1Char(','));
}

// "sell FOOD 10 v=1500 @150.00 local=150 profit=600"; value "v=?" and profit "?" when unknown.
QString linesText(const std::vector<CargoLine>& lines) {
  // The lines are printed in the order Attribute returns them; the expected rows show them in code
  // order, e.g. DIAM before FOOD.
  QStringList out;
  for (const CargoLine& l : lines) {
    // Only sales and losses carry a profit field; buys and cargo taken in print none at all, not
    // even "?".
    const bool hasProfit = l.kind == LineKind::Sell || l.kind == LineKind::Lost;
    // The two-string arg fills %1 and %2 at once; each later arg fills the lowest remaining
    // marker, so %3 is units, %4 the value and unit price, %5 the local price and %6 the profit.
    out << QStringLiteral("%1 %2 %3 v=%4 local=%5%6")
               .arg(QLatin1String(LineKindName(l.kind)), QString::fromStdString(l.commodity))
               .arg(l.units)
               .arg(l.valueKnown ? QStringLiteral("%1 @%2").arg(l.value).arg(l.unitPrice, 0, 'f', 2)
                                 : QStringLiteral("?"))
               .arg(l.localPrice)
               .arg(hasProfit ? (l.profit ? QStringLiteral(" profit=%1").arg(*l.profit) : QStringLiteral(" profit=?"))
                              : QString());
  }
  // Lines are joined with "; " to match the expected strings of the data rows.
  return out.join(QStringLiteral("; "));
}

// Times are milliseconds throughout, as in every Snapshot atMs.
constexpr int64_t kMinute = 60 * 1000;
// 20000 whole days of milliseconds, 1728000000000; the SQL queries below subtract this literal to
// turn at_ms into seconds since kDay0.
constexpr int64_t kDay0 = 20000LL * 86400000;  // 2024-10-04T00:00:00Z

// Every test pilot and place come from here; monoMs and fileModifiedMs are left as Snapshot gives
// them unless a test sets them.
Snapshot snap(int64_t atMs, int64_t cash, const QString& hold, const std::string& pilot = "Kestrel Vance",
              const QString& localPrices = QStringLiteral("FOOD=100,DIAM=2000")) {
  Snapshot s;
  s.atMs = atMs;
  s.pilot = pilot;
  s.cash = cash;
  s.bays = bays(hold);
  s.localPrices = prices(localPrices);
  s.sector = "Sector Sol";
  s.position = "1 2 3 4 5 6";
  return s;
}

// Returns -1 when the statement fails to prepare (s stays null and the step is skipped) or yields
// no row; sqlite3_finalize accepts a null statement.
int64_t scalar(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  const int64_t v = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  sqlite3_finalize(s);
  return v;
}

// The first column of every row, joined by commas.
QString column(sqlite3* db, const char* sql) {
  // Same pattern as scalar: no rows, or a statement that fails to prepare, gives an empty string.
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  QStringList out;
  while (s && sqlite3_step(s) == SQLITE_ROW)
    out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  return out.join(QLatin1Char(','));
}

}  // namespace

// fTemp's folder holds the ledger of every test and goes away with the test object.
class TestLedger : public QObject {
  Q_OBJECT
  QTemporaryDir fTemp;

  // Each name gets its own subfolder, so tests and data rows never share a ledger file; only the
  // folder is made, the ledger file is left for LedgerDb::open to create.
  std::string freshPath(const char* name) {
    const QString dir = fTemp.filePath(QString::fromLatin1(name));
    QDir().mkpath(dir);
    // The file name is kLedgerFileName, the same one the unwritablePlace test places under a
    // blocking file.
    return QDir(dir).filePath(QLatin1String(kLedgerFileName)).toStdString();
  }

 private Q_SLOTS:
  // Each row gives two polls' cash and bays, the prices seen, the holdings before, and what
  // Attribute should find: kind, lines, holdings after, and the part of the cash change the trades
  // do not explain.
  void attribution_data() {
    QTest::addColumn<qint64>("cashBefore");
    QTest::addColumn<QString>("before");
    QTest::addColumn<qint64>("cashAfter");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("localPrices");
    QTest::addColumn<QString>("previousPrices");  // the previous poll's
    QTest::addColumn<QString>("held");            // holdings before
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("heldAfter");  // holdings of the commodities that moved
    QTest::addColumn<qint64>("income");
    QTest::addColumn<qint64>("expenses");

    // Cash falls 1000 and 10 FOOD at the local 100 make exactly 1000, so nothing is left for
    // expenses.
    QTest::newRow("purchase") << 10000LL << "" << 9000LL << "FOOD:10"
                              << "FOOD=100"
                              << ""
                              << ""
                              << "purchase"
                              << "buy FOOD 10 v=1000 @100.00 local=100"
                              << "FOOD=10/1000" << 0LL << 0LL;
    // 10 units held for 1000 plus 10 bought at 200 for 2000 gives 20 for 3000, an average of 150.
    QTest::newRow("purchase adds to the average cost") << 10000LL << "FOOD:10" << 8000LL << "FOOD:20"
                                                       << "FOOD=200"
                                                       << ""
                                                       << "FOOD=10/1000"
                                                       << "purchase"
                                                       << "buy FOOD 10 v=2000 @200.00 local=200"
                                                       << "FOOD=20/3000" << 0LL << 0LL;
    // 10 at 100 plus 10 at 2400 is 25000, the whole fall from 100000 to 75000.
    QTest::newRow("two commodities at their local prices")
        << 100000LL << "" << 75000LL << "FOOD:10,DIAM:10"
        << "FOOD=100,DIAM=2400"
        << ""
        << ""
        << "purchase"
        << "buy DIAM 10 v=24000 @2400.00 local=2400; buy FOOD 10 v=1000 @100.00 local=100"
        << "DIAM=10/24000,FOOD=10/1000" << 0LL << 0LL;
    // Cash falls 1500; the purchase explains 1000, and the 500 left over is an expense.
    QTest::newRow("a purchase and a repair in one poll") << 10000LL << "" << 8500LL << "FOOD:10"
                                                         << "FOOD=100"
                                                         << ""
                                                         << ""
                                                         << "purchase"
                                                         << "buy FOOD 10 v=1000 @100.00 local=100"
                                                         << "FOOD=10/1000" << 0LL << 500LL;
    // Cash rises 8000; the sale at 300 explains 3000 and the other 5000 is income; profit 3000
    // less the held cost of 1000 is 2000.
    QTest::newRow("a sale and a bounty in one poll") << 0LL << "FOOD:10" << 8000LL << ""
                                                     << "FOOD=300"
                                                     << ""
                                                     << "FOOD=10/1000"
                                                     << "sale"
                                                     << "sell FOOD 10 v=3000 @300.00 local=300 profit=2000"
                                                     << "FOOD=0/0" << 5000LL << 0LL;
    // Cash rises 4000: the purchase takes 1000, so income is 5000.
    QTest::newRow("a purchase and a bounty in one poll") << 10000LL << "" << 14000LL << "FOOD:10"
                                                         << "FOOD=100"
                                                         << ""
                                                         << ""
                                                         << "purchase"
                                                         << "buy FOOD 10 v=1000 @100.00 local=100"
                                                         << "FOOD=10/1000" << 5000LL << 0LL;
    // Net change -1000 is the 2000 purchase less the 1000 sale; the sale's profit is 1000 less its
    // held cost of 800.
    QTest::newRow("a sale and a purchase of another commodity")
        << 1000LL << "FOOD:10" << 0LL << "DIAM:1"
        << "FOOD=100,DIAM=2000"
        << ""
        << "FOOD=10/800"
        << "mixed"
        << "buy DIAM 1 v=2000 @2000.00 local=2000; sell FOOD 10 v=1000 @100.00 local=100 profit=200"
        << "DIAM=1/2000,FOOD=0/0" << 0LL << 0LL;
    // The fall is 1200 against the 1000 the prices explain; 200 off is too much to be a price
    // drift, so it stays an expense and the trade keeps the local price.
    QTest::newRow("a price off the line by more than a drift is an expense") << 10000LL << "" << 8800LL << "FOOD:10"
                                                                             << "FOOD=100"
                                                                             << ""
                                                                             << ""
                                                                             << "purchase"
                                                                             << "buy FOOD 10 v=1000 @100.00 local=100"
                                                                             << "FOOD=10/1000" << 0LL << 200LL;
    // The fall is 1015 against 1000: 15 off is taken as drift, so the trade absorbs it at 101.50 a
    // unit and the holdings cost 1015.
    QTest::newRow("a price that drifted between two writes") << 10000LL << "" << 8985LL << "FOOD:10"
                                                             << "FOOD=100"
                                                             << ""
                                                             << ""
                                                             << "purchase"
                                                             << "buy FOOD 10 v=1015 @101.50 local=100"
                                                             << "FOOD=10/1015" << 0LL << 0LL;
    // The fall is 3001 against 3000 for three single units; the one extra credit lands whole on
    // FOOD while OXYG and WATR keep 1000.
    QTest::newRow("the drift split to the last credit")
        << 10000LL << "" << 6999LL << "FOOD:1,WATR:1,OXYG:1"
        << "FOOD=1000,WATR=1000,OXYG=1000"
        << ""
        << ""
        << "purchase"
        << "buy FOOD 1 v=1001 @1001.00 local=1000; buy OXYG 1 v=1000 @1000.00 local=1000; "
           "buy WATR 1 v=1000 @1000.00 local=1000"
        << "FOOD=1/1001,OXYG=1/1000,WATR=1/1000" << 0LL << 0LL;
    // The local 120 would make 1200, which the 1000 fall does not fit; the previous poll's 100
    // does, so the value uses it while local still shows 120.
    QTest::newRow("a price that moved: the previous poll's explains the cash") << 10000LL << "" << 9000LL << "FOOD:10"
                                                                               << "FOOD=120"
                                                                               << "FOOD=100"
                                                                               << ""
                                                                               << "purchase"
                                                                               << "buy FOOD 10 v=1000 @100.00 local=120"
                                                                               << "FOOD=10/1000" << 0LL << 0LL;
    // FOOD's 2 at 100 explain 200 of the 300 fall; the one unpriced commodity takes the 100 left,
    // and local -1 marks its missing price.
    QTest::newRow("one commodity without a price takes the remainder")
        << 1000LL << "" << 700LL << "FOOD:2,XXXX:1"
        << "FOOD=100"
        << ""
        << ""
        << "purchase"
        << "buy FOOD 2 v=200 @100.00 local=100; buy XXXX 1 v=100 @100.00 local=-1"
        << "FOOD=2/200,XXXX=1/100" << 0LL << 0LL;
    // Of the 1800 gained, FOOD explains 1000; XXXX takes the other 800, 160.00 a unit, but with no
    // held cost its profit is unknown.
    QTest::newRow("two commodities sold, one price missing")
        << 0LL << "FOOD:10,XXXX:5" << 1800LL << ""
        << "FOOD=100"
        << ""
        << "FOOD=10/500"
        << "sale"
        << "sell FOOD 10 v=1000 @100.00 local=100 profit=500; sell XXXX 5 v=800 @160.00 local=-1 profit=?"
        << "FOOD=0/0,XXXX=0/0" << 0LL << 0LL;
    // With two commodities unpriced, no share of the 3000 can be pinned on either, so every line,
    // FOOD's too, has no value; holdings of all three still drop to 0/0.
    QTest::newRow("two prices missing: values unknown, never split by units")
        << 0LL << "FOOD:10,XXXX:5,YYYY:5" << 3000LL << ""
        << "FOOD=100"
        << ""
        << "FOOD=10/500,XXXX=5/100"
        << "sale"
        << "sell FOOD 10 v=? local=100 profit=?; sell XXXX 5 v=? local=-1 profit=?; sell YYYY 5 v=? local=-1 profit=?"
        << "FOOD=0/0,XXXX=0/0,YYYY=0/0" << 0LL << 0LL;
    // 10 of 20 units held for 2000 are sold: average 100 gives a cost of 1000, proceeds 3000,
    // profit 2000, and 10/1000 is left.
    QTest::newRow("sale with profit") << 0LL << "FOOD:20" << 3000LL << "FOOD:10"
                                      << "FOOD=300"
                                      << ""
                                      << "FOOD=20/2000"
                                      << "sale"
                                      << "sell FOOD 10 v=3000 @300.00 local=300 profit=2000"
                                      << "FOOD=10/1000" << 0LL << 0LL;
    // Proceeds 500 less the held cost 1000 give a loss of 500.
    QTest::newRow("sale at a loss") << 0LL << "FOOD:10" << 500LL << ""
                                    << "FOOD=50"
                                    << ""
                                    << "FOOD=10/1000"
                                    << "sale"
                                    << "sell FOOD 10 v=500 @50.00 local=50 profit=-500"
                                    << "FOOD=0/0" << 0LL << 0LL;
    // No holdings were known, so the sale's profit is unknown and FOOD is recorded as 0/0.
    QTest::newRow("sale of units bought before the ledger") << 0LL << "FOOD:10" << 3000LL << ""
                                                            << "FOOD=300"
                                                            << ""
                                                            << ""
                                                            << "sale"
                                                            << "sell FOOD 10 v=3000 @300.00 local=300 profit=?"
                                                            << "FOOD=0/0" << 0LL << 0LL;
    // 20 are aboard but only 10 have a known cost; the 5 sold come from the 10 of unknown cost, so
    // profit is unknown and 10/1000 stays untouched.
    QTest::newRow("sale takes the older units first") << 0LL << "FOOD:20" << 1500LL << "FOOD:15"
                                                      << "FOOD=300"
                                                      << ""
                                                      << "FOOD=10/1000"
                                                      << "sale"
                                                      << "sell FOOD 5 v=1500 @300.00 local=300 profit=?"
                                                      << "FOOD=10/1000" << 0LL << 0LL;
    // 46000 × 46684 is 2147464000, just under the largest signed 32-bit value; the profit,
    // 2147464000 less 1000000000, is 1147464000.
    QTest::newRow("the 32-bit cash limit") << 0LL << "DIAM:46000" << 2147464000LL << ""
                                           << "DIAM=46684"
                                           << ""
                                           << "DIAM=46000/1000000000"
                                           << "sale"
                                           << "sell DIAM 46000 v=2147464000 @46684.00 local=46684 profit=1147464000"
                                           << "DIAM=0/0" << 0LL << 0LL;
    // The cargo is unchanged, so the whole 3500 rise is income and no commodity moved, leaving
    // heldAfter empty.
    QTest::newRow("bounty") << 1000LL << "FOOD:5" << 4500LL << "FOOD:5"
                            << "FOOD=100"
                            << ""
                            << ""
                            << "income"
                            << ""
                            << "" << 3500LL << 0LL;
    // No cargo moved, so the 1200 fall is an expense.
    QTest::newRow("repairs") << 5000LL << "" << 3800LL << ""
                             << ""
                             << ""
                             << ""
                             << "expense"
                             << ""
                             << "" << 0LL << 1200LL;
    // Cash is unchanged, so the 5 METL were taken in, valued at the local 60 each: 300, which
    // becomes their held cost.
    QTest::newRow("picked up at the local price") << 1000LL << "" << 1000LL << "METL:5"
                                                  << "METL=60"
                                                  << ""
                                                  << ""
                                                  << "cargo"
                                                  << "in METL 5 v=300 @60.00 local=60"
                                                  << "METL=5/300" << 0LL << 0LL;
    // With no price the units come aboard with no value, and the holdings record 0/0 rather than a
    // guessed cost.
    QTest::newRow("picked up without a local price") << 1000LL << "" << 1000LL << "METL:5"
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << "cargo"
                                                     << "in METL 5 v=? local=-1"
                                                     << "METL=0/0" << 0LL << 0LL;
    // 6 of 10 units at an average of 90 are lost: a loss of 540, leaving 4 units costing 360.
    QTest::newRow("jettisoned: a loss at the average cost") << 1000LL << "FOOD:10" << 1000LL << "FOOD:4"
                                                            << "FOOD=100"
                                                            << ""
                                                            << "FOOD=10/900"
                                                            << "cargo"
                                                            << "lost FOOD 6 v=540 @90.00 local=100 profit=-540"
                                                            << "FOOD=4/360" << 0LL << 0LL;
    // Only 4 of the 10 lost units have a known cost, so the loss has no value or profit.
    QTest::newRow("lost of unknown cost") << 1000LL << "FOOD:10" << 1000LL << ""
                                          << "FOOD=100"
                                          << ""
                                          << "FOOD=4/400"
                                          << "cargo"
                                          << "lost FOOD 10 v=? local=100 profit=?"
                                          << "FOOD=0/0" << 0LL << 0LL;
    // The same units in other bays: the kind and lines stay empty, so a reordering is no change.
    QTest::newRow("bays rearranged") << 1000LL << "FOOD:10,DIAM:1" << 1000LL << "DIAM:1,FOOD:10"
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "" << 0LL << 0LL;
  }
  // Runs one row of attribution_data through Attribute and checks each output against the row.
  void attribution() {
    QFETCH(qint64, cashBefore);
    QFETCH(QString, before);
    QFETCH(qint64, cashAfter);
    QFETCH(QString, after);
    QFETCH(QString, localPrices);
    QFETCH(QString, previousPrices);
    QFETCH(QString, held);
    // The previous poll's prices come last, after the holdings; they are the fallback the "price
    // that moved" row uses.
    const Attribution a = Attribute(cashBefore, bays(before), cashAfter, bays(after), prices(localPrices),
                                    holdings(held), prices(previousPrices));
    // EventKindName turns the kind into the row's text; the empty kind of "bays rearranged" must
    // map to "".
    QTEST(QString::fromLatin1(EventKindName(a.kind)), "kind");
    QTEST(linesText(a.lines), "lines");
    QTEST(holdingsText(a.holdings), "heldAfter");
    QTEST(static_cast<qint64>(a.income), "income");
    QTEST(static_cast<qint64>(a.expenses), "expenses");
    // Every credit is somewhere: the trades' part and the remainder make the cash change.
    QCOMPARE(a.tradeCash + a.income - a.expenses, a.cashChange);
  }

  // Each row gives the bays aboard, the known holdings and the local prices, and the one line
  // HoldView should show per commodity.
  void holdView_data() {
    QTest::addColumn<QString>("hold");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("localPrices");
    QTest::addColumn<QString>("view");  // "CODE units avg value unrealised", "?" unknown, "-" none
    // The two FOOD bays add to 10; average 900 / 10 = 90.00, value 10 × 150 = 1500, unrealised
    // 1500 - 900 = 600.
    QTest::newRow("all of known cost") << "FOOD:6,FOOD:4"
                                       << "FOOD=10/900"
                                       << "FOOD=150"
                                       << "FOOD 10 90.00 1500 600";
    // Only 4 of the 10 have a known cost, so average and unrealised are unknown while the value
    // still comes from the price.
    QTest::newRow("some aboard before the ledger") << "FOOD:10"
                                                   << "FOOD=4/400"
                                                   << "FOOD=150"
                                                   << "FOOD 10 ? 1500 ?";
    // No DIAM price gives no value and so no unrealised figure; the average, 3000 / 2 = 1500.00,
    // is still known.
    QTest::newRow("no local price") << "DIAM:2"
                                    << "DIAM=2/3000"
                                    << "FOOD=150"
                                    << "DIAM 2 1500.00 - ?";
  }
  void holdView() {
    QFETCH(QString, hold);
    QFETCH(QString, held);
    QFETCH(QString, localPrices);
    QStringList out;
    // Formats each HoldLine as the view column does: two decimals for the average, "-" for no
    // value, "?" for unknown cost or unrealised.
    for (const HoldLine& l : HoldView(bays(hold), holdings(held), prices(localPrices)))
      out << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(QString::fromStdString(l.commodity))
                 .arg(l.units)
                 .arg(l.averageCost ? QString::number(*l.averageCost, 'f', 2) : QStringLiteral("?"))
                 .arg(l.value ? QString::number(*l.value) : QStringLiteral("-"))
                 .arg(l.unrealised ? QString::number(*l.unrealised) : QStringLiteral("?"));
    QTEST(out.join(QStringLiteral("; ")), "view");
  }

  // A row's gap is the time since the last change before the one at kDay0 + 3 minutes.
  void sessionStarts_data() {
    QTest::addColumn<qint64>("gapMs");  // -1: no change since Orbitra started
    QTest::addColumn<bool>("starts");
    // With no earlier change since start, a change always opens a session.
    QTest::newRow("first change since start") << -1LL << true;
    QTest::newRow("a second after the last") << 1000LL << false;
    // 10 minutes less 1 ms stays in the session and exactly 10 minutes starts one, so the gap must
    // reach ten minutes.
    QTest::newRow("just under ten minutes") << qint64(10 * kMinute - 1) << false;
    QTest::newRow("ten minutes") << qint64(10 * kMinute) << true;
  }
  void sessionStarts() {
    QFETCH(qint64, gapMs);
    const int64_t at = kDay0 + 3 * kMinute;
    // A negative gap stands for no earlier change and passes nullopt; otherwise the earlier change
    // is at - gapMs.
    QTEST(StartsSession(gapMs < 0 ? std::nullopt : std::optional<int64_t>(at - gapMs), at), "starts");
  }

  // A session that runs over midnight stays one; the days still get their own part of its net.
  void sessionsAcrossMidnightAndAfterAGap() {
    LedgerDb db;
    // A new path reports Created; the second argument is the stamp that damagedFileSetAside shows
    // in a set-aside file's name.
    QCOMPARE(db.open(freshPath("sessions"), "x").result, OpenReport::Result::Created);
    Recorder r(db);
    const int64_t t = kDay0 - 5 * kMinute;  // 23:55
    // The first poll of a Recorder is only its baseline: nothing is recorded, later polls are
    // compared with it.
    QCOMPARE(r.observe(snap(t, 10000, QString())), Recorder::Result::Baseline);
    QCOMPARE(r.observe(snap(t + 1000, 9000, QStringLiteral("FOOD:10"))), Recorder::Result::Recorded);
    // A poll equal to the last one records nothing.
    QCOMPARE(r.observe(snap(t + 2000, 9000, QStringLiteral("FOOD:10"))), Recorder::Result::NoChange);
    // 00:04: still the same session; then a bounty after exactly ten quiet minutes opens another
    // (money without cargo waits for cargo that may follow it; the end of the run records it).
    QCOMPARE(r.observe(snap(kDay0 + 4 * kMinute, 12000, QString(), "Kestrel Vance", QStringLiteral("FOOD=300"))),
             Recorder::Result::Recorded);
    // 00:14 is ten minutes after 00:04, so this bounty opens the second session; with no cargo it
    // is held rather than recorded.
    QCOMPARE(r.observe(snap(kDay0 + 14 * kMinute, 13000, QString())), Recorder::Result::Held);
    // end() writes out what the Recorder still holds, here the held bounty.
    r.end();

    // Sessions come newest first, so s[1] is the earlier one.
    const std::vector<SessionRow> s = db.sessions(Filter{}, 0, 10);
    QCOMPARE(s.size(), size_t(2));
    const SessionRow& first = s[1];
    QCOMPARE(first.startMs, t + 1000);
    QCOMPARE(first.endMs, kDay0 + 4 * kMinute);
    QCOMPARE(first.cashStart, 10000);
    QCOMPARE(first.cashEnd, 12000);
    // The buy at 23:55:01 and the sale at 00:04, 10 FOOD at 300 against a cost of 1000, hence
    // tradeProfit 2000.
    QCOMPARE(first.trades, 2);
    QCOMPARE(first.tradeProfit, 2000);
    QCOMPARE(s[0].income, 1000);
    QCOMPARE(s[0].trades, 0);
    // The second session has a single change, so its start equals its end and no hourly rate
    // exists.
    QVERIFY(!s[0].netPerHour());  // one change has no duration

    // The day before kDay0 holds only the 1000 purchase.
    QCOMPARE(db.period(Filter{}, kDay0 - 86400000, kDay0).net, -1000);  // the purchase before midnight
    const Period today = db.period(Filter{}, kDay0, kDay0 + 86400000);
    // Today: the sale's 3000 plus the bounty's 1000.
    QCOMPARE(today.net, 4000);
    QCOMPARE(today.profit, 2000);  // the sale's, not the bounty
    // Play today runs from midnight to 00:04; the bounty's one-change session adds none.
    QCOMPARE(today.playMs, 4 * kMinute);
  }

  // The holdings outlive the run: a sale in the next run knows what the units cost.
  void holdingsKeptAcrossRuns() {
    // Both runs use one path, so the second LedgerDb reopens the file the first wrote.
    const std::string path = freshPath("runs");
    {
      LedgerDb db;
      db.open(path, "x");
      Recorder r(db);
      r.observe(snap(kDay0, 10000, QString()));
      r.observe(snap(kDay0 + 1000, 9000, QStringLiteral("FOOD:10")));
      // The first LedgerDb goes out of scope at the brace, before the second opens the same file.
      r.end();
    }
    LedgerDb db;
    // An existing file reports Opened rather than Created.
    QCOMPARE(db.open(path, "x").result, OpenReport::Result::Opened);
    Recorder r(db);
    // The new Recorder's first poll is its baseline, matching the last poll of the first run.
    r.observe(snap(kDay0 + kMinute, 9000, QStringLiteral("FOOD:10")));
    // 5 FOOD sold at the default 100 for 500; the kept holdings of 10/1000 cost them 500, so the
    // profit is 0.
    r.observe(snap(kDay0 + 2 * kMinute, 9500, QStringLiteral("FOOD:5")));
    const std::vector<TradeRow> t = db.trades(Filter{}, 0, 10);
    QCOMPARE(t.size(), size_t(2));
    // trades lists the newest first, so t[0] is the sale.
    QCOMPARE(t[0].kind, std::string("sell"));
    QCOMPARE(t[0].profit, std::optional<int64_t>(0));
    QCOMPARE(db.countSessions(Filter{}), 2);  // a new run is a new session
  }

  // The game writes the cargo and the cash of one trade in two writes of its file: read within
  // five seconds of each other and matching, they are one trade, at the time of the second.
  void tradeOverTwoPolls_data() {
    // Each row starts at 10000 cash, polls once at +1000 ms with cash1/hold1, then again gapMs
    // later with cash2/hold2.
    QTest::addColumn<qint64>("cash1");
    QTest::addColumn<QString>("hold1");
    QTest::addColumn<qint64>("gapMs");
    QTest::addColumn<qint64>("cash2");
    QTest::addColumn<QString>("hold2");
    QTest::addColumn<QString>("events");  // kinds, oldest first
    QTest::addColumn<QString>("trades");  // "kind units value at-seconds"
    // Cargo appears at +1 s with no cash change; cash falls 1000 two seconds later, so one buy is
    // recorded at +3 s.
    QTest::newRow("cargo first, then cash") << 10000LL << "FOOD:10" << 2000LL << 9000LL << "FOOD:10"
                                            << "purchase"
                                            << "buy 10 1000 3";
    QTest::newRow("cash first, then cargo") << 9000LL << "" << 2000LL << 9000LL << "FOOD:10"
                                            << "purchase"
                                            << "buy 10 1000 3";
    // The sale row starts with 10 aboard so that FOOD:5 is a sale: 5 at 100 for 500, paired 1 s
    // later, at +2 s.
    QTest::newRow("a sale the same way") << 10000LL << "FOOD:5" << 1000LL << 10500LL << "FOOD:5"
                                         << "sale"
                                         << "sell 5 500 2";
    // 6 s between the halves is past the five-second window: the cargo is recorded alone and the
    // cash fall as an expense.
    QTest::newRow("too far apart") << 10000LL << "FOOD:10" << 6000LL << 9000LL << "FOOD:10"
                                   << "cargo,expense"
                                   << "";
    // A 5000 fall cannot be 10 FOOD at 100, so the halves are not paired and no trade is written.
    QTest::newRow("cash that does not match the cargo") << 10000LL << "FOOD:10" << 2000LL << 5000LL << "FOOD:10"
                                                        << "cargo,expense"
                                                        << "";
  }
  void tradeOverTwoPolls() {
    QFETCH(qint64, cash1);
    QFETCH(QString, hold1);
    QFETCH(qint64, gapMs);
    QFETCH(qint64, cash2);
    QFETCH(QString, hold2);
    LedgerDb db;
    db.open(freshPath(QTest::currentDataTag()), "x");
    Recorder r(db);
    // Only the row whose tag contains "sale" starts with cargo aboard.
    const bool selling = QByteArray(QTest::currentDataTag()).contains("sale");
    const QString start = selling ? QStringLiteral("FOOD:10") : QString();
    r.observe(snap(kDay0, 10000, start));
    // The first half of every row is held waiting for its other half, whichever half comes first.
    QCOMPARE(r.observe(snap(kDay0 + 1000, cash1, hold1)), Recorder::Result::Held);
    r.observe(snap(kDay0 + 1000 + gapMs, cash2, hold2));
    r.end();
    QTEST(column(db.handle(), "SELECT kind FROM events ORDER BY id"), "events");
    QTEST(column(db.handle(),
                 "SELECT kind || ' ' || units || ' ' || value || ' ' || ((at_ms - 1728000000000) / 1000) FROM trades"
                 " ORDER BY id"),
          "trades");
  }

  // A trader's flight: a purchase, fifteen minutes in space with the game writing its file, a
  // sale. One session; and the game left alone for its idle time ends it.
  void sessionsFollowTheGame() {
    // Each poll carries the time the game last wrote its file, which decides whether the game is
    // still playing.
    LedgerDb db;
    db.open(freshPath("flight"), "x");
    Recorder r(db);
    auto poll = [&r](int64_t at, int64_t cash, const QString& hold, int64_t written, const QString& prices) {
      Snapshot s = snap(at, cash, hold, "Kestrel Vance", prices);
      s.fileModifiedMs = written;
      return r.observe(s);
    };
    const QString food = QStringLiteral("FOOD=100");
    // Baseline with no cargo and FOOD priced at 100.
    poll(kDay0, 10000, QString(), kDay0, food);
    QCOMPARE(poll(kDay0 + 1000, 9000, QStringLiteral("FOOD:10"), kDay0 + 1000, food), Recorder::Result::Recorded);
    // Every 30 s for 15 minutes nothing changes but the file is written each time; no prices in
    // flight.
    for (int64_t t = kDay0 + 30000; t < kDay0 + 15 * kMinute; t += 30000)
      poll(t, 9000, QStringLiteral("FOOD:10"), t, QString());  // in flight: no local prices
    // Fifteen minutes after the purchase, past the ten-minute gap of sessionStarts, the sale still
    // lands in the first session because the file kept being written.
    QCOMPARE(poll(kDay0 + 15 * kMinute, 12000, QString(), kDay0 + 15 * kMinute, QStringLiteral("FOOD=300")),
             Recorder::Result::Recorded);
    // The game sits idle two minutes (the file unwritten), then a bounty arrives in a new run.
    poll(kDay0 + 17 * kMinute + 1000, 12000, QString(), kDay0 + 15 * kMinute, QString());
    poll(kDay0 + 18 * kMinute, 13000, QString(), kDay0 + 18 * kMinute, QString());
    r.end();
    const std::vector<SessionRow> s = db.sessions(Filter{}, 0, 10);
    QCOMPARE(s.size(), size_t(2));
    QCOMPARE(s[1].trades, 2);
    QCOMPARE(s[1].profit(), 2000);
    // From the purchase at +1 s to the sale at 15 minutes: 899000 ms.
    QCOMPARE(s[1].durationMs(), 15 * kMinute - 1000);
    // The profit of 2000 scaled from 899000 ms to an hour; value_or(-1) turns a missing rate into
    // a failure.
    QCOMPARE(s[1].profitPerHour().value_or(-1), 2000.0 * 3600000 / (15 * kMinute - 1000));
    QCOMPARE(s[0].income, 1000);
  }

  // A trade run ends when its own last unit is sold, in its session or a later one (Orbitra
  // restarted, the game left idle), and its play is that of the sessions it spans.
  void tradeRuns_data() {
    // Each row's polls and the runs expected from them; every listed run must also show under each
    // session that has trades.
    QTest::addColumn<QString>("polls");  // "minute cash hold prices" ('-': none), ';' apart; "restart"
    QTest::addColumn<QString>("runs");   // "CODE units cost proceeds profit open play_s", '?' unknown
    // 10 of unknown cost aboard, 10 bought for 5000; 15 sold at 600 take the unknown 10 first,
    // then 5 of the run's for 3000; the last 5 at 700 add 3500: proceeds 6500, profit 1500,
    // closed, minute 1 to 4 is 180 s.
    QTest::newRow("units of unknown cost aboard before the first purchase")
        << "0 10000 FOOD:10 FOOD=500; 1 5000 FOOD:20 FOOD=500; 2 14000 FOOD:5 FOOD=600; 4 17500 - FOOD=700"
        << "FOOD 10 5000 6500 1500 0 180";
    // As above without the last sale: 5 of the run's units remain, so it stays open with proceeds
    // 3000, unknown profit and 60 s from minute 1 to 2.
    QTest::newRow("its own units still aboard after a sale of the others")
        << "0 10000 FOOD:10 FOOD=500; 1 5000 FOOD:20 FOOD=500; 2 14000 FOOD:5 FOOD=600"
        << "FOOD 10 5000 3000 ? 1 60";
    // Session one runs from minute 1 to 3 (120 s); after the restart, minute 60 is a baseline and
    // the session from 62 to 65 adds 180 s: 300 s.
    QTest::newRow("sold after a restart of Orbitra")
        << "0 10000 - FOOD=100; 1 9000 FOOD:10 FOOD=100; 3 9500 FOOD:10 -; restart;"
           " 60 9500 FOOD:10 FOOD=300; 62 10500 FOOD:10 -; 65 13500 - FOOD=300"
        << "FOOD 10 1000 3000 2000 0 300";
    // Gaps of more than ten minutes make three sessions, 1–2, 40–42 and 80–83: 60 + 120 + 180 =
    // 360 s, counting the middle one though the run trades nothing there.
    QTest::newRow("sold after idle gaps, a session between")
        << "0 10000 - FOOD=100; 1 9000 FOOD:10 FOOD=100; 2 9500 FOOD:10 -;"
           " 40 10500 FOOD:10 -; 42 11500 FOOD:10 -; 80 12500 FOOD:10 -; 83 15500 - FOOD=300"
        << "FOOD 10 1000 3000 2000 0 360";
  }
  void tradeRuns() {
    QFETCH(QString, polls);
    LedgerDb db;
    db.open(freshPath(QTest::currentDataTag()), "x");
    // Held by pointer so a "restart" step can end one Recorder and start a new one on the same
    // ledger.
    auto r = std::make_unique<Recorder>(db);
    for (const QString& step : polls.split(QLatin1Char(';'))) {
      // A restart ends the Recorder, which writes what it holds, before the next one takes its
      // baseline.
      if (step.trimmed() == QLatin1String("restart")) {
        r->end();
        r = std::make_unique<Recorder>(db);
        continue;
      }
      const QStringList f = step.trimmed().split(QLatin1Char(' '));
      // "-" in the hold or prices field becomes empty text: no cargo or no prices.
      const auto given = [](const QString& v) { return v == QLatin1String("-") ? QString() : v; };
      // The minute is read as a number with a fraction, so "0.5" would be 30 s.
      r->observe(snap(kDay0 + static_cast<int64_t>(f[0].toDouble() * kMinute), f[1].toLongLong(), given(f[2]),
                      "Kestrel Vance", given(f[3])));
    }
    r->end();
    // One run as "CODE units cost proceeds profit open play_s"; durationMs() / 1000 gives whole
    // seconds.
    const auto text = [](const TradeRun& t) {
      return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
          .arg(QString::fromStdString(t.commodity))
          .arg(t.units)
          .arg(t.cost)
          .arg(t.proceeds)
          .arg(t.profit ? QString::number(*t.profit) : QStringLiteral("?"))
          .arg(t.open ? 1 : 0)
          .arg(t.durationMs() / 1000);
    };
    QStringList listed;
    QVERIFY(ForEachRun(db, Filter{}, [&](const SessionRow&, const TradeRun& t) {
      listed << text(t);
      return true;
    }));
    QTEST(listed.join(QStringLiteral("; ")), "runs");
    // The window lists each run under every session it trades in.
    for (const SessionRow& s : db.sessions(Filter{}, 0, 100)) {
      // Sessions without trades, such as the middle one of the idle-gaps row, list no runs and are
      // skipped.
      if (s.trades == 0) continue;
      listed.clear();
      // tradeRuns(s) must give, for every session the run trades in, the same single run as
      // ForEachRun.
      for (const TradeRun& t : db.tradeRuns(s)) listed << text(t);
      QTEST(listed.join(QStringLiteral("; ")), "runs");
    }
  }

  // "Profit by Commodity" counts the cargo lost against its commodity.
  void profitByCommodityLessCargoLost() {
    // 10 FOOD at 100 and 1 DIAM at 2000 are bought, the FOOD is lost, the DIAM sold at 3500.
    LedgerDb db;
    db.open(freshPath("by-commodity"), "x");
    Recorder r(db);
    r.observe(snap(kDay0, 10000, QString()));
    r.observe(snap(kDay0 + 1000, 7000, QStringLiteral("FOOD:10,DIAM:1")));  // 1,000 and 2,000
    r.observe(snap(kDay0 + 2000, 7000, QStringLiteral("DIAM:1")));          // the food jettisoned
    r.observe(snap(kDay0 + 3000, 10500, QString(), "Kestrel Vance", QStringLiteral("DIAM=3500")));
    // The losses of the jettisoned FOOD, its 1000 cost, count against FOOD; DIAM's 3500 less 2000
    // is 1500.
    const auto byCommodity = db.profitByCommodity(Filter{}, kDay0);
    QCOMPARE(byCommodity, (std::vector<std::pair<std::string, int64_t>>{{"DIAM", 1500}, {"FOOD", -1000}}));
  }

  // The wall clock set back an hour mid-session: no negative duration, no trade out of order.
  void clockSetBack() {
    // Each poll has a wall time and a monotonic time; the last wall time runs back an hour while
    // the monotonic one runs on.
    LedgerDb db;
    db.open(freshPath("clock"), "x");
    Recorder r(db);
    auto poll = [&r](int64_t wall, int64_t mono, int64_t cash, const QString& hold, const QString& prices) {
      Snapshot s = snap(wall, cash, hold, "Kestrel Vance", prices);
      // monoMs carries the time that is never set back; the purchase at 2000 and the sale 4
      // minutes later.
      s.monoMs = mono;
      return r.observe(s);
    };
    const int64_t hour = 60 * kMinute;
    poll(kDay0, 1000, 10000, QString(), QStringLiteral("FOOD=100"));
    poll(kDay0 + 1000, 2000, 9000, QStringLiteral("FOOD:10"), QStringLiteral("FOOD=100"));
    // The sale's wall time is 56 minutes before the purchase's; only the monotonic time shows it
    // came 4 minutes later.
    poll(kDay0 + 4 * kMinute - hour, 2000 + 4 * kMinute, 12000, QString(), QStringLiteral("FOOD=300"));
    r.end();
    const std::vector<SessionRow> s = db.sessions(Filter{}, 0, 10);
    QCOMPARE(s.size(), size_t(1));
    // The duration follows the monotonic 4 minutes, not the wall clock's negative span.
    QCOMPARE(s[0].durationMs(), 4 * kMinute);
    QVERIFY(s[0].endMs >= s[0].startMs);
    QCOMPARE(column(db.handle(), "SELECT kind FROM trades ORDER BY at_ms, id"), QStringLiteral("buy,sell"));
    // The sale's time is rebuilt as the purchase's wall time plus the monotonic 4 minutes; the
    // first trade listed is the newest.
    QCOMPARE(db.trades(Filter{}, 0, 1).front().atMs, kDay0 + 1000 + 4 * kMinute);
  }

  // Days are the player's local days, each with its own offset from UTC: the two changes of
  // daylight saving make a 23- and a 25-hour day.
  void localDaysAcrossDaylightSaving() {
#ifdef _WIN32
    QSKIP("Windows' C library takes the time zone from the system's settings and reads no zone names from TZ");
#endif
    // The current TZ is kept so it can be put back, or unset if it was not set, at the end.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library read the new TZ before any local-day sums.
    tzset();
    LedgerDb db;
    db.open(freshPath("dst"), "x");
    Recorder r(db);
    // 2026-03-29 and 2026-10-25 are the change days in Berlin; a bounty at 00:30 local on each,
    // and on the day before.
    int64_t days = 0;
    // days is the day number of 2026-03-28; +1 is March 29, +210 October 24 and +211 October 25.
    QVERIFY(ParseIsoDate("2026-03-28", days));
    const std::vector<int64_t> changeDays = {days, days + 1, days + 210, days + 211};
    int64_t cash = 1000;
    // The baseline is a minute before the first local midnight, so every bounty is a change
    // against it.
    r.observe(snap(LocalDayStartMs(days) - kMinute, cash, QString()));
    for (const int64_t d : changeDays) {
      const int64_t at = LocalDayStartMs(d) + 30 * kMinute;
      cash += 100;
      // Cash rises 100 at 00:30 local on each of the four days.
      r.observe(snap(at, cash, QString()));
      // 6 s on is past the five-second pairing window, so this unchanged poll lets the held bounty
      // be written.
      r.observe(snap(at + 6000, cash, QString()));  // money alone: recorded when no cargo follows
    }
    r.end();
    std::vector<int64_t> bounds;
    // bounds holds the start and end of each local day, in pairs.
    for (const int64_t d : changeDays) bounds.insert(bounds.end(), {LocalDayStartMs(d), LocalDayStartMs(d + 1)});
    QCOMPARE(bounds[3] - bounds[2], 23 * 60 * kMinute);  // the spring day
    QCOMPARE(bounds[7] - bounds[6], 25 * 60 * kMinute);  // the autumn day
    for (size_t i = 0; i < bounds.size(); i += 2) {
      // Each local day, whatever its length, holds exactly one bounty of 100.
      const auto figures = db.perDay(Filter{}, {bounds[i], bounds[i + 1]});
      QCOMPARE(figures.size(), size_t(1));
      QCOMPARE(figures[0].net, 100);  // each bounty on its own local day
    }
    // Berlin is an hour ahead of UTC in winter, so local midnight of March 29 is 23:00 on March 28
    // in UTC.
    QCOMPARE(IsoTime(LocalDayStartMs(changeDays[1])), std::string("2026-03-28T23:00:00Z"));
    // In summer time Berlin is two hours ahead, so October 25's local midnight is 22:00 the day
    // before.
    QCOMPARE(IsoTime(LocalDayStartMs(changeDays[3])), std::string("2026-10-24T22:00:00Z"));
    if (zone.isNull())
      qunsetenv("TZ");
    else
      qputenv("TZ", zone);
    tzset();
  }

  // One file that is not a database at all, and one real ledger whose later pages are overwritten.
  void damagedFileSetAside_data() {
    QTest::addColumn<bool>("validHeader");
    QTest::newRow("not a database") << false;
    QTest::newRow("damaged pages") << true;
  }
  void damagedFileSetAside() {
    QFETCH(bool, validHeader);
    // Each row gets its own folder, named after what it breaks.
    const std::string path = freshPath(validHeader ? "damaged-pages" : "not-a-database");
    const QString qpath = QString::fromStdString(path);
    // Text that is not a database header, padded past 4096 bytes.
    QByteArray bytes =
        "This is not a ledger at all, and it is long enough to be read as a header. " + QByteArray(4096, 'x');
    if (validHeader) {
      {
        LedgerDb db;
        db.open(path, "x");
        Recorder r(db);
        r.observe(snap(kDay0, 10000, QString()));
        // 199 purchases, each with more FOOD than the last, so the file grows past two pages.
        for (int i = 1; i < 200; ++i)
          r.observe(snap(kDay0 + i * 1000, 10000 - i * 100, QStringLiteral("FOOD:%1").arg(i)));
        // The checkpoint moves what sits in the write-ahead log into the main file, so readAll
        // below sees the whole ledger.
        sqlite3_exec(db.handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
      }
      // The damaged bytes replace the text; the first page, with the header, stays intact.
      bytes = orbitra::test::readAll(qpath);
      QVERIFY(bytes.size() > 8192);
      for (int i = 4096 + 16; i < bytes.size(); i += 7) bytes[i] = char(0x5a);  // every page but the first
    }
    QVERIFY(orbitra::test::writeAll(qpath, bytes));

    LedgerDb db;
    // The stamp given to open becomes part of the set-aside name.
    const OpenReport report = db.open(path, "20261216-2350");
    QCOMPARE(report.result, OpenReport::Result::SetAside);
    QCOMPARE(QString::fromStdString(report.setAsideTo), qpath + QStringLiteral(".damaged-20261216-2350"));
    // The set-aside file keeps exactly the damaged bytes.
    QCOMPARE(orbitra::test::readAll(qpath + QStringLiteral(".damaged-20261216-2350")), bytes);
    // A new ledger at the current schema takes the damaged one's place and records at once.
    QCOMPARE(scalar(db.handle(), "PRAGMA user_version"), kSchemaVersion);
    Recorder r(db);
    r.observe(snap(kDay0, 10000, QString()));
    QCOMPARE(r.observe(snap(kDay0 + 1000, 9000, QStringLiteral("FOOD:10"))), Recorder::Result::Recorded);

    // A second damaged file on the same stamp does not take the first one's place.
    db.close();
    QVERIFY(orbitra::test::writeAll(qpath, bytes));
    // Same stamp, second damaged file: a "-2" suffix keeps the first copy.
    QCOMPARE(LedgerDb().open(path, "20261216-2350").setAsideTo, path + ".damaged-20261216-2350-2");
  }

  void olderSchemaMigrated() {
    // A raw SQLite file built at schema version 1, then opened by LedgerDb.
    const std::string path = freshPath("v1");
    sqlite3* old = nullptr;
    QCOMPARE(sqlite3_open(path.c_str(), &old), SQLITE_OK);
    std::string error;
    // The inserted rows below match the column counts of the version-1 tables this builds.
    QVERIFY(LedgerDb::migrate(old, 1, error));
    QCOMPARE(
        sqlite3_exec(old,
                     "INSERT INTO sessions VALUES(1, 'Kestrel', 1000, 2000, 500, 900, 1, 0, 0, 1);"
                     "INSERT INTO events VALUES(1, 2000, 1, 'Kestrel', 'sale', 500, 900, 'FOOD:4', '', '', '', '');"
                     "INSERT INTO trades VALUES(1, 1, 2000, 'Kestrel', 'sell', 'FOOD', 4, 100.0, 100, 400, 150, '');",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The raw handle is closed before LedgerDb opens the same file.
    sqlite3_close(old);

    LedgerDb db;
    // An older schema opens as Opened and is brought to kSchemaVersion.
    QCOMPARE(db.open(path, "x").result, OpenReport::Result::Opened);
    QCOMPARE(scalar(db.handle(), "PRAGMA user_version"), kSchemaVersion);
    const std::vector<SessionRow> s = db.sessions(Filter{}, 0, 10);
    QCOMPARE(s.size(), size_t(1));
    // tradeProfit is the trade row's 150.
    QCOMPARE(s[0].tradeProfit, 150);
    // Net is cash at the end less at the start: 900 - 500.
    QCOMPARE(s[0].net(), 400);
    // Filtered by the pilot, with INT64_MIN as the earliest time, so nothing is cut by date.
    QCOMPARE(db.countTrades(Filter{"Kestrel", INT64_MIN}), 1);
    // The migrated file has a holdings table, empty.
    QCOMPARE(scalar(db.handle(), "SELECT COUNT(*) FROM holdings"), 0);
    // A change's play in its session: its distance from the session's start, within its play.
    QCOMPARE(scalar(db.handle(), "SELECT play_ms FROM events"), 1000);
  }

  // The ledger's place cannot hold a file (its folder is a file): nothing is written, nothing
  // fails but the ledger, and nothing is set aside.
  void unwritablePlace() {
    // A file named Database stands where the ledger's folder would be made.
    const QString blocker = fTemp.filePath(QStringLiteral("Database"));
    QVERIFY(orbitra::test::writeAll(blocker, "a file where the folder should be"));
    LedgerDb db;
    const OpenReport report = db.open(QDir(blocker).filePath(QLatin1String(kLedgerFileName)).toStdString(), "x");
    // Open fails and sets nothing aside, as the file below shows.
    QCOMPARE(report.result, OpenReport::Result::Failed);
    QVERIFY(!db.isOpen());
    Recorder r(db);
    r.observe(snap(kDay0, 10000, QString()));
    // The Recorder still takes changes; with no ledger to write to, they are queued.
    QCOMPARE(r.observe(snap(kDay0 + 1000, 9000, QStringLiteral("FOOD:10"))), Recorder::Result::Queued);
    // The blocking file is left as it was.
    QCOMPARE(orbitra::test::readAll(blocker), QByteArray("a file where the folder should be"));
  }

  // A ledger that cannot take a write (another program holds its lock, the disk is full) keeps
  // the changes in memory and writes them, in order, once it can.
  void failedWritesQueued_data() {
    // Two ways a write fails: another connection's write lock, or a page limit standing in for a
    // full disk.
    QTest::addColumn<bool>("full");
    QTest::newRow("locked by another program") << false;
    QTest::newRow("disk full") << true;
  }
  void failedWritesQueued() {
    QFETCH(bool, full);
    const std::string path = freshPath(full ? "full" : "locked");
    LedgerDb db;
    db.open(path, "x", 1);
    Recorder r(db);
    r.observe(snap(kDay0, 10000, QString()));
    sqlite3* other = nullptr;
    // A second connection to the same file, either to hold its lock or just opened and closed.
    sqlite3_open(path.c_str(), &other);
    if (full) {
      // No page more than the file has: the next write fails as on a full disk.
      const QByteArray limit =
          "PRAGMA max_page_count = " + QByteArray::number(scalar(db.handle(), "PRAGMA page_count"));
      QVERIFY(scalar(db.handle(), limit.constData()) > 0);
    } else {
      // BEGIN IMMEDIATE takes the write lock at once, so the ledger's writes cannot go in.
      QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // A place name longer than a page: its row needs a page the file does not have yet.
    Snapshot purchase = snap(kDay0 + 1000, 9000, QStringLiteral("FOOD:10"));
    // A sector of 5000 bytes makes the purchase's row larger than the file's free room.
    purchase.sector = std::string(5000, 'S');
    // The purchase cannot be written and is queued.
    QCOMPARE(r.observe(purchase), Recorder::Result::Queued);
    purchase.atMs += 1000;
    // The same cash and bays a second later is no change, so the queue still holds one item.
    QCOMPARE(r.observe(purchase), Recorder::Result::Queued);
    QCOMPARE(r.queued(), size_t(1));
    // Nothing reached the ledger while writes failed.
    QCOMPARE(db.countTrades(Filter{}), 0);
    if (full)
      scalar(db.handle(), "PRAGMA max_page_count = 1073741823");
    else
      sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Room again: the purchase goes first, so the sale knows what the units cost.
    QCOMPARE(r.observe(snap(kDay0 + 3000, 12000, QString(), "Kestrel Vance", QStringLiteral("FOOD=300"))),
             Recorder::Result::Recorded);
    QCOMPARE(r.queued(), size_t(0));
    const std::vector<TradeRow> t = db.trades(Filter{}, 0, 10);
    QCOMPARE(t.size(), size_t(2));
    // trades is newest first, so the purchase is t[1].
    QCOMPARE(t[1].kind, std::string("buy"));
    QCOMPARE(t[0].profit, std::optional<int64_t>(2000));
    QCOMPARE(db.countSessions(Filter{}), 1);
    // The queue never went past its limit, so nothing was dropped.
    QCOMPARE(r.dropped(), 0);
  }

  // Past its limit the queue drops its oldest changes and counts them; the rest still go, in
  // order, when the ledger takes writes again.
  void fullQueueDropsTheOldest() {
    const std::string path = freshPath("queue");
    LedgerDb db;
    db.open(path, "x", 1);
    // The second argument limits the queue to two changes.
    Recorder r(db, 2);
    r.observe(snap(kDay0, 10000, QString()));
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    // The write lock is held from the first purchase on, so all four queue.
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString holds[4] = {QStringLiteral("FOOD:10"), QStringLiteral("FOOD:20"), QStringLiteral("FOOD:30"),
                              QStringLiteral("FOOD:40")};
    // Each poll loses 1000 and gains 10 FOOD at the default 100: four purchases of 10 units, one a
    // second from +1 s.
    for (int i = 0; i < 4; ++i)
      QCOMPARE(r.observe(snap(kDay0 + (i + 1) * 1000, 9000 - i * 1000, holds[i])), Recorder::Result::Queued);
    QCOMPARE(r.queued(), size_t(2));
    // Four queued with room for two: the two oldest, at +1 s and +2 s, are dropped and counted.
    QCOMPARE(r.dropped(), 2);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // retry writes the queue once the lock is gone.
    QVERIFY(r.retry());
    QCOMPARE(column(db.handle(), "SELECT units FROM trades ORDER BY id"), QStringLiteral("10,10"));
    // Only the purchases at +3 s and +4 s were written, in order.
    QCOMPARE(column(db.handle(), "SELECT (at_ms - 1728000000000) / 1000 FROM trades ORDER BY id"),
             QStringLiteral("3,4"));
    QCOMPARE(db.countSessions(Filter{}), 1);
  }

  void csvField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("csv");
    // Plain text, and UTF-8 below, come out unquoted.
    QTest::newRow("plain") << "Kestrel Vance"
                           << "Kestrel Vance";
    // A comma makes the field quoted.
    QTest::newRow("comma") << "Vance, Kestrel"
                           << "\"Vance, Kestrel\"";
    // A quote is doubled and the field quoted.
    QTest::newRow("quote") << "Kestrel \"Kes\" Vance"
                           << "\"Kestrel \"\"Kes\"\" Vance\"";
    QTest::newRow("line break") << "Kestrel\r\nVance"
                                << "\"Kestrel\r\nVance\"";
    // A bare LF quotes the field as a CR LF does.
    QTest::newRow("lone LF") << "Kestrel\nVance"
                             << "\"Kestrel\nVance\"";
    QTest::newRow("UTF-8 kept") << "Zoë Ångström"
                                << "Zoë Ångström";
  }
  void csvField() {
    QFETCH(QString, field);
    std::string out;
    // AppendCsvField adds one field to out.
    AppendCsvField(out, field.toStdString());
    QTEST(QString::fromStdString(out), "csv");
  }

  void csvExport() {
    LedgerDb db;
    db.open(freshPath("csv"), "x");
    Recorder r(db);
    // A pilot name with a comma, quotes and a line break, to test the quoting in both exports.
    const std::string pilot = "Vance, \"Kes\"\nKestrel";
    r.observe(snap(kDay0, 10000, QString(), pilot));
    r.observe(snap(kDay0 + 1000, 9000, QStringLiteral("FOOD:10"), pilot));
    // A minute after the purchase, 5 of 10 FOOD sold at 50 for 250; at the average cost of 100
    // that is a loss of 250.
    r.observe(snap(kDay0 + 61000, 9250, QStringLiteral("FOOD:5"), pilot, QStringLiteral("FOOD=50")));
    std::ostringstream trades, sessions;
    QVERIFY(WriteTradesCsv(trades, db, Filter{}));
    QVERIFY(WriteSessionsCsv(sessions, db, Filter{}));
    // Rows end in CR LF while the LF inside the quoted name stays bare; the buy's profit field is
    // empty and "Food Supplies" is FOOD's name.
    QCOMPARE(trades.str(), std::string(kTradeCsvHeader) +
                               "2024-10-04T00:00:01Z,\"Vance, \"\"Kes\"\"\nKestrel\",buy,FOOD,Food "
                               "Supplies,10,100.00,100,1000,,Sector Sol\r\n"
                               "2024-10-04T00:01:01Z,\"Vance, \"\"Kes\"\"\nKestrel\",sell,FOOD,Food "
                               "Supplies,5,50.00,50,250,-250,Sector Sol\r\n");
    // One session from +1 s to +61 s: 60 s, cash 10000 to 9250, net -750, 2 trades.
    QCOMPARE(sessions.str(), std::string(kSessionCsvHeader) +
                                 "2024-10-04T00:00:01Z,2024-10-04T00:01:01Z,\"Vance, \"\"Kes\"\"\nKestrel\",60,10000,"
                                 "9250,-750,,2,0,0,-250,0,-250,,0\r\n");
  }

  // All rows are parsed with TZ set to Europe/Berlin, so a bare date means that day's local
  // midnight.
  void since_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("utc");
    // Berlin is an hour ahead in February, so local midnight is 23:00 UTC the day before.
    QTest::newRow("a local date") << "2024-02-29" << true << "2024-02-28T23:00:00Z";  // TZ=Europe/Berlin
    QTest::newRow("a local summer date") << "2024-07-01" << true << "2024-06-30T22:00:00Z";
    QTest::newRow("UTC") << "2024-02-29T10:00:05Z" << true << "2024-02-29T10:00:05Z";
    // An offset with a colon: 10:00 at +05:30 is 04:30 UTC.
    QTest::newRow("an offset") << "2024-02-29T10:00+05:30" << true << "2024-02-29T04:30:00Z";
    // An offset without a colon: 22:00 at -03:00 is 01:00 UTC the next day.
    QTest::newRow("a negative offset") << "2024-02-29T22:00-0300" << true << "2024-03-01T01:00:00Z";
    // A time needs Z or an offset; hour 24 and anything after the zone are refused.
    QTest::newRow("no offset") << "2024-02-29T10:00" << false << "";
    QTest::newRow("hour 24") << "2024-02-29T24:00Z" << false << "";
    QTest::newRow("trailing text") << "2024-02-29T10:00Zx" << false << "";
  }
  void since() {
    QFETCH(QString, text);
#ifdef _WIN32
    if (QByteArray(QTest::currentDataTag()).contains("local")) QSKIP("Windows' C library takes the time zone from the system's settings and reads no zone names from TZ");
#endif
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    int64_t ms = 0;
    const bool valid = ParseSince(text.toStdString(), ms);
    // TZ is put back before the checks, since a failed QTEST returns from the function and would
    // skip it.
    if (zone.isNull())
      qunsetenv("TZ");
    else
      qputenv("TZ", zone);
    tzset();
    QTEST(valid, "valid");
    // Output is formatted in UTC, so the check no longer needs the Berlin zone.
    if (valid) QTEST(QString::fromStdString(IsoTime(ms)), "utc");
  }

  void isoDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("days");
    // Days are counted from 1970-01-01, day 0.
    QTest::newRow("epoch") << "1970-01-01" << true << 0LL;
    QTest::newRow("leap day") << "2024-02-29" << true << 19782LL;
    // February 29 of a year that is not a leap year is refused, as are month 13, text and a date
    // with a time.
    QTest::newRow("no leap day") << "2023-02-29" << false << 0LL;
    QTest::newRow("month 13") << "2024-13-01" << false << 0LL;
    QTest::newRow("not a date") << "yesterday!" << false << 0LL;
    QTest::newRow("with a time") << "2024-02-29T10:00" << false << 0LL;
  }
  void isoDates() {
    QFETCH(QString, text);
    int64_t days = 0;
    QTEST(ParseIsoDate(text.toStdString(), days), "valid");
    // The days are compared only when the date parses.
    if (ParseIsoDate(text.toStdString(), days)) QTEST(static_cast<qint64>(days), "days");
    // 3723000 ms is 1 h 2 min 3 s past the start of day 19782.
    QCOMPARE(IsoTime(19782LL * 86400000 + 3723000), std::string("2024-02-29T01:02:03Z"));
  }
};

// QTEST_APPLESS_MAIN runs the tests with no application object.
QTEST_APPLESS_MAIN(TestLedger)
#include "test_ledger.moc"
