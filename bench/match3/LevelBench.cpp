// Level file figures: reading and checking one shipped level record with its targets (what a level
// start costs before its boards are built), the whole load for play through the resource layer, and
// the bare JSON parse of the same text as the baseline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "match3/levels/LevelJson.h"
#include "match3/levels/LevelLoader.h"
#include "match3/levels/LevelValidator.h"

namespace {

using namespace Fernlace::Scripts::Core;

struct Texts {
  std::vector<std::string> levels, targets;
  Texts() {
    auto dir = std::filesystem::path(KV_RESOURCES_DIR) / "Levels";
    for (int n = 1; n <= 100; ++n) {
      levels.push_back(Read(dir / ("Level_" + std::to_string(n) + ".json")));
      targets.push_back(Read(dir / "Targets" / ("TargetLevel" + std::to_string(n) + ".json")));
    }
  }
  static std::string Read(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// The levels in turn, so no one record stays warm.
void BM_ReadAndCheckLevel(benchmark::State& state) {
  engine::App app;
  Texts texts;
  auto catalogue = LoadingManager::Catalogue();
  LevelCheck check{catalogue.get(), AnimalLevels()};
  int n = 0;
  for (auto _ : state) {
    int level = n % 100 + 1;
    LevelData record;
    TargetLevel targets;
    std::string error;
    bool ok = ReadLevel(texts.levels[level - 1], record, error) &&
              ReadTargetLevel(texts.targets[level - 1], targets, error);
    record.CheckLayers();
    if (!ok || ValidateLevel(record, level, &targets, check)) state.SkipWithError("a shipped level failed");
    benchmark::DoNotOptimize(record);
    ++n;
  }
}
BENCHMARK(BM_ReadAndCheckLevel)->Unit(benchmark::kMicrosecond);

// Through the loader: resource lookup (cached text), read, check, the played copy and its counters.
void BM_LoadForPlay(benchmark::State& state) {
  engine::App app;
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  int n = 0;
  for (auto _ : state) {
    auto level = LoadingManager::LoadForPlay(n % 100 + 1, true);
    if (!level) state.SkipWithError("a shipped level failed");
    benchmark::DoNotOptimize(level);
    ++n;
  }
}
BENCHMARK(BM_LoadForPlay)->Unit(benchmark::kMicrosecond);

// The baseline: nlohmann's parse of the same texts.
void BM_BareJsonParse(benchmark::State& state) {
  Texts texts;
  int n = 0;
  for (auto _ : state) {
    auto j = nlohmann::json::parse(texts.levels[n % 100]);
    auto t = nlohmann::json::parse(texts.targets[n % 100]);
    benchmark::DoNotOptimize(j);
    benchmark::DoNotOptimize(t);
    ++n;
  }
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMicrosecond);

}  // namespace
