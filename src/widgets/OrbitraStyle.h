#pragma once
// The Orbitra window's look, shared by its pages: the dark blue ground with white text and the
// gradient heading bar every page starts with.

#include <QColor>
#include <QPalette>
#include <QWidget>

class QAbstractAxis;
class QStyle;

namespace orbitra {

inline const QColor kOrbitraColour(5, 64, 122);     // the window's ground
inline const QColor kPageBarColour(3, 40, 78);      // the page-button bar
inline const QColor kHeadingEndColour(7, 92, 177);  // the heading gradient's light end

inline const QColor kDisabledTextColour(150, 170, 195);  // text of a disabled control: dimmed, still legible
inline const QColor kHighlightColour(38, 118, 212);      // a selected row or item

// The Orbitra look's palette: the dark blue ground with white text, one pair for each colour role
// (window, base, button, highlight) in every colour group; disabled controls keep the ground and
// dim their text.
QPalette orbitraPalette(const QPalette& from);

// The Orbitra look for widget and everything in it, now and later: the palette above, and Fusion,
// the style built into every Qt, which paints every part of a control from the palette. A native
// style (the Windows one above all) paints text boxes, buttons, headings and tabs from its own light
// theme, where the palette's white text would not show. Windows of their own inside (dialogs, menus,
// pop-ups) keep the application's style.
void applyOrbitraPalette(QWidget* widget);

// The style the Orbitra look's controls are painted with.
QStyle* orbitraWidgetStyle();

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
