#include "monitor/Alerts.h"
#include "monitor/CashTracker.h"
#include "monitor/PollFigures.h"

#include <QtTest>

using namespace orbitra;

namespace {

// A hold with `bayCount` bays; `bays` gives code and count of the first bays.
rData hold(int32_t bayCount, std::vector<std::pair<std::string, int32_t>> bays) {
  rData d{};
  d.Cargo.SlotCount = bayCount;
  for (size_t i = 0; i < bays.size(); ++i) {
    d.Cargo.Bays[i].Code = bays[i].first;
    d.Cargo.Bays[i].Count = bays[i].second;
  }
  return d;
}

QStringList texts(const std::vector<AlertStep>& steps) {
  QStringList out;
  for (const auto& s : steps) {
    if (s.kind == AlertStep::Kind::Balloon)
      out << QString::fromStdString(s.title + "|" + s.text);
    else
      out << QStringLiteral("sound:%1").arg(static_cast<int>(s.sound));
  }
  return out;
}

}  // namespace

class TestMonitor : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void cargoRowsShowPriceAndWorth() {
    rData d = hold(5, {{"MEDS", 1}, {"XXXX", 4}, {"food", 12}});
    d.Economy.Prices.Items[0] = {"FOOD", 1250, 3};
    const auto rows = CargoRows(d);
    QCOMPARE(rows.size(), size_t(10));
    QCOMPARE(rows[2].caption, std::string("03"));
    QCOMPARE(rows[2].subItems, (std::vector<std::string>{"Food Supplies", "12", "1,250", "15,000"}));
    QCOMPARE(rows[2].imageIndex, 0);
    // A code with no local price costs -1 per unit, as the game's tables have it.
    QCOMPARE(rows[1].subItems, (std::vector<std::string>{"XXXX", "4", "-1", "-4"}));
    QCOMPARE(rows[1].imageIndex, -1);
    QCOMPARE(rows[9].caption, std::string("10"));
    QCOMPARE(rows[9].subItems, (std::vector<std::string>{"Empty", "", "", ""}));
    const auto f = ComputeCargoFigures(d);
    QCOMPARE(f.occupiedBays, 3);
    QCOMPARE(f.totalUnits, 17);
    QCOMPARE(f.capacity, 125);
    QCOMPARE(f.worth, 15000 - 1 - 4);  // MEDS has no price slot either
    QCOMPARE(SlotsText(f, 5), std::string("Slots : 3 / 5"));
    QCOMPARE(WorthText(f), std::string("Approx. Worth: \n\r14,995"));
    QCOMPARE(TotalText(f), std::string("Total : 17/125"));
  }

  void worthWrapsLikeTheGame() {
    rData d = hold(10, {{"DIAM", 2147483647}, {"DIAM", 2}});
    d.Economy.Prices.Items[6] = {"DIAM", 2, 0};
    const auto f = ComputeCargoFigures(d);  // must not be undefined behaviour under the sanitizers
    QCOMPARE(f.worth, int32_t(2));          // (2 * 2147483647 wraps to -2) + 4
  }

  void economyRowsSwapRadioSlots() {
    rData d{};
    d.Economy.Prices.Items[23] = {"RADT", 456, 0};
    d.Economy.Prices.Items[24] = {"RADR", 420, 0};
    d.Economy.Prices.Items[3] = {"ELEC", 120, -5};
    const auto rows = EconomyRows(d);
    QCOMPARE(rows.size(), size_t(27));
    QCOMPARE(rows[3].caption, std::string("Electonic Components"));
    QCOMPARE(rows[3].subItems, (std::vector<std::string>{"120", "-5%"}));
    QCOMPARE(rows[23].caption, std::string("Radio Recievers"));
    QCOMPARE(rows[23].imageIndex, 23);
    QCOMPARE(rows[24].caption, std::string("Radio Transmitters"));
  }

  void cashGoalAlertOnceUntilRearmed() {
    AlertLatches a;
    QVERIFY(a.CheckCashGoal(2000000, 1000000).empty());  // already met at start-up: silent
    QVERIFY(a.CheckCashGoal(999999, 1000000).empty());   // re-armed
    QCOMPARE(texts(a.CheckCashGoal(1000000, 1000000)),
             (QStringList{"Orbitra|Cash Goal Reached!1,000,000", "sound:2"}));
    QVERIFY(a.CheckCashGoal(1500000, 1000000).empty());
    QVERIFY(a.CheckCashGoal(10, 1000000).empty());
    QCOMPARE(a.CheckCashGoal(1000001, 1000000).size(), size_t(2));
  }

  void debtNeverReachesTheGoal() {
    AlertLatches a;
    a.fCashGoalAlerted = false;
    QVERIFY(a.CheckCashGoal(-500, 1000000).empty());
    QVERIFY(!a.fCashGoalAlerted);
  }

  void cargoAlerts_data() {
    QTest::addColumn<int>("bayCount");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("occupied");
    QTest::addColumn<QStringList>("expected");
    const QString full = QStringLiteral("Orbitra|Cargo Full!"), used = QStringLiteral("Orbitra|Cargo Slots Used Up!");
    QTest::newRow("full hold, sound first") << 4 << 100 << 4 << QStringList{"sound:1", full, "sound:0", used};
    QTest::newRow("one unit short") << 4 << 99 << 4 << QStringList{"sound:0", used};
    QTest::newRow("over capacity is not equality") << 4 << 120 << 3 << QStringList{};
    QTest::newRow("no bays at all") << 0 << 0 << 0 << QStringList{"sound:1", full, "sound:0", used};
    QTest::newRow("more bays than bayCount") << 5 << 10 << 6 << QStringList{};
  }
  void cargoAlerts() {
    QFETCH(int, bayCount);
    QFETCH(int, units);
    QFETCH(int, occupied);
    QFETCH(QStringList, expected);
    AlertLatches a;
    const CargoFigures f{occupied, units, bayCount * 25, 0};
    QCOMPARE(texts(a.CheckCargo(f, bayCount)), expected);
    QVERIFY(a.CheckCargo(f, bayCount).empty());  // latched: never twice in a row
    const CargoFigures emptier{occupied - 1, units - 1, bayCount * 25, 0};
    a.CheckCargo(emptier, bayCount);              // re-arms both
    QCOMPARE(texts(a.CheckCargo(f, bayCount)), expected);
  }

  void cashHistoryGainThenLoss() {
    CashTracker t;
    QVERIFY(!t.Record(1000));  // baseline: nothing logged
    QCOMPARE(t.fTopCash, int64_t(1000));
    auto gain = t.Record(1500);
    QVERIFY(gain);
    QCOMPARE(gain->loss, false);
    QCOMPARE(gain->amount, int64_t(500));
    QCOMPARE(t.fTopCash, int64_t(1000));  // taken before 1500 entered the history
    auto loss = t.Record(1200);
    QVERIFY(loss && loss->loss);
    QCOMPARE(loss->amount, int64_t(300));
    QCOMPARE(t.fTopCash, int64_t(1500));
    QCOMPARE(t.fCashHistory[48], int64_t(1000));
    QCOMPARE(t.fCashHistory[49], int64_t(1500));
    QCOMPARE(t.fCashHistory[50], int64_t(1200));
    QVERIFY(!t.Record(1200));
  }

  void dropToZeroThenFreshBaseline() {
    CashTracker t;
    t.fCashHistory.fill(7);
    t.Record(5000);
    auto drop = t.Record(0);
    QVERIFY(drop && drop->loss && drop->amount == 5000);
    QVERIFY(!t.Record(800));  // a fresh baseline, not a gain
    QCOMPARE(t.fCashHistory[50], int64_t(800));
    QCOMPARE(t.fTopCash, int64_t(800));
  }

  void debtDoesNotBecomeTheTopValue() {
    CashTracker t;
    t.Record(100);
    t.Record(-300);
    t.Record(50);
    QCOMPARE(t.fTopCash, int64_t(100));
  }

  void defaultGoal() {
    CashTracker t;
    QCOMPARE(t.DefaultGoal(250), int64_t(1000250));
    QCOMPARE(t.DefaultGoal(999), int64_t(1000250));
  }
};

QTEST_APPLESS_MAIN(TestMonitor)
#include "test_monitor.moc"
