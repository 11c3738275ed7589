#pragma once
// The colours of the Orbitra window, shared by its pages and the widgets on them.

#include <QColor>
#include <QPalette>

namespace orbitra::colours {

// Background of the window and its lists (8011781 as the game's tools write colours).
inline QColor orbitraBackground() { return QColor(5, 64, 122); }
// Right end of the page heading bars' gradient (11623431).
inline QColor headingGradientEnd() { return QColor(7, 92, 177); }
// The bar of page buttons (5122051).
inline QColor pageButtonBar() { return QColor(3, 40, 78); }

// White text on the window's blue, for the window and everything on it (edits and lists too).
inline QPalette orbitraPalette(QPalette base) {
  const QColor blue = orbitraBackground();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    base.setColor(group, QPalette::Window, blue);
    base.setColor(group, QPalette::Base, blue);
    base.setColor(group, QPalette::AlternateBase, pageButtonBar());
    base.setColor(group, QPalette::Button, blue);
    base.setColor(group, QPalette::WindowText, Qt::white);
    base.setColor(group, QPalette::Text, Qt::white);
    base.setColor(group, QPalette::ButtonText, Qt::white);
    base.setColor(group, QPalette::PlaceholderText, QColor(180, 200, 225));
  }
  base.setColor(QPalette::Disabled, QPalette::Window, blue);
  base.setColor(QPalette::Disabled, QPalette::Base, blue);
  base.setColor(QPalette::Disabled, QPalette::WindowText, QColor(160, 180, 205));
  base.setColor(QPalette::Disabled, QPalette::Text, QColor(160, 180, 205));
  return base;
}

}  // namespace orbitra::colours
