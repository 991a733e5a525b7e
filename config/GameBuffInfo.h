// Item spawn sets (keys 1001 to 1004); the battle reads row 1001 and keeps only the heal item (key 1).
// Rows: config/data/GameBuffInfo.rows.
#pragma once

#include <array>
#include <cstdint>

#include "config/ConfigTable.h"
#include "engine/serial/Codec.h"

struct GameBuffInfo {
  int32_t gameID;
  std::array<int32_t, 15> buffTypes;   // BuffInfo keys, 0 for an empty slot
  std::array<int32_t, 15> buffWeight;  // per-mille weight of the item in the same slot

  KV_SERIAL_RECORD(GameBuffInfo, "GameBuffInfo", gameID, buffTypes, buffWeight)
  KV_CONFIG_TABLE(GameBuffInfo, gameID)
};
