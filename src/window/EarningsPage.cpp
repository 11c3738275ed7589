#include "window/EarningsPage.h"

#include "files/uStringUtils.h"
#include "resources/ImageLists.h"
#include "widgets/ListIcons.h"
#include "widgets/OrbitraStyle.h"
#include "widgets/PageParts.h"
#include "window/CargoPage.h"
#include "window/LogList.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace orbitra {

namespace {

QString thousands(int64_t value) { return QString::fromStdString(FormatThousands(value)); }

// 32-bit arithmetic as the editor's own type has it: wraps instead of overflowing.
int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

EarningsPage::EarningsPage(QWidget* parent) : QWidget(parent) {
  QVBoxLayout* layout = HeadedPageLayout(this, QStringLiteral("pgEarnLosses"), QStringLiteral("Earnings and Losses"), 2);

  fChart = new QChart;
  StyleChart(fChart);
  // Bar i stands at x = i - 1. Numbering every one of the 51 bars would not fit under them (each
  // label would be elided to "..."), so the axis names bar 1 and every fifth.
  fAxisX = new QCategoryAxis(fChart);
  fAxisX->setRange(-0.5, CashTracker::Points - 0.5);
  fAxisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  fAxisX->append(QStringLiteral("1"), 0);
  for (int i = 5; i <= CashTracker::Points; i += 5) fAxisX->append(QString::number(i), i - 1);
  fAxisY = new QValueAxis(fChart);
  fAxisY->setLabelFormat(QStringLiteral("%.0f"));
  styleAxis(fAxisX);
  styleAxis(fAxisY);
  fChart->addAxis(fAxisX, Qt::AlignBottom);
  fChart->addAxis(fAxisY, Qt::AlignLeft);
  // The designed series: empty and red, until the first change of the cash replaces it.
  auto* designed = new QBarSeries;
  auto* designedSet = new QBarSet(QString());
  designedSet->setColor(Qt::red);
  designed->append(designedSet);
  fChart->addSeries(designed);
  designed->attachAxis(fAxisX);
  designed->attachAxis(fAxisY);
  fChartView = new QChartView(fChart, this);
  fChartView->setObjectName(QStringLiteral("chrtMain"));
  StyleChartView(fChartView);
  fChartView->setRubberBand(QChartView::NoRubberBand);
  fChartView->setFixedHeight(200);
  layout->addWidget(fChartView);

  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(6, 0, 6, 0);
  fCash = new QLabel(QStringLiteral("Cash : "), this);
  fCash->setObjectName(QStringLiteral("stCash"));
  texts->addWidget(fCash);
  fTopCash = new QLabel(QStringLiteral("Top Value This Session : "), this);
  fTopCash->setObjectName(QStringLiteral("stTopCash"));
  texts->addWidget(fTopCash);

  auto* goalRow = new QHBoxLayout;
  auto* goalCaption = new QLabel(QStringLiteral("Cash Goal : "), this);
  goalCaption->setObjectName(QStringLiteral("stTopCash1"));
  goalRow->addWidget(goalCaption);
  auto makeFlat = [this](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(23, 23);
    return b;
  };
  QToolButton* plus = makeFlat("SpeedButton1", QStringLiteral("+"), QStringLiteral("Increase Goal by 1 Million"));
  QToolButton* minus = makeFlat("SpeedButton2", QStringLiteral("-"), QStringLiteral("Decrease Goal by 1 Million"));
  fGoalEdit = new QSpinBox(this);
  fGoalEdit->setObjectName(QStringLiteral("seCashGoal"));
  fGoalEdit->setRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  fGoalEdit->setValue(1000000);
  fGoalEdit->setMinimumWidth(130);
  fGoalEdit->setKeyboardTracking(false);
  goalRow->addWidget(plus);
  goalRow->addWidget(minus);
  goalRow->addWidget(fGoalEdit);
  fGoalBar = makeOrbitraBar(QStringLiteral("pbarCashGoal"), QColor(0, 128, 0), this);
  goalRow->addWidget(fGoalBar, 1);
  texts->addLayout(goalRow);
  layout->addLayout(texts);
  connect(plus, &QToolButton::clicked, this, &EarningsPage::SpeedButton1Click);
  connect(minus, &QToolButton::clicked, this, &EarningsPage::SpeedButton2Click);
  // Enter and leaving the editor both end the editing.
  connect(fGoalEdit, &QSpinBox::editingFinished, this, &EarningsPage::seCashGoalEditingDone);

  fLog = new LogList(QStringLiteral("lvCashLog"), this);
  fLog->setColumns({{QStringLiteral("Time Stamp"), 150},
                    {QStringLiteral("Cash"), 250, Qt::AlignHCenter},
                    {QStringLiteral("Loss/Gain"), 150},
                    {QStringLiteral("Amount"), 150, Qt::AlignHCenter}});
  layout->addWidget(fLog, 1);
}

void EarningsPage::setGoal(int64_t goal) {
  fGoalEdit->setValue(static_cast<int32_t>(std::clamp<int64_t>(goal, fGoalEdit->minimum(), fGoalEdit->maximum())));
}

void EarningsPage::setGoalProgress(int64_t goal, int64_t cash) { setBar(fGoalBar, goal, cash); }

void EarningsPage::rebuildChart(const std::array<int64_t, CashTracker::Points>& history) {
  QList<qreal> values;
  values.reserve(CashTracker::Points);
  int64_t low = 0, high = 0;
  for (int64_t v : history) {
    values.append(static_cast<qreal>(v));
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (!fBars) {
    // The first change replaces the designed series with the green one that shows the history.
    for (QAbstractSeries* old : fChart->series()) {
      fChart->removeSeries(old);
      delete old;
    }
    auto* series = new QBarSeries;
    series->setObjectName(QStringLiteral("serCashHistory"));
    fBars = new QBarSet(QString());
    fBars->setColor(QColor(0, 128, 0));
    fBars->setBorderColor(QColor(0, 128, 0).lighter(130));
    fBars->append(values);
    series->setBarWidth(0.8);
    series->append(fBars);
    fChart->addSeries(series);
    series->attachAxis(fAxisX);
    series->attachAxis(fAxisY);
  } else {
    // Later changes only move the values: the same 51 bars, redrawn once.
    fBars->remove(0, fBars->count());
    fBars->append(values);
  }
  // Qt Charts does not rescale attached axes by itself; set the ranges from the data each time.
  if (high == low) high = low + 1;
  fAxisY->setRange(static_cast<qreal>(low), static_cast<qreal>(high));
  fAxisY->applyNiceNumbers();
}

void EarningsPage::logChange(const CashChange& change, const QString& timeStamp) {
  const QStringList sub = {thousands(change.cash), change.loss ? QStringLiteral("Loss") : QStringLiteral("Gain"),
                           thousands(change.amount)};
  fLog->insertRow(0, timeStamp, sub, listIcon(ilMain22(), MainImage::CashEntry));
  fLog->selectRow(0);
}

void EarningsPage::setCashTexts(int64_t cash, int64_t topCash) {
  fCash->setText(QStringLiteral("Cash : ") + thousands(cash));
  fTopCash->setText(QStringLiteral("Top Cash This Session : ") + thousands(topCash));
}

void EarningsPage::seCashGoalEditingDone() {
  if (fGoalEdited) fGoalEdited(fGoalEdit->value());
}

void EarningsPage::SpeedButton1Click() {
  fGoalEdit->interpretText();  // a number typed and not yet entered counts
  fGoalEdit->setValue(add32(fGoalEdit->value(), 1000000));
  seCashGoalEditingDone();
}

void EarningsPage::SpeedButton2Click() {
  fGoalEdit->interpretText();
  const int32_t lower = add32(fGoalEdit->value(), -1000000);
  fGoalEdit->setValue(lower < 0 ? 0 : lower);
  seCashGoalEditingDone();
}

}  // namespace orbitra
