// Block spawn sets (keys 1001 to 1004); the battle reads row 1001 for every level.
// Rows: config/data/GameBlockInfo.rows.
#pragma once

#include <array>
#include <cstdint>

#include "config/ConfigTable.h"
#include "engine/serial/Codec.h"

struct GameBlockInfo {
  int32_t blockID;                      // a game id, despite the name
  int32_t normalWeight;                 // per mille: colour kind rather than another kind (unused)
  int32_t blockNum;                     // 16 in every row; nothing reads it
  std::array<int32_t, 23> blockIDs;     // BlockInfo keys a level may spawn, 0 for an empty slot
  std::array<int32_t, 23> blockWeight;  // per-mille weight of the kind in the same slot

  KV_SERIAL_RECORD(GameBlockInfo, "GameBlockInfo", blockID, normalWeight, blockNum, blockIDs, blockWeight)
  KV_CONFIG_TABLE(GameBlockInfo, blockID)
};
