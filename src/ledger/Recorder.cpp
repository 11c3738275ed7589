#include "ledger/Recorder.h"

#include <algorithm>

namespace orbitra::ledger {

bool StartsSession(std::optional<int64_t> lastChangeMs, int64_t atMs) {
  // A clock set back (atMs before the last change) keeps the session: it is no gap.
  return !lastChangeMs || atMs - *lastChangeMs >= kSessionGapMs;
}

Holdings& Recorder::holdingsOf(const std::string& pilot) {
  auto held = fHoldings.find(pilot);
  if (held == fHoldings.end()) held = fHoldings.emplace(pilot, fDb.holdings(pilot)).first;
  return held->second;
}

Recorder::Result Recorder::commit(const Snapshot& before, const Snapshot& polled, Attribution a) {
  const int64_t mono = monotonic(polled);
  Snapshot at = polled;
  if (fLastAtMs) at.atMs = std::max(at.atMs, *fLastAtMs + std::max<int64_t>(mono - fLastAtMono, 0));
  fLastAtMs = at.atMs;
  fLastAtMono = mono;
  const bool fresh =
      !fSessionOpen || fSessionPilot != at.pilot || (!fSeesRewrites && StartsSession(fLastChangeMono, mono));
  fLastActiveMono = std::max(fLastActiveMono.value_or(mono), mono);
  const int64_t playMs = fresh ? 0 : std::max<int64_t>(mono - fLastChangeMono, 0);
  fSessionOpen = true;
  fSessionPilot = at.pilot;
  fLastChangeMono = mono;
  // The holdings move on at once: the next change is read against them, written or not.
  Holdings& held = holdingsOf(at.pilot);
  for (const auto& [code, h] : a.holdings) {
    if (h.units > 0)
      held[code] = h;
    else
      held.erase(code);
  }
  if (!fQueue.empty() && fQueue.size() >= fMaxQueued) {
    // The oldest change goes; a session it would have started starts with the next one.
    const bool startedSession = fQueue.front().fresh;
    fQueue.pop_front();
    if (startedSession && !fQueue.empty()) fQueue.front().fresh = true;
    ++fDropped;
  }
  // The write needs no prices: a full queue keeps its memory to a few kilobytes a change.
  Snapshot from = before;
  from.localPrices.clear();
  at.localPrices.clear();
  fQueue.push_back(Queued{std::move(from), std::move(at), std::move(a), fresh, playMs});
  return retry() ? Result::Recorded : Result::Queued;
}

bool Recorder::retry() {
  while (!fQueue.empty()) {
    const Queued& q = fQueue.front();
    EventRecord e;
    e.atMs = q.at.atMs;
    e.pilot = q.at.pilot;
    e.cashBefore = q.before.cash;
    e.cashAfter = q.at.cash;
    e.baysBefore = q.before.bays;
    e.baysAfter = q.at.bays;
    e.sector = q.at.sector;
    e.position = q.at.position;
    e.attribution = &q.attribution;
    e.sessionId = q.fresh ? 0 : fSession;
    e.closeSession = q.fresh ? fSession : 0;
    e.playMs = q.playMs;
    const int64_t session = fDb.writeEvent(e);
    if (session == 0) return false;
    fSession = session;
    fQueue.pop_front();
  }
  return true;
}

void Recorder::noteActivity(const Snapshot& s) {
  const int64_t mono = monotonic(s);
  if (s.fileModifiedMs != 0) fSeesRewrites = true;
  // The game left the file alone for the idle time: its run, and the session, ended.
  if (fSeesRewrites && fLastActiveMono && mono - *fLastActiveMono >= fIdleMs) fSessionOpen = false;
  if (s.fileModifiedMs != 0 && s.fileModifiedMs != fLastFileModifiedMs) fLastActiveMono = mono;
  fLastFileModifiedMs = s.fileModifiedMs;
}

Recorder::Result Recorder::observe(const Snapshot& s) {
  noteActivity(s);
  // The first poll, and the first after a change of pilot, only set the baseline; another
  // pilot's file ends the session.
  if (!fPrevious || fPrevious->pilot != s.pilot) {
    if (fPending) {
      Pending p = std::move(*fPending);
      fPending.reset();
      commit(p.before, p.at, std::move(p.attribution));
    }
    if (fPrevious) fSessionOpen = false;
    fPrevious = s;
    retry();
    return Result::Baseline;
  }
  const Snapshot before = std::move(*fPrevious);
  fPrevious = s;
  const bool changed = before.cash != s.cash || UnitsByCommodity(before.bays) != UnitsByCommodity(s.bays);

  std::optional<Result> pendingResult;
  if (fPending) {
    const bool inTime = monotonic(s) - monotonic(fPending->at) <= kHalfTradeMs;
    if (changed && inTime) {
      // The other half? Units then money, or money then units, read as one change.
      const Attribution second =
          Attribute(before.cash, before.bays, s.cash, s.bays, s.localPrices, holdingsOf(s.pilot), before.localPrices);
      const bool cargoFirst = fPending->attribution.cashChange == 0;
      const bool complementary = IsHalfTrade(second) && (cargoFirst ? second.lines.empty() : second.cashChange == 0);
      if (complementary) {
        Attribution joined = Attribute(fPending->before.cash, fPending->before.bays, s.cash, s.bays, s.localPrices,
                                       holdingsOf(s.pilot), fPending->before.localPrices);
        if (JoinsHalves(joined)) {
          const Snapshot first = fPending->before;
          fPending.reset();
          return commit(first, s, std::move(joined));
        }
      }
    }
    if (changed || !inTime) {
      Pending p = std::move(*fPending);
      fPending.reset();
      pendingResult = commit(p.before, p.at, std::move(p.attribution));
    }
  }
  if (!changed) {
    const bool written = retry();
    if (pendingResult) return *pendingResult;
    return fQueue.empty() || written ? Result::NoChange : Result::Queued;
  }

  Attribution a =
      Attribute(before.cash, before.bays, s.cash, s.bays, s.localPrices, holdingsOf(s.pilot), before.localPrices);
  if (a.kind == EventKind::None) return pendingResult.value_or(Result::NoChange);
  if (IsHalfTrade(a)) {
    fPending = Pending{before, s, std::move(a)};
    return Result::Held;
  }
  return commit(before, s, std::move(a));
}

void Recorder::end() {
  if (fPending) {
    Pending p = std::move(*fPending);
    fPending.reset();
    commit(p.before, p.at, std::move(p.attribution));
  }
  retry();
  if (fSession != 0 && fQueue.empty()) fDb.closeSession(fSession);
  fSession = 0;
  fSessionOpen = false;
}

}  // namespace orbitra::ledger
