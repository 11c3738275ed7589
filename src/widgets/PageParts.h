#pragma once
// What the Orbitra window's pages and the features' windows build themselves from: a page under
// its heading bar, a form of captioned fields, a chart on the window's dark ground.

#include <QString>

class QChart;
class QChartView;
class QFormLayout;
class QVBoxLayout;
class QWidget;

namespace orbitra {

// Names page and lays it out top down, edge to edge, starting with its heading bar; returns the
// layout the rest of the page goes to.
QVBoxLayout* HeadedPageLayout(QWidget* page, const QString& objectName, const QString& heading, int spacing = 0);

// A form of right-aligned captions, each beside a field that takes the rest of the row.
QFormLayout* NewFieldForm();

// A chart on the dark ground: no legend, square corners, narrow margins; and its view, smoothed
// and without a frame.
void StyleChart(QChart* chart);
void StyleChartView(QChartView* view);

}  // namespace orbitra
