// The falling block kinds of the hero battle.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct BlockInfo {
  int32_t blockID;
  std::string name;  // the designer's name; no rule depends on it
  int32_t isBasic;   // 1 for the four plain bricks
  int32_t type;      // the kind's BlockType value
  int32_t health;    // hit points, times chapHealthScale[0]
  int32_t animationID;
  int32_t pressPower;  // how hard the block hurts the hero it lands on
  int32_t firePower;   // power of a turret block's shots
  int32_t score;
  double fallSpeed;  // the block runs at twice these speeds
  double maxFallSpeed;
  std::array<float, 4> chapHealthScale;  // health multipliers by chapter; the battle takes the first

  KV_SERIAL_RECORD(BlockInfo, "BlockInfo", blockID, name, isBasic, type, health, animationID, pressPower,
                   firePower, score, fallSpeed, maxFallSpeed, chapHealthScale)
  KV_CONFIG_TABLE(BlockInfo, blockID)
};
