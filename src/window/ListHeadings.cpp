#include "window/ListHeadings.h"

#include "widgets/OrbitraStyle.h"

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

}  // namespace orbitra
