// The price book's core: one market observation recorded (a sighting of a changed market, written
// in its transaction), and "Best buys from here" read from a book of 1,000 places and 100,000
// observations (the places read from the database, then the advice).
//   build/bench/bench/bench_prices

#include "ledger/LedgerDb.h"
#include "prices/PriceAdvice.h"
#include "prices/PriceStore.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <filesystem>
#include <random>

using namespace orbitra;

namespace {

const char* const kCodes[18] = {"FOOD", "MEDS", "HYDR", "ELEC", "SOLR", "METL", "DIAM", "ANTI", "FUSN",
                                "MACH", "TEXT", "PLAT", "BIOL", "OXYG", "GOLD", "SILV", "WATR", "ARMR"};

std::filesystem::path scratch(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / ("orbitra-bench-prices-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + s);
  return path;
}

prices::Sighting sighting(int place, int64_t atMs, int bump) {
  prices::Sighting s;
  s.atMs = atMs;
  s.pilot = "Kestrel Vance";
  s.place = "Station " + std::to_string(place);
  s.position = {place, 2, 3, 40000, 5000, 600};
  for (int i = 0; i < 18; ++i)
    s.lines[size_t(i)] = prices::Price{kCodes[i], 100 + i * 37 + (place * 13 + i * 7) % 50 + bump, (i % 9) - 4};
  s.cash = 1'000'000;
  s.cargoBays = 6;
  s.hold = {{"FOOD", 25}, {"DIAM", 12}};
  return s;
}

// A market whose prices move at every sighting, between two places: each one an observation.
void BM_RecordObservation(benchmark::State& state) {
  ledger::LedgerDb db;
  db.open(scratch("record.sqlite").string(), "x");
  prices::PriceRecorder r(db);
  int64_t at = 1'800'000'000'000, n = 0;
  for (auto _ : state) {
    ++n;
    if (r.observe(sighting(static_cast<int>(n % 2), at += 1000, static_cast<int>(n % 3))) !=
        prices::PriceRecorder::Result::Recorded)
      state.SkipWithError("not recorded");
    if (n % 100 == 0) {
      state.PauseTiming();
      db.checkpoint();
      state.ResumeTiming();
    }
  }
  r.release();
}
BENCHMARK(BM_RecordObservation)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 1,000 places seen 100 times each, written in one transaction as the recorder would have.
struct Book {
  ledger::LedgerDb db;
  Book() {
    db.open(scratch("book.sqlite").string(), "x");
    sqlite3* h = db.handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *place = nullptr, *obs = nullptr, *line = nullptr, *last = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO places(id, name, pos1, pos2, pos3, pos4, pos5, pos6, first_seen_ms, last_seen_ms)"
                       " VALUES(?1, ?2, ?1, 0, 0, 0, 0, 0, ?3, ?3)",
                       -1, &place, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO market_observations(at_ms, last_seen_ms, pilot, place_id, place, pos1, pos2, pos3,"
                       " pos4, pos5, pos6, cash, cargo_bays, hold) VALUES(?1, ?1, 'Kestrel Vance', ?2, ?3, ?2, 0, 0, 0,"
                       " 0, 0, 1000000, 6, 'FOOD:25')",
                       -1, &obs, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO market_prices VALUES(?1, ?2, ?3, ?4, 0)", -1, &line, nullptr);
    sqlite3_prepare_v2(h, "UPDATE places SET last_seen_ms = ?2, last_observation = ?3 WHERE id = ?1", -1, &last,
                       nullptr);
    std::mt19937 rng(3);
    const int64_t now = 1'800'000'000'000;
    for (int p = 1; p <= 1000; ++p) {
      const std::string name = "Station " + std::to_string(p);
      sqlite3_bind_int64(place, 1, p);
      sqlite3_bind_text(place, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(place, 3, now - 86'400'000LL * 40);
      sqlite3_step(place);
      sqlite3_reset(place);
    }
    for (int o = 0; o < 100'000; ++o) {
      const int p = 1 + o % 1000;
      const int64_t at = now - 86'400'000LL * 40 + int64_t{o} * 30'000;
      sqlite3_bind_int64(obs, 1, at);
      sqlite3_bind_int64(obs, 2, p);
      const std::string name = "Station " + std::to_string(p);
      sqlite3_bind_text(obs, 3, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(obs);
      sqlite3_reset(obs);
      const int64_t id = sqlite3_last_insert_rowid(h);
      for (int i = 0; i < 18; ++i) {
        std::uniform_int_distribution<int> price(i % 7 == 0 ? 0 : 50, 3000);
        sqlite3_bind_int64(line, 1, id);
        sqlite3_bind_int64(line, 2, i);
        sqlite3_bind_text(line, 3, kCodes[i], -1, SQLITE_STATIC);
        sqlite3_bind_int64(line, 4, price(rng));
        sqlite3_step(line);
        sqlite3_reset(line);
      }
      sqlite3_bind_int64(last, 1, p);
      sqlite3_bind_int64(last, 2, at);
      sqlite3_bind_int64(last, 3, id);
      sqlite3_step(last);
      sqlite3_reset(last);
    }
    for (sqlite3_stmt* s : {place, obs, line, last}) sqlite3_finalize(s);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    db.checkpoint();
  }
};

Book& book() {
  static Book b;
  return b;
}

// The two halves of it: the places read, and the advice computed from them.
void BM_ReadPlaces1000Places100kObservations(benchmark::State& state) {
  book();  // made before the timing
  for (auto _ : state) {
    std::vector<prices::Place> places;
    if (!prices::ReadPlaces(book().db, places) || places.size() != 1000) state.SkipWithError("not read");
    benchmark::DoNotOptimize(places.data());
  }
}
BENCHMARK(BM_ReadPlaces1000Places100kObservations)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BestBuysFromHere1000Places100kObservations(benchmark::State& state) {
  Book& book = ::book();
  prices::Situation s;
  s.pilot = "Kestrel Vance";
  s.placeId = 500;
  s.cash = 1'000'000;
  s.cargoBays = 6;
  prices::Options o;
  o.nowMs = 1'800'000'000'000;
  o.cutoffDays = 0;  // every place takes part
  size_t rows = 0;
  for (auto _ : state) {
    std::vector<prices::Place> places;
    if (!prices::ReadPlaces(book.db, places) || places.size() != 1000) state.SkipWithError("not read");
    const std::vector<prices::Buy> buys = prices::BestBuys(places, s, o);
    rows = buys.size();
    benchmark::DoNotOptimize(buys.data());
  }
  state.counters["buys"] = static_cast<double>(rows);
}
// The advice alone, on places already read.
void BM_BestBuysComputed1000Places(benchmark::State& state) {
  std::vector<prices::Place> places;
  prices::ReadPlaces(book().db, places);
  prices::Situation s;
  s.placeId = 500;
  s.cash = 1'000'000;
  s.cargoBays = 6;
  prices::Options o;
  o.nowMs = 1'800'000'000'000;
  o.cutoffDays = 0;
  for (auto _ : state) benchmark::DoNotOptimize(prices::BestBuys(places, s, o).data());
}
BENCHMARK(BM_BestBuysComputed1000Places)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(BM_BestBuysFromHere1000Places100kObservations)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
