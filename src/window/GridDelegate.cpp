#include "window/GridDelegate.h"

#include <QPainter>

namespace orbitra {

GridDelegate::GridDelegate(const QColor& lineColour, QObject* parent)
    : QStyledItemDelegate(parent), fLineColour(lineColour) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  painter->save();
  painter->setPen(fLineColour);
  painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
  painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  painter->restore();
}

}  // namespace orbitra
