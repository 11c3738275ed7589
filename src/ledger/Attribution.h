#pragma once
// How the ledger reads one change of the cash and the hold: which units were bought or sold and
// at what price, what was income or expense, and what the units left in the hold cost. Pure: the
// recorder feeds it two polls and the holdings it keeps, and stores what comes back.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orbitra::ledger {

struct Bay {
  std::string code;  // upper case; "" for an empty bay
  int32_t count = 0;
};
using Bays = std::array<Bay, 10>;

// Units of one commodity by code (upper case), summed over the bays.
std::map<std::string, int64_t> UnitsByCommodity(const Bays& bays);

// What the units of a commodity in a pilot's hold cost, as far as the ledger saw them bought (or
// picked up, for nothing). Units in the hold beyond `units` came aboard before the ledger saw
// them: their cost is unknown.
struct Holding {
  int64_t units = 0;
  int64_t cost = 0;
  bool operator==(const Holding&) const = default;
};
using Holdings = std::map<std::string, Holding>;

// In: units that came aboard without money (picked up, a contract's cargo); Lost: units that left
// without money (jettisoned, destroyed, taken), a loss at their average cost.
enum class LineKind { Buy, Sell, In, Lost };
const char* LineKindName(LineKind kind);  // "buy", "sell", "in", "lost"

struct CargoLine {
  LineKind kind = LineKind::Buy;
  std::string commodity;
  int64_t units = 0;  // always positive
  // Buy/Sell: the cash this line paid or got; In: the units' value at the local price; Lost: their
  // average cost. 0 when valueKnown is false.
  int64_t value = 0;
  bool valueKnown = true;         // false: the poll's cash could not be told apart between its trades
  double unitPrice = 0;           // value / units
  int32_t localPrice = -1;        // the local price line's price; -1 when the file gives none
  std::optional<int64_t> profit;  // Sell: value minus cost; Lost: minus the cost; empty when unknown
  bool operator==(const CargoLine&) const = default;
};

// Mixed: purchases and sales in one poll; Cargo: units that moved without money.
enum class EventKind { None, Purchase, Sale, Income, Expense, Cargo, Mixed };
const char* EventKindName(EventKind kind);  // "", "purchase", "sale", "income", "expense", "cargo", "mixed"

struct Attribution {
  EventKind kind = EventKind::None;  // the trades' (or, without trades, the cash's) kind
  int64_t cashChange = 0;
  // The part of the cash change the trades explain; the rest is income or expense of its own.
  int64_t tradeCash = 0;
  int64_t income = 0;            // cash that came in outside a trade
  int64_t expenses = 0;          // cash that went out outside a trade, as a positive amount
  std::vector<CargoLine> lines;  // by commodity code
  Holdings holdings;             // the holdings after the change, for the commodities that moved
};

// A remainder this small beside the trades' value is a price that moved between the file's writes.
inline constexpr double kPriceDrift = 0.02;

// Reads the change from (cashBefore, before) to (cashAfter, after). localPrices: the local price
// of each commodity by code (upper case), as this poll's price lines give them; previousPrices:
// the previous poll's. holdings: the pilot's holdings before the change (units beyond them are
// held at unknown cost).
//
// With the cash unchanged, units move without money: those that come aboard are held at the
// local price (unknown without one), those that leave are lost at their average cost. Otherwise
// every commodity whose units changed is bought (units in) or sold (units out) at units x the
// local price, of this poll or the previous one, whichever explains the cash better. What the
// trades leave of the cash change is income or expense, unless it is within kPriceDrift of their
// value: then it belongs to them and adjusts their unit price. One commodity without a price in
// either poll takes that remainder; two or more leave every trade of the poll at an unknown value.
// Units that leave the hold go at average cost, those of unknown cost first; a sale or loss that
// takes any of those has no profit.
Attribution Attribute(int64_t cashBefore, const Bays& before, int64_t cashAfter, const Bays& after,
                      const std::map<std::string, int32_t>& localPrices, const Holdings& holdings,
                      const std::map<std::string, int32_t>& previousPrices = {});

// One commodity in the hold as a trader sees it: what it cost and what it would fetch here.
struct HoldLine {
  std::string commodity;
  int64_t units = 0;
  std::optional<double> averageCost;  // per unit; none while any of the units' cost is unknown
  int32_t localPrice = -1;            // -1: no local price
  std::optional<int64_t> value;       // units x the local price
  std::optional<int64_t> unrealised;  // value minus cost, when both are known
  bool operator==(const HoldLine&) const = default;
};
// The hold of the latest poll, by commodity code.
std::vector<HoldLine> HoldView(const Bays& bays, const Holdings& holdings,
                               const std::map<std::string, int32_t>& localPrices);

// A change that is half of a trade seen over two polls: units without money, or money without
// units.
bool IsHalfTrade(const Attribution& a);
// The two halves read as one change make one trade: trades and no remainder of the cash.
bool JoinsHalves(const Attribution& joined);

}  // namespace orbitra::ledger
