// One headless App::Step(1/45) of the battle page's scene, the window's own body: 200 blocks (100
// landed, 100 falling), 30 hero shots in flight, 10 pick-ups and the hero, on the contact layer with
// every handler on the bus; reported as a share of the 22.2 ms frame (budget 0.05), beside a bare loop
// over the same objects.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/SideBySide.h"
#include "bench/hero/BattleBenchBoard.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "hero/battle/GamePageScene.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 45.0;

void BM_BattleSceneStepWithActors(benchmark::State& state) {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  const auto dir = std::filesystem::temp_directory_path() / "kv-bench-battle-scene";
  engine::AppOptions options;
  options.dataDir = dir.string();
  options.resourcesDir = KV_RESOURCES_DIR;
  options.headless = true;
  engine::App app(options);
  Qz::GamePageScene* scene = bench::StartStillBattle(state);
  if (!scene) return;
  Qz::GamePage& page = scene->page();
  page.tick = 1;
  const std::vector<Qz::Block*> falling = bench::LayBattleBoard(page, 10);
  page.hero.bulletTime = 1e9f;  // the shots fly for the whole benchmark
  page.hero.SetPosition({0, 200});
  for (int i = 0; i < 30; ++i) page.HeroFireHandler(page.hero);
  for (int i = 0; i < 10; ++i) page.SpawnItem({i % 2 ? "coin" : "diamond", 1, -60.0f + 12 * i, 150, true});
  scene->SyncScene();
  engine::Time::SetTimeScale(1.5f);
  float sink = 0;
  auto result = bench::SideBySidePrepared(
      state,
      [&] {
        // Falling blocks stay falling, shots in the air above the board, pick-ups young and aloft.
        bench::RaiseFallingBlocks(falling, 10);
        int k = 0;
        for (const auto& shot : page.Shots())
          if (shot->active()) shot->body->SetPosition({-70.0f + 4.5f * static_cast<float>(k++), 200});
        for (Qz::SpawnedItem& item : page.items) item.age = 0;
        page.hero.SetPosition({0, 200});
      },
      [&] { app.Step(kFrameSeconds); },
      [&] {
        for (Qz::Block* b : page.gameBlocks.All()) sink += b->y * 0.5f;
        for (const auto& shot : page.Shots()) sink += shot->existTime;
        benchmark::DoNotOptimize(sink);
      });
  if (page.ActiveShots() != 30) state.SkipWithError("a shot left");
  if (page.items.size() != 10) state.SkipWithError("a pick-up left");
  state.counters["of_frame"] = result.measuredSeconds / state.iterations() / 0.0222;
}
BENCHMARK(BM_BattleSceneStepWithActors)->UseManualTime();

}  // namespace
