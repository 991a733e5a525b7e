// The items that fall from broken groups: 1 heals, 2 is the wild (rage) item.
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct BuffInfo {
  int32_t buffID;
  std::string name;
  int32_t animationID;
  int32_t score;
  int32_t fallSpeed;
  int32_t healNum;    // health a heal item gives, up to the hero's maximum
  int32_t wildTime;   // seconds of 30 frame ticks a wild item lasts
  int32_t wildPower;  // by how much a wild item shortens the fire interval

  KV_SERIAL_RECORD(BuffInfo, "BuffInfo", buffID, name, animationID, score, fallSpeed, healNum, wildTime,
                   wildPower)
  KV_CONFIG_TABLE(BuffInfo, buffID)
};
