// The three boosters (101 to 103) and the revive (201).
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct PropData {
  int32_t id;
  std::string name;
  std::string des;
  float value;    // the booster's strength in the battle
  int32_t price;  // diamonds; only the revive's is read

  KV_SERIAL_RECORD(PropData, "PropData", id, name, des, value, price)
  KV_CONFIG_TABLE(PropData, id)
};
