#pragma once
// A report list for a log that only grows, newest row on top (the Earnings page's log of cash
// changes): it looks and sorts like ReportList, but keeps its rows in a model of its own under a
// table view, so adding a row costs the same whether the log holds ten rows or a hundred thousand.
// (A tree view lays all its rows out again after every insertion.)

#include "window/ReportList.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <QTableView>

#include <deque>
#include <initializer_list>

namespace orbitra {

class LogModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Row {
    QStringList cells;  // the caption, then the sub-items
    QIcon icon;
    quint64 serial = 0;  // which row this is, whatever the order
  };

  explicit LogModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void setColumns(const QStringList& titles, const QList<Qt::Alignment>& alignments);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void insert(int index, const QStringList& cells, const QIcon& icon);
  void remove(int index);
  void clear();
  const Row& row(int index) const { return fRows[static_cast<size_t>(index)]; }
  // Sorts by column's text (case ignored; equal texts keep their order); the selection and the
  // current row stay with their rows.
  void sortRows(int column, Qt::SortOrder order);

 private:
  QStringList fTitles;
  QList<Qt::Alignment> fAlignments;
  std::deque<Row> fRows;  // a row on top and a row at the end both cost the same
  quint64 fNextSerial = 0;
};

class LogList : public QTableView {
  Q_OBJECT
 public:
  explicit LogList(const QString& objectName, QWidget* parent = nullptr);

  void setColumns(std::initializer_list<ReportList::Column> columns);

  // A new row at index (clamped to the list); subItems fill the columns after the first.
  void insertRow(int index, const QString& caption, const QStringList& subItems = {}, const QIcon& icon = {});
  void addRow(const QString& caption, const QStringList& subItems = {}, const QIcon& icon = {});
  void removeRow(int index);
  void clear();

  int rowCount() const { return fModel->rowCount(); }
  QString text(int row, int column) const;
  QIcon icon(int row) const;
  // Position of the selected row, -1 when none is.
  int selectedRow() const;
  // Selects the row at index (and makes it current); an index outside the list selects nothing.
  void selectRow(int index);

  // As ReportList: set to sort on column 0 ascending with the heading's arrow, rows in their added
  // order; a heading click sorts once, a second click on the same heading reverses.
  bool isSortable() const { return true; }
  int sortColumnIndex() const { return fSortColumn; }
  Qt::SortOrder sortOrderNow() const { return fSortOrder; }
  void headingClicked(int column);
  void sortRows(int column, Qt::SortOrder order);

 private:
  LogModel* fModel = nullptr;
  int fSortColumn = 0;
  Qt::SortOrder fSortOrder = Qt::AscendingOrder;
};

}  // namespace orbitra
