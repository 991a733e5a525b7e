// One analytics event with five parameters through the three services, recorded to memory only and
// also appended to analytics.jsonl. The file must cost at most five times the memory-only record:
// BM_OnEventFileAgainstMemory times both in the same run and reports the ratio (and fails above 5).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "framework/kernel/RootModule.h"
#include "player/StatsModule.h"

namespace {

struct Game {
  Game() {
    dir = std::filesystem::temp_directory_path() / ("kv_bench_analytics_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<engine::App>(options);
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    stats = Qz::StatsModule::Instance();
  }
  ~Game() {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  // Five parameters of the four kinds the first service takes; the level changes every call.
  void Send(int32_t i) {
    Qz::EventParams p;
    p["lv"] = i;
    p["score"] = int32_t{1000 + i % 7};
    p["scene"] = std::string("Match3Game");
    p["stamp"] = int64_t{1769860800} + i;
    p["ratio"] = 0.5 + (i % 3);
    stats->OnEvent("EndGame", p);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::App> app;
  Qz::StatsModule* stats = nullptr;
};

void BM_OnEventFiveParamsMemoryOnly(benchmark::State& state) {
  Game game;
  engine::platform::AnalyticsLog::Current().SetFileEnabled(false);
  int32_t i = 0;
  for (auto _ : state) game.Send(++i);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnEventFiveParamsMemoryOnly);

void BM_OnEventFiveParamsToFile(benchmark::State& state) {
  Game game;
  int32_t i = 0;
  for (auto _ : state) game.Send(++i);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnEventFiveParamsToFile);

// Batches of 1,000 events, memory-only then with the file, alternating; the time reported is the
// file's, the counter the ratio of the two sums.
void BM_OnEventFileAgainstMemory(benchmark::State& state) {
  Game game;
  auto& log = engine::platform::AnalyticsLog::Current();
  using Clock = std::chrono::steady_clock;
  double memory = 0, file = 0;
  int32_t i = 0;
  for (auto _ : state) {
    log.SetFileEnabled(false);
    auto t0 = Clock::now();
    for (int k = 0; k < 1000; ++k) game.Send(++i);
    auto t1 = Clock::now();
    log.SetFileEnabled(true);
    for (int k = 0; k < 1000; ++k) game.Send(++i);
    auto t2 = Clock::now();
    memory += std::chrono::duration<double>(t1 - t0).count();
    double f = std::chrono::duration<double>(t2 - t1).count();
    file += f;
    state.SetIterationTime(f);
  }
  double ratio = file / memory;
  state.counters["file_to_memory"] = ratio;
  state.SetItemsProcessed(state.iterations() * 1000);
  if (ratio > 5) state.SkipWithError("the file costs more than five times the memory-only record");
}
BENCHMARK(BM_OnEventFileAgainstMemory)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
