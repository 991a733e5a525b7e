// What the battle relies on in its tables, checked over the tables as they are now (the built-in rows,
// or rows a table file replaced). The battle's set-up and spawner trust these without looking:
//   - every level row (GameConf, key 2000 included) has a spawn tick of at least 1 (the spawner takes the
//     tick count modulo it), a fruitRulePer from 0 to 100 and, in a level row, a mode of 2, 3 or 4;
//   - each rule a row names exists and has at least one filled slot, filled slots first;
//   - each combination a rule lists exists, with 0 <= length <= its steps; each step is 0 or names an
//     existing spawn row;
//   - each cell of a spawn row the row can reach is 0, a block code whose kind the level's block set
//     (GameBlockInfo 1001 through BlockInfo) provides, a monster code (101-200, a no-op here), an item
//     code whose BuffInfo key is the heal item the level keeps, or 301-400;
//   - a mode-4 row's limitedCondition reads (config/LimitedCondition.h), is not empty, and each kind it
//     asks for is one the level can spawn; a mode-2 row can spawn a colour block;
//   - the spawn sets exist, name existing BlockInfo and BuffInfo rows, and have a weight for every slot;
//   - a mode-4 goal can be met in reasonable time: for each kind it asks for, the blocks of that kind the
//     level is expected to spawn within kGoalSeconds exceed the count with a margin (below).
// Each fault is one line of text naming the table, the key and what is wrong.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct GameConf;

namespace BattleTables {

// Every fault found; empty when the battle can run every level.
std::vector<std::string> Check();

// The goal-time check. A mode-4 level has no clock, so it is held to a play-time budget, kGoalSeconds: a
// level meant to be won in about a minute (the length of the survival levels) should spawn its goal well
// within two. For each kind the goal asks for, the blocks of that kind expected within kGoalSeconds must
// exceed the count by a margin: at least the count again (kGoalMargin 2), and at least kSpreadMargin
// times the spread of that number from run to run.
//   - The factor 2 is for what the expectation leaves out: the aim rule (difficultDegree) skips spawn
//     rows that miss the hero's column, which thins out the sparse special rows (at the authored degrees
//     by up to a quarter of their blocks); columns holding ten blocks skip their cells; and the player
//     does not blast every block.
//   - The spread is for clumping: a level plays only a handful of combinations in two minutes, and
//     special blocks come in themed combinations, so a level whose special blocks come from one rare
//     combination may spawn none of them in a run. 1.28 spreads below the expectation is about one run
//     in ten (normal approximation).
// A winning streak shortens the spawn tick; the check takes the row's own blockInterval, the slower case.
inline constexpr double kGoalSeconds = 120.0;
inline constexpr double kGoalMargin = 2.0;
inline constexpr double kSpreadMargin = 1.28;
inline constexpr int32_t kFramesPerSecond = 45;  // the battle's frame rate; blockInterval counts frames

// Blocks of a kind a level spawns in some time: the expected number and its spread (standard deviation)
// over runs.
struct Spawned {
  double expected = 0.0;
  double spread = 0.0;
};

// The blocks of each kind (BlockType) a level spawns within `seconds`, from the draw frequencies: the rule
// (fruitRulePer's draw, made afresh for each combination), the combination (the rule's slot draw), then
// every step of the combination played in turn, one per spawn tick. Empty when the level's rules give no
// step to play.
std::map<int32_t, Spawned> BlocksWithin(const GameConf& row, double seconds);

// Spawn ticks within `seconds` of play: one on the first frame, then one every blockInterval frames.
int64_t SpawnTicksWithin(const GameConf& row, double seconds);

// Whether a goal count of a kind passes the goal-time check, given what the level spawns of it within
// kGoalSeconds.
bool GoalFits(int32_t count, const Spawned& spawned);

// The spawn rows that the combinations of a rule play (the first `length` steps), ascending.
std::set<int32_t> PatternsOfRule(int32_t rule);

// The spawn rows a level can play: its fruitRule when fruitRulePer is above 0, its spFruitRule when it
// is below 100 (the bonus row: rule 2000).
std::set<int32_t> PatternsOfLevel(const GameConf& row);

// The block kinds (BlockType values) of the block cells among those rows.
std::set<int32_t> BlockKindsOf(const std::set<int32_t>& patterns);

// The block kinds the level set-up registers from GameBlockInfo 1001 (the colour and other kinds).
std::set<int32_t> LevelBlockKinds();

}  // namespace BattleTables
