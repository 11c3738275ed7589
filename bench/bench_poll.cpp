// What one poll costs: the whole cycle (read, derive, refill the Orbitra window's pages) with the
// window created and hidden, and its parts on their own. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_poll

#include "dashboard/SecondScreen.h"
#include "gamedata/uGameData.h"
#include "platform/SettingsPaths.h"
#include "shell/uMain.h"
#include "window/EarningsPage.h"
#include "window/LogList.h"
#include "window/uOrbitra.h"

#include "GuiBenchMain.h"
#include "SilentDialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <memory>

using namespace orbitra;

namespace {

// The desktop without a desktop: no pauses, no sounds, no dialogs.
class QuietPlatform : public test::SilentDialogs<Platform> {
 public:
  bool shellOpen(const QString&) override { return true; }
  QString shellFolder(const QString&) override { return QDir::tempPath() + QLatin1Char('/'); }
  QString windowsFolder() override { return QStringLiteral("C:\\Windows\\"); }
  QString programFile() override { return QDir::temp().filePath(QStringLiteral("orbitra")); }
  QDateTime now() override { return QDateTime::currentDateTime(); }
  void pause(int) override {}
  void processEvents() override {}
  void playSoundFileChecked(const QString&) override {}
  void httpGet(const QString&, const QString&, qint64, int) override {}
  QString userName() override { return QStringLiteral("bench"); }
  QString computerName() override { return QStringLiteral("bench"); }
  QString tempFolder() override { return QDir::tempPath() + QLatin1Char('/'); }
  VersionInfo versionInfo() override { return {}; }
  bool acquireSingleInstance(const QString&) override { return true; }
};

// One tray form with its hidden Orbitra window, polling a copy of the realistic export file.
struct Setup {
  QTemporaryDir dir;
  QuietPlatform platform;
  std::unique_ptr<TfrmMain> form;
  std::string savedata;
  QByteArray fixture;

  Setup() {
    const QString profile = dir.filePath(QStringLiteral("profile"));
    QDir().mkpath(profile);
    QFile in(QStringLiteral(ORBITRA_TEST_DATA_DIR "/savedata.txt"));
    if (!in.open(QIODevice::ReadOnly)) qFatal("no fixture");
    fixture = in.readAll();
    savedata = toStdPath(profile + QStringLiteral("/savedata.txt"));
    write(fixture);
    QFile pilots(profile + QStringLiteral("/pilotnames.sw"));
    if (pilots.open(QIODevice::WriteOnly)) pilots.write("0,Kestrel,2021-05-12\r\n1,Wren,2021-06-01\r\n");
    pilots.close();
    form = std::make_unique<TfrmMain>(platform, dir.filePath(QStringLiteral("data")));
    form->FormCreate();
    form->core().fOptions.LegacyProfile = toStdPath(profile) + "/";
    for (QTimer* t : {form->tmrMain(), form->tmrUpdate(), form->tmrDailyEvents(), form->tmrUpdateBUList()}) t->stop();
    form->tmrMainTimer();  // the baseline of the cash
  }
  // A second profile folder whose export differs from the first in the cash alone: the two take
  // turns, and every poll sees the cash change without a file being written.
  std::string profileWithOtherCash() {
    const QString second = dir.filePath(QStringLiteral("profile2"));
    QDir().mkpath(second);
    QByteArray other = fixture;
    other.replace("12,345,678", "12,345,999");
    QFile f(second + QStringLiteral("/savedata.txt"));
    if (!f.open(QIODevice::WriteOnly) || f.write(other) != other.size()) qFatal("cannot write");
    return toStdPath(second) + "/";
  }
  void write(const QByteArray& bytes) {
    QFile f(fromStdPath(savedata));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) qFatal("cannot write");
  }
};

LazyFixture<Setup> setup;

// A poll of an unchanged game: the usual case, ten cargo and 27 economy rows refilled.
void BM_PollComplete(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) s.form->tmrMainTimer();
}
BENCHMARK(BM_PollComplete)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A poll that sees the cash change: the history shifts, the chart is redrawn and a log row added.
// Two profile folders whose files differ in the cash alone take turns, so nothing is written.
void BM_PollCashChanged(benchmark::State& state) {
  Setup& s = setup();
  const std::string first = s.form->core().fOptions.LegacyProfile;
  const std::string profiles[2] = {first, s.profileWithOtherCash()};
  int64_t n = 0;
  for (auto _ : state) {
    s.form->core().fOptions.LegacyProfile = profiles[++n % 2];
    if (n % 512 == 0) {
      state.PauseTiming();
      s.form->frmOrbitra()->earningsPage()->lvCashLog()->clear();  // the log grows without end
      QCoreApplication::processEvents();                           // the trading ledger writes what the polls queued
      state.ResumeTiming();
    }
    s.form->tmrMainTimer();
  }
  s.form->core().fOptions.LegacyProfile = first;
}
BENCHMARK(BM_PollCashChanged)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same poll with the second screen listening and nobody watching: what the feature adds to the
// poll is the copy of the state it keeps for /api/state.
void BM_PollCashChangedSecondScreenOn(benchmark::State& state) {
  Setup& s = setup();
  auto* screen = s.form->findChild<SecondScreen*>();
  if (!screen) state.SkipWithError("no second screen");
  SecondScreenSettings on;
  on.enabled = true;
  on.port = 0;
  screen->apply(on);
  if (!screen->server().isListening()) state.SkipWithError("the second screen cannot listen");
  BM_PollCashChanged(state);
  screen->apply(SecondScreenSettings());
}
BENCHMARK(BM_PollCashChangedSecondScreenOn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The parts of a poll on their own: reading the file into the raw record, deriving the game state,
// and the display steps (pages, cash, alerts).
void BM_PartRead(benchmark::State& state) {
  Setup& s = setup();
  rGameDataRaw raw{};
  for (auto _ : state) benchmark::DoNotOptimize(TryReadGameDataRaw(s.savedata, raw));
}
BENCHMARK(BM_PartRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PartDerive(benchmark::State& state) {
  Setup& s = setup();
  rGameDataRaw raw{};
  if (TryReadGameDataRaw(s.savedata, raw) != GameDataReadResult::Ok) state.SkipWithError("fixture not read");
  rData data{};
  for (auto _ : state) {
    DeriveGameData(raw, data);
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_PartDerive)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PartDisplay(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) s.form->core().PollDisplay();
}
BENCHMARK(BM_PartDisplay)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What a change of the cash adds to a poll: the chart redrawn with the shifted history, and a row
// at the top of the earnings log.
void BM_PartChart(benchmark::State& state) {
  Setup& s = setup();
  EarningsPage* page = s.form->frmOrbitra()->earningsPage();
  std::array<int64_t, CashTracker::Points> history{};
  int64_t n = 0;
  for (auto _ : state) {
    std::move(history.begin() + 1, history.end(), history.begin());
    history.back() = 1000000 + (++n % 97) * 1000;
    page->rebuildChart(history);
  }
}
BENCHMARK(BM_PartChart)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PartLogRow(benchmark::State& state) {
  Setup& s = setup();
  EarningsPage* page = s.form->frmOrbitra()->earningsPage();
  int64_t n = 0;
  for (auto _ : state) {
    if (++n % 512 == 0) {
      state.PauseTiming();
      page->lvCashLog()->clear();
      state.ResumeTiming();
    }
    page->logChange(CashChange{1000000 + n, n % 2 == 0, 1000}, QStringLiteral("12:00:00"));
  }
}
BENCHMARK(BM_PartLogRow)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A poll that sees the cash change late in a long session: the Orbitra window shown on the
// Earnings page, whose log (a row for every change of the cash, never trimmed) already holds
// range(0) rows, and the window drawn afterwards, as the event loop draws it between two polls.
// Each poll adds a row; the oldest is taken off again outside the timing, so the count holds.
void BM_PollCashChangedShownLog(benchmark::State& state) {
  Setup& s = setup();
  TfrmOrbitra* window = s.form->frmOrbitra();
  LogList* log = window->earningsPage()->lvCashLog();
  log->clear();
  for (int64_t n = 0; n < state.range(0); ++n)
    log->addRow(QStringLiteral("12:00:00"),
                {QStringLiteral("1,000,000"), QStringLiteral("Gain"), QStringLiteral("1,000")});
  window->showPage(TfrmOrbitra::PageEarnLoss);
  window->show();
  QApplication::processEvents();
  const std::string first = s.form->core().fOptions.LegacyProfile;
  const std::string profiles[2] = {first, s.profileWithOtherCash()};
  int64_t n = 0;
  for (auto _ : state) {
    s.form->core().fOptions.LegacyProfile = profiles[++n % 2];
    s.form->tmrMainTimer();
    QApplication::processEvents();
    state.PauseTiming();
    log->removeRow(log->rowCount() - 1);
    state.ResumeTiming();
  }
  state.counters["log_rows"] = static_cast<double>(log->rowCount());
  s.form->core().fOptions.LegacyProfile = first;
  window->hide();
  log->clear();
}
BENCHMARK(BM_PollCashChangedShownLog)
    ->Arg(0)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What one row of the Earnings log holds on the heap, the window shown on that page: 5,000 rows
// logged the way the poll logs them, the heap in use before and after (glibc's own count).
void BM_LogRowMemory(benchmark::State& state) {
  Setup& s = setup();
  TfrmOrbitra* window = s.form->frmOrbitra();
  EarningsPage* page = window->earningsPage();
  page->lvCashLog()->clear();
  window->showPage(TfrmOrbitra::PageEarnLoss);
  window->show();
  QApplication::processEvents();
  constexpr int kRows = 5000;
  double perRow = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    for (int n = 0; n < kRows; ++n) {
      page->logChange(CashChange{1000000 + n, n % 2 == 0, 1000 + n}, QStringLiteral("12:00:00"));
      if (n % 500 == 0) QApplication::processEvents();  // drawn now and then, as in a session
    }
    QApplication::processEvents();
    perRow = (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before)) / kRows;
    state.PauseTiming();
    page->lvCashLog()->clear();
    state.ResumeTiming();
  }
  state.counters["bytes_per_row"] = perRow;
  window->hide();
}
BENCHMARK(BM_LogRowMemory)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, [] { setup.reset(); });
}
