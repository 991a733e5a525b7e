// Pattern combinations (keys 1 to 306 and 500 to 511): a sequence of spawn steps. Only the first
// `length` entries are played, one per spawn tick; 0 is an empty step.
// Rows: config/data/GamePatternCombineInfo.rows.
#pragma once

#include <array>
#include <cstdint>

#include "config/ConfigTable.h"
#include "engine/serial/Codec.h"

struct GamePatternCombineInfo {
  int32_t patternComId;
  int32_t length;                       // steps played, at most the array's length
  std::array<int32_t, 154> patternIDs;  // GamePatternInfo keys, or 0 for an empty step

  KV_SERIAL_RECORD(GamePatternCombineInfo, "GamePatternCombineInfo", patternComId, length, patternIDs)
  KV_CONFIG_TABLE(GamePatternCombineInfo, patternComId)
};
