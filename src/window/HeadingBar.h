#pragma once
// The heading bar every page of the Orbitra window starts with: 25 pixels high, a horizontal
// gradient from the window's blue to a lighter blue, a raised inner bevel and the heading in bold
// white, centred. Dialogs with gradient caption bars use it as well.

#include <QColor>
#include <QString>
#include <QWidget>

namespace orbitra {

class HeadingBar : public QWidget {
  Q_OBJECT
 public:
  explicit HeadingBar(const QString& text = QString(), QWidget* parent = nullptr);

  QString text() const { return fText; }
  void setText(const QString& text);

  // The gradient runs from startColour at the left edge to endColour at the right edge.
  QColor startColour() const { return fStart; }
  QColor endColour() const { return fEnd; }
  void setColours(const QColor& start, const QColor& end);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int Height = 25;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString fText;
  QColor fStart;
  QColor fEnd;
};

}  // namespace orbitra
