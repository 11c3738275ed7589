/*
 * Moves market data between polled game data and the ledger's SQLite tables places,
 * market_observations and market_prices. SightingOf turns a poll into a Sighting, and the free
 * read functions go through one-use Query statements. PriceRecorder's observe decides whether a
 * sighting is the same market at the same place and queues changed markets in fWaiting. Its flush
 * writes them oldest first, each in its own write transaction. The recorder keeps prepared
 * statements for the current connection, a once-loaded cache of places, and a pending last-seen
 * time (fSeenMs against fSeenWrittenMs) that touch stores.
 */
#include "prices/PriceStore.h"

#include "files/uStringUtils.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace orbitra::prices {

namespace {

// A statement prepared for one use, finalized when it goes.
class Query {
 public:
  // A null handle or a failed prepare leaves fStmt null, so ok() is false and step() gives
  // SQLITE_ERROR.
  Query(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &fStmt, nullptr);
  }
  ~Query() { sqlite3_finalize(fStmt); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  sqlite3_stmt* get() const { return fStmt; }
  bool ok() const { return fStmt != nullptr; }
  int step() { return fStmt ? sqlite3_step(fStmt) : SQLITE_ERROR; }
  int64_t i64(int c) const { return sqlite3_column_int64(fStmt, c); }
  std::string text(int c) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(fStmt, c));
    // The length comes from sqlite3_column_bytes, so embedded NUL bytes survive; a NULL column
    // reads as an empty string.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(fStmt, c))) : std::string();
  }

 private:
  sqlite3_stmt* fStmt = nullptr;
};

void BindText(sqlite3_stmt* s, int i, const std::string& v) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so v may be a temporary that is gone before the
  // statement steps.
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// "FOOD:40,DIAM:5": the units aboard by code.
std::string HoldText(const std::map<std::string, int64_t>& hold) {
  std::string out;
  for (const auto& [code, units] : hold) {
    if (!out.empty()) out += ',';
    out += code + ':' + std::to_string(units);
  }
  return out;
}

// Units by code from "CODE:n" items separated by commas (empty items are empty bays).
std::map<std::string, int64_t> ParseHold(const std::string& text) {
  std::map<std::string, int64_t> out;
  size_t at = 0;
  // The <= makes sure the last item, with no comma after it, is read; empty text yields an empty
  // map.
  while (at <= text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const size_t colon = text.find(':', at);
    // Items with no colon, or nothing before it, are skipped; units that are not positive are
    // dropped, and repeats add up: "FOOD:40,,FOOD:2" gives FOOD 42.
    if (colon != std::string::npos && colon < end && colon > at) {
      const int64_t units = std::strtoll(text.c_str() + colon + 1, nullptr, 10);
      if (units > 0) out[text.substr(at, colon - at)] += units;
    }
    at = end + 1;
  }
  return out;
}

// Gives the largest absolute difference over the six coordinates, in 64 bits: {10,0,0,0,0,0}
// against {13,0,0,0,0,1} gives 3.
int64_t Spread(const std::array<int32_t, 6>& a, const std::array<int32_t, 6>& b) {
  int64_t most = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int64_t d = int64_t{a[i]} - int64_t{b[i]};
    most = std::max(most, d < 0 ? -d : d);
  }
  return most;
}

// Where a code stands in the order the game's own lists pick a price by (the first slot of that
// order holding it wins).
int SlotRank(int slot) {
  for (size_t i = 0; i < CommodityPriceSlotOrder.size(); ++i)
    if (CommodityPriceSlotOrder[i] == slot) return static_cast<int>(i);
  // A slot missing from the order ranks after every slot in it.
  return static_cast<int>(CommodityPriceSlotOrder.size());
}

}  // namespace

Sighting SightingOf(const rData& d, int64_t atMs) {
  Sighting s;
  s.atMs = atMs;
  s.pilot = Utf8FromGame(d.Player.PilotName);
  // A place of blanks is no place.
  if (!Trim(d.Player.Pos.Line19).empty()) s.place = Utf8FromGame(d.Player.Pos.Line19);
  const rPos& p = d.Player.Pos;
  s.position = {p.Line16, p.Line17, p.Line18, p.Line13, p.Line14, p.Line15};
  for (int i = 0; i < kSeenSlots; ++i) {
    const rCommodity& c = d.Economy.Prices.Items[static_cast<size_t>(i)];
    // Empty slots keep a default Price, so prices stay at their slot index; upper-casing stops
    // case alone from changing the market.
    if (c.Code.empty()) continue;
    s.lines[static_cast<size_t>(i)] = Price{UpperCase(c.Code), c.Price, c.Offset};
  }
  s.cash = d.Player.Cash;
  s.cargoBays = d.Cargo.SlotCount;
  // Bays of the same code are summed and bays with no code or no units are ignored, so two bays of
  // 20 FOOD give FOOD 40.
  for (const rBay& b : d.Cargo.Bays)
    if (!b.Code.empty() && b.Count > 0) s.hold[UpperCase(b.Code)] += b.Count;
  return s;
}

bool ReadPlaces(ledger::LedgerDb& db, std::vector<Place>& out) {
  out.clear();
  // Ordering by place id keeps each place's rows together; the LEFT JOINs keep a place with no
  // last observation as one row with NULL price columns.
  Query q(db.handle(),
          "SELECT p.id, p.name, p.pos1, p.pos2, p.pos3, p.pos4, p.pos5, p.pos6, p.first_seen_ms, p.last_seen_ms,"
          " o.at_ms, m.slot, m.code, m.price, m.price_offset FROM places p"
          " LEFT JOIN market_observations o ON o.id = p.last_observation"
          " LEFT JOIN market_prices m ON m.observation_id = p.last_observation ORDER BY p.id, m.slot");
  if (!q.ok()) return false;
  std::vector<int> ranks;  // of each price of the place being read
  int code;
  while ((code = q.step()) == SQLITE_ROW) {
    const int64_t id = q.i64(0);
    if (out.empty() || out.back().id != id) {
      Place p;
      p.id = id;
      p.name = q.text(1);
      for (int i = 0; i < 6; ++i) p.position[static_cast<size_t>(i)] = static_cast<int32_t>(q.i64(2 + i));
      p.firstSeenMs = q.i64(8);
      p.lastSeenMs = q.i64(9);
      p.pricesSeenMs = q.i64(10);
      out.push_back(std::move(p));
      ranks.clear();
    }
    if (sqlite3_column_type(q.get(), 11) == SQLITE_NULL) continue;
    Place& p = out.back();
    const int rank = SlotRank(static_cast<int>(q.i64(11)));
    Price price{q.text(12), static_cast<int32_t>(q.i64(13)), static_cast<int32_t>(q.i64(14))};
    // A code on two lines: the one the game's own lists show.
    const auto twin = std::find_if(p.prices.begin(), p.prices.end(), [&](const Price& o) { return o.code == price.code; });
    if (twin == p.prices.end()) {
      p.prices.push_back(std::move(price));
      ranks.push_back(rank);
    } else if (rank < ranks[static_cast<size_t>(twin - p.prices.begin())]) {
      ranks[static_cast<size_t>(twin - p.prices.begin())] = rank;
      *twin = std::move(price);
    }
  }
  // An error partway leaves the places read so far in out and returns false.
  return code == SQLITE_DONE;
}

bool ForEachObservation(ledger::LedgerDb& db, int64_t placeId, const std::function<bool(const Observation&)>& row) {
  Query q(db.handle(),
          "SELECT o.id, o.at_ms, o.last_seen_ms, o.pilot, o.place_id, o.place, o.pos1, o.pos2, o.pos3, o.pos4,"
          " o.pos5, o.pos6, m.slot, m.code, m.price, m.price_offset FROM market_observations o"
          " LEFT JOIN market_prices m ON m.observation_id = o.id WHERE ?1 = 0 OR o.place_id = ?1"
          " ORDER BY o.id, m.slot");
  if (!q.ok()) return false;
  // A placeId of 0 matches every observation through the ?1 = 0 test.
  sqlite3_bind_int64(q.get(), 1, placeId);
  std::optional<Observation> current;
  int code;
  while ((code = q.step()) == SQLITE_ROW) {
    const int64_t id = q.i64(0);
    if (!current || current->id != id) {
      // Each observation is handed over once the next id starts; a false from row stops early and
      // still returns true.
      if (current && !row(*current)) return true;
      current.emplace();
      current->id = id;
      current->atMs = q.i64(1);
      current->lastSeenMs = q.i64(2);
      current->pilot = q.text(3);
      current->placeId = q.i64(4);
      current->place = q.text(5);
      for (int i = 0; i < 6; ++i) current->position[static_cast<size_t>(i)] = static_cast<int32_t>(q.i64(6 + i));
    }
    if (sqlite3_column_type(q.get(), 12) != SQLITE_NULL)
      current->prices.push_back(Price{q.text(13), static_cast<int32_t>(q.i64(14)), static_cast<int32_t>(q.i64(15))});
  }
  if (code != SQLITE_DONE) return false;
  // The last observation goes out only after SQLITE_DONE; an error before that returns false
  // without it.
  if (current) row(*current);
  return true;
}

int64_t CountObservations(ledger::LedgerDb& db) {
  Query q(db.handle(), "SELECT COUNT(*) FROM market_observations");
  return q.step() == SQLITE_ROW ? q.i64(0) : 0;
}

bool LatestSituation(ledger::LedgerDb& db, const std::string& pilot, Situation& out) {
  out = Situation{};
  // With an empty pilot this takes the newest observation of any pilot; newest means the highest
  // id, not the latest time.
  Query q(db.handle(),
          pilot.empty() ? "SELECT pilot, place_id, cash, cargo_bays, hold, last_seen_ms FROM market_observations"
                          " ORDER BY id DESC LIMIT 1"
                        : "SELECT pilot, place_id, cash, cargo_bays, hold, last_seen_ms FROM market_observations"
                          " WHERE pilot = ?1 ORDER BY id DESC LIMIT 1");
  if (!q.ok()) return false;
  if (!pilot.empty()) BindText(q.get(), 1, pilot);
  if (q.step() != SQLITE_ROW) return false;
  out.pilot = q.text(0);
  out.placeId = q.i64(1);
  out.cash = q.i64(2);
  out.cargoBays = static_cast<int32_t>(q.i64(3));
  out.hold = ParseHold(q.text(4));
  const int64_t seenMs = q.i64(5);
  // A trade after the market was last seen tells the cash and hold better.
  Query e(db.handle(), "SELECT cash_after, bays_after, at_ms FROM events WHERE pilot = ?1 ORDER BY id DESC LIMIT 1");
  BindText(e.get(), 1, out.pilot);
  // Only the pilot's newest event counts, and only if it is later than last_seen_ms; it replaces
  // cash and hold but not cargoBays.
  if (e.step() == SQLITE_ROW && e.i64(2) > seenMs) {
    out.cash = e.i64(0);
    out.hold = ParseHold(e.text(1));
  }
  out.costs = db.holdings(out.pilot);
  return true;
}

// The recorder.

bool PriceRecorder::load() {
  // Loads once per recorder; write adds the places it inserts, so the cache keeps up without
  // rereading.
  if (fLoaded) return true;
  Query q(fDb.handle(), "SELECT id, name, pos1, pos2, pos3, pos4, pos5, pos6 FROM places");
  if (!q.ok()) return false;
  fPlaces.clear();
  while (q.step() == SQLITE_ROW) {
    Known k;
    k.id = q.i64(0);
    for (int i = 0; i < 6; ++i) k.position[static_cast<size_t>(i)] = static_cast<int32_t>(q.i64(2 + i));
    // Several places may share a name at different positions; Spread tells them apart.
    fPlaces.emplace(q.text(1), k);
  }
  fLoaded = true;
  return true;
}

int64_t PriceRecorder::match(const Sighting& s) const {
  // Starting above kSamePlaceSpread means only places within it match; the strict < keeps the
  // first of equal ones, and 0 means no match.
  int64_t best = 0, nearest = kSamePlaceSpread + 1;
  const auto [from, to] = fPlaces.equal_range(s.place);
  for (auto it = from; it != to; ++it) {
    const int64_t spread = Spread(it->second.position, s.position);
    if (spread < nearest) {
      nearest = spread;
      best = it->second.id;
    }
  }
  return best;
}

PriceRecorder::~PriceRecorder() { release(); }

void PriceRecorder::release() {
  // Statements must be finalized before their connection closes; clearing fKeptFor makes kept
  // prepare afresh.
  for (auto& [sql, stmt] : fKept) sqlite3_finalize(stmt);
  fKept.clear();
  fKeptFor = nullptr;
}

sqlite3_stmt* PriceRecorder::kept(const char* sql) {
  if (fKeptFor != fDb.handle()) {
    release();
    fKeptFor = fDb.handle();
  }
  if (const auto it = fKept.find(sql); it != fKept.end()) {
    // Clears the bindings, so a parameter left unbound in this use is NULL, not the value from the
    // last use.
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  sqlite3_stmt* stmt = nullptr;
  if (!fKeptFor || sqlite3_prepare_v3(fKeptFor, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    return nullptr;
  fKept.emplace(sql, stmt);
  return stmt;
}

bool PriceRecorder::run(sqlite3_stmt* s) {
  if (!s) return false;
  const int code = sqlite3_step(s);
  // Resets at once so the statement can be bound again; only SQLITE_DONE counts, so a statement
  // that returns rows fails.
  sqlite3_reset(s);
  return code == SQLITE_DONE;
}

bool PriceRecorder::touch() {
  // There is nothing to do before the first written observation, or when the pending time is
  // already stored.
  if (fObservation == 0 || fSeenMs <= fSeenWrittenMs) return true;
  sqlite3_stmt* o = kept("UPDATE market_observations SET last_seen_ms = ?2 WHERE id = ?1");
  // MAX keeps a place's last_seen_ms from moving back.
  sqlite3_stmt* p = kept("UPDATE places SET last_seen_ms = MAX(last_seen_ms, ?2) WHERE id = ?1");
  if (!o || !p) return false;
  sqlite3_bind_int64(o, 1, fObservation);
  sqlite3_bind_int64(o, 2, fSeenMs);
  sqlite3_bind_int64(p, 1, fPlaceId);
  sqlite3_bind_int64(p, 2, fSeenMs);
  if (!run(o) || !run(p)) return false;
  fSeenWrittenMs = fSeenMs;
  return true;
}

bool PriceRecorder::exec(const char* sql) {
  return fDb.handle() && sqlite3_exec(fDb.handle(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PriceRecorder::write(const Sighting& s) {
  if (!fDb.isOpen() || !load()) return false;
  // IMMEDIATE takes the write lock at once, so a busy database fails here before any row is
  // written.
  if (!exec("BEGIN IMMEDIATE")) return false;
  auto fail = [this] {
    exec("ROLLBACK");
    return false;
  };
  // The market left: its last sighting first.
  const int64_t seenWritten = fSeenWrittenMs;
  // The previous observation's pending last-seen time is written in the same transaction, so it
  // rolls back with the rest.
  if (!touch()) return fail();
  int64_t place = match(s);
  const bool fresh = place == 0;
  if (fresh) {
    sqlite3_stmt* q = kept(
        "INSERT INTO places(name, pos1, pos2, pos3, pos4, pos5, pos6, first_seen_ms, last_seen_ms)"
        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8)");
    if (!q) return fail();
    BindText(q, 1, s.place);
    for (int i = 0; i < 6; ++i) sqlite3_bind_int64(q, 2 + i, s.position[static_cast<size_t>(i)]);
    sqlite3_bind_int64(q, 8, s.atMs);
    if (!run(q)) return fail();
    place = sqlite3_last_insert_rowid(fDb.handle());
  }
  // at_ms and last_seen_ms both take ?1; the name and position are stored as seen, beside the
  // place_id.
  sqlite3_stmt* q = kept(
      "INSERT INTO market_observations(at_ms, last_seen_ms, pilot, place_id, place, pos1, pos2, pos3, pos4, pos5,"
      " pos6, cash, cargo_bays, hold) VALUES(?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  if (!q) return fail();
  sqlite3_bind_int64(q, 1, s.atMs);
  BindText(q, 2, s.pilot);
  sqlite3_bind_int64(q, 3, place);
  BindText(q, 4, s.place);
  for (int i = 0; i < 6; ++i) sqlite3_bind_int64(q, 5 + i, s.position[static_cast<size_t>(i)]);
  sqlite3_bind_int64(q, 11, s.cash);
  sqlite3_bind_int64(q, 12, s.cargoBays);
  BindText(q, 13, HoldText(s.hold));
  if (!run(q)) return fail();
  const int64_t observation = sqlite3_last_insert_rowid(fDb.handle());
  sqlite3_stmt* line =
      kept("INSERT INTO market_prices(observation_id, slot, code, price, price_offset) VALUES(?1, ?2, ?3, ?4, ?5)");
  if (!line) return fail();
  for (int i = 0; i < kSeenSlots; ++i) {
    const Price& p = s.lines[static_cast<size_t>(i)];
    if (p.code.empty()) continue;
    sqlite3_bind_int64(line, 1, observation);
    sqlite3_bind_int64(line, 2, i);
    BindText(line, 3, p.code);
    sqlite3_bind_int64(line, 4, p.price);
    sqlite3_bind_int64(line, 5, p.offset);
    if (!run(line)) return fail();
  }
  sqlite3_stmt* up =
      kept("UPDATE places SET last_seen_ms = MAX(last_seen_ms, ?2), last_observation = ?3 WHERE id = ?1");
  if (!up) return fail();
  sqlite3_bind_int64(up, 1, place);
  sqlite3_bind_int64(up, 2, s.atMs);
  sqlite3_bind_int64(up, 3, observation);
  if (!run(up)) return fail();
  if (!exec("COMMIT")) {
    // touch may have moved fSeenWrittenMs forward though its update rolled back, so the old value
    // comes back and the time is written again later.
    fSeenWrittenMs = seenWritten;
    return fail();
  }
  // Memory changes only after COMMIT, so a new place that was rolled back is never cached and
  // match cannot return its id.
  if (fresh) fPlaces.emplace(s.place, Known{place, s.position});
  fPlaceId = place;
  fObservation = observation;
  fSeenMs = fSeenWrittenMs = s.atMs;
  return true;
}

PriceRecorder::Result PriceRecorder::observe(const Sighting& in) {
  if (in.place.empty()) return Result::Nothing;
  Sighting s = in;
  // A wall clock set back never puts an observation before the one it follows.
  if (s.atMs < fLastAtMs) s.atMs = fLastAtMs;
  fLastAtMs = s.atMs;
  // Same place means the same name and a position within kSamePlaceSpread of fAnchor, not of the
  // last sighting.
  const bool samePlace =
      fLast && fLast->place == s.place && Spread(fAnchor, s.position) <= kSamePlaceSpread;
  if (samePlace && fLast->lines == s.lines) {
    if (!fWaiting.empty()) {
      // The market waits to be written: it is seen until then.
      fWaiting.back().lastSeenMs = s.atMs;
      // Retries the queue: Seen once it is empty, Waiting while the database still refuses.
      return flush() ? Result::Seen : Result::Waiting;
    }
    fSeenMs = s.atMs;
    // For an unchanged market with nothing queued, last-seen is written only every
    // kLastSeenEveryMs.
    if (fSeenMs - fSeenWrittenMs >= kLastSeenEveryMs) touch();
    return Result::Seen;
  }
  // The place of the new market, by the place rule: where its first sighting was.
  if (!samePlace) {
    load();
    // The anchor is the nearest known place of this name within kSamePlaceSpread, or a queued
    // sighting nearer still, or else this position.
    fAnchor = s.position;
    const auto [from, to] = fPlaces.equal_range(s.place);
    int64_t nearest = kSamePlaceSpread + 1;
    for (auto it = from; it != to; ++it) {
      const int64_t spread = Spread(it->second.position, s.position);
      if (spread < nearest) {
        nearest = spread;
        fAnchor = it->second.position;
      }
    }
    for (const Waiting& w : fWaiting)
      if (w.sighting.place == s.place && Spread(w.sighting.position, s.position) < nearest) {
        nearest = Spread(w.sighting.position, s.position);
        fAnchor = w.sighting.position;
      }
  }
  fLast = s;
  // The queue is capped at kMaxWaiting, and the oldest unwritten sighting is dropped first.
  if (fWaiting.size() >= kMaxWaiting) fWaiting.pop_front();
  fWaiting.push_back(Waiting{s, s.atMs});
  return flush() ? Result::Recorded : Result::Waiting;
}

bool PriceRecorder::flush() {
  while (!fWaiting.empty()) {
    Waiting& w = fWaiting.front();
    // Writes in order and stops at the first failure, keeping that sighting and all after it for
    // the next try.
    if (!write(w.sighting)) return false;
    // write set fSeenMs to the sighting's time; this takes over the later lastSeenMs it reached
    // while it waited.
    fSeenMs = std::max(fSeenMs, w.lastSeenMs);
    fWaiting.pop_front();
  }
  if (fSeenMs > fSeenWrittenMs) touch();
  return true;
}

}  // namespace orbitra::prices
