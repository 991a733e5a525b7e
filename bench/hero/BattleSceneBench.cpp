// The battle as the window and the headless run play it: one App frame of the battle page's scene (the
// contact layer's steps, the rules' frame, the board shown as pooled block objects) with 100 landed and
// 20 falling blocks and the hero standing, reported as a share of a 22.2 ms frame beside the rules'
// frame alone on the same board.
#include <benchmark/benchmark.h>

#include "bench/SideBySide.h"
#include "bench/hero/AllocationCount.h"
#include "bench/hero/BattleBenchBoard.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePageScene.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 45.0;

engine::AppOptions SceneOptions() {
  engine::AppOptions options;
  options.resourcesDir = KV_RESOURCES_DIR;
  return options;
}

// The battle scene seen by a camera, its run started and still, at the battle's time scale.
Qz::GamePageScene* StartSceneBattle(benchmark::State& state) {
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::render::Camera>()->orthographicSize = 640;
  Qz::GamePageScene* scene = bench::StartStillBattle(state);
  engine::Time::SetTimeScale(1.5f);
  return scene;
}

void BM_BattleSceneFrame(benchmark::State& state) {
  engine::App app(SceneOptions());
  Qz::GamePageScene* scene = StartSceneBattle(state);
  if (!scene) return;
  Qz::GamePage& page = scene->page();
  const std::vector<Qz::Block*> falling = bench::LayBattleBoard(page, 2);
  app.StepFrames(30, kFrameSeconds);  // the hero lands, every block has its object
  auto result = bench::SideBySidePrepared(
      state,
      [&] {
        // Falling blocks stay falling: put back high up, outside the timed region.
        bench::RaiseFallingBlocks(falling, 2);
      },
      [&] { app.Step(kFrameSeconds); }, [&] { page.Frame(kFrameSeconds * 1.5, kFrameSeconds); });
  if (page.CountBlockNum() != 120) state.SkipWithError("a block landed or left the board");
  state.counters["of_frame"] = result.measuredSeconds / state.iterations() / 0.0222;
}
BENCHMARK(BM_BattleSceneFrame)->UseManualTime();

// The same steady frame, 2,000 of them after a warm-up, under the counting allocator: heap
// allocations per frame (the goal is none).
void BM_BattleSteadyFrameAllocations(benchmark::State& state) {
  engine::App app(SceneOptions());
  Qz::GamePageScene* scene = StartSceneBattle(state);
  if (!scene) return;
  Qz::GamePage& page = scene->page();
  const std::vector<Qz::Block*> falling = bench::LayBattleBoard(page, 2);
  constexpr int kFrames = 2000;
  int64_t allocations = 0;
  for (auto _ : state) {
    for (int f = 0; f < 200; ++f) {  // warm: every object made, every buffer at its size
      bench::RaiseFallingBlocks(falling, 2);
      app.Step(kFrameSeconds);
    }
    bench::CountAllocations count;
    for (int f = 0; f < kFrames; ++f) {
      bench::RaiseFallingBlocks(falling, 2);
      // The full board holds the hero against the top wall, which hurts: kept alive, the frames stay
      // those of a run going on (an end is no steady frame).
      page.hero.SetHealth(page.hero.GetMaxHealth());
      app.Step(kFrameSeconds);
    }
    allocations = count.count();
  }
  if (page.CountBlockNum() != 120) state.SkipWithError("a block landed or left the board");
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / kFrames;
}
BENCHMARK(BM_BattleSteadyFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
