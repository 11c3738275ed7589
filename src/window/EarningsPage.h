#pragma once
// The Orbitra window's "Earnings and Losses" page: the cash history chart (51 bars), cash and top
// value, the cash goal editor with its progress bar, and the log of every change of the cash seen.

#include "monitor/CashTracker.h"

#include <QWidget>

#include <array>
#include <functional>

class QCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QLabel;
class QProgressBar;
class QSpinBox;
class QToolButton;
class QValueAxis;

namespace orbitra {

class LogList;

class EarningsPage : public QWidget {
  Q_OBJECT
 public:
  // Called with the editor's value whenever editing the goal ends (Enter, focus leaving, "+", "-").
  using GoalEdited = std::function<void(int32_t goal)>;

  explicit EarningsPage(QWidget* parent = nullptr);
  void setGoalEdited(GoalEdited handler) { fGoalEdited = std::move(handler); }

  LogList* lvCashLog() const { return fLog; }
  QChartView* chrtMain() const { return fChartView; }
  QSpinBox* seCashGoal() const { return fGoalEdit; }

  // The editor's value; a goal beyond the editor's 32-bit range is shown at the range's end.
  void setGoal(int64_t goal);
  void setGoalProgress(int64_t goal, int64_t cash);
  // Shows the history as 51 green bars at x = 1..51 (the first call replaces the designed, empty
  // series) and rescales the value axis.
  void rebuildChart(const std::array<int64_t, CashTracker::Points>& history);
  // A row at the top of the log (the first row when it is empty), then selected.
  void logChange(const CashChange& change, const QString& timeStamp);
  void setCashTexts(int64_t cash, int64_t topCash);

  void seCashGoalEditingDone();
  void SpeedButton1Click();  // "+": one million more
  void SpeedButton2Click();  // "-": one million less, never below 0

 private:
  GoalEdited fGoalEdited;
  QChart* fChart = nullptr;
  QChartView* fChartView = nullptr;
  QCategoryAxis* fAxisX = nullptr;
  QValueAxis* fAxisY = nullptr;
  QBarSet* fBars = nullptr;  // the history's bars, once the first change has been drawn
  QLabel* fCash = nullptr;
  QLabel* fTopCash = nullptr;
  QSpinBox* fGoalEdit = nullptr;
  QProgressBar* fGoalBar = nullptr;
  LogList* fLog = nullptr;  // never trimmed: a row for every change of the cash seen
};

}  // namespace orbitra
