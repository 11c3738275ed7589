#include "window/HeadingBar.h"

#include "window/OrbitraColours.h"

#include <QLinearGradient>
#include <QPainter>

namespace orbitra {

HeadingBar::HeadingBar(const QString& text, QWidget* parent)
    : QWidget(parent), fText(text), fStart(colours::orbitraBackground()), fEnd(colours::headingGradientEnd()) {
  setFixedHeight(Height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  setAccessibleName(text);
}

void HeadingBar::setText(const QString& text) {
  if (text == fText) return;
  fText = text;
  setAccessibleName(text);
  update();
}

void HeadingBar::setColours(const QColor& start, const QColor& end) {
  fStart = start;
  fEnd = end;
  update();
}

QSize HeadingBar::sizeHint() const {
  return {fontMetrics().horizontalAdvance(fText) + 24, Height};
}

QSize HeadingBar::minimumSizeHint() const { return {0, Height}; }

void HeadingBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();

  QLinearGradient gradient(r.topLeft(), r.topRight());
  gradient.setColorAt(0.0, fStart);
  gradient.setColorAt(1.0, fEnd);
  painter.fillRect(r, gradient);

  // Raised inner bevel: light along the top and left, dark along the bottom and right.
  painter.setPen(QColor(255, 255, 255, 110));
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(QColor(0, 0, 0, 120));
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());

  painter.setPen(Qt::white);
  painter.setFont(font());
  painter.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextSingleLine, fText);
}

}  // namespace orbitra
