#include "ledger/TradeRuns.h"

#include <algorithm>
#include <cmath>

namespace orbitra::ledger {

std::optional<double> TradeRun::profitPerHour() const {
  if (!profit) return std::nullopt;
  return PerHour(*profit, durationMs());
}

void RunTracker::follow(Open& o, const RunTrade& t) {
  if (t.sessionId == o.session) {
    o.run.playMs += std::max<int64_t>(t.playMs - o.play, 0);
  } else {
    // The rest of the session it was in, every session in between, and this one up to now: the
    // time between sessions (Orbitra not running, the game left idle) is no play.
    o.run.playMs += std::max<int64_t>(o.sessionPlay - o.play, 0) + fPlayBetween(t.pilot, o.session, t.sessionId) +
                    std::max<int64_t>(t.playMs, 0);
    o.run.sessions.push_back(t.sessionId);
  }
  o.session = t.sessionId;
  o.play = t.playMs;
  o.sessionPlay = t.sessionPlayMs;
  o.run.endMs = t.atMs;
}

void RunTracker::close(Open& o) {
  TradeRun& r = o.run;
  r.open = false;
  if (o.costKnown && o.proceedsKnown && !o.lostSight)
    r.profit = r.proceeds - r.cost;
  else
    r.profit.reset();
  fDone(std::move(r));
}

void RunTracker::add(const RunTrade& t) {
  const auto key = std::make_pair(t.pilot, t.commodity);
  auto it = fOpen.find(key);
  if (it != fOpen.end() && t.heldBefore < it->second.aboard) {
    // Fewer units aboard than the run still has: some left while Orbitra was not looking (its
    // changes dropped, or the game played without it). What they fetched is not known.
    it->second.aboard = t.heldBefore;
    it->second.lostSight = true;
    if (it->second.aboard <= 0) {
      close(it->second);
      fOpen.erase(it);
      it = fOpen.end();
    }
  }
  if (t.kind == "buy") {
    if (it == fOpen.end()) {
      Open o;
      o.run.commodity = t.commodity;
      o.run.startMs = t.atMs;
      o.run.sessions.push_back(t.sessionId);
      o.session = t.sessionId;
      o.play = t.playMs;
      it = fOpen.emplace(key, std::move(o)).first;
    }
    Open& o = it->second;
    follow(o, t);
    o.run.units += t.units;
    if (t.valueKnown)
      o.run.cost += t.value;
    else
      o.costKnown = false;
    o.aboard += t.units;
    return;
  }
  if (it == fOpen.end()) return;  // units that were aboard before any run of them
  Open& o = it->second;
  // The units that are not the run's go first: the run has what the hold holds beyond them.
  const int64_t others = std::max<int64_t>(t.heldBefore - o.aboard, 0);
  const int64_t ours = std::min(std::max<int64_t>(t.units - others, 0), o.aboard);
  if (ours == 0) return;
  follow(o, t);
  if (t.kind == "sell") {
    if (!t.valueKnown)
      o.proceedsKnown = false;
    else if (ours == t.units)
      o.run.proceeds += t.value;
    else
      o.run.proceeds += std::llround(static_cast<long double>(t.value) * ours / t.units);
  }
  o.aboard -= ours;
  if (o.aboard > 0) return;
  close(o);
  fOpen.erase(it);
}

void RunTracker::finish() {
  for (auto& [key, o] : fOpen) {
    o.run.open = true;
    o.run.profit.reset();
    fDone(std::move(o.run));
  }
  fOpen.clear();
}

}  // namespace orbitra::ledger
