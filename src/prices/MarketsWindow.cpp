/*
 * Builds a four-tab window over the advice functions and fills each tab's table model from them.
 * The constructor lays out every widget and its model, then calls refresh. refresh pulls the
 * places, the pilot's situation and the options through the source's callbacks, works out which
 * names several places share, writes the heading line and refills the tabs in turn. The place
 * shown in the Places tab and the commodity picked in the By commodity tab survive a refresh
 * through fShownPlace and the combo box's current data. Every place name goes through placeName,
 * so fSharedNames must be current before any tab is filled.
 */
#include "prices/MarketsWindow.h"

#include "gamedata/uGameData.h"
#include "ledger/LedgerModels.h"
#include "ledger/LedgerWindow.h"
#include "resources/ImageLists.h"
#include "widgets/OrbitraStyle.h"
#include "widgets/PageParts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <set>

namespace orbitra {

namespace {

// Best buys from here lists this many, best first: past them, a thousand places seen would give
// tens of thousands of rows nobody reads.
constexpr size_t kBuysShown = 100;
// The chart names this many places at most: the cheapest half and the dearest half of them.
constexpr size_t kChartPlaces = 20;

// A word-wrapping label whose minimum width is zero, so a long line of text wraps inside the
// layout instead of forcing the window wider; its minimum height is still QLabel's.
class WrappingLabel : public QLabel {
 public:
  explicit WrappingLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
};

// A table for reading only: one row can be selected at a time and no cell can be edited.
QTableView* makeView(QStandardItemModel* model, const char* name, QWidget* parent) {
  QTableView* view = makeLedgerTableView(model, name, parent, 110);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return view;
}

QStandardItemModel* makeModel(const QStringList& headings, QObject* parent) {
  auto* model = new QStandardItemModel(0, static_cast<int>(headings.size()), parent);
  model->setHorizontalHeaderLabels(headings);
  return model;
}

// A read-only cell; right is set for figures so their columns line up on the right.
QStandardItem* cell(const QString& text, bool right = false) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// Shows the commodity's name and icon but keeps its code under Qt::UserRole, because the shown
// name alone does not give the code back.
QStandardItem* commodityCell(const std::string& code) {
  QStandardItem* item = cell(QString::fromStdString(CommodityName(code)));
  item->setIcon(ilCommodity22().icon(CommodityImageIndex(code)));
  item->setData(QString::fromStdString(code), Qt::UserRole);
  return item;
}

QString text(const std::string& s) { return QString::fromStdString(s); }
QString age(int64_t ms) { return QString::fromStdString(prices::AgeText(ms)); }
QString price(int64_t credits) { return ledgerMoney(credits); }
// A per-unit figure to two decimals in the English locale. The plus sign goes only on a positive
// value when signedGain is set, so 12.5 reads "+12.50 cr" as a profit and "12.50 cr" as a cost,
// and zero never gets a sign.
QString perUnit(double credits, bool signedGain) {
  const QString figure = QLocale(QLocale::English).toString(credits, 'f', 2);
  return (signedGain && credits > 0 ? QStringLiteral("+") : QString()) + figure + QStringLiteral(" cr");
}

}  // namespace

// Every model and view is made before the signals are connected, and refresh runs last, since
// refresh and the slots write into those models.
MarketsWindow::MarketsWindow(MarketsSource source, QWidget* parent) : QWidget(parent), fSource(std::move(source)) {
  setObjectName(QStringLiteral("frmMarkets"));
  setWindowTitle(QStringLiteral("Markets"));
  setWindowIcon(ilMain22().icon(36));
  applyOrbitraPalette(this);
  resize(960, 620);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(new HeadingBar(QStringLiteral("Markets"), this));
  fHere = new WrappingLabel(this);
  fHere->setObjectName(QStringLiteral("stMarketsHere"));
  QFont bold = fHere->font();
  bold.setBold(true);
  fHere->setFont(bold);
  layout->addWidget(fHere);

  fTabs = new QTabWidget(this);
  fTabs->setObjectName(QStringLiteral("pcMarkets"));

  fHold = makeModel(
      {QStringLiteral("Commodity"), QStringLiteral("Units"), QStringLiteral("Average Cost"), QStringLiteral("Sell At"),
       QStringLiteral("Price"), QStringLiteral("Seen"), QStringLiteral("Profit per Unit"), QStringLiteral("Profit")},
      this);
  QTableView* holdView = makeView(fHold, "lvMarketsHold", fTabs);
  holdView->setColumnWidth(0, 170);
  holdView->setColumnWidth(1, 60);
  holdView->setColumnWidth(3, 170);
  fTabs->addTab(holdView, QStringLiteral("Sell my hold"));

  fBuys = makeModel({QStringLiteral("Commodity"), QStringLiteral("Buy Here"), QStringLiteral("Sell At"),
                     QStringLiteral("Sell Price"), QStringLiteral("Seen There"), QStringLiteral("Profit per Unit"),
                     QStringLiteral("Units"), QStringLiteral("Profit per Full Hold")},
                    this);
  QTableView* buysView = makeView(fBuys, "lvMarketsBuys", fTabs);
  buysView->setColumnWidth(0, 170);
  buysView->setColumnWidth(2, 170);
  buysView->setColumnWidth(1, 90);
  buysView->setColumnWidth(3, 90);
  buysView->setColumnWidth(6, 60);
  fTabs->addTab(buysView, QStringLiteral("Best buys from here"));

  // Places: every place seen on the left, the chosen one's prices on the right.
  auto* split = new QSplitter(Qt::Horizontal, fTabs);
  split->setObjectName(QStringLiteral("spMarketsPlaces"));
  fPlaces = makeModel(
      {QStringLiteral("Place"), QStringLiteral("Last Seen"), QStringLiteral("Age"), QStringLiteral("In the Advice")},
      this);
  fPlacesView = makeView(fPlaces, "lvMarketsPlaces", split);
  fPlacesView->setColumnWidth(0, 150);
  fPlacesView->setColumnWidth(1, 150);
  fPlacesView->setColumnWidth(2, 100);
  auto* placePane = new QWidget(split);
  auto* placeLayout = new QVBoxLayout(placePane);
  placeLayout->setContentsMargins(0, 0, 0, 0);
  fPlaceDetails = new WrappingLabel(placePane);
  fPlaceDetails->setObjectName(QStringLiteral("stMarketsPlace"));
  placeLayout->addWidget(fPlaceDetails);
  fPlacePrices = makeModel(
      {QStringLiteral("Commodity"), QStringLiteral("Price"), QStringLiteral("Offset"), QStringLiteral("Seen")}, this);
  QTableView* pricesView = makeView(fPlacePrices, "lvMarketsPlacePrices", placePane);
  pricesView->setColumnWidth(0, 160);
  pricesView->setColumnWidth(1, 80);
  pricesView->setColumnWidth(2, 60);
  placeLayout->addWidget(pricesView, 1);
  split->addWidget(fPlacesView);
  split->addWidget(placePane);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  split->setSizes({520, 430});
  fTabs->addTab(split, QStringLiteral("Places"));
  // A cleared or changed selection reaches showPlace; an invalid index passes -1, which shows the
  // empty text and forgets the shown place.
  connect(fPlacesView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { showPlace(current.isValid() ? current.row() : -1); });

  // By commodity: the commodity, its lowest and highest price and where, the chart and the list.
  auto* commodityPage = new QWidget(fTabs);
  auto* commodityLayout = new QVBoxLayout(commodityPage);
  commodityLayout->setContentsMargins(0, 0, 0, 0);
  auto* pick = new QHBoxLayout;
  pick->addWidget(new QLabel(QStringLiteral("Commodity:"), commodityPage));
  fCommodityBox = new QComboBox(commodityPage);
  fCommodityBox->setObjectName(QStringLiteral("cbMarketsCommodity"));
  fCommodityBox->setMinimumWidth(200);
  fCommodityBox->setIconSize(QSize(18, 18));
  pick->addWidget(fCommodityBox);
  fCommodityRange = new WrappingLabel(commodityPage);
  fCommodityRange->setObjectName(QStringLiteral("stMarketsRange"));
  pick->addWidget(fCommodityRange, 1);
  commodityLayout->addLayout(pick);
  auto* chartRow = new QHBoxLayout;
  fChart = new QChart;
  fChart->setTitleBrush(Qt::white);
  StyleChart(fChart);
  auto* chartView = new QChartView(fChart, commodityPage);
  chartView->setObjectName(QStringLiteral("chrtMarketsCommodity"));
  StyleChartView(chartView);
  chartRow->addWidget(chartView, 3);
  fCommodity = makeModel({QStringLiteral("Place"), QStringLiteral("Price"), QStringLiteral("Seen")}, this);
  QTableView* commodityView = makeView(fCommodity, "lvMarketsCommodity", commodityPage);
  commodityView->setColumnWidth(0, 160);
  commodityView->setColumnWidth(1, 90);
  chartRow->addWidget(commodityView, 2);
  commodityLayout->addLayout(chartRow, 1);
  fTabs->addTab(commodityPage, QStringLiteral("By commodity"));
  // Any change of the picked commodity refills the By commodity tab; fillCommodity blocks this
  // signal while it rebuilds the box, so the rebuild does not call it again.
  connect(fCommodityBox, &QComboBox::currentIndexChanged, this, [this] { fillCommodity(); });

  layout->addWidget(fTabs, 1);
  refresh();
}

void MarketsWindow::refresh() {
  // A callback left unset gives an empty list or a default-made value, so a source that gives only
  // some of the three still fills the window.
  fPlacesSeen = fSource.places ? fSource.places() : std::vector<prices::Place>{};
  fSituation = fSource.situation ? fSource.situation() : prices::Situation{};
  fOptions = fSource.options ? fSource.options() : prices::Options{};

  // A name is put in fSharedNames the second time it is met: places Vega, Vega and Rho leave just
  // Vega there. The set is rebuilt from scratch each refresh.
  std::set<std::string> names;
  fSharedNames.clear();
  for (const prices::Place& p : fPlacesSeen)
    if (!names.insert(p.name).second) fSharedNames.insert(p.name);

  const auto here = std::find_if(fPlacesSeen.begin(), fPlacesSeen.end(),
                                 [this](const prices::Place& p) { return p.id == fSituation.placeId; });
  // The rows point into fPlacesSeen, so that vector must not change again until PlaceRows is run
  // anew.
  fPlaceRows = prices::PlaceRows(fPlacesSeen, fOptions);
  const auto leftOut = std::count_if(fPlaceRows.begin(), fPlaceRows.end(), [](const auto& r) { return r.leftOut; });
  // A placeId of 0 means no place is known, and a place id missing from the places read also
  // counts as not at a market.
  QString where = here == fPlacesSeen.end() || fSituation.placeId == 0
                      ? QStringLiteral("Not at a market seen yet.")
                      : QStringLiteral("At %1, prices here %2.")
                            .arg(placeName(here->id, here->name), age(fOptions.nowMs - here->lastSeenMs));
  where += fPlacesSeen.size() == 1 ? QStringLiteral(" 1 place seen")
                                   : QStringLiteral(" %1 places seen").arg(fPlacesSeen.size());
  // The left-out count is named only when a cut-off applies; with cutoffDays at 0 or below,
  // InAdvice keeps every place.
  if (leftOut > 0 && fOptions.cutoffDays > 0)
    where += QStringLiteral(", %1 left out of the advice (not seen for %2 days)").arg(leftOut).arg(fOptions.cutoffDays);
  fHere->setText(where + QStringLiteral(". Prices seen are not prices now: every figure shows its age."));

  // All four tabs are refilled from the same three values read above, so no tab shows a different
  // read than another.
  fillHold();
  fillBuys();
  fillPlaces();
  fillCommodity();
}

// Two places named Vega with ids 4 and 9 read "Vega #4" and "Vega #9"; a name only one place has
// is shown bare.
QString MarketsWindow::placeName(int64_t id, const std::string& name) const {
  return fSharedNames.count(name) ? text(name) + QStringLiteral(" #%1").arg(id) : text(name);
}

// Every row of a commodity repeats its name, units and average cost, with one row per place in its
// best list. A commodity that no place in the advice buys gets a single row saying so. An unknown
// cost shows "?" as the cost and as both profits.
void MarketsWindow::fillHold() {
  fHold->setRowCount(0);
  for (const prices::HoldAdvice& h : prices::SellMyHold(fPlacesSeen, fSituation, fOptions)) {
    const QString cost = h.averageCost ? perUnit(*h.averageCost, false) : QStringLiteral("?");
    if (h.best.empty()) {
      fHold->appendRow({commodityCell(h.code), cell(QString::number(h.units), true), cell(cost, true),
                        cell(QStringLiteral("no market seen buys it")), cell(QString()), cell(QString()),
                        cell(QString()), cell(QString())});
      continue;
    }
    for (const prices::Sale& s : h.best) {
      fHold->appendRow({commodityCell(h.code), cell(QString::number(h.units), true), cell(cost, true),
                        cell(placeName(s.placeId, s.place)), cell(price(s.price), true), cell(age(s.ageMs)),
                        cell(s.profitPerUnit ? perUnit(*s.profitPerUnit, true) : QStringLiteral("?"), true),
                        cell(s.profit ? ledgerMoney(*s.profit, true) : QStringLiteral("?"), true)});
    }
  }
}

// The cap goes on a copy of the options, so the other tabs keep the options read by refresh.
void MarketsWindow::fillBuys() {
  fBuys->setRowCount(0);
  prices::Options options = fOptions;
  options.limit = kBuysShown;
  for (const prices::Buy& b : prices::BestBuys(fPlacesSeen, fSituation, options)) {
    fBuys->appendRow({commodityCell(b.code), cell(price(b.buyPrice), true), cell(placeName(b.toPlaceId, b.to)),
                      cell(price(b.sellPrice), true), cell(age(b.thereAgeMs)),
                      cell(ledgerMoney(b.profitPerUnit, true), true), cell(QString::number(b.units), true),
                      cell(ledgerMoney(b.profitFullHold, true), true)});
  }
}

void MarketsWindow::fillPlaces() {
  // The shown place is saved before the rows are cleared, because clearing can move the view's
  // current row, and showPlace then resets fShownPlace to 0.
  const int64_t shown = fShownPlace;
  fPlaces->setRowCount(0);
  int select = -1;
  for (const prices::PlaceRow& r : fPlaceRows) {
    QList<QStandardItem*> row{cell(placeName(r.place->id, r.place->name)), cell(ledgerTime(r.place->lastSeenMs)),
                              cell(age(r.ageMs)),
                              cell(r.leftOut ? QStringLiteral("left out, seen too long ago") : QStringLiteral("yes"))};
    if (r.leftOut)
      for (QStandardItem* item : row) item->setForeground(kDisabledTextColour);
    // The row to select is the place shown before the refresh or, when none was shown, the place
    // the pilot is at; failing both, it is the first row, the newest place.
    if (r.place->id == (shown ? shown : fSituation.placeId)) select = fPlaces->rowCount();
    fPlaces->appendRow(row);
  }
  if (select < 0 && !fPlaceRows.empty()) select = 0;
  fPlacesView->setCurrentIndex(select < 0 ? QModelIndex() : fPlaces->index(select, 0));
  // showPlace is also called directly: when the current row index does not change, the view emits
  // no signal, yet that row may now hold another place or new prices.
  showPlace(select);
}

// A row outside fPlaceRows, -1 included, clears the prices and the shown place. Every price line
// shares the place's age, since they all come from its latest sighting.
void MarketsWindow::showPlace(int row) {
  fPlacePrices->setRowCount(0);
  if (row < 0 || static_cast<size_t>(row) >= fPlaceRows.size()) {
    fShownPlace = 0;
    fPlaceDetails->setText(QStringLiteral("No market seen yet."));
    return;
  }
  const prices::PlaceRow& r = fPlaceRows[static_cast<size_t>(row)];
  const prices::Place& p = *r.place;
  fShownPlace = p.id;
  QStringList position;
  // The six position integers are shown as written, joined by spaces.
  for (const int32_t v : p.position) position << QString::number(v);
  fPlaceDetails->setText(QStringLiteral("%1: seen %2 (%3), first seen %4; these prices since %5. Position record: %6.")
                             .arg(placeName(p.id, p.name), ledgerTime(p.lastSeenMs), age(r.ageMs),
                                  ledgerTime(p.firstSeenMs), ledgerTime(p.pricesSeenMs),
                                  position.join(QLatin1Char(' '))));
  for (const prices::Price& c : p.prices) {
    fPlacePrices->appendRow(
        {commodityCell(c.code), cell(c.price > 0 ? price(c.price) : QStringLiteral("not traded"), true),
         cell(c.price > 0 ? QStringLiteral("%1%2%").arg(c.offset > 0 ? "+" : "").arg(c.offset) : QString(), true),
         cell(age(r.ageMs))});
  }
}

// A code the box does not list leaves the pick as it is; a new pick fires currentIndexChanged,
// which refills the tab.
void MarketsWindow::showCommodity(const QString& code) {
  const int at = fCommodityBox->findData(code);
  if (at >= 0) fCommodityBox->setCurrentIndex(at);
}

void MarketsWindow::fillCommodity() {
  // The commodities some place trades, by name; the one shown stays, else the first aboard.
  const QString current = fCommodityBox->currentData().toString();
  // Codes come from every place seen, those left out of the advice included, so the box can list a
  // commodity for which ByCommodity finds no place; the set keeps each code once.
  std::set<std::string> codes;
  for (const prices::Place& p : fPlacesSeen)
    for (const prices::Price& c : p.prices)
      if (c.price > 0) codes.insert(c.code);
  std::vector<std::string> byName(codes.begin(), codes.end());
  std::sort(byName.begin(), byName.end(),
            [](const std::string& a, const std::string& b) { return CommodityName(a) < CommodityName(b); });
  {
    // Blocked so that clearing and refilling the box do not fire currentIndexChanged and re-enter
    // this method.
    const QSignalBlocker block(fCommodityBox);
    fCommodityBox->clear();
    for (const std::string& c : byName)
      fCommodityBox->addItem(ilCommodity22().icon(CommodityImageIndex(c)), text(CommodityName(c)), text(c));
    // The pick is kept by code, not by index, since the list may grow or reorder. The hold is
    // walked in its map's code order to find the first commodity aboard that the box lists.
    int at = current.isEmpty() ? -1 : fCommodityBox->findData(current);
    for (auto it = fSituation.hold.begin(); at < 0 && it != fSituation.hold.end(); ++it)
      at = fCommodityBox->findData(text(it->first));
    // An empty box leaves no current item, so the code read below is empty.
    fCommodityBox->setCurrentIndex(at < 0 ? 0 : at);
  }

  fCommodity->setRowCount(0);
  fChart->removeAllSeries();
  // removeAllSeries deletes the series, but axes removed from a chart are handed back to the
  // caller, so each one is deleted here.
  for (QAbstractAxis* a : fChart->axes()) fChart->removeAxis(a), delete a;
  const QString code = fCommodityBox->currentData().toString();
  if (code.isEmpty()) {
    fChart->setTitle(QString());
    fCommodityRange->setText(QStringLiteral("No prices seen yet."));
    return;
  }
  // ByCommodity upper-cases the code itself and keeps only places within the cut-off.
  const prices::CommodityView view = prices::ByCommodity(fPlacesSeen, code.toStdString(), fOptions);
  // A missing low or high point reads as a dash.
  const auto where = [this](const std::optional<prices::Point>& p) {
    return p ? QStringLiteral("%1 at %2 (%3)").arg(price(p->price), placeName(p->placeId, p->place), age(p->ageMs))
             : QStringLiteral("\u2013");
  };
  fCommodityRange->setText(view.places.empty()
                               ? QStringLiteral("No place in the advice trades it.")
                               : QStringLiteral("Lowest %1; highest %2.").arg(where(view.lowest), where(view.highest)));
  for (const prices::Point& p : view.places)
    fCommodity->appendRow({cell(placeName(p.placeId, p.place)), cell(price(p.price), true), cell(age(p.ageMs))});

  // The chart: dearest at the top; past kChartPlaces places, the cheapest and the dearest halves.
  std::vector<prices::Point> points = view.places;
  // With 26 places, sorting by price and erasing from the 10th to the 10th from the end keeps the
  // 10 cheapest and the 10 dearest, and the title says "of 26". At 20 places or fewer, all are
  // kept.
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.price < b.price; });
  const size_t all = points.size();
  if (all > kChartPlaces)
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(kChartPlaces / 2),
                 points.end() - static_cast<std::ptrdiff_t>(kChartPlaces / 2));
  fChart->setTitle(all > kChartPlaces ? QStringLiteral("%1 by Place, the %2 Cheapest and %2 Dearest of %3")
                                            .arg(text(CommodityName(view.code)))
                                            .arg(kChartPlaces / 2)
                                            .arg(all)
                                      : QStringLiteral("%1 by Place").arg(text(CommodityName(view.code))));
  auto* set = new QBarSet(QStringLiteral("Price"));
  set->setColor(QColor(240, 190, 60));
  QStringList names;
  // high starts at 0, so with no bar above 0 the price axis falls back to a range of 0 to 1 below.
  double high = 0;
  for (const prices::Point& p : points) {
    // The axis takes a name once: a second place of the same name gets an invisible mark.
    QString name = placeName(p.placeId, p.place);
    while (names.contains(name)) name += QChar(0x200B);
    names << name;
    set->append(p.price);
    high = std::max(high, static_cast<double>(p.price));
  }
  auto* series = new QHorizontalBarSeries;
  series->append(set);
  fChart->addSeries(series);
  auto* nameAxis = new QBarCategoryAxis;
  nameAxis->append(names);
  auto* priceAxis = new QValueAxis;
  // The axis runs 5% past the dearest price, e.g. 400 to 420, before applyNiceNumbers rounds its
  // ends.
  priceAxis->setRange(0, high > 0 ? high * 1.05 : 1);
  priceAxis->applyNiceNumbers();
  priceAxis->setLabelFormat(QStringLiteral("%.0f"));
  styleAxis(nameAxis);
  styleAxis(priceAxis);
  // The axes go onto the chart before the series is attached to them.
  fChart->addAxis(nameAxis, Qt::AlignLeft);
  fChart->addAxis(priceAxis, Qt::AlignBottom);
  series->attachAxis(nameAxis);
  series->attachAxis(priceAxis);
  fChart->legend()->hide();
}

}  // namespace orbitra
