// The change notices of the backup folder, 1,000 archives in it, nothing changing: one refresh tick's
// question (preceded by the event loop's pass, which is where Qt's watcher takes its notices) with
// the kernel's notices read at the call, against Qt's file system watcher.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_folderchanges_gui

#include "platform/FolderChanges.h"
#include "platform/FolderWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>

using namespace orbitra;

namespace {

struct Folder {
  QTemporaryDir dir;
  std::string path;
  Folder() {
    for (int i = 0; i < 1000; ++i) {
      QFile f(dir.filePath(QStringLiteral("ProfileBU_Daily0 (%1).zip").arg(i, 4, 10, QChar('0'))));
      if (!f.open(QIODevice::WriteOnly) || f.write("PK\x05\x06", 4) != 4) qFatal("cannot write an archive");
    }
    path = dir.path().toStdString() + '/';
  }
};

LazyFixture<Folder> folder;

template <class Notices>
void quietTick(benchmark::State& state) {
  Notices notices;
  notices.mayHaveChanged(folder().path);
  int64_t looks = 0;
  for (auto _ : state) {
    QCoreApplication::processEvents();
    looks += notices.mayHaveChanged(folder().path);
  }
  if (looks) state.SkipWithError("a quiet folder read as changed");
}

void BM_QuietTickKernelNotices(benchmark::State& state) { quietTick<FolderChanges>(state); }
BENCHMARK(BM_QuietTickKernelNotices)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_QuietTickQtWatcher(benchmark::State& state) { quietTick<FolderWatch>(state); }
BENCHMARK(BM_QuietTickQtWatcher)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, [] { folder.reset(); });
}
