#include "app/BattleHeadless.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "engine/core/App.h"
#include "hero/battle/GamePage.h"

namespace kelvarrow {

int RunBattleHeadless(engine::App& app, const HeroPageOption& page, int64_t frames) {
  Qz::BattleRandom rnd(&app.random());
  Qz::GamePage battle(rnd);
  std::vector<int> items = {page.gameId > 0 ? page.gameId : 1001};
  if (page.stage > 0) items.push_back(page.stage);
  if (!battle.InitGameHandler(items)) {
    std::fprintf(stderr, "kelvarrow: battle %d cannot start\n", items[0]);
    return 1;
  }
  battle.StartByTouch();
  const int64_t n = frames > 0 ? frames : 2000;
  for (int64_t i = 0; i < n; ++i) battle.Frame(1.5 / 45.0, 1.0 / 45.0);  // the battle's time scale 1.5
  std::string columns;
  for (size_t c = 0; c < battle.blocks.size(); ++c)
    columns += (c ? "," : "") + std::to_string(battle.blocks[c].size());
  std::printf("battle %d-%d tick %d patterns %d blocks [%s] score %d hash %016" PRIx64 "\n", battle.gameLevel,
              battle.previousStage, battle.tick, battle.patternCombineNum, columns.c_str(), battle.totalScore,
              battle.StateHash());
  return 0;
}

}  // namespace kelvarrow
