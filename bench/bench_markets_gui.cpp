// The price book's "Markets" window opened and drawn on a long trading life: 1,000 places and
// 100,000 observations in the ledger, read from the database as the window reads them. Run
// offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_markets_gui

#include "GuiBenchMain.h"
#include "ledger/LedgerDb.h"
#include "prices/MarketsWindow.h"
#include "prices/PriceStore.h"

#include <benchmark/benchmark.h>

#include <QPixmap>
#include <QTemporaryDir>

using namespace orbitra;

namespace {

constexpr int kPlaces = 1000;
constexpr int kObservations = 100000;
constexpr int64_t kStartMs = 1767225600000;  // 2026-01-01
const char* const kCodes[prices::kSeenSlots] = {"FOOD", "MEDS", "ARMR", "DIAM", "GOLD", "PLAT", "WATR", "OXYG", "METL",
                                                "ELEC", "CHEM", "TEXT", "MACH", "FUEL", "ORE",  "GRAI", "LIVE", "LUXR"};

// A pilot flying from place to place for a year, each market's prices a little different each visit.
struct Big {
  QTemporaryDir dir;
  ledger::LedgerDb db;
  int64_t nowMs = 0;
  int64_t here = 0;

  Big() {
    db.open(dir.filePath(QStringLiteral("Ledger.sqlite")).toStdString(), "bench");
    if (!db.isOpen()) qFatal("cannot open the ledger");
    prices::PriceRecorder recorder(db);
    for (int i = 0; i < kObservations; ++i) {
      const int place = (i * 7919) % kPlaces;
      prices::Sighting s;
      s.atMs = kStartMs + int64_t(i) * 5 * 60 * 1000;
      s.pilot = "Kestrel Vance";
      s.place = "Station " + std::to_string(place);
      s.position = {place * 20000, 0, 0, place, 0, 0};
      for (int c = 0; c < prices::kSeenSlots; ++c)
        s.lines[static_cast<size_t>(c)] = {kCodes[c], 100 + (place * 37 + c * 101 + i % 13) % 2400,
                                           (place + c) % 40 - 20};
      if (recorder.observe(s) == prices::PriceRecorder::Result::Waiting) qFatal("cannot write the ledger");
      nowMs = s.atMs + 60000;
    }
    recorder.flush();
    here = recorder.placeId();
  }

  MarketsSource source() {
    MarketsSource m;
    m.places = [this] {
      std::vector<prices::Place> places;
      prices::ReadPlaces(db, places);
      return places;
    };
    m.situation = [this] {
      prices::Situation s;
      s.pilot = "Kestrel Vance";
      s.placeId = here;
      s.cash = 2500000;
      s.cargoBays = 10;
      s.hold = {{"FOOD", 50}, {"GOLD", 25}, {"DIAM", 75}, {"MEDS", 25}, {"ORE", 50}};
      s.costs = {{"FOOD", {50, 9000}}, {"GOLD", {25, 30000}}};
      return s;
    };
    m.options = [this] {
      prices::Options o;
      o.nowMs = nowMs;
      o.cutoffDays = 0;  // every place in the advice: the most work
      return o;
    };
    return m;
  }
};
LazyFixture<Big> big;

void BM_MarketsWindowOpenAndDraw(benchmark::State& state) {
  Big& b = big();
  for (auto _ : state) {
    MarketsWindow w(b.source());
    w.show();
    benchmark::DoNotOptimize(w.grab());
    state.PauseTiming();
    w.hide();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MarketsWindowOpenAndDraw)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, [] { big.reset(); });
}
