/*
 * Builders shared by pages and charts: a named page laid out under a heading bar, an unparented
 * form of captioned fields, and the dark ground for a chart and its view.
 */
#include "widgets/PageParts.h"

#include "widgets/OrbitraStyle.h"

#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QVBoxLayout>

namespace orbitra {

QVBoxLayout* HeadedPageLayout(QWidget* page, const QString& objectName, const QString& heading, int spacing) {
  page->setObjectName(objectName);
  // Parented to page, so it becomes the page's own layout.
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  layout->addWidget(new HeadingBar(heading, page));
  return layout;
}

QFormLayout* NewFieldForm() {
  // Unparented: the layout or widget the caller adds it to takes ownership.
  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setRowWrapPolicy(QFormLayout::DontWrapRows);
  return form;
}

void StyleChart(QChart* chart) {
  chart->setBackgroundBrush(kOrbitraColour);
  // Same colour as the chart itself, so the plot area shows no edge.
  chart->setPlotAreaBackgroundBrush(kOrbitraColour);
  chart->setPlotAreaBackgroundVisible(true);
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setBackgroundRoundness(0);
}

void StyleChartView(QChartView* view) {
  view->setRenderHint(QPainter::Antialiasing, true);
  view->setBackgroundBrush(kOrbitraColour);
  view->setFrameShape(QFrame::NoFrame);
}

}  // namespace orbitra
