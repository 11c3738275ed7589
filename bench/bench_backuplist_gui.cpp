// The once-a-second refresh of the Backups page with 1,000 archives in the backup folder, offscreen:
// a refresh that finds the folder as it was (the usual case, every second the program runs) against
// one that finds an archive changed and rebuilds the list; and the unchanged refresh with 5,000.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_backuplist_gui

#include "FakePlatform.h"
#include "platform/SettingsPaths.h"
#include "shell/uMain.h"
#include "window/BackupsPage.h"
#include "window/uOrbitra.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace orbitra;

namespace {

// An archive without entries: the end-of-central-directory record alone, a valid ZIP file.
const QByteArray kEmptyArchive("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// One tray form with its hidden Orbitra window, on a backup folder of daily archives named as the
// program names them, one a day going back from 14 December 2024.
template <int kArchives>
struct Setup {
  QTemporaryDir dir;
  test::FakePlatform platform;
  std::unique_ptr<TfrmMain> form;
  QString backups;

  Setup() {
    platform.clock = QDateTime(QDate(2024, 12, 14), QTime(14, 5, 33));
    backups = dir.filePath(QStringLiteral("backups")) + QLatin1Char('/');
    QDir().mkpath(backups);
    for (int i = 0; i < kArchives; ++i) {
      const QDateTime when = platform.clock.addDays(-i);
      const QString name =
          QStringLiteral("ProfileBU_Daily0 (%1).zip").arg(when.toString(QStringLiteral("dd-MM-yyyy HH mm ss")));
      QFile f(backups + name);
      if (!f.open(QIODevice::WriteOnly) || f.write(kEmptyArchive) != kEmptyArchive.size() ||
          !f.setFileTime(when, QFileDevice::FileModificationTime))
        qFatal("cannot write %s", qPrintable(name));
    }
    form = std::make_unique<TfrmMain>(platform, dir.filePath(QStringLiteral("data")));
    form->FormCreate();
    form->core().fOptions.BackupDir = toStdPath(backups);
    for (QTimer* t : {form->tmrMain(), form->tmrUpdate(), form->tmrDailyEvents(), form->tmrUpdateBUList()}) t->stop();
    form->tmrUpdateBUListTimer();
    if (list()->topLevelItemCount() != kArchives) qFatal("the list shows %d archives", list()->topLevelItemCount());
  }
  QTreeWidget* list() const { return form->frmOrbitra()->backupsPage()->lvBackups(); }
};

LazyFixture<Setup<1000>> setup;
LazyFixture<Setup<5000>> setup5000;

void BM_BackupListRefreshUnchanged1000(benchmark::State& state) {
  auto& s = setup();
  for (auto _ : state) s.form->tmrUpdateBUListTimer();
  state.counters["rows"] = s.list()->topLevelItemCount();
}
BENCHMARK(BM_BackupListRefreshUnchanged1000)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// One archive's time moves by a second before each refresh, so every refresh rebuilds the list.
void BM_BackupListRefreshChanged1000(benchmark::State& state) {
  auto& s = setup();
  QFile f(s.backups + s.list()->topLevelItem(0)->text(0));
  if (!f.open(QIODevice::ReadWrite)) state.SkipWithError("cannot open an archive");
  const QDateTime base = f.fileTime(QFileDevice::FileModificationTime);
  int64_t n = 0;
  for (auto _ : state) {
    f.setFileTime(base.addSecs(++n % 2), QFileDevice::FileModificationTime);
    s.form->tmrUpdateBUListTimer();
  }
  f.setFileTime(base, QFileDevice::FileModificationTime);
  state.counters["rows"] = s.list()->topLevelItemCount();
}
BENCHMARK(BM_BackupListRefreshChanged1000)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_BackupListRefreshUnchanged5000(benchmark::State& state) {
  auto& s = setup5000();
  for (auto _ : state) s.form->tmrUpdateBUListTimer();
  state.counters["rows"] = s.list()->topLevelItemCount();
}
BENCHMARK(BM_BackupListRefreshUnchanged5000)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, [] {
    setup.reset();
    setup5000.reset();
  });
}
