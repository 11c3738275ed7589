// The "Markets" window on a small ledger of known markets: each tab's rows, the age of every
// figure, a place past the cut-off left out of the advice (and back in with no cut-off); and in the
// tray program, the window from Tools > Price Book and from the ledger window's button, the
// settings page's cut-off, and the second screen's rows through the host.

#include "FakePlatform.h"
#include "SaveData.h"
#include "TestData.h"
#include "ledger/LedgerDb.h"
#include "ledger/LedgerFeature.h"
#include "ledger/LedgerWindow.h"
#include "prices/MarketsHookup.h"
#include "prices/MarketsWindow.h"
#include "prices/PriceBook.h"
#include "prices/PriceBookPage.h"
#include "prices/PriceStore.h"
#include "shell/uMain.h"

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QtTest>

using namespace orbitra;
using orbitra::test::FakePlatform;

namespace {

constexpr int64_t kMinute = 60 * 1000;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
constexpr int64_t kNow = 1797446400000;  // 2026-12-16 20:00 UTC

prices::Sighting sighting(const std::string& place, int64_t atMs, std::vector<prices::Price> lines, int32_t x) {
  prices::Sighting s;
  s.atMs = atMs;
  s.pilot = "Mara Quillon";
  s.place = place;
  s.position = {x, 0, 0, 1, 2, 3};
  for (size_t i = 0; i < lines.size(); ++i) s.lines[i] = lines[i];
  return s;
}

// The rows of a model as text, cells joined by " | ".
QStringList rowsOf(const QStandardItemModel* m) {
  QStringList rows;
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < m->columnCount(); ++c) cells << m->item(r, c)->text();
    rows << cells.join(QStringLiteral(" | "));
  }
  return rows;
}

// Three markets: Sol Hub ten minutes ago (where the pilot is), Vesta Station three hours ago, and
// Old Port forty days ago, past the default cut-off; Old Port pays the most for everything.
struct Ledger {
  QTemporaryDir dir;
  ledger::LedgerDb db;
  std::vector<prices::Place> places;
  prices::Situation situation;
  prices::Options options;

  Ledger() {
    db.open(dir.filePath(QStringLiteral("Ledger.sqlite")).toStdString(), "stamp");
    QVERIFY(db.isOpen());
    prices::PriceRecorder recorder(db);
    recorder.observe(sighting("Old Port", kNow - 40 * kDay, {{"FOOD", 400, 30}, {"GOLD", 900, 40}}, 900000));
    recorder.observe(
        sighting("Vesta Station", kNow - 3 * kHour, {{"FOOD", 100, -10}, {"GOLD", 500, 5}, {"DIAM", 0, 0}}, 500000));
    recorder.observe(
        sighting("Sol Hub", kNow - 10 * kMinute, {{"FOOD", 150, 0}, {"GOLD", 420, -5}, {"DIAM", 80, 2}}, 100000));
    QVERIFY(recorder.flush());
    QVERIFY(prices::ReadPlaces(db, places));
    QCOMPARE(places.size(), size_t(3));
    for (const prices::Place& p : places)
      if (p.name == "Sol Hub") situation.placeId = p.id;
    situation.pilot = "Mara Quillon";
    situation.cash = 10000;
    situation.cargoBays = 2;  // 50 units, but the cash buys 23 units of gold here
    situation.hold = {{"GOLD", 10}, {"FOOD", 5}};
    situation.costs = {{"GOLD", ledger::Holding{10, 4000}}};  // the food's cost is not known
    options.nowMs = kNow;
  }
  MarketsSource source() {
    return {[this] { return places; }, [this] { return situation; }, [this] { return options; }};
  }
};

struct Tray {
  QTemporaryDir dir;
  FakePlatform platform;
  std::unique_ptr<TfrmMain> form;
  Tray() {
    platform.clock = QDateTime::fromMSecsSinceEpoch(kNow, Qt::UTC);
    QDir().mkpath(dir.filePath(QStringLiteral("profile")));
    form = std::make_unique<TfrmMain>(platform, dir.filePath(QStringLiteral("data")));
    form->FormCreate();
    form->core().fOptions.LegacyProfile = dir.filePath(QStringLiteral("profile")).toStdString();
  }
  template <typename T>
  T* find(const char* name) const {
    return form->findChild<T*>(QString::fromLatin1(name));
  }
};

}  // namespace

class TestMarkets : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void sellMyHold() {
    Ledger l;
    MarketsWindow w(l.source());
    // Best first, Old Port left out; the gold's cost is known, the food's is not.
    QCOMPARE(rowsOf(w.holdModel()),
             (QStringList{
                 "Food Supplies | 5 | ? | Sol Hub | 150 cr | seen 10 min ago | ? | ?",
                 "Food Supplies | 5 | ? | Vesta Station | 100 cr | seen 3 h ago | ? | ?",
                 "Gold Ore | 10 | 400.00 cr | Vesta Station | 500 cr | seen 3 h ago | +100.00 cr | +1,000 cr",
                 "Gold Ore | 10 | 400.00 cr | Sol Hub | 420 cr | seen 10 min ago | +20.00 cr | +200 cr",
             }));
  }

  void bestBuysFromHere() {
    Ledger l;
    MarketsWindow w(l.source());
    // Only gold sells for more elsewhere; a full hold is 50 units, the cash buys 23. Diamonds are not
    // traded at Vesta, food is dearer here.
    QCOMPARE(rowsOf(w.buysModel()),
             QStringList{"Gold Ore | 420 cr | Vesta Station | 500 cr | seen 3 h ago | +80 cr | 23 | +1,840 cr"});
    QVERIFY2(w.hereLabel()->text().startsWith(QStringLiteral("At Sol Hub, prices here seen 10 min ago.")),
             qPrintable(w.hereLabel()->text()));
    QVERIFY(w.hereLabel()->text().contains(QStringLiteral("1 left out of the advice (not seen for 30 days)")));

    // With no cut-off the old port is back in the advice: a full hold of food (the cash buys 66
    // units) makes the most there.
    l.options.cutoffDays = 0;
    w.refresh();
    QCOMPARE(rowsOf(w.buysModel()),
             (QStringList{"Food Supplies | 150 cr | Old Port | 400 cr | seen 40 d ago | +250 cr | 50 | +12,500 cr",
                          "Gold Ore | 420 cr | Old Port | 900 cr | seen 40 d ago | +480 cr | 23 | +11,040 cr",
                          "Gold Ore | 420 cr | Vesta Station | 500 cr | seen 3 h ago | +80 cr | 23 | +1,840 cr"}));
  }

  void places() {
    Ledger l;
    MarketsWindow w(l.source());
    const QStringList rows = rowsOf(w.placesModel());
    QCOMPARE(rows.size(), 3);
    // Newest first; every place kept, the old one marked.
    QVERIFY2(
        rows[0].startsWith(QStringLiteral("Sol Hub | ")) && rows[0].endsWith(QStringLiteral("seen 10 min ago | yes")),
        qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith(QStringLiteral("Vesta Station | ")) &&
                 rows[1].endsWith(QStringLiteral("seen 3 h ago | yes")),
             qPrintable(rows[1]));
    QVERIFY2(rows[2].startsWith(QStringLiteral("Old Port | ")) &&
                 rows[2].endsWith(QStringLiteral("seen 40 d ago | left out, seen too long ago")),
             qPrintable(rows[2]));
    // The place the pilot is at is shown first; another's prices, each with its age.
    QCOMPARE(rowsOf(w.placePricesModel()).first(), QStringLiteral("Food Supplies | 150 cr | 0% | seen 10 min ago"));
    w.showPlace(1);
    QCOMPARE(rowsOf(w.placePricesModel()),
             (QStringList{"Food Supplies | 100 cr | -10% | seen 3 h ago", "Gold Ore | 500 cr | +5% | seen 3 h ago",
                          "Diamonds | not traded |  | seen 3 h ago"}));
  }

  void byCommodity() {
    Ledger l;
    MarketsWindow w(l.source());
    w.tabs()->setCurrentIndex(MarketsWindow::TabCommodity);
    w.showCommodity(QStringLiteral("GOLD"));
    QCOMPARE(w.commodityBox()->currentText(), QStringLiteral("Gold Ore"));
    QCOMPARE(rowsOf(w.commodityModel()),
             (QStringList{"Sol Hub | 420 cr | seen 10 min ago", "Vesta Station | 500 cr | seen 3 h ago"}));
    QCOMPARE(
        w.findChild<QLabel*>(QStringLiteral("stMarketsRange"))->text(),
        QStringLiteral("Lowest 420 cr at Sol Hub (seen 10 min ago); highest 500 cr at Vesta Station (seen 3 h ago)."));
    const auto series = w.commodityChart()->series();
    QCOMPARE(series.size(), 1);
    QBarSet* set = static_cast<QHorizontalBarSeries*>(series.first())->barSets().first();
    QCOMPARE(set->count(), 2);
    QCOMPARE(set->at(0), 420.0);
    QCOMPARE(set->at(1), 500.0);
  }

  void twoPlacesOfOneName() {
    // A second "Sol Hub" far from the first is another place: the window names each with its number,
    // as orbitra-cli does.
    Ledger l;
    prices::PriceRecorder recorder(l.db);
    recorder.observe(sighting("Sol Hub", kNow - 5 * kMinute, {{"GOLD", 700, 10}}, 9000000));
    QVERIFY(recorder.flush());
    l.places.clear();
    QVERIFY(prices::ReadPlaces(l.db, l.places));
    QCOMPARE(l.places.size(), size_t(4));
    int64_t other = 0;
    for (const prices::Place& p : l.places)
      if (p.name == "Sol Hub" && p.id != l.situation.placeId) other = p.id;
    QVERIFY(other != 0);
    MarketsWindow w(l.source());
    const QString first = rowsOf(w.buysModel()).value(0);
    QVERIFY2(first.startsWith(QStringLiteral("Gold Ore | 420 cr | Sol Hub #%1 | 700 cr").arg(other)),
             qPrintable(first));
    QVERIFY2(w.hereLabel()->text().startsWith(QStringLiteral("At Sol Hub #%1,").arg(l.situation.placeId)),
             qPrintable(w.hereLabel()->text()));
    QVERIFY(rowsOf(w.placesModel()).value(0).startsWith(QStringLiteral("Sol Hub #%1 | ").arg(other)));
  }

  void fitsALaptopScreen() {
    Ledger l;
    MarketsWindow w(l.source());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(w.minimumSizeHint().width() <= 1280 && w.minimumSizeHint().height() <= 720,
             qPrintable(QStringLiteral("%1x%2").arg(w.minimumSizeHint().width()).arg(w.minimumSizeHint().height())));
    QVERIFY(w.width() <= 1280 && w.height() <= 720);
  }

  // In the tray program: Tools > Price Book and the ledger window's button open the same window.
  void openedFromToolsAndLedger() {
    Tray t;
    auto* hookup = t.find<MarketsHookup>("marketsHookup");
    QVERIFY(hookup);
    QAction* entry = t.form->host().toolsEntry(QStringLiteral("actToolsPriceBook"));
    QVERIFY(entry);
    QVERIFY(t.form->toolsMenu()->actions().contains(entry));
    auto* ledger = t.find<LedgerFeature>("ledgerFeature");
    ledger->action()->trigger();
    QPushButton* button = ledger->window()->marketsButton();
    QVERIFY(!button->isHidden());
    QVERIFY(!hookup->window());
    button->click();
    QVERIFY(hookup->window() && hookup->window()->isVisible());
    hookup->window()->close();
    QTRY_VERIFY(!hookup->window());
    entry->trigger();
    QVERIFY(hookup->window() && hookup->window()->isVisible());
    ledger->window()->close();
    hookup->window()->close();
  }

  // The settings page shows the cut-off in effect, writes only a change, and applies it.
  void settingsPage() {
    Tray t;
    const std::vector<FeaturePage>& pages = t.form->host().settingsPages();
    const auto page = std::find_if(pages.begin(), pages.end(),
                                   [](const FeaturePage& p) { return p.caption == QStringLiteral("Price Book"); });
    QVERIFY(page != pages.end());
    QCOMPARE(page->section, std::string("PriceBook"));
    auto* book = t.find<PriceBook>("priceBook");
    QVERIFY(book);
    TBigIniFile ini(t.form->core().fOptions.ConfigFile);
    FeatureSettings section(ini, page->section);
    std::unique_ptr<QWidget> content(page->make());
    page->show(content.get(), section);
    auto* days = content->findChild<QSpinBox*>(QStringLiteral("seLeaveOutAfter"));
    QCOMPARE(days->value(), 30);
    page->write(content.get(), section);
    QCOMPARE(section.readInteger("LeaveOutAfterDays", -1), -1);  // unchanged: not written
    days->setValue(7);
    page->write(content.get(), section);
    QCOMPARE(section.readInteger("LeaveOutAfterDays", -1), 7);
    QCOMPARE(book->cutoffDays(), 7);
  }

  // The two rows reach every later poll's outcome, which the second screen shows.
  void secondScreenRows() {
    Tray t;
    std::vector<PollOutcome> seen;
    QObject::connect(&t.form->host(), &FeatureHost::polled, [&](const PollOutcome& o) { seen.push_back(o); });
    const QString save =
        QString::fromStdString(t.form->core().fOptions.LegacyProfile) + QStringLiteral("/savedata.txt");
    QVERIFY(test::writeAll(save, test::SaveData().set(19, "Sol Hub").set(172, "GOLD/420/0").bytes()));
    t.form->tmrMainTimer();
    QCOMPARE(seen.size(), size_t(1));
    QTest::qWait(50);  // the market is written and the rows published after the poll
    t.platform.clock = t.platform.clock.addSecs(1);
    QVERIFY(test::writeAll(save, test::SaveData().set(19, "Sol Hub").set(172, "GOLD/420/0").cash(5).bytes()));
    t.form->tmrMainTimer();
    QCOMPARE(seen.size(), size_t(2));
    QStringList captions;
    for (const FeatureRow& r : seen[1].featureRows) {
      QCOMPARE(r.group, std::string("Price Book"));
      QVERIFY(!r.text.empty());
      captions << QString::fromStdString(r.caption);
    }
    QCOMPARE(captions, (QStringList{"Best sale for your hold", "Best buy here"}));
  }
};

QTEST_MAIN(TestMarkets)
#include "test_markets.moc"
