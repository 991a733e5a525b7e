// Juice paid for winning a match-3 level (1 to 50; higher levels are paid as 50).
#pragma once

#include <cstdint>

#include "config/ConfigTable.h"

struct EarningData {
  int32_t id;
  int32_t earning;

  KV_SERIAL_RECORD(EarningData, "EarningData", id, earning)
  KV_CONFIG_TABLE(EarningData, id)
};
