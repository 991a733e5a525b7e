// Battle tables replaced per test (each test has its own App, so its own tables).
#pragma once

#include <array>
#include <vector>

#include "config/GameConf.h"
#include "config/GamePatternCombineInfo.h"
#include "config/GamePatternConf.h"
#include "config/GamePatternInfo.h"

namespace battle_test {

// The built-in row 1001 with another key: the other columns stay realistic.
inline GameConf LevelRow(int gameID) {
  // The row is copied before its key changes, so the table's own row 1001 stays as it was. Row
  // 1001 has to be in the table in force when this is called.
  GameConf row = *GameConf::GetData(1001);
  row.gameID = gameID;
  return row;
}

// The map built from these rows becomes the whole table; nothing is merged with the rows that were
// there.
inline void SetLevels(std::vector<GameConf> rows) {
  GameConf::SetRoot(GameConf::BuildMap(std::move(rows)));
}

inline GamePatternConf Rule(int id, std::vector<int> slots) {
  GamePatternConf r{id, {}};
  // Slots fill from the front and the rest stay zero: {3, 4} gives 3, 4, then zeros.
  for (size_t i = 0; i < slots.size(); ++i) r.patternComs[i] = slots[i];
  return r;
}
inline void SetRules(std::vector<GamePatternConf> rows) {
  GamePatternConf::SetRoot(GamePatternConf::BuildMap(std::move(rows)));
}

// The length is stored as given, independent of how many entries follow. Entries beyond the
// array's size are dropped, and places without an entry stay zero.
inline GamePatternCombineInfo Combo(int id, int length, std::vector<int> entries) {
  GamePatternCombineInfo c{id, length, {}};
  for (size_t i = 0; i < entries.size() && i < c.patternIDs.size(); ++i) c.patternIDs[i] = entries[i];
  return c;
}
inline void SetCombos(std::vector<GamePatternCombineInfo> rows) {
  GamePatternCombineInfo::SetRoot(GamePatternCombineInfo::BuildMap(std::move(rows)));
}

inline GamePatternInfo Pattern(int id, std::array<int32_t, 10> cells) {
  return GamePatternInfo{id, cells};
}
inline void SetPatterns(std::vector<GamePatternInfo> rows) {
  GamePatternInfo::SetRoot(GamePatternInfo::BuildMap(std::move(rows)));
}

}  // namespace battle_test
