// One polling cycle's read of savedata.txt, beside the floor of merely reading the same file line
// by line. The reader runs every second, so it should stay close to that floor.

#include "gamedata/uGameData.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string FixturePath = std::string(ORBITRA_TEST_DATA_DIR) + "/savedata.txt";

void BM_FloorGetline(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(FixturePath, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    if (lines.size() < 192) state.SkipWithError("fixture too short");
    benchmark::DoNotOptimize(lines.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloorGetline);

void BM_ReadAndProcess(benchmark::State& state) {
  orbitra::rData data;
  orbitra::rGameDataRaw rawOut;
  for (auto _ : state) {
    orbitra::ProcessGameData(rawOut, FixturePath, data);
    benchmark::DoNotOptimize(data.Player.Cash);
    benchmark::ClobberMemory();
  }
  if (data.Player.PilotName.empty()) state.SkipWithError("fixture not read");
}
BENCHMARK(BM_ReadAndProcess);

void BM_ReadRawOnly(benchmark::State& state) {
  for (auto _ : state) {
    orbitra::rGameDataRaw raw;
    if (!orbitra::ReadGameDataRaw(FixturePath, raw)) state.SkipWithError("fixture not read");
    benchmark::DoNotOptimize(raw.Line191);
  }
}
BENCHMARK(BM_ReadRawOnly);

}  // namespace

BENCHMARK_MAIN();
