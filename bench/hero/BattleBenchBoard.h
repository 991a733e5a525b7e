// The board the battle benchmarks load: ten columns of ten landed blocks with falling ones above them,
// and the battle page's scene they load it on.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/GamePageScene.h"

namespace bench {

// A block of the kind as a run starts one, too strong to break while a benchmark runs.
inline Qz::Block* MakeBattleBlock(Qz::GamePage& page, int kind) {
  Qz::Block* b = page.gameBlocks.Spawn(Qz::BlockTemplateName(kind));
  b->events = &page;
  b->Start();
  b->blockType = kind;
  b->SetColor(kind, 0);
  b->health = 21;
  b->bId = page.gcInit.bId++;
  b->existLong = true;
  return b;
}

// Ten landed blocks a column, the four colours in turn, and `fallingPerColumn` falling ones 30 apart
// from a height of 400; returns the falling ones, column by column.
inline std::vector<Qz::Block*> LayBattleBoard(Qz::GamePage& page, int fallingPerColumn) {
  std::vector<Qz::Block*> falling;
  for (int c = 0; c < 10; ++c) {
    for (int i = 0; i < 10; ++i) page.PutBlock(c, MakeBattleBlock(page, 1 + (c + i) % 4), true);
    for (int i = 0; i < fallingPerColumn; ++i) {
      Qz::Block* b = MakeBattleBlock(page, 1 + i % 4);
      page.PutBlock(c, b, false, 400.0f + 30 * i);
      falling.push_back(b);
    }
  }
  return falling;
}

// The battle page's scene on the battle's physics step with level 1001 started and no patterns coming:
// the board a benchmark lays is the whole load. None, and the benchmark skipped, when it does not build.
inline Qz::GamePageScene* StartStillBattle(benchmark::State& state) {
  engine::physics::PhysicsWorld::UseFixedStep(engine::physics::kBattleStep);
  Qz::GamePageScene* scene = Qz::BuildBattleScene(engine::GameObject::Create("GAMEPAGE")->transform());
  if (!scene) {
    state.SkipWithError("the battle scene does not build");
    return nullptr;
  }
  Qz::NoticeUI::Broadcast(Qz::NoticeID::INITGAMEPAGE, {1001});
  scene->page().StartByTouch();
  scene->page().blockInterval = 1 << 30;
  return scene;
}

// Puts the falling blocks back where LayBattleBoard laid them, so that they stay falling.
inline void RaiseFallingBlocks(const std::vector<Qz::Block*>& falling, int fallingPerColumn) {
  for (std::size_t i = 0; i < falling.size(); ++i)
    falling[i]->y = 400.0f + 30 * static_cast<float>(i % static_cast<std::size_t>(fallingPerColumn));
}

}  // namespace bench
