// The price book's core: polls in, market observations and advice out. Each poll of a table is a
// line "[+N{s|m|h|d}] PLACE|P1 P2 P3 P4 P5 P6|CODE=PRICE ...[|xCOUNT]": the clock moves by +N
// (one second when not given) before it, and xCOUNT repeats it a second apart.

#include "TestData.h"
#include "ledger/LedgerDb.h"
#include "prices/PriceAdvice.h"
#include "prices/PriceStore.h"

#include <QtTest>

#include <sqlite3.h>

using namespace orbitra;
using namespace orbitra::prices;

namespace {

constexpr int64_t kStart = 1797465600000;  // 2026-12-17 00:00 UTC

// Turns a step such as "5m" into milliseconds: the last character picks the unit and the rest is
// the count, so "5m" gives 5 × 60000 = 300000. Any unit other than s, m or h, "d" included, counts
// as days.
int64_t Step(const QString& s) {
  const int64_t n = s.chopped(1).toLongLong();
  switch (s.back().toLatin1()) {
    case 's': return n * 1000;
    case 'm': return n * 60000;
    case 'h': return n * 3600000;
    default: return n * 86400000;
  }
}

// The sightings of the polls, and the time after the last.
std::vector<Sighting> Polls(const QStringList& polls, int64_t& now) {
  // The clock restarts at kStart on every call, so each test's times are independent of earlier
  // calls.
  std::vector<Sighting> out;
  now = kStart;
  for (QString line : polls) {
    // A poll without a "+N" prefix moves the clock by one second.
    int64_t step = 1000;
    if (line.startsWith('+')) {
      // The prefix ends at the first space: "+5m Vega|..." gives the step "5m" and leaves
      // "Vega|..." to be split.
      const int space = line.indexOf(' ');
      step = Step(line.mid(1, space - 1));
      line = line.mid(space + 1);
    }
    const QStringList parts = line.split('|');
    Sighting s;
    s.pilot = "Kestrel";
    // An empty first field gives an empty place, which the recording tests expect to record
    // nothing.
    s.place = parts[0].toStdString();
    const QStringList pos = parts[1].split(' ', Qt::SkipEmptyParts);
    // At most six coordinates are read; any that are not given keep the Sighting's own default.
    for (int i = 0; i < 6 && i < pos.size(); ++i) s.position[size_t(i)] = pos[i].toInt();
    int slot = 0;
    for (const QString& p : parts[2].split(' ', Qt::SkipEmptyParts)) {
      const QStringList kv = p.split('=');
      s.lines[size_t(slot++)] = Price{kv[0].toStdString(), kv[1].toInt(), 0};
    }
    // "x60" gives a count of 60; without a fourth field the poll happens once.
    const int count = parts.size() > 3 ? parts[3].mid(1).toInt() : 1;
    // The step applies once, before the first copy; each further copy is one second later. A first
    // poll "Sol|...|x3" therefore gets the times kStart+1000, kStart+2000 and kStart+3000.
    now += step;
    for (int i = 0; i < count; ++i) {
      if (i) now += 1000;
      s.atMs = now;
      out.push_back(s);
    }
  }
  // On return, now holds the time of the last sighting.
  return out;
}

// The file sits inside the temporary directory, so it goes away with that directory at the end of
// the test.
std::string freshPath(const QTemporaryDir& dir, const char* name) {
  return dir.filePath(QString::fromLatin1(name)).toStdString();
}

// "ID:PLACE:CODE=PRICE,..." of each observation, oldest first.
QStringList Observations(ledger::LedgerDb& db) {
  // The number before the first colon is the observation's placeId, so a market seen again at an
  // earlier place shows that place's id again, as in "three places and back".
  QStringList out;
  // The callback returns true after every observation it appends.
  ForEachObservation(db, 0, [&out](const Observation& o) {
    QStringList prices;
    for (const Price& p : o.prices) prices << QStringLiteral("%1=%2").arg(QString::fromStdString(p.code)).arg(p.price);
    out << QStringLiteral("%1:%2:%3").arg(o.placeId).arg(QString::fromStdString(o.place), prices.join(','));
    return true;
  });
  return out;
}

// Returns the first column of the first row, or -1 when the statement yields no row.
int64_t Scalar(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  const int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  sqlite3_finalize(s);
  return v;
}

// Builds the player's situation from text. The place is looked up by name; when several places
// share a name, the last one in the list wins.
Situation Here(const std::vector<Place>& places, const QString& here, int64_t cash, int bays, const QString& hold,
               const QString& costs) {
  Situation s;
  s.pilot = "Kestrel";
  for (const Place& p : places)
    if (QString::fromStdString(p.name) == here) s.placeId = p.id;
  s.cash = cash;
  s.cargoBays = bays;
  // Each "CODE:UNITS" entry adds to that commodity's units, so a code given twice is summed.
  for (const QString& h : hold.split(' ', Qt::SkipEmptyParts)) s.hold[h.section(':', 0, 0).toStdString()] += h.section(':', 1).toLongLong();
  for (const QString& c : costs.split(' ', Qt::SkipEmptyParts))
    s.costs[c.section(':', 0, 0).toStdString()] = ledger::Holding{c.section(':', 1, 1).toLongLong(), c.section(':', 2).toLongLong()};
  return s;
}

}  // namespace

class TestPrices : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Each row lists polls and the "placeId:place:prices" lines that the book should hold
  // afterwards.
  void recording_data() {
    QTest::addColumn<QStringList>("polls");
    QTest::addColumn<QStringList>("observations");
    // Sixty identical polls still leave a single observation.
    QTest::newRow("one market rewritten for a minute")
        << QStringList{"Sol|1 2 3 100 200 300|FOOD=100 DIAM=2000|x60"} << QStringList{"1:Sol:FOOD=100,DIAM=2000"};
    // Each change of place starts a new observation. Sol keeps place id 1 when it is seen again.
    QTest::newRow("three places and back")
        << QStringList{"Sol|0 0 0 0 0 0|FOOD=100|x3", "+5m Vega|50 0 0 0 0 0|FOOD=150|x3",
                       "+5m Tau|90 0 0 0 0 0|FOOD=120|x3", "+5m Sol|0 0 0 0 0 0|FOOD=100|x3"}
        << QStringList{"1:Sol:FOOD=100", "2:Vega:FOOD=150", "3:Tau:FOOD=120", "1:Sol:FOOD=100"};
    // The far Hub becomes a second place with id 2. The return to the first position finds place 1
    // again rather than a third place.
    QTest::newRow("same name far apart")
        << QStringList{"Hub|0 0 0 0 0 0|FOOD=100", "+5m Hub|0 0 0 0 50000 0|FOOD=100",
                       "+5m Hub|0 0 0 0 0 0|FOOD=100"}
        << QStringList{"1:Hub:FOOD=100", "2:Hub:FOOD=100", "1:Hub:FOOD=100"};
    // A move inside one place, without a change of prices, adds no observation.
    QTest::newRow("moving about one place") << QStringList{"Hub|0 0 0 0 0 0|FOOD=100", "Hub|0 0 0 700 -900 20|FOOD=100"}
                                            << QStringList{"1:Hub:FOOD=100"};
    // Every change of price at the same place gives a new observation for place 1.
    QTest::newRow("prices change while docked")
        << QStringList{"Sol|0 0 0 0 0 0|FOOD=100 DIAM=2000|x10", "Sol|0 0 0 0 0 0|FOOD=104 DIAM=2000|x10",
                       "Sol|0 0 0 0 0 0|FOOD=104 DIAM=1990"}
        << QStringList{"1:Sol:FOOD=100,DIAM=2000", "1:Sol:FOOD=104,DIAM=2000", "1:Sol:FOOD=104,DIAM=1990"};
    // The poll with no place is not recorded, and the following Sol poll with unchanged prices
    // adds nothing either.
    QTest::newRow("empty line 19")
        << QStringList{"Sol|0 0 0 0 0 0|FOOD=100", "|0 0 0 0 0 0|FOOD=300", "Sol|0 0 0 0 0 0|FOOD=100"}
        << QStringList{"1:Sol:FOOD=100"};
    // A price of zero is stored like any other price.
    QTest::newRow("price 0 is kept as seen")
        << QStringList{"Sol|0 0 0 0 0 0|FOOD=0 DIAM=2000"} << QStringList{"1:Sol:FOOD=0,DIAM=2000"};
  }
  void recording() {
    QFETCH(QStringList, polls);
    QFETCH(QStringList, observations);
    QTemporaryDir dir;
    ledger::LedgerDb db;
    // A fresh path must be reported as Created, not Opened.
    QCOMPARE(db.open(freshPath(dir, "Ledger.sqlite"), "x").result, ledger::OpenReport::Result::Created);
    PriceRecorder r(db);
    int64_t now = 0;
    const std::vector<Sighting> sightings = Polls(polls, now);
    for (const Sighting& s : sightings) r.observe(s);
    // Pending writes are flushed before the book is read back.
    r.flush();
    QCOMPARE(Observations(db), observations);
    // The latest market was seen until the last poll that showed it.
    const Sighting* last = nullptr;
    for (const Sighting& s : sightings)
      if (!s.place.empty()) last = &s;
    QCOMPARE(Scalar(db.handle(), "SELECT last_seen_ms FROM market_observations ORDER BY id DESC LIMIT 1"), last->atMs);
  }

  // A market seen for a minute keeps its first sighting as the time of the observation.
  void lastSeenMovesAlone() {
    QTemporaryDir dir;
    ledger::LedgerDb db;
    db.open(freshPath(dir, "Ledger.sqlite"), "x");
    PriceRecorder r(db);
    int64_t now = 0;
    // Sixty-one polls run from kStart+1000 to kStart+61000, and that last time is left in now.
    // There is no flush.
    for (const Sighting& s : Polls({"Sol|0 0 0 0 0 0|FOOD=100|x61"}, now)) r.observe(s);
    // Written on the way, not only at the end.
    QVERIFY(Scalar(db.handle(), "SELECT last_seen_ms FROM places") >= now - kLastSeenEveryMs);
    // The observation keeps the time of the first of the sixty-one polls.
    QCOMPARE(Scalar(db.handle(), "SELECT at_ms FROM market_observations"), kStart + 1000);
  }

  // The sighting of a poll: line 19 as the game wrote it, the price lines only (the manufactured
  // goods are derived, never seen), codes upper case.
  void sightingOfPoll() {
    rData d;
    d.Player.PilotName = "Kestrel";
    // The byte \xe9 has to read as é, so the place name is decoded as Latin-1.
    d.Player.Pos = rPos{1, 2, 3, 4, 5, 6, "Caf\xe9 Station"};
    // The lower-case code comes out upper-cased, and the offset of -4 is kept.
    d.Economy.Prices.Items[0] = rCommodity{"food", 98, -4};
    // A zero price is still a sighted line.
    d.Economy.Prices.Items[2] = rCommodity{"DIAM", 0, 0};
    d.Economy.Prices.Items[20] = rCommodity{"BATT", 300, 0};
    d.Cargo.SlotCount = 6;
    d.Cargo.Bays[0] = rBay{"FOOD", 20};
    // "FOOD" in one bay and "food" in another are counted as one commodity: 20 + 5 = 25 units.
    d.Cargo.Bays[3] = rBay{"food", 5};
    const Sighting s = SightingOf(d, 5);
    QCOMPARE(QString::fromStdString(s.place), QStringLiteral("Café Station"));
    QCOMPARE(s.position, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(s.lines[0], (Price{"FOOD", 98, -4}));
    QVERIFY(s.lines[1].code.empty());
    QCOMPARE(s.lines[2], (Price{"DIAM", 0, 0}));
    QCOMPARE(s.hold.at("FOOD"), 25);
    QCOMPARE(s.cargoBays, 6);
    d.Player.Pos.Line19 = "  ";
    QVERIFY(SightingOf(d, 5).place.empty());
  }

  // The cash, bays, hold and costs of each row describe the player. The expected lines are what
  // SellMyHold and BestBuys should suggest.
  void advice_data() {
    QTest::addColumn<QStringList>("polls");
    QTest::addColumn<QString>("here");  // a place's name, or "last": the place of the last poll
    QTest::addColumn<qint64>("cash");
    QTest::addColumn<int>("bays");
    QTest::addColumn<QString>("hold");   // CODE:UNITS ...
    QTest::addColumn<QString>("costs");  // CODE:UNITS:COST ...
    QTest::addColumn<int>("cutoffDays");
    QTest::addColumn<QStringList>("sales");  // per commodity aboard: CODE@PLACE=PRICE profit
    QTest::addColumn<QStringList>("buys");   // CODE>PLACE +PER_UNIT xUNITS =FULL_HOLD
    const QStringList two{"Sol|0 0 0 0 0 0|FOOD=100 DIAM=2000 GOLD=900", "+1h Vega|90 0 0 0 0 0|FOOD=150 DIAM=2600 GOLD=0",
                          "+1h Tau|40 0 0 0 0 0|FOOD=130 DIAM=2500 GOLD=950"};
    // FOOD costs 1000 / 10 = 100 a unit and sells at Vega for 150, so 10 units give +500. The DIAM
    // cost covers 3 units while 5 are aboard, and GOLD has no cost, so both profits are unknown.
    // GOLD sells at Tau, because Vega pays 0 for it.
    QTest::newRow("hold of known and unknown cost")
        << two << "Vega" << qint64(100000) << 6 << "FOOD:10 DIAM:5 GOLD:2" << "FOOD:10:1000 DIAM:3:6000" << 30
        << QStringList{"DIAM@Vega=2600 ?", "FOOD@Vega=150 +500", "GOLD@Tau=950 ?"} << QStringList{};
    // With 1000 cash at Sol, FOOD at 100 allows 10 units: (150-100) × 10 = 500 towards Vega and
    // 300 towards Tau. GOLD at 900 allows one unit. DIAM at 2000 allows none. The buys come out in
    // falling order of full-hold profit.
    QTest::newRow("a hold larger than the cash allows")
        << two << "Sol" << qint64(1000) << 6 << "" << "" << 30 << QStringList{}
        << QStringList{"FOOD>Vega +50 x10 =500", "FOOD>Tau +30 x10 =300", "GOLD>Tau +50 x1 =50", "DIAM>Vega +600 x0 =0",
                       "DIAM>Tau +500 x0 =0"};
    // With cash no limit, two bays take 50 units: DIAM at Sol 2000 to Vega 2600 gives 600 × 50 =
    // 30000. In the rows with one bay, the units are 25.
    QTest::newRow("the hold's room limits")
        << two << "Sol" << qint64(10000000) << 2 << "" << "" << 30 << QStringList{}
        << QStringList{"DIAM>Vega +600 x50 =30000", "DIAM>Tau +500 x50 =25000", "GOLD>Tau +50 x50 =2500",
                       "FOOD>Vega +50 x50 =2500", "FOOD>Tau +30 x50 =1500"};
    // FOOD at 0 in Sol is not offered as a buy, and DIAM at 0 in Vega is not a sale. The one DIAM
    // therefore sells at Sol: 2000 - 1500 = +500.
    QTest::newRow("price 0 here is no buy, there no sale")
        << QStringList{"Sol|0 0 0 0 0 0|FOOD=0 DIAM=2000", "+1h Vega|90 0 0 0 0 0|FOOD=150 DIAM=0"} << "Sol"
        << qint64(1000000) << 1 << "DIAM:1" << "DIAM:1:1500" << 30 << QStringList{"DIAM@Sol=2000 +500"}
        << QStringList{};
    // "last" is the Hub at the origin, place 1, with FOOD at 100. The far Hub, place 2, buys it at
    // 150.
    QTest::newRow("same name far apart is another place")
        << QStringList{"Hub|0 0 0 0 0 0|FOOD=100", "+1h Hub|0 0 0 0 50000 0|FOOD=150", "+1h Hub|0 0 0 0 0 0|FOOD=100"}
        << "last" << qint64(100000) << 1 << "" << "" << 30 << QStringList{} << QStringList{"FOOD>Hub +50 x25 =1250"};
    // The clock is a minute past the Sol poll. Vega was seen 31 days and a minute earlier, beyond
    // the 30-day cut-off, so it is left out. Tau, 29 days and a minute old, stays in.
    QTest::newRow("a place older than the cut-off")
        << QStringList{"Vega|90 0 0 0 0 0|FOOD=150", "+2d Tau|40 0 0 0 0 0|FOOD=130", "+29d Sol|0 0 0 0 0 0|FOOD=100"}
        << "Sol" << qint64(100000) << 1 << "FOOD:1" << "" << 30 << QStringList{"FOOD@Tau=130 ?"}
        << QStringList{"FOOD>Tau +30 x25 =750"};
    // A cut-off of 0 leaves nothing out, so Vega's 150 comes back.
    QTest::newRow("no cut-off") << QStringList{"Vega|90 0 0 0 0 0|FOOD=150", "+2d Tau|40 0 0 0 0 0|FOOD=130",
                                               "+29d Sol|0 0 0 0 0 0|FOOD=100"}
                                << "Sol" << qint64(100000) << 1 << "" << "" << 0 << QStringList{}
                                << QStringList{"FOOD>Vega +50 x25 =1250", "FOOD>Tau +30 x25 =750"};
    // A name no poll used matches no place, and nothing is suggested.
    QTest::newRow("at no known place") << two << "Nowhere" << qint64(100000) << 1 << "" << "" << 30 << QStringList{}
                                       << QStringList{};
  }
  void advice() {
    QFETCH(QStringList, polls);
    QFETCH(QString, here);
    QFETCH(qint64, cash);
    QFETCH(int, bays);
    QFETCH(QString, hold);
    QFETCH(QString, costs);
    QFETCH(int, cutoffDays);
    QFETCH(QStringList, sales);
    QFETCH(QStringList, buys);
    QTemporaryDir dir;
    ledger::LedgerDb db;
    db.open(freshPath(dir, "Ledger.sqlite"), "x");
    PriceRecorder r(db);
    int64_t now = 0;
    for (const Sighting& s : Polls(polls, now)) r.observe(s);
    r.flush();
    std::vector<Place> places;
    QVERIFY(ReadPlaces(db, places));
    // "last": the place of the last poll.
    Situation s = Here(places, here, cash, bays, hold, costs);
    // The name "last" matches no place in Here, so the recorder's current place is set here.
    if (here == QStringLiteral("last")) s.placeId = r.placeId();
    Options o;
    // Advice is asked for one minute after the last poll, so every place is at least 60000 ms old.
    o.nowMs = now + 60000;
    o.cutoffDays = cutoffDays;
    // Each commodity's first suggestion is the only one compared below.
    o.placesPerCommodity = 1;
    QStringList gotSales;
    for (const HoldAdvice& h : SellMyHold(places, s, o)) {
      // Commodities aboard with no place to sell them are not listed.
      if (h.best.empty()) continue;
      const Sale& b = h.best.front();
      gotSales << QStringLiteral("%1@%2=%3 %4")
                      .arg(QString::fromStdString(h.code), QString::fromStdString(b.place))
                      .arg(b.price)
                      .arg(b.profit ? QStringLiteral("%1%2").arg(*b.profit > 0 ? "+" : "").arg(*b.profit) : "?");
      QVERIFY(b.ageMs >= 60000);  // every suggestion carries its age
    }
    QCOMPARE(gotSales, sales);
    QStringList gotBuys;
    for (const Buy& b : BestBuys(places, s, o)) {
      // A buy never points back to the place the player is at.
      QVERIFY(b.toPlaceId != s.placeId);
      gotBuys << QStringLiteral("%1>%2 +%3 x%4 =%5")
                     .arg(QString::fromStdString(b.code), QString::fromStdString(b.to))
                     .arg(b.profitPerUnit)
                     .arg(b.units)
                     .arg(b.profitFullHold);
    }
    QCOMPARE(gotBuys, buys);
  }

  void places_and_commodity() {
    QTemporaryDir dir;
    ledger::LedgerDb db;
    db.open(freshPath(dir, "Ledger.sqlite"), "x");
    PriceRecorder r(db);
    int64_t now = 0;
    // Vega is seen first, Tau 40 days later, and Sol three hours after that for 30 polls.
    for (const Sighting& s : Polls({"Vega|90 0 0 0 0 0|FOOD=150 DIAM=0", "+40d Tau|40 0 0 0 0 0|FOOD=130 DIAM=2500",
                                    "+3h Sol|0 0 0 0 0 0|FOOD=100 DIAM=2000|x30"},
                                   now))
      r.observe(s);
    r.flush();
    std::vector<Place> places;
    QVERIFY(ReadPlaces(db, places));
    Options o;
    // Two hours after Sol's last poll, Tau is about five hours old and Vega over 40 days old.
    o.nowMs = now + 2 * 3600000;
    const std::vector<PlaceRow> rows = PlaceRows(places, o);
    QCOMPARE(rows.size(), size_t(3));
    // The rows come with the most recently seen place first, which puts Vega last.
    QCOMPARE(rows[0].place->name, std::string("Sol"));
    QCOMPARE(QString::fromStdString(AgeText(rows[0].ageMs)), QStringLiteral("seen 2 h ago"));
    QCOMPARE(rows[2].place->name, std::string("Vega"));
    // Only Vega is past the default cut-off. It stays in the rows, marked as left out.
    QVERIFY(rows[2].leftOut);
    QVERIFY(!rows[1].leftOut);
    // The code is matched without regard to case: "food" finds FOOD.
    const CommodityView food = ByCommodity(places, "food", o);
    QCOMPARE(food.places.size(), size_t(2));  // Vega is past the cut-off
    QCOMPARE(food.lowest->place, std::string("Sol"));
    QCOMPARE(food.highest->place, std::string("Tau"));
    QCOMPARE(food.highest->price, 130);
    // DIAM's lowest price is Sol's 2000, because Vega's 0 is left out with the place.
    QCOMPARE(ByCommodity(places, "DIAM", o).lowest->price, 2000);
  }

  void ageText_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // Anything under a minute reads as just now.
    QTest::newRow("now") << qint64(59999) << "seen just now";
    // A negative age, with the clock set back, also reads as just now.
    QTest::newRow("clock back") << qint64(-5000) << "seen just now";
    QTest::newRow("minutes") << qint64(5 * 60000) << "seen 5 min ago";
    // 3 h 59 min rounds down to 3 h.
    QTest::newRow("hours") << qint64(3 * 3600000 + 59 * 60000) << "seen 3 h ago";
    QTest::newRow("days") << qint64(3 * 86400000LL) << "seen 3 d ago";
  }
  void ageText() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(AgeText(ms)), text);
  }

  // A write that fails waits and is written, in order, once the database takes it again.
  void writeFailureWaits() {
    QTemporaryDir dir;
    const std::string path = freshPath(dir, "Ledger.sqlite");
    ledger::LedgerDb db;
    db.open(path, "x");
    PriceRecorder r(db);
    sqlite3* other = nullptr;
    // A second connection to the same file takes a write lock with BEGIN IMMEDIATE, so the
    // recorder's writes cannot go through.
    QCOMPARE(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    int64_t now = 0;
    const std::vector<Sighting> s = Polls({"Sol|0 0 0 0 0 0|FOOD=100", "Vega|90 0 0 0 0 0|FOOD=150"}, now);
    // Both sightings are queued rather than lost.
    QCOMPARE(r.observe(s[0]), PriceRecorder::Result::Waiting);
    QCOMPARE(r.observe(s[1]), PriceRecorder::Result::Waiting);
    QCOMPARE(r.waiting(), size_t(2));
    // Committing releases the lock. The flush then writes the queued sightings, Sol as place 1
    // before Vega as place 2.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QVERIFY(r.flush());
    QCOMPARE(Observations(db), (QStringList{"1:Sol:FOOD=100", "2:Vega:FOOD=150"}));
  }

  // Schema step 5 adds the price book and keeps every row of the ledger.
  void migrationKeepsRows() {
    QTemporaryDir dir;
    const std::string path = freshPath(dir, "Ledger.sqlite");
    sqlite3* old = nullptr;
    QCOMPARE(sqlite3_open(path.c_str(), &old), SQLITE_OK);
    std::string error;
    // The raw connection is given the schema of step 4, so opening it later has to migrate.
    QVERIFY(ledger::LedgerDb::migrate(old, 4, error));
    QCOMPARE(sqlite3_exec(old,
                          "INSERT INTO sessions(id, pilot, start_ms, end_ms, cash_start, cash_end) VALUES(1, 'Kestrel',"
                          " 1000, 2000, 500, 900);"
                          "INSERT INTO events(id, at_ms, session_id, pilot, kind, cash_before, cash_after, bays_before,"
                          " bays_after, sector, position, prices) VALUES(1, 2000, 1, 'Kestrel', 'sale', 500, 900,"
                          " 'FOOD:4', '', 'Sol', '', '');"
                          "INSERT INTO trades(event_id, at_ms, pilot, kind, commodity, units, unit_price, value, place)"
                          " VALUES(1, 2000, 'Kestrel', 'sell', 'FOOD', 4, 100.0, 400, 'Sol');"
                          "INSERT INTO holdings VALUES('Kestrel', 'DIAM', 3, 6000);",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(old);
    ledger::LedgerDb db;
    // The file exists, so it is Opened, and the migration brings user_version to 5.
    QCOMPARE(db.open(path, "x").result, ledger::OpenReport::Result::Opened);
    QCOMPARE(Scalar(db.handle(), "PRAGMA user_version"), 5);
    QCOMPARE(Scalar(db.handle(), "SELECT COUNT(*) FROM sessions"), 1);
    QCOMPARE(Scalar(db.handle(), "SELECT COUNT(*) FROM events"), 1);
    QCOMPARE(Scalar(db.handle(), "SELECT COUNT(*) FROM trades"), 1);
    // A holding written under schema 4 reads back with its units and cost.
    QCOMPARE(db.holdings("Kestrel").at("DIAM"), (ledger::Holding{3, 6000}));
    PriceRecorder r(db);
    int64_t now = 0;
    // The migrated file takes a new market observation straight away.
    QCOMPARE(r.observe(Polls({"Sol|0 0 0 0 0 0|FOOD=100"}, now)[0]), PriceRecorder::Result::Recorded);
    // The writing connection is closed before the read-only one opens.
    db.close();
    // Read-only, as orbitra-cli reads it.
    ledger::LedgerDb ro;
    QVERIFY(ro.openReadOnly(path, error));
    std::vector<Place> places;
    QVERIFY(ReadPlaces(ro, places));
    QCOMPARE(places.size(), size_t(1));
  }

  // orbitra-cli's situation: the place of the latest observation, the cash and hold of the newer
  // of it and the ledger's latest change.
  void latestSituation() {
    QTemporaryDir dir;
    ledger::LedgerDb db;
    db.open(freshPath(dir, "Ledger.sqlite"), "x");
    PriceRecorder r(db);
    int64_t now = 0;
    std::vector<Sighting> s = Polls({"Sol|0 0 0 0 0 0|FOOD=100", "Vega|90 0 0 0 0 0|FOOD=150"}, now);
    // Only the second sighting carries cash, bays and a hold, so the situation has to come from
    // the latest sighting.
    s[1].cash = 5000;
    s[1].cargoBays = 4;
    s[1].hold = {{"FOOD", 20}};
    r.observe(s[0]);
    r.observe(s[1]);
    Situation got;
    QVERIFY(LatestSituation(db, "Kestrel", got));
    QCOMPARE(got.placeId, r.placeId());
    QCOMPARE(got.cash, 5000);
    QCOMPARE(got.cargoBays, 4);
    QCOMPARE(got.hold, (std::map<std::string, int64_t>{{"FOOD", 20}}));
    // An event dated far after the sightings becomes the newest change of the ledger. Its
    // bays_after "FOOD:10,,DIAM:2" has an empty item, which does not show in the hold.
    QCOMPARE(sqlite3_exec(db.handle(),
                          "INSERT INTO events(at_ms, session_id, pilot, kind, cash_before, cash_after, bays_before,"
                          " bays_after, sector, position, prices) VALUES(9999999999999, 1, 'Kestrel', 'sale', 5000,"
                          " 7000, 'FOOD:20', 'FOOD:10,,DIAM:2', 'Vega', '', '')",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    // An empty pilot name still finds the event, and the hold and cash come from it.
    QVERIFY(LatestSituation(db, "", got));
    QCOMPARE(got.cash, 7000);
    QCOMPARE(got.hold, (std::map<std::string, int64_t>{{"DIAM", 2}, {"FOOD", 10}}));
    // A pilot with nothing recorded gives false.
    QVERIFY(!LatestSituation(db, "Nobody", got));
  }
};

// The tests need no GUI, only an application object and an event loop.
QTEST_GUILESS_MAIN(TestPrices)
#include "test_prices.moc"
