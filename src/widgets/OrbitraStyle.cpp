#include "widgets/OrbitraStyle.h"

#include <QAbstractAxis>
#include <QLinearGradient>
#include <QPainter>

namespace orbitra {

void styleAxis(QAbstractAxis* axis) {
  axis->setLabelsColor(Qt::white);
  axis->setLinePenColor(QColor(255, 255, 255, 140));
  axis->setGridLineColor(QColor(255, 255, 255, 40));
  QFont f = axis->labelsFont();
  f.setPixelSize(9);
  axis->setLabelsFont(f);
}

void applyOrbitraPalette(QWidget* widget) {
  QPalette p = widget->palette();
  for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, kOrbitraColour);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, Qt::white);
  p.setColor(QPalette::AlternateBase, kOrbitraColour.lighter(115));
  widget->setPalette(p);
  widget->setAutoFillBackground(true);
}

HeadingBar::HeadingBar(const QString& text, QWidget* parent) : QWidget(parent), fText(text) {
  setObjectName(QStringLiteral("hdr") + QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char('-')));
  setFixedHeight(25);
  setAccessibleName(text);
}

void HeadingBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(rect().topLeft(), rect().topRight());
  gradient.setColorAt(0, kOrbitraColour);
  gradient.setColorAt(1, kHeadingEndColour);
  painter.fillRect(rect(), gradient);
  // Raised inner bevel.
  painter.setPen(QColor(255, 255, 255, 90));
  painter.drawLine(rect().topLeft(), rect().topRight());
  painter.drawLine(rect().topLeft(), rect().bottomLeft());
  painter.setPen(QColor(0, 0, 0, 120));
  painter.drawLine(rect().bottomLeft(), rect().bottomRight());
  painter.drawLine(rect().topRight(), rect().bottomRight());
  QFont f = font();
  f.setBold(true);
  painter.setFont(f);
  painter.setPen(Qt::white);
  painter.drawText(rect(), Qt::AlignCenter, fText);
}

}  // namespace orbitra
