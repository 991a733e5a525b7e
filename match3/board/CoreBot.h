// A level played by the board core alone, as fast as the core goes: each field in turn, moves picked
// at random among the legal ones (the bot's own stream), every move settled at once, the level's
// targets counted by the core. For the level set's checks and the win-rate table.
//
// The budget is the level's moves; a timed level gets one move per three seconds of its clock. A field
// before the last is left when its own targets are met. Lost when the budget runs out, a time bomb
// reaches 0, or no legal move is left.
#pragma once

#include <cstdint>

#include "match3/levels/LevelData.h"

namespace Fernlace::Scripts::Core::Board {

struct CoreBotResult {
  bool won = false;
  int moves = 0;
  int score = 0;
  bool stuck = false;  // no legal move was left
};

CoreBotResult PlayCoreBot(const LevelData& level, uint64_t seed);
// The moves a level's budget gives the bot.
int CoreBotBudget(const LevelData& level);

}  // namespace Fernlace::Scripts::Core::Board
