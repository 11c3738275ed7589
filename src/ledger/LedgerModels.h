/*
 * Table models for the ledger's sessions and trades. They ask a database object only for a row
 * count and for rows by offset and limit. The template base caches the count and up to 16 pages of
 * 200 rows, filling them from the const rowCount() and row() calls the view makes. setFilter()
 * resets the model and drops both caches. Each subclass supplies its column set and the two
 * database calls for its row type.
 */
#pragma once
// The ledger's sessions and trades as table models over the database: rows are read a page at a
// time when the view asks for them, so a year of play opens as fast as a day.

#include "ledger/LedgerDb.h"

#include <QAbstractTableModel>

#include <map>
#include <vector>

namespace orbitra {

template <typename Row>
class LedgerPagedModel : public QAbstractTableModel {
 public:
  // Rows per fetch: row r lives on page r / 200 at index r % 200.
  static constexpr int kPageRows = 200;
  LedgerPagedModel(ledger::LedgerDb& db, QObject* parent) : QAbstractTableModel(parent), fDb(db) {}

  // Resets the model around the change so attached views query again. Clearing the pages and
  // setting the count to -1 makes the next rowCount() and row() read the database under the new
  // filter.
  void setFilter(const ledger::Filter& f) {
    beginResetModel();
    fFilter = f;
    fPages.clear();
    fCount = -1;
    endResetModel();
  }
  // Applying the same filter again drops the cached count and pages, so rows the database gained
  // or lost since are seen.
  void reload() { setFilter(fFilter); }
  const ledger::Filter& filter() const { return fFilter; }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    if (parent.isValid()) return 0;
    // -1 means not counted yet; once counted, the figure stays until the next setFilter().
    if (fCount < 0) fCount = static_cast<int>(count());
    return fCount;
  }
  // The row, read with its page when not read yet; nullptr past the end.
  const Row* row(int r) const {
    // Example: r = 450 gives page 2, fetched from offset 400, and index 50 within it.
    const int page = r / kPageRows;
    auto it = fPages.find(page);
    if (it == fPages.end()) {
      // At most 16 pages (3,200 rows) stay cached. The page dropped is the lowest-numbered one,
      // the map's first key, not the one read longest ago.
      if (fPages.size() >= 16) fPages.erase(fPages.begin());
      // The offset is multiplied in 64 bits, so a large page number cannot overflow int.
      it = fPages.emplace(page, fetch(int64_t{page} * kPageRows, kPageRows)).first;
    }
    const size_t i = static_cast<size_t>(r % kPageRows);
    // A short last page, or a page past the end, yields nullptr for the rows it lacks.
    return i < it->second.size() ? &it->second[i] : nullptr;
  }

 protected:
  virtual int64_t count() const = 0;
  virtual std::vector<Row> fetch(int64_t offset, int64_t limit) const = 0;
  ledger::LedgerDb& fDb;
  ledger::Filter fFilter;

 private:
  // Mutable because the const rowCount() and row() fill these caches.
  mutable int fCount = -1;
  mutable std::map<int, std::vector<Row>> fPages;
};

// Columns follow the Column enum in order, and ColumnCount is their number.
class LedgerSessionsModel : public LedgerPagedModel<ledger::SessionRow> {
  Q_OBJECT
 public:
  enum Column {
    Start,
    End,
    Pilot,
    Duration,
    CashStart,
    CashEnd,
    Net,
    NetPerHour,
    Trades,
    Income,
    Expenses,
    Profit,
    ProfitPerHour,
    UnknownSales,
    ColumnCount
  };
  using LedgerPagedModel::LedgerPagedModel;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : ColumnCount;
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 protected:
  int64_t count() const override { return fDb.countSessions(fFilter); }
  std::vector<ledger::SessionRow> fetch(int64_t offset, int64_t limit) const override {
    return fDb.sessions(fFilter, offset, limit);
  }
};

class LedgerTradesModel : public LedgerPagedModel<ledger::TradeRow> {
  Q_OBJECT
 public:
  enum Column { Time, Commodity, Kind, Units, UnitPrice, Value, Profit, Where, Pilot, ColumnCount };
  using LedgerPagedModel::LedgerPagedModel;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : ColumnCount;
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 protected:
  int64_t count() const override { return fDb.countTrades(fFilter); }
  std::vector<ledger::TradeRow> fetch(int64_t offset, int64_t limit) const override {
    return fDb.trades(fFilter, offset, limit);
  }
};

// "12,345 cr", "-1,200 cr"; "+" before a gain when signed.
QString ledgerMoney(int64_t credits, bool signedGain = false);
QString ledgerTime(int64_t ms);

}  // namespace orbitra
