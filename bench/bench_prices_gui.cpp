// The price book in the tray program: the poll with the price book listening and without, every
// poll at another place with other prices (each one a market to record, the worst case). The
// book's writes wait for the event loop, which runs outside the timing. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_prices_gui

#include "AlternatingTray.h"
#include "GuiBenchMain.h"
#include "platform/SettingsPaths.h"
#include "prices/PriceBook.h"
#include "shell/uMain.h"
#include "window/EarningsPage.h"
#include "window/LogList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace orbitra;

namespace {

struct Setup : bench::AlternatingTray {
  Setup()
      : AlternatingTray([](QList<QByteArray>& lines, int i) {
          lines[19] = i == 0 ? "Sol Station\r" : "Vega Outpost\r";
          lines[172] = i == 0 ? "FOOD/98/-4\r" : "FOOD/131/9\r";
        }) {}
  PriceBook* book() const { return form->findChild<PriceBook*>(QStringLiteral("priceBook")); }
};

LazyFixture<Setup> setup;

void pollMoving(benchmark::State& state, bool withBook) {
  Setup& s = setup();
  if (!withBook) QObject::disconnect(&s.form->host(), &FeatureHost::polled, s.book(), nullptr);
  s.pollAlternating(state);
  if (!withBook) QObject::connect(&s.form->host(), &FeatureHost::polled, s.book(), &PriceBook::polled);
}
void BM_PollMovingWithPriceBook(benchmark::State& state) { pollMoving(state, true); }
void BM_PollMovingWithoutPriceBook(benchmark::State& state) { pollMoving(state, false); }
BENCHMARK(BM_PollMovingWithoutPriceBook)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PollMovingWithPriceBook)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One observation recorded as the poll hands it over: the outlet's sighting, then the write after it.
void BM_RecordObservationAsPolled(benchmark::State& state) {
  Setup& s = setup();
  PriceBook* book = s.book();
  PollOutcome outcome{s.form->core().fData, "savedata.txt", s.platform.clock.toMSecsSinceEpoch(), 0, {}, {}};
  int64_t n = 0;
  for (auto _ : state) {
    ++n;
    outcome.polledAtMs += 1000;
    outcome.data.Economy.Prices.Items[0].Price = 90 + static_cast<int32_t>(n % 20);
    book->polled(outcome);
    book->flush();
    if (n % 100 == 0) {
      state.PauseTiming();
      book->db().checkpoint();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RecordObservationAsPolled)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, [] { setup.reset(); });
}
