#include "ledger/Recorder.h"

namespace orbitra::ledger {

bool StartsSession(std::optional<int64_t> lastChangeMs, int64_t atMs) {
  return !lastChangeMs || atMs - *lastChangeMs >= kSessionGapMs;
}

Recorder::Result Recorder::observe(const Snapshot& s) {
  // The first poll, and the first after a change of pilot, only set the baseline.
  if (!fPrevious || fPrevious->pilot != s.pilot) {
    fPrevious = s;
    return Result::Baseline;
  }
  const Snapshot before = std::move(*fPrevious);
  fPrevious = s;
  if (before.cash == s.cash && UnitsByCommodity(before.bays) == UnitsByCommodity(s.bays)) return Result::NoChange;

  auto held = fHoldings.find(s.pilot);
  if (held == fHoldings.end()) held = fHoldings.emplace(s.pilot, fDb.holdings(s.pilot)).first;
  const Attribution a = Attribute(before.cash, before.bays, s.cash, s.bays, s.localPrices, held->second);
  if (a.kind == EventKind::None) return Result::NoChange;

  const bool fresh = fSession == 0 || fSessionPilot != s.pilot || StartsSession(fLastChangeMs, s.atMs);
  EventRecord e;
  e.atMs = s.atMs;
  e.pilot = s.pilot;
  e.cashBefore = before.cash;
  e.cashAfter = s.cash;
  e.baysBefore = before.bays;
  e.baysAfter = s.bays;
  e.sector = s.sector;
  e.position = s.position;
  e.attribution = &a;
  e.sessionId = fresh ? 0 : fSession;
  e.closeSession = fresh ? fSession : 0;
  const int64_t session = fDb.writeEvent(e);
  if (session == 0) return Result::Lost;
  fSession = session;
  fSessionPilot = s.pilot;
  fLastChangeMs = s.atMs;
  for (const auto& [code, h] : a.holdings) {
    if (h.units > 0)
      held->second[code] = h;
    else
      held->second.erase(code);
  }
  return Result::Recorded;
}

void Recorder::end() {
  if (fSession != 0) fDb.closeSession(fSession);
  fSession = 0;
}

}  // namespace orbitra::ledger
