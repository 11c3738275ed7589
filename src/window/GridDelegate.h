#pragma once
// Grid lines for a list: QTreeView has none of its own, so each cell draws its right and bottom edge.

#include <QColor>
#include <QStyledItemDelegate>

namespace orbitra {

class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(const QColor& lineColour, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QColor fLineColour;
};

}  // namespace orbitra
