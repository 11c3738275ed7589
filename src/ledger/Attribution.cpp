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
    case LineKind::Out:
      return "out";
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
  int64_t held = 0;   // units of this commodity in the hold before the change
  int32_t price = -1;
};

// Splits total over the moves in proportion to their weights; the shares add up to total exactly
// (the credits left over by rounding down go to the largest remainders).
std::vector<int64_t> Split(int64_t total, const std::vector<Move>& moves) {
  bool byPrice = std::all_of(moves.begin(), moves.end(), [](const Move& m) { return m.price > 0; });
  std::vector<long double> weights;
  long double sum = 0;
  for (const Move& m : moves) {
    const long double w = static_cast<long double>(m.units) * (byPrice ? m.price : 1);
    weights.push_back(w);
    sum += w;
  }
  std::vector<int64_t> shares(moves.size(), 0);
  std::vector<std::pair<long double, size_t>> remainders;
  int64_t given = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    const long double exact = static_cast<long double>(total) * weights[i] / sum;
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

}  // namespace

Attribution Attribute(int64_t cashBefore, const Bays& before, int64_t cashAfter, const Bays& after,
                      const std::map<std::string, int32_t>& localPrices, const Holdings& holdings) {
  Attribution a;
  a.cashChange = cashAfter - cashBefore;
  const auto unitsBefore = UnitsByCommodity(before);
  const auto unitsAfter = UnitsByCommodity(after);

  std::vector<Move> added, removed;
  auto consider = [&](const std::string& code) {
    const auto b = unitsBefore.find(code);
    const auto e = unitsAfter.find(code);
    const int64_t was = b == unitsBefore.end() ? 0 : b->second;
    const int64_t is = e == unitsAfter.end() ? 0 : e->second;
    if (was == is) return;
    Move m{code, is > was ? is - was : was - is, was, -1};
    if (const auto p = localPrices.find(code); p != localPrices.end()) m.price = p->second;
    (is > was ? added : removed).push_back(m);
  };
  for (const auto& [code, units] : unitsBefore) consider(code);
  for (const auto& [code, units] : unitsAfter)
    if (!unitsBefore.contains(code)) consider(code);

  if (a.cashChange == 0 && added.empty() && removed.empty()) return a;

  auto holdingOf = [&](const Move& m) {
    const auto h = holdings.find(m.code);
    return Clamped(h == holdings.end() ? Holding{} : h->second, m.held);
  };
  auto line = [](LineKind kind, const Move& m, int64_t value) {
    CargoLine l;
    l.kind = kind;
    l.commodity = m.code;
    l.units = m.units;
    l.value = value;
    l.unitPrice = static_cast<double>(value) / static_cast<double>(m.units);
    l.localPrice = m.price;
    return l;
  };

  const bool purchase = a.cashChange < 0 && !added.empty() && removed.empty();
  const bool sale = a.cashChange > 0 && !removed.empty() && added.empty();
  if (purchase) {
    a.kind = EventKind::Purchase;
    const std::vector<int64_t> shares = Split(-a.cashChange, added);
    for (size_t i = 0; i < added.size(); ++i) {
      Holding h = holdingOf(added[i]);
      h.units += added[i].units;
      h.cost += shares[i];
      a.holdings[added[i].code] = h;
      a.lines.push_back(line(LineKind::Buy, added[i], shares[i]));
    }
  } else if (sale) {
    a.kind = EventKind::Sale;
    const std::vector<int64_t> shares = Split(a.cashChange, removed);
    for (size_t i = 0; i < removed.size(); ++i) {
      Holding h = holdingOf(removed[i]);
      CargoLine l = line(LineKind::Sell, removed[i], shares[i]);
      if (const std::optional<int64_t> cost = TakeOut(h, removed[i].held, removed[i].units))
        l.profit = shares[i] - *cost;
      a.holdings[removed[i].code] = h;
      a.lines.push_back(l);
    }
  } else {
    // Units that moved without money: picked up for nothing, or gone at their cost.
    for (const Move& m : added) {
      Holding h = holdingOf(m);
      h.units += m.units;
      a.holdings[m.code] = h;
      a.lines.push_back(line(LineKind::In, m, 0));
    }
    for (const Move& m : removed) {
      Holding h = holdingOf(m);
      TakeOut(h, m.held, m.units);
      a.holdings[m.code] = h;
      a.lines.push_back(line(LineKind::Out, m, 0));
    }
    if (a.cashChange > 0) a.income = a.cashChange;
    if (a.cashChange < 0) a.expenses = -a.cashChange;
    if (a.lines.empty())
      a.kind = a.cashChange > 0 ? EventKind::Income : EventKind::Expense;
    else
      a.kind = a.cashChange == 0 ? EventKind::Cargo : EventKind::Mixed;
  }
  std::sort(a.lines.begin(), a.lines.end(),
            [](const CargoLine& x, const CargoLine& y) { return x.commodity < y.commodity; });
  return a;
}

}  // namespace orbitra::ledger
