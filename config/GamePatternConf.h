// Pattern rules (keys 2000 to 2100): the combinations a rule draws among. Filled slots come first,
// 0 marks a free slot. 2000 is the bonus phase's rule. Rows: config/data/GamePatternConf.rows.
#pragma once

#include <array>
#include <cstdint>

#include "config/ConfigTable.h"
#include "engine/serial/Codec.h"

struct GamePatternConf {
  int32_t ID;
  std::array<int32_t, 66> patternComs;  // GamePatternCombineInfo keys, then 0s

  KV_SERIAL_RECORD(GamePatternConf, "GamePatternConf", ID, patternComs)
  KV_CONFIG_TABLE(GamePatternConf, ID)
};
