// One headless App::Step(1/45) of the battle page's scene, the window's own body: 200 blocks (100
// landed, 100 falling), 30 hero shots in flight, 10 pick-ups, the hero and 3 monsters (a walker, a
// melee one and a ranged one, put on the board directly: a run's tables make none), on the contact
// layer with every handler on the bus; reported as a share of the 22.2 ms frame (budget 0.05), beside
// a bare loop over the same objects.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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

// A monster row that walks, jumps, chases and attacks every 100 frames, too strong to die here.
MonsterInfo BenchMonsterRow() {
  MonsterInfo r{};
  r.monsterID = 1, r.name = "bench", r.monLevel = 1;
  r.canWalk = 1, r.canJump = 1, r.canFire = 1, r.canFind = 1;
  r.walkSpeed = 1.0f, r.health = 1 << 20, r.hitPower = 1, r.firePower = 1, r.attInterval = 2;
  r.animationID = "lv01-01", r.animationScale = 1.0f, r.score = 5, r.fallSpeed = 200, r.findScope = 3;
  return r;
}

// Puts a monster of kind M on top of column `col`.
template <class M>
Qz::Monster* PutMonster(Qz::GamePage& page, int col) {
  auto m = std::make_unique<M>();
  m->InitFromInfo(BenchMonsterRow());
  const Qz::Block* top = page.blocks[static_cast<std::size_t>(col)][9];
  return page.AddMonster(std::move(m), top->x, top->y + 12);
}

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
  Qz::Monster* const monsters[] = {PutMonster<Qz::MoveMonster>(page, 2), PutMonster<Qz::HitMonster>(page, 5),
                                   PutMonster<Qz::ShotMonster>(page, 8)};
  engine::Vector2 monsterStart[3];
  for (int i = 0; i < 3; ++i) monsterStart[i] = monsters[i]->position();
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
        for (int i = 0; i < 3; ++i) monsters[i]->SetPosition(monsterStart[i]);
      },
      [&] { app.Step(kFrameSeconds); },
      [&] {
        for (Qz::Block* b : page.gameBlocks.All()) sink += b->y * 0.5f;
        for (const auto& shot : page.Shots()) sink += shot->existTime;
        for (const auto& m : page.monsters) sink += m->position().x;
        benchmark::DoNotOptimize(sink);
      });
  if (page.ActiveShots() != 30) state.SkipWithError("a shot left");
  if (page.items.size() != 10) state.SkipWithError("a pick-up left");
  if (page.monsters.size() != 3) state.SkipWithError("a monster left");
  state.counters["of_frame"] = result.measuredSeconds / state.iterations() / 0.0222;
}
BENCHMARK(BM_BattleSceneStepWithActors)->UseManualTime();

}  // namespace
