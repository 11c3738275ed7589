/*
 * Builds and drives the trading ledger window: a pilot filter, export and markets buttons, a
 * three-part summary strip, and tabs for the paged sessions and trades lists, two charts, the hold
 * and a session's trade runs. The constructor lays everything out and ends with refresh().
 * refresh() refills the pilot list, applies one Filter to both models, then redraws the summary,
 * the charts and the runs of the latest session. Changing the pilot calls refresh() again, and
 * picking a sessions row shows that session's runs. setHold(), setDropped() and setMarketsAction()
 * are called from outside. The two export slots share one CSV writer that writes a temporary file
 * and renames it into place.
 */
#include "ledger/LedgerWindow.h"

#include "gamedata/uGameData.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerSummary.h"
#include "platform/Platform.h"
#include "resources/ImageLists.h"
#include "widgets/OrbitraStyle.h"
#include "widgets/PageParts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace orbitra {

namespace {

constexpr int64_t kDayMs = 86400000;

// A label whose text wraps to the width it is given and asks for none of its own: a figure of
// billions or a pilot's long name makes it taller, never the window wider than a laptop's screen.
class WrappingLabel : public QLabel {
 public:
  explicit WrappingLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }
  // Width 0 lets the layout shrink the label to any width, while the height still comes from
  // QLabel's own hint.
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
};

QChart* makeChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setTitleBrush(Qt::white);
  StyleChart(chart);
  return chart;
}

QChartView* makeChartView(QChart* chart, const char* name, QWidget* parent) {
  // The chart view takes ownership of the chart made by makeChart().
  auto* view = new QChartView(chart, parent);
  view->setObjectName(QString::fromLatin1(name));
  StyleChartView(view);
  return view;
}


// "Today: profit +2,000 cr (+8,000 cr/h), net +4,000 cr": profit (sales over their cost, less
// cargo lost) and the cash net are two figures; a rate over less than ten minutes of play is "–".
QString summaryText(const QString& caption, int64_t profit, std::optional<double> perHour, int64_t net) {
  // Without a rate the slot shows an en dash and keeps the "cr/h" shape of the text.
  const QString rate = perHour ? ledgerMoney(std::llround(*perHour), true) : QStringLiteral("\u2013 cr");
  return caption + QStringLiteral(": profit ") + ledgerMoney(profit, true) + QStringLiteral(" (") + rate +
         QStringLiteral("/h), net ") + ledgerMoney(net, true);
}

}  // namespace

QTableView* makeLedgerTableView(QAbstractItemModel* model, const char* name, QWidget* parent, int columnWidth) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setAlternatingRowColors(true);
  // No word wrap, so long cell text is elided rather than needing taller rows.
  view->setWordWrap(false);
  view->verticalHeader()->hide();
  // Fixed row heights: the view never measures rows it does not show.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(22);
  view->horizontalHeader()->setStretchLastSection(true);
  // Default width for every column; callers widen single columns afterwards.
  view->horizontalHeader()->setDefaultSectionSize(columnWidth);
  view->setIconSize(QSize(18, 18));
  return view;
}

// The ledger and platform are held by reference, so both must outlive the window.
LedgerWindow::LedgerWindow(ledger::LedgerDb& db, Platform& platform, QWidget* parent)
    : QWidget(parent), fDb(db), fPlatform(platform) {
  setObjectName(QStringLiteral("frmLedger"));
  setWindowTitle(QStringLiteral("Trading Ledger"));
  setWindowIcon(ilMain22().icon(36));
  applyOrbitraPalette(this);
  resize(900, 600);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(new HeadingBar(QStringLiteral("Trading Ledger"), this));

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Pilot:"), this));
  fPilot = new QComboBox(this);
  fPilot->setObjectName(QStringLiteral("cbLedgerPilot"));
  // As wide as a usual name, whatever names the ledger holds (a longer one is cut in the box).
  fPilot->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  fPilot->setMinimumContentsLength(20);
  fPilot->setMinimumWidth(180);
  bar->addWidget(fPilot);
  bar->addStretch(1);
  fMarkets = new QPushButton(QStringLiteral("Markets..."), this);
  fMarkets->setObjectName(QStringLiteral("btnLedgerMarkets"));
  fMarkets->setToolTip(QStringLiteral("Where to sell the hold, what to buy here: the prices seen at every market"));
  // Hidden until setMarketsAction() gives it an action.
  fMarkets->hide();
  // fMarketsAction is a QPointer, so once the action is destroyed a click does nothing.
  connect(fMarkets, &QPushButton::clicked, this, [this] {
    if (fMarketsAction) fMarketsAction->trigger();
  });
  bar->addWidget(fMarkets);
  auto* exportTradesButton = new QPushButton(QStringLiteral("Export Trades..."), this);
  exportTradesButton->setObjectName(QStringLiteral("btnLedgerExportTrades"));
  auto* exportSessionsButton = new QPushButton(QStringLiteral("Export Sessions..."), this);
  exportSessionsButton->setObjectName(QStringLiteral("btnLedgerExportSessions"));
  bar->addWidget(exportTradesButton);
  bar->addWidget(exportSessionsButton);
  layout->addLayout(bar);

  // Today, this week and this session side by side, a rule between them; each wraps in its own
  // third of the width.
  auto* strip = new QHBoxLayout;
  strip->setSpacing(8);
  // Object names for the three labels, in the order fSummary uses: today, week, session.
  const char* const names[3] = {"stLedgerToday", "stLedgerWeek", "stLedgerSession"};
  for (int i = 0; i < 3; ++i) {
    // Rules go only between labels, so three labels get two rules.
    if (i > 0) {
      auto* rule = new QFrame(this);
      rule->setFrameShape(QFrame::VLine);
      rule->setFrameShadow(QFrame::Sunken);
      strip->addWidget(rule);
    }
    fSummary[i] = new WrappingLabel(this);
    fSummary[i]->setObjectName(QString::fromLatin1(names[i]));
    fSummary[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = fSummary[i]->font();
    f.setBold(true);
    fSummary[i]->setFont(f);
    strip->addWidget(fSummary[i], 1);
  }
  layout->addLayout(strip);
  fDropped = new WrappingLabel(this);
  fDropped->setObjectName(QStringLiteral("stLedgerDropped"));
  // Shown only when setDropped() reports something dropped.
  fDropped->hide();
  layout->addWidget(fDropped);

  // Both models are parented to the window and hold an empty filter until refresh() sets one.
  fSessions = new LedgerSessionsModel(fDb, this);
  fTrades = new LedgerTradesModel(fDb, this);
  fTabs = new QTabWidget(this);
  fTabs->setObjectName(QStringLiteral("pcLedger"));
  fSessionsView = makeLedgerTableView(fSessions, "lvLedgerSessions", fTabs);
  fTradesView = makeLedgerTableView(fTrades, "lvLedgerTrades", fTabs);
  // Column 0 is Start for sessions and Time for trades, and both show a date and time.
  for (QTableView* v : {fSessionsView, fTradesView}) v->setColumnWidth(0, 150);
  fSessionsView->setColumnWidth(LedgerSessionsModel::End, 150);
  fTradesView->setColumnWidth(LedgerTradesModel::Commodity, 190);
  fTradesView->setColumnWidth(LedgerTradesModel::Where, 130);
  fTabs->addTab(fSessionsView, QStringLiteral("Sessions"));
  fTabs->addTab(fTradesView, QStringLiteral("Trades"));
  auto* charts = new QWidget(fTabs);
  auto* chartsLayout = new QHBoxLayout(charts);
  chartsLayout->setContentsMargins(0, 0, 0, 0);
  fDayChart = makeChart(QStringLiteral("Net and Profit per Day, Last 30 Days"));
  fCommodityChart = makeChart(QStringLiteral("Profit by Commodity, Last 30 Days"));
  chartsLayout->addWidget(makeChartView(fDayChart, "chrtLedgerDays", charts), 3);
  chartsLayout->addWidget(makeChartView(fCommodityChart, "chrtLedgerCommodities", charts), 2);
  fTabs->addTab(charts, QStringLiteral("Charts"));
  auto* holdPage = new QWidget(fTabs);
  auto* holdLayout = new QVBoxLayout(holdPage);
  holdLayout->setContentsMargins(0, 0, 0, 0);
  fHoldPilot = new WrappingLabel(holdPage);
  fHoldPilot->setObjectName(QStringLiteral("stLedgerHoldPilot"));
  holdLayout->addWidget(fHoldPilot);
  // Five columns, filled row by row in setHold() in the order of these headers.
  fHold = new QStandardItemModel(0, 5, this);
  fHold->setHorizontalHeaderLabels({QStringLiteral("Commodity"), QStringLiteral("Units"),
                                    QStringLiteral("Average Cost"), QStringLiteral("Value Here"),
                                    QStringLiteral("Unrealised Profit")});
  QTableView* holdView = makeLedgerTableView(fHold, "lvLedgerHold", holdPage);
  holdView->setColumnWidth(0, 190);
  holdLayout->addWidget(holdView, 1);
  fTabs->addTab(holdPage, QStringLiteral("Hold"));
  auto* runsPage = new QWidget(fTabs);
  auto* runsLayout = new QVBoxLayout(runsPage);
  runsLayout->setContentsMargins(0, 0, 0, 0);
  fRunsSession = new WrappingLabel(runsPage);
  fRunsSession->setObjectName(QStringLiteral("stLedgerRunsSession"));
  runsLayout->addWidget(fRunsSession);
  // Seven columns, filled by showRuns() in the order of these headers.
  fRuns = new QStandardItemModel(0, 7, this);
  fRuns->setHorizontalHeaderLabels({QStringLiteral("Commodity"), QStringLiteral("Bought"), QStringLiteral("Sold Out"),
                                    QStringLiteral("Played"), QStringLiteral("Units"), QStringLiteral("Profit"),
                                    QStringLiteral("Profit per Hour")});
  QTableView* runsView = makeLedgerTableView(fRuns, "lvLedgerRuns", runsPage);
  runsView->setColumnWidth(0, 190);
  runsView->setColumnWidth(1, 150);
  runsView->setColumnWidth(2, 150);
  runsLayout->addWidget(runsView, 1);
  fTabs->addTab(runsPage, QStringLiteral("Trade Runs"));
  // Connected only after setModel(), since the view's selection model exists from then on.
  connect(fSessionsView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // row() points into the model's page cache, which a later page read or a reset can
            // free, so the row is copied into the optional before use.
            const ledger::SessionRow* row = current.isValid() ? fSessions->row(current.row()) : nullptr;
            showRuns(row ? std::optional<ledger::SessionRow>(*row) : std::nullopt);
          });
  layout->addWidget(fTabs, 1);

  // Picking another pilot runs the whole refresh; refillPilots() blocks this signal while it
  // rebuilds the list.
  connect(fPilot, &QComboBox::currentIndexChanged, this, &LedgerWindow::refresh);
  connect(exportTradesButton, &QPushButton::clicked, this, &LedgerWindow::exportTrades);
  connect(exportSessionsButton, &QPushButton::clicked, this, &LedgerWindow::exportSessions);
  // Called last, because refresh() uses every widget and model made above.
  refresh();
}

ledger::Filter LedgerWindow::filter() const {
  ledger::Filter f;
  // Index 0 is "All Pilots" and carries no data, so it leaves the pilot unset.
  if (fPilot->currentIndex() > 0) f.pilot = fPilot->currentData().toString().toStdString();
  return f;
}

void LedgerWindow::refillPilots() {
  // The selected pilot's name is kept so it can be selected again after the rebuild; empty stands
  // for All Pilots.
  const QString current = fPilot->currentIndex() > 0 ? fPilot->currentData().toString() : QString();
  // Without the blocker, clear(), addItem() and setCurrentIndex() would emit currentIndexChanged.
  // That signal calls refresh(), which calls this function again.
  const QSignalBlocker block(fPilot);
  fPilot->clear();
  fPilot->addItem(QStringLiteral("All Pilots"));
  for (const std::string& p : fDb.pilots()) {
    const QString name = QString::fromStdString(p);
    fPilot->addItem(name, name);
  }
  // A pilot no longer in the ledger makes findData return -1, and the box falls back to All Pilots
  // at index 0.
  const int at = current.isEmpty() ? 0 : fPilot->findData(current);
  fPilot->setCurrentIndex(at < 0 ? 0 : at);
}

void LedgerWindow::refresh() {
  refillPilots();
  // Read after the list is refilled, so models, summary, charts and runs all use the pilot the box
  // now shows.
  const ledger::Filter f = filter();
  fSessions->setFilter(f);
  fTrades->setFilter(f);
  refreshSummary();
  refreshCharts();
  // The runs tab starts on the latest session under the filter, whatever row the list had
  // selected.
  showRuns(fDb.latestSession(f));
}

void LedgerWindow::showRuns(const std::optional<ledger::SessionRow>& session) {
  // Rows are cleared first, so a missing session leaves the table empty.
  fRuns->setRowCount(0);
  if (!session) {
    fRunsSession->setText(QStringLiteral("No session yet"));
    return;
  }
  fRunsSession->setText(
      QStringLiteral("Session of %1, %2").arg(QString::fromStdString(session->pilot), ledgerTime(session->startMs)));
  const auto cell = [](const QString& text, bool right) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
  };
  for (const ledger::TradeRun& r : fDb.tradeRuns(*session)) {
    // Whole minutes: 125 minutes print as "2:05" in the Played column.
    const int64_t minutes = r.durationMs() / 60000;
    const auto perHour = r.profitPerHour();
    // A still-open run shows "still aboard" for its end, an unknown profit shows "?", and a
    // missing rate shows an en dash.
    fRuns->appendRow(
        {cell(QString::fromStdString(CommodityName(r.commodity)), false), cell(ledgerTime(r.startMs), false),
         cell(r.open ? QStringLiteral("still aboard") : ledgerTime(r.endMs), false),
         cell(QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')), true),
         cell(QString::number(r.units), true),
         cell(r.profit ? ledgerMoney(*r.profit, true) : QStringLiteral("?"), true),
         cell(perHour ? ledgerMoney(std::llround(*perHour), true) + QStringLiteral("/h") : QStringLiteral("\u2013"),
              true)});
  }
}

void LedgerWindow::refreshSummary() {
  // Today and this week are measured from the platform's current time, in the local calendar.
  const ledger::Summary summary = ledger::Summarize(fDb, filter(), fPlatform.now().toMSecsSinceEpoch());
  const auto period = [](const QString& caption, const ledger::Period& p) {
    // Each strip label gives profit and its hourly rate first, then the cash net.
    return summaryText(caption, p.profit, p.profitPerHour(), p.net);
  };
  fSummary[0]->setText(period(QStringLiteral("Today"), summary.today));
  fSummary[1]->setText(period(QStringLiteral("This Week"), summary.week));
  if (const auto& s = summary.session)
    fSummary[2]->setText(summaryText(QStringLiteral("This Session"), s->profit(), s->profitPerHour(), s->net()));
  else
    fSummary[2]->setText(QStringLiteral("This Session: -"));
}

void LedgerWindow::refreshCharts() {
  const ledger::Filter f = filter();
  const QDateTime now = fPlatform.now();
  // The 30 days end with today, so the first is 29 days before it.
  const QDate first = now.date().addDays(-29);
  // Start of the first charted day; the commodity chart counts from here.
  const int64_t fromMs = first.startOfDay().toMSecsSinceEpoch();

  // Net per day: one bar for each of the 30 local days (each with its own offset from UTC, so a
  // change of daylight saving moves no change to another day), gains green and losses red; the
  // day's profit as a line over them.
  fDayChart->removeAllSeries();
  // removeAllSeries() above deleted the old series. removeAxis only releases an axis, so each one
  // is deleted here before new axes are added.
  for (QAbstractAxis* a : fDayChart->axes()) fDayChart->removeAxis(a), delete a;
  std::vector<int64_t> bounds;
  // 31 bounds enclose 30 days, each running from one local midnight to the next.
  for (int i = 0; i <= 30; ++i) bounds.push_back(first.addDays(i).startOfDay().toMSecsSinceEpoch());
  const std::vector<ledger::LedgerDb::DayFigures> days = fDb.perDay(f, bounds);
  auto* gains = new QBarSet(QStringLiteral("Gain"));
  auto* losses = new QBarSet(QStringLiteral("Loss"));
  gains->setColor(QColor(60, 200, 90));
  losses->setColor(QColor(220, 60, 60));
  auto* profitLine = new QLineSeries;
  profitLine->setName(QStringLiteral("Profit"));
  profitLine->setColor(QColor(240, 190, 60));
  double low = 0, high = 0;
  for (int i = 0; i < 30; ++i) {
    // Days the result does not reach are drawn as zero.
    const bool known = static_cast<size_t>(i) < days.size();
    const double net = known ? static_cast<double>(days[static_cast<size_t>(i)].net) : 0;
    const double profit = known ? static_cast<double>(days[static_cast<size_t>(i)].profit) : 0;
    // A day's net goes into one set only: +500 gives a gain bar of 500 and a loss bar of 0.
    gains->append(net > 0 ? net : 0);
    losses->append(net < 0 ? net : 0);
    profitLine->append(i, profit);
    // low and high start at 0, so the value axis always includes zero.
    low = std::min({low, net, profit});
    high = std::max({high, net, profit});
  }
  auto* daySeries = new QBarSeries;
  daySeries->setBarWidth(0.9);
  daySeries->append(gains);
  daySeries->append(losses);
  fDayChart->addSeries(daySeries);
  // Bar i stands at x = i; thirty dates would not fit under the bars, so every fifth day is named.
  auto* dayAxis = new QCategoryAxis;
  // Half a unit on either side centres bar i on x = i for i from 0 to 29.
  dayAxis->setRange(-0.5, 29.5);
  dayAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Labels at i = 4, 9, …, 29: six in all, the last one today.
  for (int i = 4; i < 30; i += 5) dayAxis->append(first.addDays(i).toString(QStringLiteral("d MMM")), i);
  auto* valueAxis = new QValueAxis;
  // With every figure 0, low equals high, and the axis gets 0 to 1 rather than an empty range.
  valueAxis->setRange(low, high > low ? high : low + 1);
  valueAxis->setLabelFormat(QStringLiteral("%.0f"));
  styleAxis(dayAxis);
  styleAxis(valueAxis);
  fDayChart->addAxis(dayAxis, Qt::AlignBottom);
  fDayChart->addAxis(valueAxis, Qt::AlignLeft);
  daySeries->attachAxis(dayAxis);
  daySeries->attachAxis(valueAxis);
  // The line is added after the bars and attached to the same two axes, so its point i sits over
  // bar i.
  fDayChart->addSeries(profitLine);
  profitLine->attachAxis(dayAxis);
  profitLine->attachAxis(valueAxis);

  // Profit by commodity: the sales whose cost the ledger knows, less the cargo lost.
  fCommodityChart->removeAllSeries();
  for (QAbstractAxis* a : fCommodityChart->axes()) fCommodityChart->removeAxis(a), delete a;
  auto* profits = new QBarSet(QStringLiteral("Profit"));
  profits->setColor(QColor(240, 190, 60));
  QStringList names;
  // The range starts again at zero for the commodity figures.
  low = 0, high = 0;
  // Only trades from the first charted day on count, as in the day chart.
  const auto byCommodity = fDb.profitByCommodity(f, fromMs);
  // Largest first from the top: a horizontal chart draws its first category at the bottom.
  for (auto it = byCommodity.rbegin(); it != byCommodity.rend(); ++it) {
    names << QString::fromStdString(CommodityName(it->first));
    profits->append(static_cast<double>(it->second));
    low = std::min(low, static_cast<double>(it->second));
    high = std::max(high, static_cast<double>(it->second));
  }
  auto* commoditySeries = new QHorizontalBarSeries;
  commoditySeries->append(profits);
  fCommodityChart->addSeries(commoditySeries);
  auto* nameAxis = new QBarCategoryAxis;
  nameAxis->append(names);
  auto* profitAxis = new QValueAxis;
  // A chart with no commodities, or only zero profits, gets a 0 to 1 axis.
  profitAxis->setRange(low, high > low ? high : low + 1);
  profitAxis->setLabelFormat(QStringLiteral("%.0f"));
  styleAxis(nameAxis);
  styleAxis(profitAxis);
  fCommodityChart->addAxis(nameAxis, Qt::AlignLeft);
  fCommodityChart->addAxis(profitAxis, Qt::AlignBottom);
  commoditySeries->attachAxis(nameAxis);
  commoditySeries->attachAxis(profitAxis);
}

void LedgerWindow::setHold(const QString& pilot, const std::vector<ledger::HoldLine>& hold) {
  // An empty pilot name shows a placeholder instead.
  fHoldPilot->setText(pilot.isEmpty() ? QStringLiteral("No pilot seen yet in this run") : pilot);
  fHold->setRowCount(0);
  const auto cell = [](const QString& text, bool right) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
  };
  for (const ledger::HoldLine& l : hold) {
    // Two decimals in English number format, so 12.5 prints "12.50 cr"; a cost the ledger lacks
    // reads "unknown".
    const QString cost = l.averageCost
                             ? QLocale(QLocale::English).toString(*l.averageCost, 'f', 2) + QStringLiteral(" cr")
                             : QStringLiteral("unknown");
    // Value and unrealised profit show an en dash when absent, and only unrealised profit carries
    // a "+" sign.
    fHold->appendRow({cell(QString::fromStdString(CommodityName(l.commodity)), false),
                      cell(QString::number(l.units), true), cell(cost, true),
                      cell(l.value ? ledgerMoney(*l.value) : QStringLiteral("\u2013"), true),
                      cell(l.unrealised ? ledgerMoney(*l.unrealised, true) : QStringLiteral("\u2013"), true)});
  }
}

void LedgerWindow::setMarketsAction(QAction* action) {
  fMarketsAction = action;
  // With no action the button stays hidden.
  fMarkets->setVisible(action != nullptr);
}

void LedgerWindow::setDropped(int64_t dropped) {
  // Hidden at zero or below; the text is set either way.
  fDropped->setVisible(dropped > 0);
  fDropped->setText(QStringLiteral("%1 changes could not be written and were dropped in this run.").arg(dropped));
}

bool LedgerWindow::exportTrades() { return exportCsv(true); }
bool LedgerWindow::exportSessions() { return exportCsv(false); }

bool LedgerWindow::exportCsv(bool trades) {
  // The suggested file sits in the user's home directory.
  const QString suggested =
      QDir::home().filePath(trades ? QStringLiteral("ledger-trades.csv") : QStringLiteral("ledger-sessions.csv"));
  const QString path =
      fPlatform.saveFileName(trades ? QStringLiteral("Export Trades") : QStringLiteral("Export Sessions"), suggested,
                             QStringLiteral("CSV Files (*.csv)|*.csv"), QStringLiteral("csv"));
  // An empty path means the dialog was cancelled, and nothing is written.
  if (path.isEmpty()) return false;
  // Written beside the target and renamed over it: a failed export leaves no half file.
  const QString temporary = path + QStringLiteral(".part");
  bool ok = false;
  {
    // The block closes the stream before the rename. trunc empties any .part left by an earlier
    // attempt.
    std::ofstream out(QDir::toNativeSeparators(temporary).toStdString(), std::ios::binary | std::ios::trunc);
    // ok needs both the stream opened and the writer reporting success.
    ok = out && (trades ? ledger::WriteTradesCsv(out, fDb, filter()) : ledger::WriteSessionsCsv(out, fDb, filter()));
  }
  if (ok) {
    // QFile::rename does not overwrite an existing file, so the target is removed first.
    QFile::remove(path);
    ok = QFile::rename(temporary, path);
  }
  if (!ok) {
    // The .part is removed on any failure, whether in opening, writing or renaming.
    QFile::remove(temporary);
    fPlatform.showWarning(QStringLiteral("Trading Ledger"),
                          QStringLiteral("The CSV file could not be written:\n") + path);
  }
  return ok;
}

}  // namespace orbitra
