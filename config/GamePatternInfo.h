// Spawn rows (829 rows: keys 1-631, 650-683, 700-728, 800-804, 900-1029): one cell per board column,
// left to right. A cell: 0 nothing; 1-100 a block of BlockType value % 100; 101-200 a monster of
// MonsterInfo key value % 100; 201-300 an item of BuffInfo key value % 100; 301-400 nothing; above 400
// nothing and an error. Rows: config/data/GamePatternInfo.rows.
#pragma once

#include <array>
#include <cstdint>

#include "config/ConfigTable.h"
#include "engine/serial/Codec.h"

struct GamePatternInfo {
  int32_t pattenID;  // spelled so in the table files
  std::array<int32_t, 10> itemIDs;

  KV_SERIAL_RECORD(GamePatternInfo, "GamePatternInfo", pattenID, itemIDs)
  KV_CONFIG_TABLE(GamePatternInfo, pattenID)
};
