// The preference store: one committed write, one read of an existing key, one read of a missing key.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/Prefs.h"

namespace {

std::filesystem::path BenchFile() {
  auto dir = std::filesystem::temp_directory_path() / ("kv_bench_prefs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / "prefs.sqlite3";
}

void BM_PrefsSetInt(benchmark::State& state) {
  auto file = BenchFile();
  {
    engine::io::Prefs prefs(file);
    int32_t i = 0;
    for (auto _ : state) {
      prefs.SetInt("Level." + std::to_string(i % 1000) + ".StarsCount", i);
      ++i;
    }
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsSetStringSave(benchmark::State& state) {
  auto file = BenchFile();
  {
    engine::io::Prefs prefs(file);
    const std::string value(1024, 'A');  // a Base64 save value
    for (auto _ : state) prefs.SetString("PlayerInfo", value);
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_PrefsSetStringSave);

void BM_PrefsGetInt(benchmark::State& state) {
  auto file = BenchFile();
  {
    engine::io::Prefs prefs(file);
    for (int i = 0; i < 1000; ++i) prefs.SetInt("Level." + std::to_string(i) + ".StarsCount", i);
    int32_t i = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(prefs.GetInt("Level." + std::to_string(i++ % 1000) + ".StarsCount"));
    }
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsGetMissing(benchmark::State& state) {
  auto file = BenchFile();
  {
    engine::io::Prefs prefs(file);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("NoSuchKey", 7));
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_PrefsGetMissing);

}  // namespace
