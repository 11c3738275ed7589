#pragma once
// Turns the polls the ledger is shown into recorded changes: keeps the previous poll, the open
// session and each pilot's holdings, and writes every change of the cash or the hold in one
// transaction. A change whose write fails is lost; the next one is read from this poll on.

#include "ledger/Attribution.h"
#include "ledger/LedgerDb.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace orbitra::ledger {

// A session ends after this long without a change.
inline constexpr int64_t kSessionGapMs = 10 * 60 * 1000;

// What the ledger needs of one poll. Text is UTF-8, codes upper case.
struct Snapshot {
  int64_t atMs = 0;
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
  enum class Result { Baseline, NoChange, Recorded, Lost };
  explicit Recorder(LedgerDb& db) : fDb(db) {}
  Result observe(const Snapshot& s);
  // Orbitra ends: the open session ends with it.
  void end();
  int64_t sessionId() const { return fSession; }

 private:
  LedgerDb& fDb;
  std::optional<Snapshot> fPrevious;
  int64_t fSession = 0;
  std::string fSessionPilot;
  int64_t fLastChangeMs = 0;
  std::map<std::string, Holdings> fHoldings;  // by pilot, read from the ledger when first needed
};

}  // namespace orbitra::ledger
