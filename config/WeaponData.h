// Weapons (keys 1001 to 1004); loaded from its table file and never read. Rows: config/data/WeaponData.rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/ConfigTable.h"
#include "engine/serial/Codec.h"

struct WeaponData {
  int32_t weaponID;
  std::string Name;
  bool IsSpecial;
  float Hp;
  std::array<float, 5> AtkArray;

  KV_SERIAL_RECORD(WeaponData, "WeaponData", weaponID, Name, IsSpecial, Hp, AtkArray)
  KV_CONFIG_TABLE(WeaponData, weaponID)
};
