// News log parsing: a long pilot career's log, and single hostile lines of a megabyte.

#include "NewsLog.h"
#include "gamedata/uGameData.h"
#include "news/NewsParser.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace orbitra;
using orbitra::bench::makeLog;

namespace {

void BM_ParseLog100k(benchmark::State& state) {
  const StringList lines = makeLog(100000);
  for (auto _ : state) {
    std::vector<NewsEntry> entries = ParseNewsLines(lines);
    NewsCounts counts = CountNewsEntries(entries);
    benchmark::DoNotOptimize(entries.data());
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_ParseLog100k)->Unit(benchmark::kMillisecond);

// What one refresh of the viewer does before it touches a widget: read the log from disk and parse it.
void BM_LoadAndParseLog100k(benchmark::State& state) {
  const StringList lines = makeLog(100000);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("orbitra-bench-flightlog-" + std::to_string(::getpid()) + ".sw");
  {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
  }
  for (auto _ : state) {
    std::optional<StringList> loaded;
    LoadTextFile(path.string(), loaded);
    std::vector<NewsEntry> entries = ParseNewsLines(*loaded);
    benchmark::DoNotOptimize(entries.data());
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_LoadAndParseLog100k)->Unit(benchmark::kMillisecond);

// A quarter-megabyte type "[[[...]" followed by a run of three times its own prefix: seconds for a
// naive search, which compares the whole type at each of the run's places.
void BM_ParseHostileLine1MB(benchmark::State& state) {
  const std::string line = std::string(256 * 1024, '[') + "]" + std::string(768 * 1024, '[');
  for (auto _ : state) {
    NewsEntry entry = ParseNewsLine(line);
    benchmark::DoNotOptimize(entry.DateTime.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ParseHostileLine1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
