// The price book in the tray program: a market seen in a poll is written after the poll, never
// inside it; the feature reads its cut-off from its own section; a ledger that cannot be written
// records nothing (the ledger says so, once, for the file they share).

#include "FakePlatform.h"
#include "SaveData.h"
#include "TestData.h"
#include "prices/PriceBook.h"
#include "shell/uMain.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace orbitra;
using orbitra::test::FakePlatform;
using orbitra::test::SaveData;

namespace {

struct Fixture {
  QTemporaryDir dir;
  FakePlatform platform;
  std::unique_ptr<TfrmMain> form;

  QString data() const { return dir.filePath(QStringLiteral("data")); }
  QString ledgerFile() const { return data() + QStringLiteral("/Database/Ledger.sqlite"); }
  QString profile() const { return dir.filePath(QStringLiteral("profile")); }

  explicit Fixture(const std::function<void(Fixture&)>& prepare = {}) {
    platform.clock = QDateTime(QDate(2026, 12, 16), QTime(20, 0), Qt::UTC);
    QDir().mkpath(profile());
    if (prepare) prepare(*this);
    form = std::make_unique<TfrmMain>(platform, data());
    form->FormCreate();
    form->core().fOptions.LegacyProfile = profile().toStdString();
  }
  PriceBook* book() const { return form->findChild<PriceBook*>(QStringLiteral("priceBook")); }
  void poll(const SaveData& save, int secs = 1) {
    platform.clock = platform.clock.addSecs(secs);
    QVERIFY(test::writeAll(profile() + QStringLiteral("/savedata.txt"), save.bytes()));
    form->tmrMainTimer();
  }
  int64_t observations() {
    ledger::LedgerDb db;
    std::string error;
    if (!db.openReadOnly(ledgerFile().toStdString(), error)) return -1;
    return prices::CountObservations(db);
  }
};

SaveData at(const QByteArray& place, const QByteArray& food, const QByteArray& first = "100") {
  return SaveData().set(13, first).set(19, place).set(172, "FOOD/" + food + "/0").set(173, "DIAM/2000/0");
}

}  // namespace

class TestPricesGui : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void recordedAfterThePoll() {
    Fixture f;
    QVERIFY(f.book());
    f.poll(at("Sol Station", "100"));
    QCOMPARE(f.observations(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(f.observations(), 1);
    for (int i = 0; i < 20; ++i) f.poll(at("Sol Station", "100"));
    QCoreApplication::processEvents();
    QCOMPARE(f.observations(), 1);
    f.poll(at("Vega Outpost", "150"), 600);
    QCoreApplication::processEvents();
    QCOMPARE(f.observations(), 2);
    f.poll(at("Sol Station", "100"), 600);
    QCoreApplication::processEvents();
    QCOMPARE(f.observations(), 3);

    // The advice from the feature's figures: FOOD from Sol to Vega.
    const prices::Situation s = f.book()->situation();
    const std::vector<prices::Place> places = f.book()->places();
    QCOMPARE(places.size(), size_t(2));
    QCOMPARE(s.placeId, places[0].id);
    const std::vector<prices::Buy> buys = prices::BestBuys(places, s, f.book()->options());
    QVERIFY(!buys.empty());
    QCOMPARE(buys[0].code, std::string("FOOD"));
    QCOMPARE(buys[0].to, std::string("Vega Outpost"));
    QCOMPARE(buys[0].thereAgeMs, 600'000);

    // An empty line 19: the pilot is at no place, and nothing is recorded.
    f.poll(at("", "300"));
    QCoreApplication::processEvents();
    QCOMPARE(f.observations(), 3);
    QCOMPARE(f.book()->situation().placeId, 0);
  }

  void cutoffFromItsSection() {
    Fixture f([](Fixture& f) {
      QVERIFY(test::writeAll(f.data() + QStringLiteral("/Orbitra.cfg"), "[PriceBook]\r\nLeaveOutAfterDays=7\r\n"));
    });
    QCOMPARE(f.book()->cutoffDays(), 7);
    QCOMPARE(f.book()->options().cutoffDays, 7);
    Fixture plain;
    QCOMPARE(plain.book()->cutoffDays(), prices::kDefaultCutoffDays);
  }

  void readOnlyLedgerRecordsNothing() {
    if (geteuid() == 0) QSKIP("root writes a read-only file");
    Fixture f([](Fixture& f) {
      QDir().mkpath(f.data() + QStringLiteral("/Database"));
      ledger::LedgerDb db;
      db.open(f.ledgerFile().toStdString(), "x");
      db.close();
      chmod(f.ledgerFile().toLocal8Bit().constData(), 0444);
    });
    // The ledger tells the player, once, for the file they share.
    QCOMPARE(f.platform.balloons.size(), 1);
    QCOMPARE(f.platform.balloons[0].title, QStringLiteral("Trading Ledger"));
    f.poll(at("Sol Station", "100"));
    QCoreApplication::processEvents();
    QCOMPARE(f.observations(), 0);
    chmod(f.ledgerFile().toLocal8Bit().constData(), 0644);
  }
};

QTEST_MAIN(TestPricesGui)
#include "test_prices_gui.moc"
