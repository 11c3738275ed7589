// The trading ledger in the tray program: a change recorded as the poll sees it (the poll's outlet
// and the write after it), the poll with and without the ledger listening, and the "Trading Ledger"
// window opened and drawn on a year of play (1,000,000 changes). Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_ledger_gui

#include "AlternatingTray.h"
#include "GuiBenchMain.h"
#include "LedgerGenerator.h"
#include "ledger/LedgerFeature.h"
#include "ledger/LedgerWindow.h"
#include "platform/SettingsPaths.h"
#include "shell/uMain.h"
#include "window/EarningsPage.h"
#include "window/LogList.h"
#include "window/ReportList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

using namespace orbitra;

namespace {

// Export files that differ in the cash and the hold: every poll sees a purchase or a sale.
struct Setup : bench::AlternatingTray {
  Setup()
      : AlternatingTray([](QList<QByteArray>& lines, int i) {
          lines[2] = i == 0 ? "1000000\r" : "998200\r";
          lines[3] = i == 0 ? "\r" : "FOOD - 10\r";
        }) {}
  LedgerFeature* ledger() const { return form->findChild<LedgerFeature*>(QStringLiteral("ledgerFeature")); }
};

LazyFixture<Setup> setup;

// Polls that each see a change, with the ledger listening or not.
void pollChanging(benchmark::State& state, bool withLedger) {
  Setup& s = setup();
  if (!withLedger) QObject::disconnect(&s.form->host(), &FeatureHost::polled, s.ledger(), nullptr);
  s.pollAlternating(state);
  if (!withLedger) QObject::connect(&s.form->host(), &FeatureHost::polled, s.ledger(), &LedgerFeature::polled);
}
void BM_PollChangingWithLedger(benchmark::State& state) { pollChanging(state, true); }
void BM_PollChangingWithoutLedger(benchmark::State& state) { pollChanging(state, false); }
BENCHMARK(BM_PollChangingWithoutLedger)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PollChangingWithLedger)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One change recorded as the poll hands it over: the outlet's copy, then the write after the poll.
void BM_RecordEventAsPolled(benchmark::State& state) {
  Setup& s = setup();
  LedgerFeature* ledger = s.ledger();
  PollOutcome outcome{s.form->core().fData, "savedata.txt", s.platform.clock.toMSecsSinceEpoch(), 0, {}, {}};
  // A unit bought and sold at the local price: each change one trade, no remainder of its own.
  int64_t price = 1800;
  for (const rCommodity& c : outcome.data.Economy.Prices.Items)
    if (QString::fromStdString(c.Code).compare(QLatin1String("DIAM"), Qt::CaseInsensitive) == 0 && c.Price > 0) {
      price = c.Price;
      break;
    }
  int64_t n = 0;
  for (auto _ : state) {
    ++n;
    outcome.polledAtMs += 1000;
    const bool buy = n % 2 == 1;
    outcome.data.Player.Cash += buy ? -price : price;
    outcome.data.Cargo.Bays[1] = buy ? rBay{"DIAM", 1} : rBay{};
    ledger->polled(outcome);
    ledger->flush();
    // The program checkpoints the log after a quiet minute; here after every 100 changes.
    if (n % 100 == 0) {
      state.PauseTiming();
      ledger->db().checkpoint();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RecordEventAsPolled)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The window on a year of play: made, its lists, strip, charts, trade runs and a full hold's view
// read, shown and drawn once.
struct Big {
  QTemporaryDir dir;
  test::FakePlatform platform;
  ledger::LedgerDb db;
  Big() {
    platform.clock = QDateTime::currentDateTime();
    db.open(dir.filePath(QStringLiteral("Ledger.sqlite")).toStdString(), "x");
    if (!bench::GenerateLedger(db, 1000000)) qFatal("cannot generate the ledger");
  }
};
LazyFixture<Big> big;

void BM_WindowOpenAndDraw1M(benchmark::State& state) {
  Big& b = big();
  for (auto _ : state) {
    LedgerWindow w(b.db, b.platform);
    ledger::Bays bays;
    const char* const codes[10] = {"FOOD", "DIAM", "GOLD", "MEDS", "ARMR", "PLAT", "WATR", "OXYG", "METL", "ELEC"};
    for (size_t i = 0; i < bays.size(); ++i) bays[i] = ledger::Bay{codes[i], 25};
    w.setHold(QStringLiteral("Kestrel Vance"),
              ledger::HoldView(bays, b.db.holdings("Kestrel Vance"), {{"FOOD", 180}, {"DIAM", 2400}, {"GOLD", 1800}}));
    w.show();
    benchmark::DoNotOptimize(w.grab());
    state.PauseTiming();
    w.hide();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowOpenAndDraw1M)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, [] {
    setup.reset();
    big.reset();
  });
}
