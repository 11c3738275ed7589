// Pruning a backup folder of 5,000 archives to the newest 20 of each dated kind: listing the
// folder, reading every name's stamp back with the regional formats, choosing and deleting. The
// folder is made again (outside the measured time) before each run.
//
//   build/bench/bench/bench_retention_gui

#include "FakePlatform.h"
#include "archive/BackupStamps.h"
#include "backup/Retention.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>

using namespace orbitra;

namespace {

constexpr int kArchives = 5000;
const QByteArray kEmptyArchive("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// 5,000 archives: 2,000 daily (two pilots), 1,500 quests, 1,000 after-flight and 500 before-restore,
// each kind one a day (or an hour) back from 14 December 2024, with the kinds that keep one file.
QStringList folderNames() {
  const QDateTime now(QDate(2024, 12, 14), QTime(14, 5, 33));
  auto stamp = [](const QDateTime& t) { return t.toString(QStringLiteral("dd-MM-yyyy HH mm ss")); };
  QStringList names{QStringLiteral("ProfileBU_Pilot0.zip"), QStringLiteral("ProfileBU_Perodic_Pilot0.zip")};
  for (int i = 0; i < 1000; ++i) {
    names << QStringLiteral("ProfileBU_Daily0 (%1).zip").arg(stamp(now.addDays(-i)));
    names << QStringLiteral("ProfileBU_Daily1 (%1).zip").arg(stamp(now.addDays(-i).addSecs(5)));
    names << QStringLiteral("ProfileBU_AfterFlight0 (%1).zip").arg(stamp(now.addSecs(-3600 * i)));
  }
  for (int i = 0; i < 1500; ++i) names << QStringLiteral("QuestBU (%1).zip").arg(stamp(now.addDays(-i)));
  for (int i = 0; i < 500; ++i) names << QStringLiteral("ProfileBU_BeforeRestore (%1).zip").arg(stamp(now.addDays(-i)));
  return names;
}

struct Setup {
  QTemporaryDir dir;
  test::FakePlatform platform;
  QString backups = dir.filePath(QStringLiteral("backups")) + QLatin1Char('/');
  QStringList names = folderNames();
  Setup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
  void fill() {
    QDir().mkpath(backups);
    for (const QString& name : names) {
      if (QFile::exists(backups + name)) continue;
      QFile f(backups + name);
      if (!f.open(QIODevice::WriteOnly) || f.write(kEmptyArchive) != kEmptyArchive.size())
        qFatal("cannot write %s", qPrintable(name));
    }
  }
};

LazyFixture<Setup> setup;

void BM_PruneToNewest20Of5000(benchmark::State& state) {
  Setup& s = setup();
  RetentionSettings settings;
  settings.keep = {20, 20, 20, 20};
  size_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.fill();
    state.ResumeTiming();
    const PruneResult result = RemoveArchives(
        PlanPrune(ListRetainedArchives(s.backups.toStdString(), RegionalStampReader(s.platform)), settings));
    removed = result.removed.size();
  }
  state.counters["archives"] = s.names.size();
  state.counters["removed"] = static_cast<double>(removed);
}
BENCHMARK(BM_PruneToNewest20Of5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, [] { setup.reset(); });
}
