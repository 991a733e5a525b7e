// Monster spawn sets (keys 1001 to 1004); the battle's level set-up takes no monster kinds from them.
// Rows: config/data/GameMonsterInfo.rows.
#pragma once

#include <array>
#include <cstdint>

#include "config/ConfigTable.h"
#include "engine/serial/Codec.h"

struct GameMonsterInfo {
  int32_t gameID;
  int32_t monsterNum;                      // the number of kinds listed
  std::array<int32_t, 15> monsterTypes;    // MonsterInfo keys, 0 for empty
  std::array<int32_t, 15> monsterWeights;  // per-mille weights by slot

  KV_SERIAL_RECORD(GameMonsterInfo, "GameMonsterInfo", gameID, monsterNum, monsterTypes, monsterWeights)
  KV_CONFIG_TABLE(GameMonsterInfo, gameID)
};
