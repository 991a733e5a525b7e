// The furniture slots of the three scenes (offset + slot number: tree house 0, garden 9, pier 16)
// with the juice price that unlocks each.
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct DecorationType {
  int32_t id;
  std::string Type;  // "ItemCtrl_" + the slot number within its scene
  std::string name;  // label of the slot's lock button
  int32_t Price;
  int32_t scene;

  KV_SERIAL_RECORD(DecorationType, "DecorationType", id, Type, name, Price, scene)
  KV_CONFIG_TABLE(DecorationType, id)
};
