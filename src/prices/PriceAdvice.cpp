/*
 * Computes the advice from a list of places, the pilot's situation and the options, with no state
 * of its own. Each ranking function drops places past the cut-off through InAdvice and measures
 * ages with AgeOf. Each one then sorts with explicit tie-breaks. The text helpers turn one result
 * into a summary line, and BestSale chooses among what SellMyHold returns.
 */
#include "prices/PriceAdvice.h"

#include "files/uStringUtils.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace orbitra::prices {

namespace {

constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;

// Clamped at 0, so a place seen after nowMs is never given a negative age.
int64_t AgeOf(const Place& p, const Options& o) { return std::max<int64_t>(0, o.nowMs - p.lastSeenMs); }

std::string Credits(int64_t v) { return FormatThousands(v) + " cr"; }
// Only a positive amount gets a plus; zero gets no sign.
std::string Signed(int64_t v) {
  std::string out = v > 0 ? "+" : "";
  out += Credits(v);
  return out;
}

}  // namespace

// The first line with the code wins; -1 tells a code with no line apart from a line priced 0.
int32_t Place::priceOf(const std::string& code) const {
  for (const Price& p : prices)
    if (p.code == code) return p.price;
  return -1;
}

// With a 30-day cut-off, a place last seen exactly 30 days ago is still in and one a millisecond
// older is out; a cut-off of 0 or less keeps every place.
bool InAdvice(const Place& p, const Options& o) {
  return o.cutoffDays <= 0 || o.nowMs - p.lastSeenMs <= int64_t{o.cutoffDays} * kDayMs;
}

std::vector<HoldAdvice> SellMyHold(const std::vector<Place>& places, const Situation& s, const Options& o) {
  std::vector<HoldAdvice> out;
  // The hold is walked in its map's code order, so the output follows that order too; units of 0
  // or less are skipped.
  for (const auto& [code, units] : s.hold) {
    if (units <= 0) continue;
    HoldAdvice h;
    h.code = code;
    h.units = units;
    // The units' cost is known only when the ledger saw every one of them come aboard.
    std::optional<int64_t> cost;
    // The cost is prorated from what the ledger saw: 50 units bought for 10,000 cr with 40 aboard
    // gives a cost of 8,000 and an average of 200.0. Fewer ledger units than are aboard leave both
    // unknown.
    if (const auto c = s.costs.find(code); c != s.costs.end() && c->second.units >= units && c->second.units > 0) {
      cost = std::llround(static_cast<long double>(c->second.cost) * units / c->second.units);
      h.averageCost = static_cast<double>(c->second.cost) / static_cast<double>(c->second.units);
    }
    for (const Place& p : places) {
      const int32_t price = p.priceOf(code);
      if (price <= 0 || !InAdvice(p, o)) continue;
      Sale sale;
      sale.placeId = p.id;
      sale.place = p.name;
      sale.price = price;
      sale.seenMs = p.pricesSeenMs;
      sale.ageMs = AgeOf(p, o);
      if (cost) {
        sale.profitPerUnit = price - *h.averageCost;
        // At a price of 231, those 40 units give a profit of 9,240 - 8,000 = 1,240 and 31.0 per
        // unit; the per-unit figure uses the unrounded average, the total uses the rounded cost.
        sale.profit = units * int64_t{price} - *cost;
      }
      h.best.push_back(std::move(sale));
    }
    std::sort(h.best.begin(), h.best.end(), [](const Sale& a, const Sale& b) {
      // Highest price first, then the newer sighting, then the lower place id.
      return std::tie(b.price, a.ageMs, a.placeId) < std::tie(a.price, b.ageMs, b.placeId);
    });
    // A placesPerCommodity of 0 keeps every place.
    if (o.placesPerCommodity > 0 && h.best.size() > o.placesPerCommodity) h.best.resize(o.placesPerCommodity);
    out.push_back(std::move(h));
  }
  return out;
}

std::vector<Buy> BestBuys(const std::vector<Place>& places, const Situation& s, const Options& o) {
  std::vector<Buy> out;
  const auto here =
      std::find_if(places.begin(), places.end(), [&s](const Place& p) { return s.placeId != 0 && p.id == s.placeId; });
  // There is no buy list without a known place here that is still within the cut-off.
  if (here == places.end() || !InAdvice(*here, o)) return out;
  const int64_t hereAge = AgeOf(*here, o);
  // The hold's room in units: 4 bays give 100.
  const int64_t room = std::max<int64_t>(0, int64_t{s.cargoBays} * kUnitsPerBay);
  // The pairs are ranked light (indexes and figures) and made into rows once, in their order: a
  // thousand places give thousands of pairs.
  struct Pair {
    int64_t full, perUnit, thereAge;
    uint32_t line, there;
  };
  std::vector<Pair> pairs;
  std::vector<int64_t> units(here->prices.size(), 0);
  for (size_t l = 0; l < here->prices.size(); ++l) {
    const Price& line = here->prices[l];
    // A price the place here does not trade is no buy; a code on two lines counts once.
    if (line.price <= 0 || here->priceOf(line.code) != line.price) continue;
    // Units are the lesser of the room and what the cash buys: 5,000 cr at 120 buys 41, so with
    // 100 units of room the line gets 41. No cash gives 0 units, and such pairs stay listed with a
    // full-hold profit of 0.
    const int64_t affordable = s.cash > 0 ? s.cash / line.price : 0;
    units[l] = std::min(room, affordable);
    for (size_t t = 0; t < places.size(); ++t) {
      const Place& there = places[t];
      if (there.id == here->id || !InAdvice(there, o)) continue;
      const int32_t sell = there.priceOf(line.code);
      // Only a strictly higher price there makes a pair.
      if (sell <= line.price) continue;
      const int64_t perUnit = int64_t{sell} - line.price;
      pairs.push_back(Pair{units[l] * perUnit, perUnit, AgeOf(there, o), static_cast<uint32_t>(l),
                           static_cast<uint32_t>(t)});
    }
  }
  const auto& lines = here->prices;
  // Past the two profits, the newer price there wins, then the lower code, then the lower place
  // id.
  std::sort(pairs.begin(), pairs.end(), [&lines, &places](const Pair& a, const Pair& b) {
    if (a.full != b.full) return a.full > b.full;
    if (a.perUnit != b.perUnit) return a.perUnit > b.perUnit;
    if (a.thereAge != b.thereAge) return a.thereAge < b.thereAge;
    if (lines[a.line].code != lines[b.line].code) return lines[a.line].code < lines[b.line].code;
    return places[a.there].id < places[b.there].id;
  });
  // The limit applies after ranking, so the rows kept are the best ones; a limit of 0 keeps all.
  if (o.limit > 0 && pairs.size() > o.limit) pairs.resize(o.limit);
  out.reserve(pairs.size());
  for (const Pair& pr : pairs) {
    const Price& line = lines[pr.line];
    const Place& there = places[pr.there];
    Buy b;
    b.code = line.code;
    b.buyPrice = line.price;
    b.toPlaceId = there.id;
    b.to = there.name;
    // The buy price plus the per-unit gain is the price there.
    b.sellPrice = static_cast<int32_t>(line.price + pr.perUnit);
    b.profitPerUnit = pr.perUnit;
    b.units = units[pr.line];
    b.profitFullHold = pr.full;
    b.hereAgeMs = hereAge;
    b.thereAgeMs = pr.thereAge;
    b.thereSeenMs = there.pricesSeenMs;
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<PlaceRow> PlaceRows(const std::vector<Place>& places, const Options& o) {
  std::vector<PlaceRow> out;
  out.reserve(places.size());
  // Each row points into places, so the vector passed in must outlive the rows and stay unchanged.
  for (const Place& p : places) out.push_back(PlaceRow{&p, AgeOf(p, o), !InAdvice(p, o)});
  std::sort(out.begin(), out.end(), [](const PlaceRow& a, const PlaceRow& b) {
    // Newest last sighting first, then the lower id.
    return std::tie(b.place->lastSeenMs, a.place->id) < std::tie(a.place->lastSeenMs, b.place->id);
  });
  return out;
}

CommodityView ByCommodity(const std::vector<Place>& places, const std::string& code, const Options& o) {
  CommodityView v;
  // Upper-cased because price codes are stored in upper case.
  v.code = UpperCase(code);
  for (const Place& p : places) {
    const int32_t price = p.priceOf(v.code);
    if (price <= 0 || !InAdvice(p, o)) continue;
    const Point point{p.id, p.name, price, AgeOf(p, o)};
    // The lower (or higher) price; of equal ones, the newer.
    if (!v.lowest || price < v.lowest->price || (price == v.lowest->price && point.ageMs < v.lowest->ageMs))
      v.lowest = point;
    if (!v.highest || price > v.highest->price || (price == v.highest->price && point.ageMs < v.highest->ageMs))
      v.highest = point;
    v.places.push_back(point);
  }
  // lowest and highest were found before this sort, so the sort changes only the list's order.
  std::sort(v.places.begin(), v.places.end(),
            [](const Point& a, const Point& b) { return std::tie(a.place, a.placeId) < std::tie(b.place, b.placeId); });
  return v;
}

std::string AgeText(int64_t ageMs) {
  // Negative ages count as 0. 59 min reads "seen 59 min ago", 47 h 59 min reads "seen 47 h ago",
  // and 48 h reads "seen 2 d ago".
  const int64_t minutes = std::max<int64_t>(ageMs, 0) / 60000;
  if (minutes < 1) return "seen just now";
  std::string out = "seen ";
  if (minutes < 60)
    out += std::to_string(minutes) + " min ago";
  else if (minutes < 48 * 60)
    out += std::to_string(minutes / 60) + " h ago";
  else
    out += std::to_string(minutes / (24 * 60)) + " d ago";
  return out;
}

std::string SaleText(const HoldAdvice& h) {
  if (h.best.empty()) return {};
  // Only the first sale in best is used, the one SellMyHold ranks highest.
  const Sale& s = h.best.front();
  return h.code + ": " + std::to_string(h.units) + " u at " + s.place + " for " + Credits(s.price) + ", profit " +
         (s.profit ? Signed(*s.profit) : std::string("?")) + " (" + AgeText(s.ageMs) + ")";
}

std::string BuyText(const Buy& b) {
  return b.code + ": buy at " + Credits(b.buyPrice) + ", sell at " + b.to + " for " + Credits(b.sellPrice) + ", " +
         Signed(b.profitPerUnit) + "/u, " + Signed(b.profitFullHold) + " for " + std::to_string(b.units) + " u (" +
         AgeText(b.thereAgeMs) + ")";
}

// Ranks commodities by proceeds, units times best price, not by profit: 40 units at 231 (9,240)
// beat 10 at 900 (9,000). On equal proceeds the earlier commodity stays, and commodities with no
// sale are skipped.
std::optional<HoldAdvice> BestSale(const std::vector<HoldAdvice>& advice) {
  std::optional<HoldAdvice> best;
  int64_t most = 0;
  for (const HoldAdvice& h : advice) {
    if (h.best.empty()) continue;
    const int64_t proceeds = h.units * int64_t{h.best.front().price};
    if (!best || proceeds > most) {
      best = h;
      most = proceeds;
    }
  }
  return best;
}

}  // namespace orbitra::prices
