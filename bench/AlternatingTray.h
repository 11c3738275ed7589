#pragma once
// A tray form polling two profile folders in turn, whose export files differ where a benchmark
// says: every poll sees a change. The features' writes wait for the event loop, which runs outside
// the timing.

#include "FakePlatform.h"
#include "platform/SettingsPaths.h"
#include "shell/uMain.h"
#include "window/EarningsPage.h"
#include "window/LogList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace orbitra::bench {

struct AlternatingTray {
  QTemporaryDir dir;
  test::FakePlatform platform;
  std::unique_ptr<TfrmMain> form;
  std::string profiles[2];

  // edit(lines, i) changes the fixture's export file, line by line, for profile i (0 or 1).
  explicit AlternatingTray(const std::function<void(QList<QByteArray>& lines, int profile)>& edit) {
    platform.clock = QDateTime::currentDateTimeUtc();
    QFile in(QStringLiteral(ORBITRA_TEST_DATA_DIR "/savedata.txt"));
    if (!in.open(QIODevice::ReadOnly)) qFatal("no fixture");
    QList<QByteArray> lines = in.readAll().split('\n');
    for (int i = 0; i < 2; ++i) {
      const QString profile = dir.filePath(QStringLiteral("profile%1").arg(i));
      QDir().mkpath(profile);
      edit(lines, i);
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

  // One poll of the other profile per iteration, a second later each; every 256 polls the event
  // loop runs and the earnings log is emptied, outside the timing.
  void pollAlternating(benchmark::State& state) {
    int64_t n = 0;
    for (auto _ : state) {
      form->core().fOptions.LegacyProfile = profiles[++n % 2];
      platform.clock = platform.clock.addSecs(1);
      form->tmrMainTimer();
      if (n % 256 == 0) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        form->frmOrbitra()->earningsPage()->lvCashLog()->clear();
        state.ResumeTiming();
      }
    }
    QCoreApplication::processEvents();
  }
};

}  // namespace orbitra::bench
