#include "window/ReportList.h"

#include "window/ListHeadings.h"

#include <QHeaderView>

#include <algorithm>

namespace orbitra {

ReportList::ReportList(const QString& objectName, QWidget* parent) : QTreeWidget(parent) {
  setObjectName(objectName);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  applyOrbitraListLook(this);

  applyOrbitraHeader(header());
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(0, Qt::AscendingOrder);
  connect(header(), &QHeaderView::sectionClicked, this, &ReportList::headingClicked);
}

void ReportList::setColumns(std::initializer_list<Column> columns) {
  QStringList titles;
  fAlignments.clear();
  for (const Column& c : columns) {
    titles << c.title;
    fAlignments << c.alignment;
  }
  setColumnCount(static_cast<int>(titles.size()));
  setHeaderLabels(titles);
  int i = 0;
  for (const Column& c : columns) {
    setColumnWidth(i, c.width);
    headerItem()->setTextAlignment(i, c.alignment | Qt::AlignVCenter);
    ++i;
  }
}

void ReportList::setLastColumnFills(bool fills) { header()->setStretchLastSection(fills); }

void ReportList::applyAlignment(QTreeWidgetItem* item) const {
  for (int i = 0; i < fAlignments.size(); ++i) item->setTextAlignment(i, fAlignments[i] | Qt::AlignVCenter);
}

QTreeWidgetItem* ReportList::addRow(const QString& caption, const QStringList& subItems, const QIcon& icon) {
  return insertRow(topLevelItemCount(), caption, subItems, icon);
}

QTreeWidgetItem* ReportList::insertRow(int index, const QString& caption, const QStringList& subItems,
                                       const QIcon& icon) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, caption);
  for (int i = 0; i < subItems.size(); ++i) item->setText(i + 1, subItems[i]);
  if (!icon.isNull()) item->setIcon(0, icon);
  applyAlignment(item);
  insertTopLevelItem(std::clamp(index, 0, topLevelItemCount()), item);
  return item;
}

QTreeWidgetItem* ReportList::addEmptyRow() {
  auto* item = new QTreeWidgetItem;
  addTopLevelItem(item);
  return item;
}

int ReportList::selectedRow() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ReportList::selectRow(int index) {
  QTreeWidgetItem* item = index >= 0 ? topLevelItem(index) : nullptr;
  if (!item) {
    clearSelection();
    return;
  }
  setCurrentItem(item);
  item->setSelected(true);
}

void ReportList::setSortable(bool sortable) {
  fSortable = sortable;
  header()->setSortIndicatorShown(sortable);
  header()->setSectionsClickable(sortable);
}

void ReportList::headingClicked(int column) {
  if (!fSortable) return;
  const Qt::SortOrder order =
      column == fSortColumn && fSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  sortRows(column, order);
}

void ReportList::sortRows(int column, Qt::SortOrder order) {
  fSortColumn = column;
  fSortOrder = order;
  header()->setSortIndicator(column, order);
  QTreeWidgetItem* current = currentItem();
  const QList<QTreeWidgetItem*> selected = selectedItems();
  QList<QTreeWidgetItem*> rows;
  while (topLevelItemCount() > 0) rows.append(takeTopLevelItem(0));
  std::stable_sort(rows.begin(), rows.end(), [column, order](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const int c = a->text(column).compare(b->text(column), Qt::CaseInsensitive);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  addTopLevelItems(rows);
  if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem* item : selected) item->setSelected(true);
}

}  // namespace orbitra
