// The monster kinds of the hero battle.
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct MonsterInfo {
  int32_t monsterID;
  std::string name;  // the designer's description of the behaviour
  int32_t monLevel;
  int32_t isStay;  // behaviour flags, non-zero for yes
  int32_t isBomb;
  int32_t canWalk;
  int32_t canJump;
  int32_t canFire;
  int32_t canFind;
  float walkSpeed;  // moves at 40 times this
  int32_t health;
  int32_t hitPower;         // power of its touch
  int32_t firePower;        // power of its shots
  int32_t attInterval;      // fire interval 300 / (attInterval + 1)
  std::string animationID;  // sprite and animation name under "game/spritesheet/monster/"
  float animationScale;
  int32_t score;
  int32_t fallSpeed;
  int32_t findScope;  // chase range

  KV_SERIAL_RECORD(MonsterInfo, "MonsterInfo", monsterID, name, monLevel, isStay, isBomb, canWalk, canJump,
                   canFire, canFind, walkSpeed, health, hitPower, firePower, attInterval, animationID,
                   animationScale, score, fallSpeed, findScope)
  KV_CONFIG_TABLE(MonsterInfo, monsterID)
};
