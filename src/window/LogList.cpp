#include "window/LogList.h"

#include "window/ListHeadings.h"

#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <vector>

namespace orbitra {

// --- the model ----------------------------------------------------------------------------------

void LogModel::setColumns(const QStringList& titles, const QList<Qt::Alignment>& alignments) {
  beginResetModel();
  fTitles = titles;
  fAlignments = alignments;
  endResetModel();
}

int LogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fRows.size());
}

int LogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fTitles.size(); }

QVariant LogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& r = row(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return r.cells.value(index.column());
    case Qt::DecorationRole:
      return index.column() == 0 && !r.icon.isNull() ? QVariant(r.icon) : QVariant();
    case Qt::TextAlignmentRole:
      return static_cast<int>(fAlignments.value(index.column(), Qt::AlignLeft) | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return fTitles.value(section);
  if (role == Qt::TextAlignmentRole)
    return static_cast<int>(fAlignments.value(section, Qt::AlignLeft) | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags LogModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void LogModel::insert(int index, const QStringList& cells, const QIcon& icon) {
  index = std::clamp(index, 0, rowCount());
  beginInsertRows({}, index, index);
  Row r{cells, icon, fNextSerial++};
  if (index == 0)
    fRows.push_front(std::move(r));
  else
    fRows.insert(fRows.begin() + index, std::move(r));
  endInsertRows();
}

void LogModel::remove(int index) {
  if (index < 0 || index >= rowCount()) return;
  beginRemoveRows({}, index, index);
  fRows.erase(fRows.begin() + index);
  endRemoveRows();
}

void LogModel::clear() {
  beginResetModel();
  fRows.clear();
  endResetModel();
}

void LogModel::sortRows(int column, Qt::SortOrder order) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The selection and the current row follow their rows to where the sort puts them.
  const QModelIndexList before = persistentIndexList();
  std::vector<quint64> serials;
  serials.reserve(static_cast<size_t>(before.size()));
  for (const QModelIndex& i : before) serials.push_back(row(i.row()).serial);
  std::stable_sort(fRows.begin(), fRows.end(), [column, order](const Row& a, const Row& b) {
    const int c = a.cells.value(column).compare(b.cells.value(column), Qt::CaseInsensitive);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  QHash<quint64, int> rowOf;
  rowOf.reserve(rowCount());
  for (size_t i = 0; i < fRows.size(); ++i) rowOf.insert(fRows[i].serial, static_cast<int>(i));
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i)
    after << index(rowOf.value(serials[static_cast<size_t>(i)]), before[i].column());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- the view -----------------------------------------------------------------------------------

LogList::LogList(const QString& objectName, QWidget* parent) : QTableView(parent), fModel(new LogModel(this)) {
  setObjectName(objectName);
  setModel(fModel);
  setShowGrid(false);  // the list look's delegate draws the grid lines
  setWordWrap(false);
  applyOrbitraListLook(this);

  // Every row as high as one with its icon; the view never measures rows it does not show.
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(std::max(iconSize().height(), fontMetrics().height()) + 4);

  applyOrbitraHeader(horizontalHeader());
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &LogList::headingClicked);
}

void LogList::setColumns(std::initializer_list<ReportList::Column> columns) {
  QStringList titles;
  QList<Qt::Alignment> alignments;
  for (const ReportList::Column& c : columns) {
    titles << c.title;
    alignments << c.alignment;
  }
  fModel->setColumns(titles, alignments);
  int i = 0;
  for (const ReportList::Column& c : columns) setColumnWidth(i++, c.width);
}

void LogList::insertRow(int index, const QString& caption, const QStringList& subItems, const QIcon& icon) {
  fModel->insert(index, QStringList{caption} + subItems, icon);
}

void LogList::addRow(const QString& caption, const QStringList& subItems, const QIcon& icon) {
  insertRow(rowCount(), caption, subItems, icon);
}

void LogList::removeRow(int index) { fModel->remove(index); }

void LogList::clear() { fModel->clear(); }

QString LogList::text(int row, int column) const {
  return row >= 0 && row < rowCount() ? fModel->row(row).cells.value(column) : QString();
}

QIcon LogList::icon(int row) const { return row >= 0 && row < rowCount() ? fModel->row(row).icon : QIcon(); }

int LogList::selectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void LogList::selectRow(int index) {
  if (index < 0 || index >= rowCount()) {
    clearSelection();
    return;
  }
  selectionModel()->setCurrentIndex(fModel->index(index, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void LogList::headingClicked(int column) {
  const Qt::SortOrder order =
      column == fSortColumn && fSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  sortRows(column, order);
}

void LogList::sortRows(int column, Qt::SortOrder order) {
  fSortColumn = column;
  fSortOrder = order;
  horizontalHeader()->setSortIndicator(column, order);
  fModel->sortRows(column, order);
}

}  // namespace orbitra
