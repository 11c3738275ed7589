#pragma once
// The Orbitra window's look, shared by its pages: the dark blue ground with white text and the
// gradient heading bar every page starts with.

#include <QColor>
#include <QWidget>

class QAbstractAxis;

namespace orbitra {

inline const QColor kOrbitraColour(5, 64, 122);     // the window's ground
inline const QColor kPageBarColour(3, 40, 78);      // the page-button bar
inline const QColor kHeadingEndColour(7, 92, 177);  // the heading gradient's light end

// Dark blue ground, white text, for the window and every child that inherits its palette.
void applyOrbitraPalette(QWidget* widget);

// A chart's axis on the dark ground: white labels in a small font, faint line and grid.
void styleAxis(QAbstractAxis* axis);

// A page's 25-pixel heading: a horizontal gradient, raised inner bevel, bold white centred text.
class HeadingBar : public QWidget {
  Q_OBJECT
 public:
  explicit HeadingBar(const QString& text, QWidget* parent = nullptr);
  QString text() const { return fText; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString fText;
};

}  // namespace orbitra
