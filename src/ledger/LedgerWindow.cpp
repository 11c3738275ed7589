#include "ledger/LedgerWindow.h"

#include "gamedata/uGameData.h"
#include "ledger/LedgerCsv.h"
#include "platform/Platform.h"
#include "resources/ImageLists.h"
#include "widgets/OrbitraStyle.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <fstream>

namespace orbitra {

namespace {

constexpr int64_t kDayMs = 86400000;

QChart* makeChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setTitleBrush(Qt::white);
  chart->setBackgroundBrush(kOrbitraColour);
  chart->setPlotAreaBackgroundBrush(kOrbitraColour);
  chart->setPlotAreaBackgroundVisible(true);
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setBackgroundRoundness(0);
  return chart;
}

QChartView* makeChartView(QChart* chart, const char* name, QWidget* parent) {
  auto* view = new QChartView(chart, parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setRenderHint(QPainter::Antialiasing, true);
  view->setBackgroundBrush(kOrbitraColour);
  view->setFrameShape(QFrame::NoFrame);
  return view;
}

QTableView* makeView(QAbstractItemModel* model, const char* name, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setAlternatingRowColors(true);
  view->setWordWrap(false);
  view->verticalHeader()->hide();
  // Fixed row heights: the view never measures rows it does not show.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(22);
  view->horizontalHeader()->setStretchLastSection(true);
  view->horizontalHeader()->setDefaultSectionSize(96);
  view->setIconSize(QSize(18, 18));
  return view;
}

QString summaryText(const QString& caption, int64_t net, std::optional<double> perHour) {
  QString text = caption + QStringLiteral(": ") + ledgerMoney(net, true);
  if (perHour) text += QStringLiteral("  (") + ledgerMoney(std::llround(*perHour), true) + QStringLiteral("/h)");
  return text;
}

}  // namespace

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
  fPilot->setMinimumWidth(180);
  bar->addWidget(fPilot);
  bar->addStretch(1);
  auto* exportTradesButton = new QPushButton(QStringLiteral("Export Trades..."), this);
  exportTradesButton->setObjectName(QStringLiteral("btnLedgerExportTrades"));
  auto* exportSessionsButton = new QPushButton(QStringLiteral("Export Sessions..."), this);
  exportSessionsButton->setObjectName(QStringLiteral("btnLedgerExportSessions"));
  bar->addWidget(exportTradesButton);
  bar->addWidget(exportSessionsButton);
  layout->addLayout(bar);

  auto* strip = new QHBoxLayout;
  const char* const names[3] = {"stLedgerToday", "stLedgerWeek", "stLedgerSession"};
  for (int i = 0; i < 3; ++i) {
    fSummary[i] = new QLabel(this);
    fSummary[i]->setObjectName(QString::fromLatin1(names[i]));
    QFont f = fSummary[i]->font();
    f.setBold(true);
    fSummary[i]->setFont(f);
    strip->addWidget(fSummary[i], 1);
  }
  layout->addLayout(strip);

  fSessions = new LedgerSessionsModel(fDb, this);
  fTrades = new LedgerTradesModel(fDb, this);
  fTabs = new QTabWidget(this);
  fTabs->setObjectName(QStringLiteral("pcLedger"));
  fSessionsView = makeView(fSessions, "lvLedgerSessions", fTabs);
  fTradesView = makeView(fTrades, "lvLedgerTrades", fTabs);
  for (QTableView* v : {fSessionsView, fTradesView}) v->setColumnWidth(0, 150);
  fSessionsView->setColumnWidth(LedgerSessionsModel::End, 150);
  fTradesView->setColumnWidth(LedgerTradesModel::Commodity, 190);
  fTradesView->setColumnWidth(LedgerTradesModel::Where, 130);
  fTabs->addTab(fSessionsView, QStringLiteral("Sessions"));
  fTabs->addTab(fTradesView, QStringLiteral("Trades"));
  auto* charts = new QWidget(fTabs);
  auto* chartsLayout = new QHBoxLayout(charts);
  chartsLayout->setContentsMargins(0, 0, 0, 0);
  fDayChart = makeChart(QStringLiteral("Net per Day, Last 30 Days"));
  fCommodityChart = makeChart(QStringLiteral("Profit by Commodity, Last 30 Days"));
  chartsLayout->addWidget(makeChartView(fDayChart, "chrtLedgerDays", charts), 3);
  chartsLayout->addWidget(makeChartView(fCommodityChart, "chrtLedgerCommodities", charts), 2);
  fTabs->addTab(charts, QStringLiteral("Charts"));
  layout->addWidget(fTabs, 1);

  connect(fPilot, &QComboBox::currentIndexChanged, this, &LedgerWindow::refresh);
  connect(exportTradesButton, &QPushButton::clicked, this, &LedgerWindow::exportTrades);
  connect(exportSessionsButton, &QPushButton::clicked, this, &LedgerWindow::exportSessions);
  refresh();
}

ledger::Filter LedgerWindow::filter() const {
  ledger::Filter f;
  if (fPilot->currentIndex() > 0) f.pilot = fPilot->currentData().toString().toStdString();
  return f;
}

void LedgerWindow::refillPilots() {
  const QString current = fPilot->currentIndex() > 0 ? fPilot->currentData().toString() : QString();
  const QSignalBlocker block(fPilot);
  fPilot->clear();
  fPilot->addItem(QStringLiteral("All Pilots"));
  for (const std::string& p : fDb.pilots()) {
    const QString name = QString::fromStdString(p);
    fPilot->addItem(name, name);
  }
  const int at = current.isEmpty() ? 0 : fPilot->findData(current);
  fPilot->setCurrentIndex(at < 0 ? 0 : at);
}

void LedgerWindow::refresh() {
  refillPilots();
  const ledger::Filter f = filter();
  fSessions->setFilter(f);
  fTrades->setFilter(f);
  refreshSummary();
  refreshCharts();
}

LedgerSummary SummarizeLedger(ledger::LedgerDb& db, const ledger::Filter& filter, const QDateTime& now) {
  const int64_t nowMs = now.toMSecsSinceEpoch();
  const int64_t dayStart = now.date().startOfDay().toMSecsSinceEpoch();
  const int64_t weekStart = now.date().addDays(1 - now.date().dayOfWeek()).startOfDay().toMSecsSinceEpoch();
  return {db.period(filter, dayStart, nowMs + 1), db.period(filter, weekStart, nowMs + 1), db.latestSession(filter)};
}

void LedgerWindow::refreshSummary() {
  const LedgerSummary summary = SummarizeLedger(fDb, filter(), fPlatform.now());
  fSummary[0]->setText(summaryText(QStringLiteral("Today"), summary.today.net, summary.today.netPerHour()));
  fSummary[1]->setText(summaryText(QStringLiteral("This Week"), summary.week.net, summary.week.netPerHour()));
  if (const auto& s = summary.session)
    fSummary[2]->setText(summaryText(QStringLiteral("This Session"), s->net(), s->netPerHour()));
  else
    fSummary[2]->setText(QStringLiteral("This Session: -"));
}

void LedgerWindow::refreshCharts() {
  const ledger::Filter f = filter();
  const QDateTime now = fPlatform.now();
  const QDate first = now.date().addDays(-29);
  const int64_t fromMs = first.startOfDay().toMSecsSinceEpoch();
  const int offset = now.offsetFromUtc();

  // Net per day: one bar for each of the 30 days, gains green and losses red.
  fDayChart->removeAllSeries();
  for (QAbstractAxis* a : fDayChart->axes()) fDayChart->removeAxis(a), delete a;
  std::map<int64_t, int64_t> perDay;
  for (const auto& [dayMs, net] : fDb.netPerDay(f, fromMs, offset)) perDay[dayMs] = net;
  auto* gains = new QBarSet(QStringLiteral("Gain"));
  auto* losses = new QBarSet(QStringLiteral("Loss"));
  gains->setColor(QColor(60, 200, 90));
  losses->setColor(QColor(220, 60, 60));
  double low = 0, high = 0;
  for (int i = 0; i < 30; ++i) {
    const QDate d = first.addDays(i);
    const int64_t key = (d.startOfDay(Qt::UTC).toMSecsSinceEpoch() / 1000 - offset) * 1000;
    const auto it = perDay.find(key);
    const double net = it == perDay.end() ? 0 : static_cast<double>(it->second);
    gains->append(net > 0 ? net : 0);
    losses->append(net < 0 ? net : 0);
    low = std::min(low, net);
    high = std::max(high, net);
  }
  auto* daySeries = new QBarSeries;
  daySeries->setBarWidth(0.9);
  daySeries->append(gains);
  daySeries->append(losses);
  fDayChart->addSeries(daySeries);
  // Bar i stands at x = i; thirty dates would not fit under the bars, so every fifth day is named.
  auto* dayAxis = new QCategoryAxis;
  dayAxis->setRange(-0.5, 29.5);
  dayAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (int i = 4; i < 30; i += 5) dayAxis->append(first.addDays(i).toString(QStringLiteral("d MMM")), i);
  auto* valueAxis = new QValueAxis;
  valueAxis->setRange(low, high > low ? high : low + 1);
  valueAxis->setLabelFormat(QStringLiteral("%.0f"));
  styleAxis(dayAxis);
  styleAxis(valueAxis);
  fDayChart->addAxis(dayAxis, Qt::AlignBottom);
  fDayChart->addAxis(valueAxis, Qt::AlignLeft);
  daySeries->attachAxis(dayAxis);
  daySeries->attachAxis(valueAxis);

  // Profit by commodity: the sales whose cost the ledger knows.
  fCommodityChart->removeAllSeries();
  for (QAbstractAxis* a : fCommodityChart->axes()) fCommodityChart->removeAxis(a), delete a;
  auto* profits = new QBarSet(QStringLiteral("Profit"));
  profits->setColor(QColor(240, 190, 60));
  QStringList names;
  low = 0, high = 0;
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
  profitAxis->setRange(low, high > low ? high : low + 1);
  profitAxis->setLabelFormat(QStringLiteral("%.0f"));
  styleAxis(nameAxis);
  styleAxis(profitAxis);
  fCommodityChart->addAxis(nameAxis, Qt::AlignLeft);
  fCommodityChart->addAxis(profitAxis, Qt::AlignBottom);
  commoditySeries->attachAxis(nameAxis);
  commoditySeries->attachAxis(profitAxis);
}

bool LedgerWindow::exportTrades() { return exportCsv(true); }
bool LedgerWindow::exportSessions() { return exportCsv(false); }

bool LedgerWindow::exportCsv(bool trades) {
  const QString suggested =
      QDir::home().filePath(trades ? QStringLiteral("ledger-trades.csv") : QStringLiteral("ledger-sessions.csv"));
  const QString path =
      fPlatform.saveFileName(trades ? QStringLiteral("Export Trades") : QStringLiteral("Export Sessions"), suggested,
                             QStringLiteral("CSV Files (*.csv)|*.csv"), QStringLiteral("csv"));
  if (path.isEmpty()) return false;
  // Written beside the target and renamed over it: a failed export leaves no half file.
  const QString temporary = path + QStringLiteral(".part");
  bool ok = false;
  {
    std::ofstream out(QDir::toNativeSeparators(temporary).toStdString(), std::ios::binary | std::ios::trunc);
    ok = out && (trades ? ledger::WriteTradesCsv(out, fDb, filter()) : ledger::WriteSessionsCsv(out, fDb, filter()));
  }
  if (ok) {
    QFile::remove(path);
    ok = QFile::rename(temporary, path);
  }
  if (!ok) {
    QFile::remove(temporary);
    fPlatform.showWarning(QStringLiteral("Trading Ledger"),
                          QStringLiteral("The CSV file could not be written:\n") + path);
  }
  return ok;
}

}  // namespace orbitra
