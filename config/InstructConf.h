// The chapters of the home tutorial: what starts each one and the story lines it plays.
#pragma once

#include <array>
#include <cstdint>

#include "config/ConfigTable.h"

struct InstructConf {
  int32_t step;
  int32_t type;                        // 1 the player's juice, 2 the shared level
  int32_t condition;                   // threshold of the start condition; also bounds the levels it runs at
  std::array<int32_t, 11> storyLines;  // StoryLine keys in order; 0 ends them

  KV_SERIAL_RECORD(InstructConf, "InstructConf", step, type, condition, storyLines)
  KV_CONFIG_TABLE(InstructConf, step)
};
