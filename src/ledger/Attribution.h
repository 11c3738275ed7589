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

enum class LineKind { Buy, Sell, In, Out };  // In/Out: units that moved without money
const char* LineKindName(LineKind kind);     // "buy", "sell", "in", "out"

struct CargoLine {
  LineKind kind = LineKind::Buy;
  std::string commodity;
  int64_t units = 0;              // always positive
  int64_t value = 0;              // the cash this line paid or got (0 for In/Out)
  double unitPrice = 0;           // value / units
  int32_t localPrice = -1;        // the local price line's price; -1 when the file gives none
  std::optional<int64_t> profit;  // sales only; empty when the units' cost is unknown
  bool operator==(const CargoLine&) const = default;
};

enum class EventKind { None, Purchase, Sale, Income, Expense, Cargo, Mixed };
const char* EventKindName(EventKind kind);  // "", "purchase", "sale", "income", "expense", "cargo", "mixed"

struct Attribution {
  EventKind kind = EventKind::None;
  int64_t cashChange = 0;
  int64_t income = 0;            // cash that came in outside a trade
  int64_t expenses = 0;          // cash that went out outside a trade, as a positive amount
  std::vector<CargoLine> lines;  // by commodity code
  Holdings holdings;             // the holdings after the change, for the commodities that moved
};

// Reads the change from (cashBefore, before) to (cashAfter, after). localPrices: the local price
// of each commodity by code (upper case), as the file's price lines give them. holdings: the
// pilot's holdings before the change (commodities missing from it are held at unknown cost).
//
// Cash out and units in only: a purchase; cash in and units out only: a sale. The cash is split
// over the commodities by their local prices (by units where a price is missing), to the last
// credit. Cash without cargo: income or expense. Cargo without cash: units moved (In/Out). Any
// other mix (units in and out with cash, or cash in with units in): the units move without money
// and the cash is income or expense. Units that leave the hold go at average cost, those of
// unknown cost first; a sale that takes any of those has no profit.
Attribution Attribute(int64_t cashBefore, const Bays& before, int64_t cashAfter, const Bays& after,
                      const std::map<std::string, int32_t>& localPrices, const Holdings& holdings);

}  // namespace orbitra::ledger
