// A second rule table (keys 2001 to 2006); nothing reads it and it has no table file.
// Rows: config/data/GamePatternConfx.rows.
#pragma once

#include <array>
#include <cstdint>

#include "config/ConfigTable.h"
#include "engine/serial/Codec.h"

struct GamePatternConfx {
  int32_t ID;
  std::array<int32_t, 25> patternComs;

  KV_SERIAL_RECORD(GamePatternConfx, "GamePatternConfx", ID, patternComs)
  KV_CONFIG_TABLE(GamePatternConfx, ID)
};
