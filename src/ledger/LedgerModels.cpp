/*
 * Turns ledger rows into the text the ledger window's tables show. Money is grouped by thousands
 * with an optional plus sign, times use the local short format, and play time reads as hours and
 * minutes. The session and trade models map each column of a SessionRow or TradeRow to its display
 * text. They also right-align the numeric columns and add a commodity icon and a tooltip for a
 * sale whose profit is not known. An invalid index, or a row that row() does not give, shows
 * nothing.
 */
#include "ledger/LedgerModels.h"

#include "gamedata/uGameData.h"
#include "resources/ImageLists.h"
#include "widgets/ListIcons.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace orbitra {

QString ledgerMoney(int64_t credits, bool signedGain) {
  // Grouped by thousands as the Orbitra window shows cash, whatever the locale.
  std::string digits = std::to_string(credits < 0 ? -static_cast<uint64_t>(credits) : static_cast<uint64_t>(credits));
  // Commas go in from the right every three digits: with "1234567" one goes in before index 4,
  // giving "1234,567", then before index 1, giving "1,234,567".
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), 1, ',');
  // With signedGain, only a positive amount gets "+". Zero and plain amounts carry no sign, so
  // -1234567 reads "-1,234,567 cr".
  const char* sign = credits < 0 ? "-" : (signedGain && credits > 0 ? "+" : "");
  return QLatin1String(sign) + QString::fromStdString(digits) + QStringLiteral(" cr");
}

QString ledgerTime(int64_t ms) {
  return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(), QLocale::ShortFormat);
}

namespace {

QString duration(int64_t ms) {
  // Truncated to whole minutes, with hours unbounded: 5,430,000 ms is 90 minutes, shown as "1:30".
  const int64_t minutes = ms / 60000;
  return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QVariant alignRight(int role) {
  return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
}

}  // namespace

QVariant LedgerSessionsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const ledger::SessionRow* s = row(index.row());
  if (!s) return {};
  const int c = index.column();
  // Duration and every column after it in the enum order are numeric and right-aligned.
  if (role == Qt::TextAlignmentRole && c >= Duration) return alignRight(role);
  if (role != Qt::DisplayRole) return {};
  switch (c) {
    case Start:
      return ledgerTime(s->startMs);
    case End:
      return ledgerTime(s->endMs);
    case Pilot:
      return QString::fromStdString(s->pilot);
    case Duration:
      return duration(s->durationMs());
    case CashStart:
      return ledgerMoney(s->cashStart);
    case CashEnd:
      return ledgerMoney(s->cashEnd);
    case Net:
      return ledgerMoney(s->net(), true);
    case NetPerHour:
      // This is empty under kMinPerHourMs of play and shown as "-". Otherwise it is rounded to
      // whole credits, like 12,345.6 per hour showing "+12,346 cr/h".
      if (const auto perHour = s->netPerHour()) return ledgerMoney(std::llround(*perHour), true) + QStringLiteral("/h");
      return QStringLiteral("-");
    case Trades:
      return QString::number(s->trades);
    case Income:
      return ledgerMoney(s->income);
    case Expenses:
      return ledgerMoney(s->expenses);
  }
  return {};
}

QVariant LedgerSessionsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Indexed by the column enum, so this order must follow it.
  static const char* const kNames[ColumnCount] = {"Start",         "End",         "Pilot",   "Played",
                                                  "Cash at Start", "Cash at End", "Net",     "Net per Hour",
                                                  "Trades",        "Income",      "Expenses"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(kNames[section]) : QVariant();
}

QVariant LedgerTradesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const ledger::TradeRow* t = row(index.row());
  if (!t) return {};
  const int c = index.column();
  if (role == Qt::DecorationRole && c == Commodity) {
    const int image = CommodityImageIndex(t->commodity);
    return image >= 0 ? QVariant(listIcon(ilCommodity22(), image)) : QVariant();
  }
  // This is an inclusive range in enum order, covering every column from Units through Profit.
  if (role == Qt::TextAlignmentRole && c >= Units && c <= Profit) return alignRight(role);
  const bool sale = t->kind == "sell";
  // Only a sale with no known profit gets the tooltip. A purchase's empty Profit cell gets none.
  if (role == Qt::ToolTipRole && c == Profit && sale && !t->profit)
    return QStringLiteral("Bought before the ledger saw it: the profit is not known");
  if (role != Qt::DisplayRole) return {};
  switch (c) {
    case Time:
      return ledgerTime(t->atMs);
    case Commodity:
      return QString::fromStdString(CommodityName(t->commodity));
    case Kind:
      return t->kind == "buy" ? QStringLiteral("Bought") : QStringLiteral("Sold");
    case Units:
      return QString::number(t->units);
    case UnitPrice:
      // The English locale keeps a decimal point and two places, whatever the user's locale.
      return QLocale(QLocale::English).toString(t->unitPrice, 'f', 2) + QStringLiteral(" cr");
    case Value:
      return ledgerMoney(t->value);
    case Profit:
      // A purchase has no profit of its own; a sale of units bought before the ledger has one nobody knows.
      if (!sale) return QString();
      return t->profit ? ledgerMoney(*t->profit, true) : QStringLiteral("?");
    case Where:
      return QString::fromStdString(t->place);
    case Pilot:
      return QString::fromStdString(t->pilot);
  }
  return {};
}

QVariant LedgerTradesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kNames[ColumnCount] = {"Time",  "Commodity", "Trade", "Units", "Unit Price",
                                                  "Value", "Profit",    "Where", "Pilot"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(kNames[section]) : QVariant();
}

}  // namespace orbitra
