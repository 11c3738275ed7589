/*
 * Builds the Orbitra look: a palette recoloured from the ground colour, one shared Fusion style,
 * and a hidden event filter that gives that style to every widget inside a styled one, including
 * widgets added later. applyOrbitraPalette is the entry point. It sets the palette and the
 * background fill on the root, then has LookKeeper adopt the existing tree. From then on,
 * ChildPolished events bring in each new child. The heading bar paints with the same colours.
 */
#include "widgets/OrbitraStyle.h"

#include <QAbstractAxis>
#include <QChildEvent>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

namespace orbitra {

// The line and grid alphas of 140 and 40 out of 255 keep them faint against the dark ground.
void styleAxis(QAbstractAxis* axis) {
  axis->setLabelsColor(Qt::white);
  axis->setLinePenColor(QColor(255, 255, 255, 140));
  axis->setGridLineColor(QColor(255, 255, 255, 40));
  QFont f = axis->labelsFont();
  f.setPixelSize(9);
  axis->setLabelsFont(f);
}

// Starts from the given palette, so roles not set below keep their values from it.
QPalette orbitraPalette(const QPalette& from) {
  QPalette p = from;
  // Alternate rows are the ground lightened by 15 percent.
  const QColor alternate = kOrbitraColour.lighter(115);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool enabled = group != QPalette::Disabled;
    const QColor text = enabled ? QColor(Qt::white) : kDisabledTextColour;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(group, role, kOrbitraColour);
    p.setColor(group, QPalette::AlternateBase, alternate);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
      p.setColor(group, role, text);
    p.setColor(group, QPalette::PlaceholderText, kDisabledTextColour);
    // A disabled selection is shown with the ground lightened by 30 percent instead of the
    // highlight colour.
    p.setColor(group, QPalette::Highlight, enabled ? kHighlightColour : kOrbitraColour.lighter(130));
    p.setColor(group, QPalette::HighlightedText, text);
    // The bevels and frames of the controls, from the ground's colour.
    p.setColor(group, QPalette::Light, kOrbitraColour.lighter(170));
    p.setColor(group, QPalette::Midlight, kOrbitraColour.lighter(135));
    p.setColor(group, QPalette::Mid, kOrbitraColour.darker(130));
    p.setColor(group, QPalette::Dark, kOrbitraColour.darker(170));
    // darker(300) puts the shadow at a third of the ground's brightness.
    p.setColor(group, QPalette::Shadow, kOrbitraColour.darker(300));
  }
  return p;
}

QStyle* orbitraWidgetStyle() {
  // A QPointer, so a style deleted along with the application reads as null and is created again;
  // parented to the application, it lives until the application ends.
  static QPointer<QStyle> style;
  if (!style) {
    style = QStyleFactory::create(QStringLiteral("Fusion"));
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

namespace {

// Gives the Orbitra look's style to the widgets inside one that has it, as they come: a widget is
// polished (its style put to work) when it is first shown or measured, and its parent is told.
constexpr char kAdopted[] = "orbitraLook";

class LookKeeper : public QObject {
 public:
  static LookKeeper* instance() {
    static QPointer<LookKeeper> keeper;
    // Kept the same way as the style: one keeper, owned by the application, recreated if it has
    // gone.
    if (!keeper) keeper = new LookKeeper(QCoreApplication::instance());
    return keeper;
  }

  void adopt(QWidget* widget, bool isRoot) {
    // Windows inside the tree are skipped, except the root itself, which may be a window.
    if (!isRoot && widget->isWindow()) return;  // a dialog, menu or pop-up of its own
    // Once: a widget with a style sheet answers style() with a proxy of the style it was given.
    if (!widget->property(kAdopted).toBool()) {
      widget->setStyle(orbitraWidgetStyle());
      widget->setProperty(kAdopted, true);
    }
    // The filter on every adopted widget is what catches the children it gains later.
    widget->installEventFilter(this);
    // Recurses through the widgets that already exist; any widget added afterwards arrives through
    // eventFilter.
    for (QObject* child : widget->children())
      if (child->isWidgetType()) adopt(static_cast<QWidget*>(child), false);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The parent receives ChildPolished when a child is polished, so a new child and its own
    // subtree are adopted before they are first drawn.
    if (event->type() == QEvent::ChildPolished) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child && child->isWidgetType() && watched->isWidgetType()) adopt(static_cast<QWidget*>(child), false);
    }
    // Returns false so every event still reaches the widget as usual.
    return false;
  }

 private:
  using QObject::QObject;
};

}  // namespace

void applyOrbitraPalette(QWidget* widget) {
  widget->setPalette(orbitraPalette(widget->palette()));
  // Without auto-fill the root would not paint the palette's Window colour behind its children.
  widget->setAutoFillBackground(true);
  LookKeeper::instance()->adopt(widget, true);
}

HeadingBar::HeadingBar(const QString& text, QWidget* parent) : QWidget(parent), fText(text) {
  // The object name is "hdr" plus the text without spaces and hyphens, so "Cargo Bay" gives
  // "hdrCargoBay".
  setObjectName(QStringLiteral("hdr") + QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char('-')));
  setFixedHeight(25);
  setAccessibleName(text);
}

void HeadingBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The gradient runs from left to right across the full width.
  QLinearGradient gradient(rect().topLeft(), rect().topRight());
  gradient.setColorAt(0, kOrbitraColour);
  gradient.setColorAt(1, kHeadingEndColour);
  painter.fillRect(rect(), gradient);
  // Raised inner bevel.
  painter.setPen(QColor(255, 255, 255, 90));
  // Light lines on the top and left and dark lines on the bottom and right make the bar look
  // raised.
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
