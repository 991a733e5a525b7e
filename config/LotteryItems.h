// The six prizes of the home lottery wheel; slot k of the wheel shows prize k + 1.
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct LotteryItems {
  int32_t buffID;
  std::string name;
  int32_t type;   // 0 juice, 1 a tree-house decoration, 2 diamonds
  int32_t count;  // amount, also the slot's label
  int32_t itemId;
  int32_t probability;  // percent; the six add up to 100

  KV_SERIAL_RECORD(LotteryItems, "LotteryItems", buffID, name, type, count, itemId, probability)
  KV_CONFIG_TABLE(LotteryItems, buffID)
};
