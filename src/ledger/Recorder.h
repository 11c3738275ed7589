#pragma once
// Turns the polls the ledger is shown into recorded changes: keeps the previous poll, the open
// session and each pilot's holdings, and writes every change of the cash or the hold in one
// transaction. A change whose write fails (the file locked or the disk full) waits in memory and
// is written, in order, after the next polls.

#include "ledger/Attribution.h"
#include "ledger/LedgerDb.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace orbitra::ledger {

// A session ends when the game has not rewritten its export file for the idle time of the
// after-flight backup (2 minutes unless the player set another). When the file's time cannot be
// read, it ends after kSessionGapMs without a change.
inline constexpr int64_t kDefaultIdleMs = 2 * 60 * 1000;
inline constexpr int64_t kSessionGapMs = 10 * 60 * 1000;

// Half of a trade (units without money, or money without units) waits this long for its other
// half: the game writes the file between the two.
inline constexpr int64_t kHalfTradeMs = 5000;
// Changes that could not be written wait in memory, at most this many; older ones are dropped.
inline constexpr size_t kMaxQueued = 10000;

// What the ledger needs of one poll. Text is UTF-8, codes upper case.
struct Snapshot {
  int64_t atMs = 0;            // the wall clock (UTC), for the records
  int64_t monoMs = 0;          // a monotonic clock, for durations and order; 0: the wall clock is used
  int64_t fileModifiedMs = 0;  // when the game last wrote the export file; 0: not known
  std::string pilot;
  int64_t cash = 0;
  Bays bays;
  std::map<std::string, int32_t> localPrices;
  std::string sector;
  std::string position;
};

// True when a change at atMs opens a new session: the first since Orbitra started (no last
// change), another pilot's, or one after kSessionGapMs or more without a change.
bool StartsSession(std::optional<int64_t> lastChangeMs, int64_t atMs);

class Recorder {
 public:
  // Held: half of a trade, waiting for its other half; Queued: read, but not written yet (the
  // write failed and is retried after the next polls).
  enum class Result { Baseline, NoChange, Recorded, Held, Queued };
  explicit Recorder(LedgerDb& db, size_t maxQueued = kMaxQueued) : fDb(db), fMaxQueued(maxQueued) {}
  Result observe(const Snapshot& s);
  // Orbitra ends: the half trade waiting is recorded, the queue written as far as it goes, and the
  // open session ends with it.
  void end();
  int64_t sessionId() const { return fSession; }
  // A half trade waits for its other half (the tray program shows the recorder every poll then).
  bool holding() const { return fPending.has_value(); }
  size_t queued() const { return fQueue.size(); }
  // Changes dropped because the queue was full, in this run.
  int64_t dropped() const { return fDropped; }
  // Writes what waits in the queue, oldest first, until a write fails; true when it is empty.
  bool retry();
  // What a pilot's hold cost, as far as the ledger knows (read from the ledger when first asked).
  const Holdings& heldBy(const std::string& pilot) { return holdingsOf(pilot); }
  // How long the game's file may go unwritten before the session ends.
  void setIdleMs(int64_t idleMs) { fIdleMs = idleMs; }

 private:
  struct Pending {
    Snapshot before, at;
    Attribution attribution;
  };
  struct Queued {
    Snapshot before, at;
    Attribution attribution;
    bool fresh = false;  // starts a session
    int64_t playMs = 0;  // the play since the session's previous change
  };
  Result commit(const Snapshot& before, const Snapshot& at, Attribution a);
  Holdings& holdingsOf(const std::string& pilot);
  void noteActivity(const Snapshot& s);
  int64_t monotonic(const Snapshot& s) const { return s.monoMs != 0 ? s.monoMs : s.atMs; }

  LedgerDb& fDb;
  size_t fMaxQueued;
  std::optional<Snapshot> fPrevious;
  std::optional<Pending> fPending;
  std::deque<Queued> fQueue;
  int64_t fDropped = 0;
  int64_t fSession = 0;       // the latest session written
  bool fSessionOpen = false;  // a session runs (it may wait in the queue still)
  std::string fSessionPilot;
  int64_t fLastChangeMono = 0;
  int64_t fIdleMs = kDefaultIdleMs;
  bool fSeesRewrites = false;  // the file's times are known: sessions follow them
  int64_t fLastFileModifiedMs = 0;
  std::optional<int64_t> fLastActiveMono;  // the last rewrite of the file, or change
  // The last change's time on the wall clock and on the monotonic one: a wall clock set back
  // never puts a change before the one it follows.
  std::optional<int64_t> fLastAtMs;
  int64_t fLastAtMono = 0;
  std::map<std::string, Holdings> fHoldings;  // by pilot, read from the ledger when first needed
};

}  // namespace orbitra::ledger
