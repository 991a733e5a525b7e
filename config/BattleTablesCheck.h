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
//   - the spawn sets exist, name existing BlockInfo and BuffInfo rows, and have a weight for every slot.
// Each fault is one line of text naming the table, the key and what is wrong.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct GameConf;

namespace BattleTables {

// Every fault found; empty when the battle can run every level.
std::vector<std::string> Check();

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
