#pragma once
// The price book in the ledger's database: the markets the pilot has seen (each place with its
// observations: the price lines whenever they or the place changed) and the recorder that turns
// the polls into them. Qt-free, for the tray program and orbitra-cli alike. Times are milliseconds
// since the epoch (UTC).

#include "gamedata/uGameData.h"
#include "ledger/LedgerDb.h"
#include "prices/PriceAdvice.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orbitra::prices {

// What one poll showed of the market the pilot is at.
struct Sighting {
  int64_t atMs = 0;                   // the wall clock
  std::string pilot;                  // UTF-8
  std::string place;                  // line 19, UTF-8; empty: no place, nothing is recorded
  std::array<int32_t, 6> position{};  // as written, in the position record's order
  std::array<Price, kSeenSlots> lines;  // slots 0-17 as the price lines give them; no code: no line
  int64_t cash = 0;
  int32_t cargoBays = 0;
  std::map<std::string, int64_t> hold;  // units aboard by code
};
// The sighting of a poll's game state.
Sighting SightingOf(const rData& d, int64_t atMs);

// The place rule: two sightings with the same text are one place unless one of the six integers
// differs by more than this from the place's first sighting (see docs/prices.md).
inline constexpr int64_t kSamePlaceSpread = 10000;

// One recorded observation.
struct Observation {
  int64_t id = 0;  // the order they were recorded in
  int64_t atMs = 0, lastSeenMs = 0;
  std::string pilot;
  int64_t placeId = 0;
  std::string place;                  // as written
  std::array<int32_t, 6> position{};  // as written
  std::vector<Price> prices;
};

// Every place seen with its latest prices, by id; false when the ledger could not be read.
bool ReadPlaces(ledger::LedgerDb& db, std::vector<Place>& out);
// The observations of one place (0: of all), oldest first; the callback returns false to stop.
bool ForEachObservation(ledger::LedgerDb& db, int64_t placeId, const std::function<bool(const Observation&)>& row);
int64_t CountObservations(ledger::LedgerDb& db);
// A pilot's situation as the ledger last saw it (for orbitra-cli): the place of their latest
// observation, the cash and hold of their latest observation or ledger change, whichever is newer,
// the cargo bays of their latest observation, and the hold's costs. Empty pilot: the pilot seen
// last. False when there is nothing of them.
bool LatestSituation(ledger::LedgerDb& db, const std::string& pilot, Situation& out);

// Turns sightings into observations: one when the prices or the place change; an unchanged market
// only moves its "last seen" time (written at most every kLastSeenEveryMs, and before the next
// observation). A write that fails waits in memory (at most kMaxWaiting, the oldest dropped) and
// is written, in order, after the next sightings.
inline constexpr int64_t kLastSeenEveryMs = 15000;
inline constexpr size_t kMaxWaiting = 1000;
class PriceRecorder {
 public:
  // Nothing: no place; Seen: the same market; Recorded: an observation written; Waiting: it could
  // not be written yet.
  enum class Result { Nothing, Seen, Recorded, Waiting };
  explicit PriceRecorder(ledger::LedgerDb& db) : fDb(db) {}
  ~PriceRecorder();
  PriceRecorder(const PriceRecorder&) = delete;
  PriceRecorder& operator=(const PriceRecorder&) = delete;
  Result observe(const Sighting& s);
  // Writes what waits and the last "last seen" time; true when nothing is left waiting.
  bool flush();
  // Lets go of the statements it keeps prepared (before the database closes).
  void release();
  // The place of the latest market written (0: none yet).
  int64_t placeId() const { return fPlaceId; }
  size_t waiting() const { return fWaiting.size(); }

 private:
  struct Known {
    int64_t id = 0;
    std::array<int32_t, 6> position{};
  };
  struct Waiting {
    Sighting sighting;
    int64_t lastSeenMs = 0;
  };
  bool load();
  // The place of a sighting by the place rule; 0 when it is a place not seen before.
  int64_t match(const Sighting& s) const;
  bool write(const Sighting& s);
  bool touch();
  bool exec(const char* sql);
  bool run(sqlite3_stmt* s);
  sqlite3_stmt* kept(const char* sql);

  ledger::LedgerDb& fDb;
  bool fLoaded = false;
  std::multimap<std::string, Known> fPlaces;  // by name
  std::optional<Sighting> fLast;              // the latest market seen
  std::array<int32_t, 6> fAnchor{};           // the first sighting of its place
  int64_t fPlaceId = 0;
  int64_t fObservation = 0;  // the latest market's row
  int64_t fSeenWrittenMs = 0, fSeenMs = 0;
  int64_t fLastAtMs = INT64_MIN;
  std::deque<Waiting> fWaiting;
  sqlite3* fKeptFor = nullptr;
  std::map<const char*, sqlite3_stmt*> fKept;
};

}  // namespace orbitra::prices
