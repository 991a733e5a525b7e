// The furniture items of the tree house (Decoration), the garden and the pier. Key: slot x 1000 +
// grade (grades 2, 3 and 4 are the three items of a slot).
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

#define KV_DECORATION_COLUMNS                                                              \
  int32_t itemId;                                                                          \
  std::string name;                                                                        \
  std::string desc;   /* the name + "的描述"; nothing reads it */                       \
  int32_t unlockType; /* 1: bought with juice for unlockPrice; 0: free above that level */ \
  int32_t unlockPrice;                                                                     \
  int32_t sellPrice;     /* juice instead when the lottery draws an item already owned */  \
  int32_t lotteryWeight; /* 0 keeps it out of the lottery */

struct Decoration {
  KV_DECORATION_COLUMNS
  KV_SERIAL_RECORD(Decoration, "Decoration", itemId, name, desc, unlockType, unlockPrice, sellPrice,
                   lotteryWeight)
  KV_CONFIG_TABLE(Decoration, itemId)
};

struct DecorationGarden {
  KV_DECORATION_COLUMNS
  KV_SERIAL_RECORD(DecorationGarden, "DecorationGarden", itemId, name, desc, unlockType, unlockPrice,
                   sellPrice, lotteryWeight)
  KV_CONFIG_TABLE(DecorationGarden, itemId)
};

struct DecorationPier {
  KV_DECORATION_COLUMNS
  KV_SERIAL_RECORD(DecorationPier, "DecorationPier", itemId, name, desc, unlockType, unlockPrice, sellPrice,
                   lotteryWeight)
  KV_CONFIG_TABLE(DecorationPier, itemId)
};

#undef KV_DECORATION_COLUMNS
