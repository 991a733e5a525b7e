/*
 * Plays a level with random legal moves on a fresh core per field, carrying score and move count
 * from field to field, so one budget covers the whole level. Each return inside the field loop
 * leaves `won` false.
 */
#include "match3/board/CoreBot.h"

#include "engine/core/Random.h"
#include "engine/io/Paths.h"
#include "match3/board/DesignData.h"
#include "match3/board/LevelLayout.h"

namespace Fernlace::Scripts::Core::Board {

int CoreBotBudget(const LevelData& level) {
  // Integer division drops the rest: 62 seconds give 20 moves.
  return level.limitType == LIMIT::TIME ? level.limit / 3 : level.limit;
}

CoreBotResult PlayCoreBot(const LevelData& level, uint64_t seed) {
  CoreBotResult r;
  int budget = CoreBotBudget(level);
  engine::Random logic(seed * 2654435761u + static_cast<uint64_t>(level.levelNum));
  engine::Random bot(seed * 31 + 7);
  const std::vector<BoardTarget> targets = TargetsFromLevel(level);
  for (size_t f = 0; f < level.fields.size(); ++f) {
    const bool last = f + 1 == level.fields.size();
    Match3Core core(LayoutFromField(level, level.fields[f]),
                    DesignData::Shipped(engine::io::Paths::ResourcesPath().string()), logic);
    if (!core.Valid()) return r;
    core.SetTargets(targets);
    const int before = r.score;
    for (;;) {
      r.score = before + core.Score();
      // Targets are tested before the budget, so a field finished with the last allowed move still
      // counts as met.
      if (core.TargetsReached()) break;
      if (r.moves >= budget || core.BombFailed()) return r;
      auto legal = core.LegalMoves();
      if (legal.empty()) {
        r.stuck = true;
        return r;
      }
      core.Swap(legal[bot.Range(0, static_cast<int>(legal.size()))]);
      core.Settle();
      ++r.moves;
    }
    if (last) r.won = true;
  }
  return r;
}

}  // namespace Fernlace::Scripts::Core::Board
