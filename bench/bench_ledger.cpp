// The trading ledger's own costs: recording one change, and reading a ledger of a year of play
// (1,000,000 changes): the window's summary strip and first page of sessions, and the CSV export
// of every trade.
//   build/bench/bench/bench_ledger

#include "LedgerGenerator.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerDb.h"
#include "ledger/Recorder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>

using namespace orbitra;

namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("orbitra-bench-ledger-" + std::to_string(bench::nowMs()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The year-long ledger, made once for the benchmarks that read it.
struct BigLedger {
  TempDir dir;
  ledger::LedgerDb db;
  BigLedger() {
    db.open((dir.path / "Ledger.sqlite").string(), "x");
    if (!bench::GenerateLedger(db, 1000000)) std::abort();
  }
};
BigLedger& big() {
  static auto* b = new BigLedger;  // kept to the end of the process
  return *b;
}

// A stream that keeps nothing: the export's cost without the disk's.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// One change recorded: read against the last poll, written in its transaction (a fresh WAL ledger).
// The checkpoint of the log runs when play is quiet, so it is measured on its own below.
void BM_RecordEvent(benchmark::State& state) {
  TempDir dir;
  ledger::LedgerDb db;
  db.open((dir.path / "Ledger.sqlite").string(), "x");
  ledger::Recorder recorder(db);
  ledger::Snapshot s;
  s.pilot = "Kestrel Vance";
  s.cash = 1000000;
  s.atMs = bench::nowMs();
  s.localPrices = {{"FOOD", 180}, {"DIAM", 2400}};
  recorder.observe(s);
  int64_t n = 0;
  for (auto _ : state) {
    ++n;
    s.atMs += 1000;
    const bool buy = n % 2 == 1;
    s.cash += buy ? -1800 : 2000;
    s.bays[0] = buy ? ledger::Bay{"FOOD", 10} : ledger::Bay{};
    // Bought here at 180, sold at the next station at 200: each change one trade at its price.
    s.localPrices["FOOD"] = buy ? 180 : 200;
    if (recorder.observe(s) != ledger::Recorder::Result::Recorded) state.SkipWithError("not recorded");
    // The program checkpoints the log after a quiet minute; here after every 100 changes.
    if (n % 100 == 0) {
      state.PauseTiming();
      db.checkpoint();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RecordEvent)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The checkpoint after a quiet minute, of the log of 100 changes.
void BM_Checkpoint100Changes(benchmark::State& state) {
  TempDir dir;
  ledger::LedgerDb db;
  db.open((dir.path / "Ledger.sqlite").string(), "x");
  ledger::Recorder recorder(db);
  ledger::Snapshot s;
  s.pilot = "Kestrel Vance";
  s.cash = 1000000;
  s.atMs = bench::nowMs();
  recorder.observe(s);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 100; ++i) {
      s.atMs += 1000;
      s.cash += i % 2 ? 2000 : -1800;
      s.bays[0] = i % 2 ? ledger::Bay{} : ledger::Bay{"FOOD", 10};
      s.localPrices["FOOD"] = i % 2 ? 200 : 180;
      recorder.observe(s);
    }
    state.ResumeTiming();
    db.checkpoint();
  }
}
BENCHMARK(BM_Checkpoint100Changes)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// What the window reads first: today, this week, the latest session, and the first page of
// sessions with their count.
void BM_SummaryAndSessions1M(benchmark::State& state) {
  ledger::LedgerDb& db = big().db;
  const int64_t now = bench::nowMs();
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.period({}, now - now % 86400000, now + 1));
    benchmark::DoNotOptimize(db.period({}, now - now % 86400000 - 6 * 86400000LL, now + 1));
    benchmark::DoNotOptimize(db.latestSession({}));
    benchmark::DoNotOptimize(db.countSessions({}));
    benchmark::DoNotOptimize(db.sessions({}, 0, 200));
  }
}
BENCHMARK(BM_SummaryAndSessions1M)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_CsvExportTrades1M(benchmark::State& state) {
  ledger::LedgerDb& db = big().db;
  const int64_t rows = db.countTrades({});
  NullBuffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state)
    if (!ledger::WriteTradesCsv(out, db, {})) state.SkipWithError("export failed");
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CsvExportTrades1M)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
