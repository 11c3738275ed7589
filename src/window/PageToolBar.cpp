#include "window/PageToolBar.h"

#include "resources/ImageLists.h"

#include <QToolBar>
#include <QToolButton>

namespace orbitra {

QToolBar* createPageToolBar(QWidget* page, const QString& objectName) {
  auto* bar = new QToolBar(page);
  bar->setObjectName(objectName);
  bar->setIconSize(ilOrbitra22().size());
  bar->setMovable(false);
  return bar;
}

QToolButton* addPageToolButton(QToolBar* bar, const char* name, int image, const QString& hint) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(ilOrbitra22().icon(image));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  bar->addWidget(b);
  return b;
}

}  // namespace orbitra
