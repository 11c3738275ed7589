#pragma once
// The list every page of the Orbitra window shows its rows in: a report with grid lines, whole-row
// selection that stays visible without focus, white 13-pixel text on the window's colour.
// Rows stay in the order they are added. A sortable list sorts once per heading click (ascending;
// a second click on the same heading reverses) and never re-sorts rows added later, so a list
// refilled by a timer keeps its fixed order until the user asks for another.

#include <QIcon>
#include <QStringList>
#include <QTreeWidget>

#include <initializer_list>

namespace orbitra {

class ReportList : public QTreeWidget {
  Q_OBJECT
 public:
  struct Column {
    QString title;
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft;
  };

  explicit ReportList(const QString& objectName, QWidget* parent = nullptr);

  // Sets the headings, widths and alignments; rows added afterwards take each column's alignment.
  void setColumns(std::initializer_list<Column> columns);
  // The last column takes whatever width the others leave.
  void setLastColumnFills(bool fills);

  // A new row at the end (or at index); subItems fill the columns after the first.
  QTreeWidgetItem* addRow(const QString& caption, const QStringList& subItems = {}, const QIcon& icon = {});
  QTreeWidgetItem* insertRow(int index, const QString& caption, const QStringList& subItems = {},
                             const QIcon& icon = {});
  // A row with nothing in it (a line the list could not read), kept so the positions still match.
  QTreeWidgetItem* addEmptyRow();

  int rowCount() const { return topLevelItemCount(); }
  QTreeWidgetItem* row(int index) const { return topLevelItem(index); }
  // Position of the selected row, -1 when none is.
  int selectedRow() const;
  // Selects the row at index (and makes it current); an index outside the list selects nothing.
  void selectRow(int index);

  // Sortable lists start set to sort on column 0 ascending, shown by the heading's arrow, with
  // the rows in their added order. Not sortable: heading clicks do nothing and no arrow shows.
  void setSortable(bool sortable);
  bool isSortable() const { return fSortable; }
  int sortColumnIndex() const { return fSortColumn; }
  Qt::SortOrder sortOrderNow() const { return fSortOrder; }
  // What a click on a heading does.
  void headingClicked(int column);
  // Sorts the rows now by column's text (case ignored; equal texts keep their order).
  void sortRows(int column, Qt::SortOrder order);

 private:
  void applyAlignment(QTreeWidgetItem* item) const;

  QList<Qt::Alignment> fAlignments;
  bool fSortable = true;
  int fSortColumn = 0;
  Qt::SortOrder fSortOrder = Qt::AscendingOrder;
};

}  // namespace orbitra
