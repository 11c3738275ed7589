#pragma once
// The main() of the benchmarks that need widgets: an offscreen application unless a display is
// asked for, and the benchmark's own fixture freed while the application still exists.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>
#include <memory>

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

// A benchmark's fixture, made on first use and freed before the application object: pass
// [] { fixture.reset(); } to RunGuiBenchmarks.
template <typename T>
class LazyFixture {
 public:
  T& operator()() {
    if (!fValue) fValue = std::make_unique<T>();
    return *fValue;
  }
  void reset() { fValue.reset(); }

 private:
  std::unique_ptr<T> fValue;
};
