// Tiers of the hub page's timed exchange of fragments (the juice currency) for coins.
#pragma once

#include <cstdint>

#include "config/ConfigTable.h"

struct FragmentExchangeInfo {
  int32_t exchangeID;   // tier; the hub page reads the row of the house level + 1
  int32_t waitTime;     // seconds one exchange takes
  int32_t exchangeNum;  // fragments one exchange takes
  int32_t factor;       // coins per fragment: an exchange pays exchangeNum x factor

  KV_SERIAL_RECORD(FragmentExchangeInfo, "FragmentExchangeInfo", exchangeID, waitTime, exchangeNum, factor)
  KV_CONFIG_TABLE(FragmentExchangeInfo, exchangeID)
};
