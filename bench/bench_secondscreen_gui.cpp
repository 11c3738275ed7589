// The second screen's push: one poll's state and alerts sent to sixteen open event streams, whose
// clients (real loopback connections in the same event loop) read everything. Run offscreen:
//   build/release/bench/bench_secondscreen_gui

#include "FakePlatform.h"
#include "GuiBenchMain.h"
#include "dashboard/SecondScreen.h"
#include "gamedata/uGameData.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpSocket>

#include <memory>
#include <vector>

using namespace orbitra;

namespace {

struct Setup {
  test::FakePlatform platform;
  std::unique_ptr<SecondScreen> screen;
  std::vector<std::unique_ptr<QTcpSocket>> clients;
  PollOutcome outcome;
  qint64 received = 0;

  Setup() {
    platform.clock = QDateTime::currentDateTimeUtc();
    screen = std::make_unique<SecondScreen>(platform);
    SecondScreenSettings on;
    on.enabled = true;
    on.port = 0;
    screen->apply(on);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(screen->server().port());
    for (int i = 0; i < DashboardServer::kMaxStreams; ++i) {
      auto c = std::make_unique<QTcpSocket>();
      QObject::connect(c.get(), &QTcpSocket::readyRead, [this, s = c.get()] { received += s->readAll().size(); });
      // From as many loopback addresses as one device's share of the connections asks for.
      c->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i / DashboardServer::kMaxConnectionsPerPeer)), 0);
      c->connectToHost(QHostAddress::LocalHost, screen->server().port());
      c->write("GET /api/events HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
      clients.push_back(std::move(c));
    }
    settle([this] { return screen->server().streamCount() == DashboardServer::kMaxStreams; });
    rGameDataRaw raw;
    if (TryReadGameDataRaw(ORBITRA_TEST_DATA_DIR "/savedata.txt", raw) != GameDataReadResult::Ok) qFatal("no fixture");
    DeriveGameData(raw, outcome.data);
    outcome.savedataPath = ORBITRA_TEST_DATA_DIR "/savedata.txt";
  }
  template <typename Done>
  void settle(Done done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
};

LazyFixture<Setup> setup;

// A poll that changed the cash and raised an alert: the outcome taken, then the queued push (the
// state built once as JSON and written to every stream). The clients read between pushes.
void BM_PushToSixteenStreams(benchmark::State& state) {
  Setup& s = setup();
  if (s.screen->server().streamCount() != DashboardServer::kMaxStreams) state.SkipWithError("streams did not open");
  int64_t n = 0;
  for (auto _ : state) {
    s.outcome.data.Player.Cash = 1000000 + ++n;
    s.outcome.alertsRaised = {AlertSound::CargoFull};
    s.screen->polled(s.outcome);
    s.screen->pushNow();
    state.PauseTiming();
    const qint64 expected = s.received + 1;
    s.settle([&] { return s.received >= expected; });
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  if (s.screen->server().streamCount() != DashboardServer::kMaxStreams) state.SkipWithError("a stream was dropped");
}
BENCHMARK(BM_PushToSixteenStreams)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the second screen adds to a poll while it listens and nobody watches: the outcome made (the
// state copied, the file's time read) and taken. Compare with bench_poll's BM_PollCashChanged.
void BM_PollOutcomeTakenNoClient(benchmark::State& state) {
  static test::FakePlatform platform;
  SecondScreen screen(platform);
  SecondScreenSettings on;
  on.enabled = true;
  on.port = 0;
  screen.apply(on);
  rGameDataRaw raw;
  rData data;
  const std::string path = ORBITRA_TEST_DATA_DIR "/savedata.txt";
  if (TryReadGameDataRaw(path, raw) != GameDataReadResult::Ok) state.SkipWithError("no fixture");
  DeriveGameData(raw, data);
  for (auto _ : state) {
    PollOutcome outcome{data, path, 1, 0, {}, {}};
    const QDateTime modified = QFileInfo(QString::fromStdString(path)).lastModified();
    if (modified.isValid()) outcome.fileModifiedMs = modified.toMSecsSinceEpoch();
    screen.polled(outcome);
  }
}
BENCHMARK(BM_PollOutcomeTakenNoClient)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, [] { setup.reset(); });
}
