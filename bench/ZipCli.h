#pragma once
// What the archive benchmarks share: writing their generated profile files, and timing Info-ZIP's
// `zip` on the same files for comparison.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace orbitra::bench {

inline void WriteFile(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

// The processor time of the finished child processes, in seconds.
inline double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the zip command line once an iteration, archive removed first. zip's own processor time
// goes in a counter, to compare with the CPU column of ours on a busy machine.
inline void TimeZipCli(benchmark::State& state, const std::string& command, const std::string& archive) {
  const double before = ChildCpuSeconds();
  for (auto _ : state) {
    std::filesystem::remove(archive);
    if (std::system(command.c_str()) != 0) state.SkipWithError("zip failed");
  }
  state.counters["zip CPU ms"] = (ChildCpuSeconds() - before) * 1000 / static_cast<double>(state.iterations());
  state.counters["archive MB"] = static_cast<double>(std::filesystem::file_size(archive)) / 1e6;
}

}  // namespace orbitra::bench
