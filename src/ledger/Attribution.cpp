#include "ledger/Attribution.h"

#include <algorithm>
#include <cmath>

namespace orbitra::ledger {

const char* LineKindName(LineKind kind) {
  switch (kind) {
    case LineKind::Buy:
      return "buy";
    case LineKind::Sell:
      return "sell";
    case LineKind::In:
      return "in";
    case LineKind::Lost:
      return "lost";
  }
  return "";
}

const char* EventKindName(EventKind kind) {
  switch (kind) {
    case EventKind::None:
      return "";
    case EventKind::Purchase:
      return "purchase";
    case EventKind::Sale:
      return "sale";
    case EventKind::Income:
      return "income";
    case EventKind::Expense:
      return "expense";
    case EventKind::Cargo:
      return "cargo";
    case EventKind::Mixed:
      return "mixed";
  }
  return "";
}

std::map<std::string, int64_t> UnitsByCommodity(const Bays& bays) {
  std::map<std::string, int64_t> units;
  for (const Bay& b : bays)
    if (!b.code.empty() && b.count > 0) units[b.code] += b.count;
  return units;
}

namespace {

struct Move {
  std::string code;
  int64_t units = 0;  // positive
  bool in = false;    // came aboard (bought, picked up); else left (sold, lost)
  int64_t held = 0;   // units of this commodity in the hold before the change
  int32_t price = -1;
  int32_t previousPrice = -1;
  bool priced() const { return price > 0 || previousPrice > 0; }
};

// Splits total (>= 0) over weights; the shares add up to total exactly (the credits left over by
// rounding down go to the largest remainders).
std::vector<int64_t> Split(int64_t total, const std::vector<int64_t>& weights) {
  long double sum = 0;
  for (const int64_t w : weights) sum += static_cast<long double>(w);
  std::vector<int64_t> shares(weights.size(), 0);
  if (weights.empty() || sum <= 0) return shares;
  std::vector<std::pair<long double, size_t>> remainders;
  int64_t given = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    const long double exact = static_cast<long double>(total) * static_cast<long double>(weights[i]) / sum;
    shares[i] = static_cast<int64_t>(std::floor(exact));
    given += shares[i];
    remainders.emplace_back(exact - static_cast<long double>(shares[i]), i);
  }
  std::stable_sort(remainders.begin(), remainders.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t k = 0; given < total && k < remainders.size(); ++k, ++given) ++shares[remainders[k].second];
  return shares;
}

// The known part of a holding, no larger than the hold itself (units can leave while nobody looks).
Holding Clamped(Holding h, int64_t held) {
  if (h.units > held) {
    h.cost = h.units > 0 ? static_cast<int64_t>(std::llround(static_cast<long double>(h.cost) * held / h.units)) : 0;
    h.units = std::max<int64_t>(held, 0);
  }
  if (h.units <= 0) h = Holding{};
  return h;
}

// Takes units out of the hold: those of unknown cost first, then known ones at their average
// cost. Returns the cost of the known units taken, or nothing when unknown ones were taken.
std::optional<int64_t> TakeOut(Holding& h, int64_t held, int64_t units) {
  const int64_t unknown = std::max<int64_t>(held - h.units, 0);
  const int64_t fromUnknown = std::min(units, unknown);
  const int64_t fromKnown = std::min(units - fromUnknown, h.units);
  int64_t cost = 0;
  if (fromKnown > 0) {
    cost = fromKnown == h.units
               ? h.cost
               : static_cast<int64_t>(std::llround(static_cast<long double>(h.cost) * fromKnown / h.units));
    h.units -= fromKnown;
    h.cost -= cost;
  }
  if (fromUnknown > 0) return std::nullopt;
  return cost;
}

// Units come aboard at their cost. Units of unknown cost stay out of the holding: they are what the
// hold has beyond it, and so they are the first to leave.
void PutIn(Holding& h, int64_t units, std::optional<int64_t> cost) {
  if (!cost) return;
  h.units += units;
  h.cost += *cost;
}

}  // namespace

std::vector<HoldLine> HoldView(const Bays& bays, const Holdings& holdings,
                               const std::map<std::string, int32_t>& localPrices) {
  std::vector<HoldLine> out;
  for (const auto& [code, units] : UnitsByCommodity(bays)) {
    HoldLine l;
    l.commodity = code;
    l.units = units;
    const auto h = holdings.find(code);
    const Holding known = Clamped(h == holdings.end() ? Holding{} : h->second, units);
    if (known.units == units) l.averageCost = static_cast<double>(known.cost) / static_cast<double>(units);
    if (const auto p = localPrices.find(code); p != localPrices.end() && p->second > 0) {
      l.localPrice = p->second;
      l.value = units * int64_t{p->second};
      if (known.units == units) l.unrealised = *l.value - known.cost;
    }
    out.push_back(l);
  }
  return out;
}

bool IsHalfTrade(const Attribution& a) {
  if (a.kind == EventKind::Income || a.kind == EventKind::Expense) return true;
  return a.kind == EventKind::Cargo && a.cashChange == 0;
}

bool JoinsHalves(const Attribution& joined) {
  const bool trades = std::any_of(joined.lines.begin(), joined.lines.end(), [](const CargoLine& l) {
    return (l.kind == LineKind::Buy || l.kind == LineKind::Sell) && l.valueKnown;
  });
  return trades && joined.income == 0 && joined.expenses == 0;
}

Attribution Attribute(int64_t cashBefore, const Bays& before, int64_t cashAfter, const Bays& after,
                      const std::map<std::string, int32_t>& localPrices, const Holdings& holdings,
                      const std::map<std::string, int32_t>& previousPrices) {
  Attribution a;
  a.cashChange = cashAfter - cashBefore;
  const auto unitsBefore = UnitsByCommodity(before);
  const auto unitsAfter = UnitsByCommodity(after);

  std::vector<Move> moves;
  auto consider = [&](const std::string& code) {
    const auto b = unitsBefore.find(code);
    const auto e = unitsAfter.find(code);
    const int64_t was = b == unitsBefore.end() ? 0 : b->second;
    const int64_t is = e == unitsAfter.end() ? 0 : e->second;
    if (was == is) return;
    Move m{code, is > was ? is - was : was - is, is > was, was, -1, -1};
    if (const auto p = localPrices.find(code); p != localPrices.end()) m.price = p->second;
    if (const auto p = previousPrices.find(code); p != previousPrices.end()) m.previousPrice = p->second;
    moves.push_back(m);
  };
  for (const auto& [code, units] : unitsBefore) consider(code);
  for (const auto& [code, units] : unitsAfter)
    if (!unitsBefore.contains(code)) consider(code);
  std::sort(moves.begin(), moves.end(), [](const Move& x, const Move& y) { return x.code < y.code; });

  if (a.cashChange == 0 && moves.empty()) return a;

  auto holdingOf = [&](const Move& m) {
    const auto h = holdings.find(m.code);
    return Clamped(h == holdings.end() ? Holding{} : h->second, m.held);
  };
  auto line = [](LineKind kind, const Move& m, std::optional<int64_t> value) {
    CargoLine l;
    l.kind = kind;
    l.commodity = m.code;
    l.units = m.units;
    l.valueKnown = value.has_value();
    l.value = value.value_or(0);
    l.unitPrice = static_cast<double>(l.value) / static_cast<double>(m.units);
    l.localPrice = m.price > 0 ? m.price : m.previousPrice;
    return l;
  };
  auto settleRemainder = [&a](int64_t remainder) {
    if (remainder > 0) a.income = remainder;
    if (remainder < 0) a.expenses = -remainder;
  };

  if (moves.empty()) {
    a.kind = a.cashChange > 0 ? EventKind::Income : EventKind::Expense;
    settleRemainder(a.cashChange);
    return a;
  }

  if (a.cashChange == 0) {
    // No money moved: picked up (held at the local price, or at an unknown cost) or lost.
    a.kind = EventKind::Cargo;
    for (const Move& m : moves) {
      Holding h = holdingOf(m);
      if (m.in) {
        const int32_t price = m.price > 0 ? m.price : m.previousPrice;
        const std::optional<int64_t> worth =
            price > 0 ? std::optional<int64_t>(m.units * int64_t{price}) : std::nullopt;
        PutIn(h, m.units, worth);
        a.lines.push_back(line(LineKind::In, m, worth));
      } else {
        const std::optional<int64_t> cost = TakeOut(h, m.held, m.units);
        CargoLine l = line(LineKind::Lost, m, cost);
        if (cost) l.profit = -*cost;
        a.lines.push_back(l);
      }
      a.holdings[m.code] = h;
    }
    return a;
  }

  // Money moved: every change of units is a trade at the local price.
  auto valueAt = [](const Move& m, bool previous) {
    const int32_t p =
        previous ? (m.previousPrice > 0 ? m.previousPrice : m.price) : (m.price > 0 ? m.price : m.previousPrice);
    return m.units * int64_t{p};
  };
  auto explained = [&](bool previous) {
    int64_t cash = 0;
    for (const Move& m : moves)
      if (m.priced()) cash += m.in ? -valueAt(m, previous) : valueAt(m, previous);
    return cash;
  };
  const int64_t byNow = explained(false);
  const int64_t byPrevious = explained(true);
  const bool previous = std::llabs(a.cashChange - byPrevious) < std::llabs(a.cashChange - byNow);
  int64_t remainder = a.cashChange - (previous ? byPrevious : byNow);

  std::vector<std::optional<int64_t>> values(moves.size());
  std::vector<size_t> unpriced;
  for (size_t i = 0; i < moves.size(); ++i) {
    if (moves[i].priced())
      values[i] = valueAt(moves[i], previous);
    else
      unpriced.push_back(i);
  }
  if (unpriced.size() == 1) {
    // The one commodity without a price takes what the others leave, when it goes the right way.
    const size_t i = unpriced.front();
    if (moves[i].in ? remainder < 0 : remainder > 0) {
      values[i] = moves[i].in ? -remainder : remainder;
      remainder = 0;
    }
  } else if (unpriced.size() > 1) {
    // The cash cannot be told apart between them: no trade of this poll has a value.
    for (auto& v : values) v.reset();
    remainder = 0;
  }
  if (unpriced.empty() && remainder != 0) {
    int64_t traded = 0;
    std::vector<int64_t> weights;
    for (const auto& v : values) {
      traded += *v;
      weights.push_back(*v);
    }
    if (traded > 0 && static_cast<double>(std::llabs(remainder)) <= kPriceDrift * static_cast<double>(traded)) {
      // A price moved between the file's writes: the remainder is the trades' own.
      const std::vector<int64_t> shares = Split(std::llabs(remainder), weights);
      for (size_t i = 0; i < moves.size(); ++i) {
        const bool moreCash = remainder > 0;  // the trades brought in more (or cost less) than listed
        const int64_t sign = moves[i].in == moreCash ? -1 : 1;
        *values[i] = std::max<int64_t>(*values[i] + sign * shares[i], 0);
      }
      remainder = 0;
    }
  }
  settleRemainder(remainder);
  a.tradeCash = a.cashChange - remainder;

  bool bought = false, sold = false;
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    Holding h = holdingOf(m);
    if (m.in) {
      bought = true;
      PutIn(h, m.units, values[i]);
      a.lines.push_back(line(LineKind::Buy, m, values[i]));
    } else {
      sold = true;
      const std::optional<int64_t> cost = TakeOut(h, m.held, m.units);
      CargoLine l = line(LineKind::Sell, m, values[i]);
      if (cost && values[i]) l.profit = *values[i] - *cost;
      a.lines.push_back(l);
    }
    a.holdings[m.code] = h;
  }
  a.kind = bought && sold ? EventKind::Mixed : bought ? EventKind::Purchase : EventKind::Sale;
  return a;
}

}  // namespace orbitra::ledger
