#pragma once
// The "Trading Ledger" window: the summary strip (today, this week, this session), the sessions
// and trades lists, net per day and profit by commodity as charts, a pilot filter and the CSV
// export, all in the Orbitra window's colours.

#include "ledger/LedgerDb.h"
#include "ledger/LedgerModels.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QAbstractItemModel;
class QAction;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTabWidget;
class QChart;

namespace orbitra {

class Platform;

// A table of the ledger's look (whole rows selected, fixed row heights, the last column stretched),
// for the ledger's lists and the windows that show figures beside them.
QTableView* makeLedgerTableView(QAbstractItemModel* model, const char* name, QWidget* parent, int columnWidth = 96);

class LedgerWindow : public QWidget {
  Q_OBJECT
 public:
  LedgerWindow(ledger::LedgerDb& db, Platform& platform, QWidget* parent = nullptr);

  LedgerSessionsModel* sessionsModel() const { return fSessions; }
  LedgerTradesModel* tradesModel() const { return fTrades; }
  QLabel* summaryLabel(int i) const { return fSummary[i]; }  // 0 today, 1 this week, 2 this session
  QComboBox* pilotFilter() const { return fPilot; }
  QChart* dayChart() const { return fDayChart; }
  QChart* commodityChart() const { return fCommodityChart; }
  QStandardItemModel* holdModel() const { return fHold; }
  QStandardItemModel* runsModel() const { return fRuns; }
  // The trade runs of a session (the sessions list's selection; the latest one at first).
  void showRuns(const std::optional<ledger::SessionRow>& session);
  QLabel* droppedLabel() const { return fDropped; }
  // The "Markets..." button triggers the action (the price book's window, found through the host);
  // without one it is hidden.
  void setMarketsAction(QAction* action);
  QPushButton* marketsButton() const { return fMarkets; }

 public Q_SLOTS:
  // Reads the ledger again (a change was recorded, or the pilot filter changed).
  void refresh();
  // The file dialog, then every trade (session) of the filter as CSV; false when cancelled or not written.
  bool exportTrades();
  bool exportSessions();
  // What is in the current pilot's hold: units, average cost, value at the local price, unrealised profit.
  void setHold(const QString& pilot, const std::vector<ledger::HoldLine>& hold);
  // Changes the ledger had to drop in this run (the disk full or the file locked for long).
  void setDropped(int64_t dropped);

 private:
  ledger::Filter filter() const;
  void refreshSummary();
  void refreshCharts();
  void refillPilots();
  bool exportCsv(bool trades);

  ledger::LedgerDb& fDb;
  Platform& fPlatform;
  QComboBox* fPilot = nullptr;
  QLabel* fSummary[3] = {};
  QTabWidget* fTabs = nullptr;
  QTableView* fSessionsView = nullptr;
  QTableView* fTradesView = nullptr;
  LedgerSessionsModel* fSessions = nullptr;
  LedgerTradesModel* fTrades = nullptr;
  QChart* fDayChart = nullptr;
  QChart* fCommodityChart = nullptr;
  QStandardItemModel* fHold = nullptr;
  QStandardItemModel* fRuns = nullptr;
  QLabel* fRunsSession = nullptr;
  QLabel* fHoldPilot = nullptr;
  QLabel* fDropped = nullptr;
  QPushButton* fMarkets = nullptr;
  QPointer<QAction> fMarketsAction;
};

}  // namespace orbitra
