// The INI store against QSettings in INI format on the same 5,000-key configuration: load, 10,000
// reads, 1,000 writes and a flush to disk, each iteration starting from the same file.

#include "config/uBigIni.h"

#include <QSettings>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSections = 50, kKeysPerSection = 100, kReads = 10000, kWrites = 1000;

struct Fixture {
  std::string folder, file, content;
  std::vector<std::pair<std::string, std::string>> keys;  // section, key
  Fixture() {
    folder = (std::filesystem::temp_directory_path() / ("orbitra-bench-ini-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    file = folder + "/Orbitra.cfg";
    for (int s = 0; s < kSections; ++s) {
      const std::string section = "Section" + std::to_string(s);
      content += "[" + section + "]\r\n";
      for (int k = 0; k < kKeysPerSection; ++k) {
        const std::string key = "Key" + std::to_string(k);
        content += key + "=" + std::to_string(s * 1000 + k) + "\r\n";
        keys.emplace_back(section, key);
      }
      content += "\r\n";
    }
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
  void reset() const {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  // A fixed spread of keys over all sections.
  const std::pair<std::string, std::string>& pick(int i) const {
    return keys[(static_cast<size_t>(i) * 7919) % keys.size()];
  }
};

const Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_TBigIniFile(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
    orbitra::TBigIniFile ini(f.file);
    int64_t sum = 0;
    for (int i = 0; i < kReads; ++i) sum += ini.ReadInteger(f.pick(i).first, f.pick(i).second, 0);
    for (int i = 0; i < kWrites; ++i) ini.WriteInteger(f.pick(i).first, f.pick(i).second, i);
    ini.Close();
    benchmark::DoNotOptimize(sum);
  }
}

void BM_QSettings(benchmark::State& state) {
  const Fixture& f = fixture();
  std::vector<QString> names;
  for (int i = 0; i < kReads; ++i) names.push_back(QString::fromStdString(f.pick(i).first + "/" + f.pick(i).second));
  for (auto _ : state) {
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
    QSettings ini(QString::fromStdString(f.file), QSettings::IniFormat);
    int64_t sum = 0;
    for (int i = 0; i < kReads; ++i) sum += ini.value(names[static_cast<size_t>(i)], 0).toInt();
    for (int i = 0; i < kWrites; ++i) ini.setValue(names[static_cast<size_t>(i)], i);
    ini.sync();
    if (ini.status() != QSettings::NoError) state.SkipWithError("QSettings failed");
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_TBigIniFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QSettings)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
