// The daily backup event (the pilot's profile archive and the quests archive) against
// `zip -q -r -6` of the same files, on a generated profile: the pilot's three files, eleven of each
// numbered kind at the sizes the game writes them, and a 20 MB Quests tree.

#include "archive/BackupSets.h"

#include "ZipCli.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Profile {
  std::string root, profile, backups;
  std::string zipFiles;  // the same files, relative, for zip's command line
  uint64_t bytes = 0;

  Profile() {
    root = (fs::temp_directory_path() / ("orbitra-bench-backup-" + std::to_string(getpid()))).string();
    profile = root + "/EvochronLegacySE/";
    backups = root + "/Backups/";
    fs::create_directories(backups);
    uint32_t seed = 4711;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    auto write = [&](const std::string& name, size_t size) {
      const std::string path = profile + name;
      fs::create_directories(fs::path(path).parent_path());
      std::string data;
      data.reserve(size + 64);
      // Lines of numbers and names, as the game's text files hold, with some noise.
      while (data.size() < size) {
        data += std::to_string(static_cast<int>(next() % 200000) - 100000) + "\r\n";
        if (next() % 5 == 0) data += "Sector " + std::to_string(next() % 100) + " Station\r\n";
        if (next() % 7 == 0) data += static_cast<char>(next() >> 24);
      }
      data.resize(size);
      orbitra::bench::WriteFile(path, data);
      bytes += size;
    };
    write("pilot0se.sw", 48 * 1024);
    write("maplog0.sw", 320 * 1024);
    write("flightlog0.sw", 256 * 1024);
    zipFiles = "pilot0se.sw maplog0.sw flightlog0.sw";
    const std::pair<const char*, size_t> numbered[] = {
        {"keymap", 2 * 1024}, {"weapontemplate", 1024}, {"shiptemplate", 1536}, {"engineeringtemplate", 1024}};
    for (const auto& [kind, size] : numbered) {
      for (int i = 0; i <= 10; ++i) {
        const std::string name = kind + std::to_string(i) + ".sw";
        write(name, size);
        zipFiles += " " + name;
      }
    }
    // 20 MB of quests: 40 quests of 10 files each.
    for (int q = 0; q < 40; ++q)
      for (int i = 0; i < 10; ++i)
        write("Quests/Quest" + std::to_string(q) + "/part" + std::to_string(i) + ".txt", 50 * 1024 + next() % 2048);
    zipFiles += " Quests";
  }
  ~Profile() { fs::remove_all(root); }
};

const Profile& profile() {
  static Profile p;
  return p;
}

void BM_DailyBackupEvent(benchmark::State& state) {
  const Profile& p = profile();
  uint64_t archiveBytes = 0;
  for (auto _ : state) {
    const orbitra::BackupResult daily =
        orbitra::MakeBackup(orbitra::BackupKind::Daily, p.profile, p.backups, 0, "14-12-2024 14 05 33");
    const orbitra::BackupResult quests =
        orbitra::MakeBackup(orbitra::BackupKind::Quests, p.profile, p.backups, 0, "14-12-2024 14 05 33");
    if (!daily.written || !quests.written) state.SkipWithError((daily.error + quests.error).c_str());
    archiveBytes = fs::file_size(daily.archive) + fs::file_size(quests.archive);
  }
  state.counters["MB"] = static_cast<double>(p.bytes) / 1e6;
  state.counters["archive MB"] = static_cast<double>(archiveBytes) / 1e6;
}

void BM_zip_cli(benchmark::State& state) {
  const Profile& p = profile();
  const std::string archive = p.backups + "zip.zip";
  const std::string command = "cd '" + p.profile + "' && zip -q -r -6 '" + archive + "' " + p.zipFiles;
  orbitra::bench::TimeZipCli(state, command, archive);
}

}  // namespace

BENCHMARK(BM_DailyBackupEvent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_zip_cli)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_MAIN();
