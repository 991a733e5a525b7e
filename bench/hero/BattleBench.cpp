// The battle's rules core: one frame of the board (repair, fall and landing, repair, the blocks' own
// frames) with 100 landed and 20 falling blocks, reported as a share of a 22.2 ms frame (1.5 / 45 s of
// play at 45 frames a second) beside a bare loop over the same blocks; and a batch of 100,000
// same-colour group searches on a full board beside a bare walk of its cells.
#include <benchmark/benchmark.h>

#include "bench/SideBySide.h"
#include "bench/hero/BattleBenchBoard.h"
#include "engine/core/App.h"
#include "hero/battle/GamePage.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 45.0;

void BM_BattleFrame(benchmark::State& state) {
  engine::App app;
  Qz::BattleRandom rnd(&app.random());
  Qz::GamePage page(rnd);
  page.InitColumns(-37);
  const std::vector<Qz::Block*> falling = bench::LayBattleBoard(page, 2);
  float sink = 0;
  auto result = bench::SideBySidePrepared(
      state,
      [&] {
        // Falling blocks stay falling: put back high up, outside the timed region.
        bench::RaiseFallingBlocks(falling, 2);
      },
      [&] {
        ++page.tick;
        page.recoverWrongBlocks();
        page.UpdateBlocks();
        page.recoverWrongBlocks();
        for (Qz::Block* b : page.gameBlocks.All())
          if (b->active) b->Tick(kFrameSeconds * 1.5);
      },
      [&] {
        for (Qz::Block* b : page.gameBlocks.All()) sink += b->y * 0.5f;
        benchmark::DoNotOptimize(sink);
      });
  if (page.CountBlockNum() != 120) state.SkipWithError("a block landed or left the board");
  state.counters["of_frame"] = result.measuredSeconds / state.iterations() / 0.0222;
}
BENCHMARK(BM_BattleFrame)->UseManualTime();

void BM_GroupSearches(benchmark::State& state) {
  engine::App app;
  Qz::BattleRandom rnd(&app.random());
  Qz::GamePage page(rnd);
  page.InitColumns(-37);
  for (int c = 0; c < 10; ++c)
    for (int i = 0; i < 9; ++i) page.PutBlock(c, bench::MakeBattleBlock(page, 1 + rnd.Range(0, 3)), true);
  size_t found = 0;
  auto result = bench::SideBySidePrepared(
      state, [] {},
      [&] {
        std::vector<Qz::Block*> group;
        for (int n = 0; n < 100000; ++n) {
          group.clear();
          const int c = n % 10;
          page.GetConnectedBlocks(c, page.blocks[c][n % 9], group);
          found += group.size();
        }
        benchmark::DoNotOptimize(found);
      },
      [&] {
        for (int n = 0; n < 100000; ++n) {
          const int c = n % 10;
          found += page.blocks[c][n % 9]->GetColor() > 0;
        }
        benchmark::DoNotOptimize(found);
      });
  state.counters["searches_per_s"] = 100000.0 * state.iterations() / result.measuredSeconds;
}
BENCHMARK(BM_GroupSearches)->UseManualTime();

// The whole page frame of a run with the hero on the board and 30 of its shots in flight (the contact
// layer's share is ContactBench's), beside a bare loop over the same objects.
void BM_BattleFrameWithHero(benchmark::State& state) {
  engine::App app;
  Qz::BattleRandom rnd(&app.random());
  Qz::GamePage page(rnd);
  page.InitGameHandler({1001});
  page.StartByTouch();
  page.blockInterval = 1 << 30;  // no patterns: the board stays as laid
  page.tick = 1;
  const std::vector<Qz::Block*> falling = bench::LayBattleBoard(page, 2);
  page.hero.bulletTime = 1e9f;  // the shots fly for the whole benchmark
  for (int i = 0; i < 30; ++i) page.HeroFireHandler(page.hero);
  page.hero.SetPosition({0, 200});  // clear of the blocks
  page.hero.MoveLeft();
  page.hero.KeepMove();
  float sink = 0;
  auto result = bench::SideBySidePrepared(
      state,
      [&] {
        bench::RaiseFallingBlocks(falling, 2);
        page.hero.SetPosition({0, 90});
      },
      [&] { page.Frame(kFrameSeconds * 1.5, kFrameSeconds); },
      [&] {
        for (Qz::Block* b : page.gameBlocks.All()) sink += b->y * 0.5f;
        for (const auto& shot : page.Shots()) sink += shot->existTime;
        benchmark::DoNotOptimize(sink);
      });
  if (page.ActiveShots() != 30) state.SkipWithError("a shot left");
  state.counters["of_frame"] = result.measuredSeconds / state.iterations() / 0.0222;
}
BENCHMARK(BM_BattleFrameWithHero)->UseManualTime();

// 10,000 joystick events, each followed by the control step (budget: 2 ms for the batch).
void BM_ControlSteps(benchmark::State& state) {
  engine::App app;
  Qz::BattleRandom rnd(&app.random());
  Qz::GamePage page(rnd);
  page.InitGameHandler({1001});
  page.StartByTouch();
  page.isAutoShoot = false;
  const float angles[] = {-90, 90, 0, 320, 180};
  const Qz::NoticeArgs events[] = {
      {Qz::ControlAction::Drag, angles[0], engine::Vector3{20, 0, 0}},
      {Qz::ControlAction::Drag, angles[1], engine::Vector3{-20, 0, 0}},
      {Qz::ControlAction::Drag, angles[2], engine::Vector3{0, 20, 0}},
      {Qz::ControlAction::Drag, angles[3], engine::Vector3{8, 16, 0}},
      {Qz::ControlAction::Drag, angles[4], engine::Vector3{0, -20, 0}},
  };
  int sink = 0;
  auto result = bench::SideBySidePrepared(
      state, [] {},
      [&] {
        for (int n = 0; n < 10000; ++n) {
          page.HandleControlHandler(Qz::NoticeID::HANDLE_CONTROL, events[n % 5]);
          page.HandleUIControl();
          page.hero.jumpCount = 0;
        }
        sink += page.controlDir;
        benchmark::DoNotOptimize(sink);
      },
      [&] {
        for (int n = 0; n < 10000; ++n) sink += static_cast<int>(events[n % 5].size());
        benchmark::DoNotOptimize(sink);
      });
  state.counters["ms_per_10000"] = result.measuredSeconds / state.iterations() * 1000.0;
}
BENCHMARK(BM_ControlSteps)->UseManualTime();

}  // namespace
