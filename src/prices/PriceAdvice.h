#pragma once
// The price book's advice, one computation for the Markets window, orbitra-cli and the second
// screen: where to sell the hold, what to buy here to sell elsewhere, every place seen and one
// commodity over the places. Pure: it works on the places read from the ledger (ReadPlaces) and the
// pilot's situation, so the three agree to the credit. Times are milliseconds since the epoch (UTC),
// money whole credits, prices credits per unit.

#include "ledger/Attribution.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orbitra::prices {

// Places not seen for this many days are left out of the advice (but kept and listed).
inline constexpr int kDefaultCutoffDays = 30;
// The feature's section of Orbitra.cfg and its key for that number of days.
inline constexpr const char* kSettingsSection = "PriceBook";
inline constexpr const char* kCutoffDaysKey = "LeaveOutAfterDays";
// A cargo bay holds this many units.
inline constexpr int64_t kUnitsPerBay = 25;
// The price lines of the export file: slots 0-17 of the price record. The manufactured goods
// after them are derived, never seen, so never recorded.
inline constexpr int kSeenSlots = 18;

// One price line as the market showed it. Price 0: the place does not trade the commodity.
struct Price {
  std::string code;  // upper case
  int32_t price = 0;
  int32_t offset = 0;  // percent
  bool operator==(const Price&) const = default;
};

// A place seen, with its latest prices.
struct Place {
  int64_t id = 0;
  std::string name;                   // the place as the game wrote it (UTF-8), shown exactly so
  std::array<int32_t, 6> position{};  // its first sighting's six integers, as written, in the
                                      // position record's order (lines 16, 17, 18, 13, 14, 15)
  int64_t firstSeenMs = 0;
  int64_t lastSeenMs = 0;   // the last poll that showed its market
  int64_t pricesSeenMs = 0; // when its latest prices were first seen
  std::vector<Price> prices;  // the latest sighting's lines with a code, in slot order
  // The price of a code here; -1 when no line has it. A price <= 0 is not traded here.
  int32_t priceOf(const std::string& code) const;
  bool trades(const std::string& code) const { return priceOf(code) > 0; }
};

// The pilot as the advice sees them.
struct Situation {
  std::string pilot;                // UTF-8, as the game wrote it
  int64_t placeId = 0;              // the place the pilot is at; 0: none known
  int64_t cash = 0;
  int32_t cargoBays = 0;            // the ship's bays (the full hold is cargoBays x kUnitsPerBay units)
  std::map<std::string, int64_t> hold;  // units aboard by code (upper case)
  ledger::Holdings costs;           // what the ledger saw the units bought for (ledger::LedgerDb::holdings)
};

struct Options {
  int64_t nowMs = 0;
  int cutoffDays = kDefaultCutoffDays;  // <= 0: no place is left out
  size_t placesPerCommodity = 3;        // sell my hold: the best places listed per commodity
  size_t limit = 0;                     // best buys: at most this many rows; 0: all
};

// True when a place was seen within the cut-off (it takes part in the advice).
bool InAdvice(const Place& p, const Options& o);

// Sell my hold: one place for one commodity aboard.
struct Sale {
  int64_t placeId = 0;
  std::string place;
  int32_t price = 0;
  int64_t seenMs = 0;  // when that price was seen (first seen at this value)
  int64_t ageMs = 0;   // now - last time the place was seen
  std::optional<double> profitPerUnit;  // price - average cost; none when the cost is unknown
  std::optional<int64_t> profit;        // units x price - their cost (rounded); none when unknown
};
struct HoldAdvice {
  std::string code;
  int64_t units = 0;
  std::optional<double> averageCost;  // per unit; none while any unit's cost is unknown ("?")
  std::vector<Sale> best;             // the places paying most, best first (placesPerCommodity)
};
// Per commodity aboard (by code); places that trade it within the cut-off, the one here included.
std::vector<HoldAdvice> SellMyHold(const std::vector<Place>& places, const Situation& s, const Options& o);

// Best buys from here: buy a commodity here, sell it there.
struct Buy {
  std::string code;
  int32_t buyPrice = 0;      // here
  int64_t toPlaceId = 0;
  std::string to;
  int32_t sellPrice = 0;     // there
  int64_t profitPerUnit = 0; // sellPrice - buyPrice, > 0
  int64_t units = 0;         // a full hold: cargoBays x 25, limited by the cash aboard / buyPrice
  int64_t profitFullHold = 0;  // units x profitPerUnit
  int64_t hereAgeMs = 0;     // age of the price here (now - here's last seen)
  int64_t thereAgeMs = 0;    // age of the price there
  int64_t thereSeenMs = 0;
};
// Never from a place to itself, never a commodity the place here does not trade (price 0 or no
// line), only a profit; best first: profit per full hold, then per unit, then the newer price.
// Empty when the pilot is at no known place or here is past the cut-off.
std::vector<Buy> BestBuys(const std::vector<Place>& places, const Situation& s, const Options& o);

// Places: every place seen, newest first, with its age and whether the advice leaves it out.
struct PlaceRow {
  const Place* place = nullptr;
  int64_t ageMs = 0;
  bool leftOut = false;  // not seen within the cut-off
};
std::vector<PlaceRow> PlaceRows(const std::vector<Place>& places, const Options& o);

// By commodity: its latest price at each place that trades it (within the cut-off), by name.
struct Point {
  int64_t placeId = 0;
  std::string place;
  int32_t price = 0;
  int64_t ageMs = 0;
};
struct CommodityView {
  std::string code;
  std::optional<Point> lowest, highest;
  std::vector<Point> places;  // for the chart, by place name then id
};
CommodityView ByCommodity(const std::vector<Place>& places, const std::string& code, const Options& o);

// "seen 3 h ago": the age as the window, the CLI and the second screen show it ("just now" under a
// minute, then min, h, d).
std::string AgeText(int64_t ageMs);
// One line each for the second screen's rows and the CLI's summary, e.g.
// "FOOD: 40 u at Vega Outpost for 231 cr, +1,240 cr (seen 3 h ago)"; "" when there is none.
std::string SaleText(const HoldAdvice& h);   // its best sale
std::string BuyText(const Buy& b);
// The best sale for the whole hold (the commodity whose best sale makes the most), if any.
std::optional<HoldAdvice> BestSale(const std::vector<HoldAdvice>& advice);

}  // namespace orbitra::prices
