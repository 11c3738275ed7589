#pragma once
// The tool bar under a page's heading: fixed in place, with flat buttons showing pictures of the
// window's 22-pixel list.

#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

namespace orbitra {

QToolBar* createPageToolBar(QWidget* page, const QString& objectName);

// A flat button at the end of the bar, showing the picture image of the 22-pixel list, hint as its
// tool tip.
QToolButton* addPageToolButton(QToolBar* bar, const char* name, int image, const QString& hint);

}  // namespace orbitra
