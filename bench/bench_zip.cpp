// CreateZipArchive against `zip -q -r -6` on the same generated 50 MB profile folder: about 2,000
// small files and a few large ones, compressible like the game's own files.

#include "archive/ZipArchive.h"

#include "ZipCli.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Builds one fixed profile folder and deletes it again on destruction; files records each written
// path in order and bytes sums their sizes.
struct Profile {
  std::string root, profile, archive;
  orbitra::StringList files;
  uint64_t bytes = 0;

  Profile() {
    root = (fs::temp_directory_path() / ("orbitra-bench-zip-" + std::to_string(getpid()))).string();
    profile = root + "/EvochronLegacySE";
    archive = root + "/out.zip";
    uint32_t seed = 12345;
    // A fixed seed with a linear congruential step, so every run writes the same contents and
    // sizes.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    auto write = [&](const std::string& path, size_t size) {
      fs::create_directories(fs::path(path).parent_path());
      std::string data;
      data.reserve(size);
      // Lines of numbers and words, like the game's text files, with some noise.
      while (data.size() < size) {
        data += "value" + std::to_string(next() % 1000) + "=" + std::to_string(next() % 100000) + "\r\n";
        // About one line in four is followed by one random byte (the top eight bits of the next
        // value), which is the noise.
        if (next() % 4 == 0) data += static_cast<char>(next() >> 24);
      }
      // The loop overshoots by up to one line, so resize cuts the data to the exact size asked
      // for.
      data.resize(size);
      orbitra::bench::WriteFile(path, data);
      files.push_back(path);
      bytes += size;
    };
    // Every third file goes under Quests/Set0..Set39, and sizes run from 1,000 to 19,999 bytes,
    // about 21 MB in all; the three big files add 30 MB.
    for (int i = 0; i < 2000; ++i)
      write(profile + (i % 3 == 0 ? "/Quests/Set" + std::to_string(i % 40) : std::string()) + "/file" +
                std::to_string(i) + ".sw",
            1000 + next() % 19000);
    for (int i = 0; i < 3; ++i) write(profile + "/big" + std::to_string(i) + ".dat", 10 * 1000 * 1000);
  }
  ~Profile() { fs::remove_all(root); }
};

const Profile& profile() {
  // Built on the first call and shared by both benchmarks.
  static Profile p;
  return p;
}

void BM_CreateZipArchive(benchmark::State& state) {
  const Profile& p = profile();
  for (auto _ : state) {
    // Removed first so each iteration writes a new archive, not one left from the last.
    fs::remove(p.archive);
    orbitra::CreateZipArchive(p.archive, p.profile, p.files);
  }
  state.counters["MB"] = static_cast<double>(p.bytes) / 1e6;
  // The size of the last iteration's archive.
  state.counters["archive MB"] = static_cast<double>(fs::file_size(p.archive)) / 1e6;
}

void BM_zip_cli(benchmark::State& state) {
  const Profile& p = profile();
  const std::string command = "cd '" + p.profile + "' && zip -q -r -6 '" + p.archive + "' .";
  orbitra::bench::TimeZipCli(state, command, p.archive);
}

}  // namespace

BENCHMARK(BM_CreateZipArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_zip_cli)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_MAIN();
