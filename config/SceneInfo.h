// The four places of the scene map: 1 tree house, 2 garden, 3 pier, 4 juice shop.
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct SceneInfo {
  int32_t monsterID;  // the place number, despite the name
  std::string name;
  std::string icon;  // picture stem: + "_normal", or + "_lock" while locked
  int32_t level;

  KV_SERIAL_RECORD(SceneInfo, "SceneInfo", monsterID, name, icon, level)
  KV_CONFIG_TABLE(SceneInfo, monsterID)
};
