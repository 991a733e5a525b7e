// The twenty collectable animals and the level that unlocks each.
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct CollectData {
  int32_t id;        // also the number of the map's button "Anima_" + id
  std::string name;  // picture name ("ui://Home/" + name) and the animal's map controller
  int32_t locked;    // unlocked once the shared level is above this
  int32_t dia;       // diamonds for claiming it
  std::string trueName;

  KV_SERIAL_RECORD(CollectData, "CollectData", id, name, locked, dia, trueName)
  KV_CONFIG_TABLE(CollectData, id)
};
