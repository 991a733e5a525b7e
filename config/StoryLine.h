// The lines of the home tutorial.
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct StoryLine {
  int32_t step;
  int32_t type;           // 0 highlight, 1 talk with a Next button, 2 open a tree-house slot
  std::string comp;       // component path ("Window/child/2"), or the slot number for type 2
  std::string storyText;  // "" for none; may hold colour and bold markup
  int32_t storyCompType;
  float time;  // seconds before the line appears
  int32_t feel;
  int32_t handPos;  // pointer variant
  float tipPos;     // talk bubble moved down by tipPos x 150 design pixels
  int32_t player;   // speaker

  KV_SERIAL_RECORD(StoryLine, "StoryLine", step, type, comp, storyText, storyCompType, time, feel, handPos,
                   tipPos, player)
  KV_CONFIG_TABLE(StoryLine, step)
};
