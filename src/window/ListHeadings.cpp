#include "window/ListHeadings.h"

#include "widgets/OrbitraStyle.h"
#include "window/GridDelegate.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QStyle>
#include <QStyleFactory>

namespace orbitra {

void applyOrbitraHeader(QHeaderView* header) {
  QPalette p = header->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Button, kOrbitraColour);
    p.setColor(group, QPalette::Window, kOrbitraColour);
    p.setColor(group, QPalette::ButtonText, Qt::white);
    p.setColor(group, QPalette::WindowText, Qt::white);
  }
  header->setPalette(p);
  // Fusion is built into every Qt and paints header sections from the palette.
  if (header->style()->name() != QLatin1String("fusion")) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
      fusion->setParent(header);
      header->setStyle(fusion);
    }
  }
}

void applyOrbitraListLook(QAbstractItemView* view) {
  view->setFrameShape(QFrame::NoFrame);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setItemDelegate(new GridDelegate(QColor(255, 255, 255, 60), view));
  view->setIconSize(QSize(22, 22));

  applyOrbitraPalette(view);
  QPalette p = view->palette();
  // The selection looks the same whether or not the list has the focus.
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
  view->setPalette(p);
  QFont f = view->font();
  f.setPixelSize(13);
  view->setFont(f);
}

}  // namespace orbitra
