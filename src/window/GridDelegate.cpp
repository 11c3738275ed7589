#include "window/GridDelegate.h"

#include <QPainter>

namespace orbitra {

GridDelegate::GridDelegate(const QColor& lineColour, QObject* parent)
    : QStyledItemDelegate(parent), fLineColour(lineColour) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  // One-pixel rectangles cover the pixels the two edge lines would, without stroking a pen or saving
  // the painter: a screenful of cells is repainted each time the earnings log gains a row on top.
  const QRect& r = option.rect;
  painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), fLineColour);
  painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), fLineColour);
}

}  // namespace orbitra
