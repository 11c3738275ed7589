// The price book in the tray program: the poll with the price book listening and without, every
// poll at another place with other prices (each one a market to record, the worst case). The
// book's writes wait for the event loop, which runs outside the timing. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_prices_gui

#include "FakePlatform.h"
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

struct Setup {
  QTemporaryDir dir;
  test::FakePlatform platform;
  std::unique_ptr<TfrmMain> form;
  std::string profiles[2];

  Setup() {
    platform.clock = QDateTime::currentDateTimeUtc();
    QFile in(QStringLiteral(ORBITRA_TEST_DATA_DIR "/savedata.txt"));
    if (!in.open(QIODevice::ReadOnly)) qFatal("no fixture");
    QList<QByteArray> lines = in.readAll().split('\n');
    for (int i = 0; i < 2; ++i) {
      const QString profile = dir.filePath(QStringLiteral("profile%1").arg(i));
      QDir().mkpath(profile);
      lines[19] = i == 0 ? "Sol Station\r" : "Vega Outpost\r";
      lines[172] = i == 0 ? "FOOD/98/-4\r" : "FOOD/131/9\r";
      QFile f(profile + QStringLiteral("/savedata.txt"));
      const QByteArray bytes = lines.join('\n');
      if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write");
      profiles[i] = toStdPath(profile) + "/";
    }
    form = std::make_unique<TfrmMain>(platform, dir.filePath(QStringLiteral("data")));
    form->FormCreate();
    for (QTimer* t : {form->tmrMain(), form->tmrUpdate(), form->tmrDailyEvents(), form->tmrUpdateBUList()}) t->stop();
    form->core().fOptions.LegacyProfile = profiles[0];
    form->tmrMainTimer();
    QCoreApplication::processEvents();
  }
  PriceBook* book() const { return form->findChild<PriceBook*>(QStringLiteral("priceBook")); }
};

LazyFixture<Setup> setup;

void pollMoving(benchmark::State& state, bool withBook) {
  Setup& s = setup();
  if (!withBook) QObject::disconnect(&s.form->host(), &FeatureHost::polled, s.book(), nullptr);
  int64_t n = 0;
  for (auto _ : state) {
    s.form->core().fOptions.LegacyProfile = s.profiles[++n % 2];
    s.platform.clock = s.platform.clock.addSecs(1);
    s.form->tmrMainTimer();
    if (n % 256 == 0) {
      state.PauseTiming();
      QCoreApplication::processEvents();
      s.form->frmOrbitra()->earningsPage()->lvCashLog()->clear();
      state.ResumeTiming();
    }
  }
  QCoreApplication::processEvents();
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
