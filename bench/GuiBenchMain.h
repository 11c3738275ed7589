#pragma once
// The main() of the benchmarks that need widgets: an offscreen application unless a display is
// asked for, and the benchmark's own fixture freed while the application still exists.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

inline int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& freeFixture = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (freeFixture) freeFixture();
  return 0;
}
