/*
 * Supplies the built-in prizes, all diamonds; drawn at these percentages they average 2.33.
 */
#include "config/LotteryItems.h"

std::vector<LotteryItems> LotteryItems::BuiltInRows() {
  return {
      {1, "1钻石", 2, 1, 0, 20}, {2, "2钻石", 2, 2, 0, 40}, {3, "3钻石", 2, 3, 0, 30},
      {4, "4钻石", 2, 4, 0, 8},  {5, "5钻石", 2, 5, 0, 1},  {6, "6钻石", 2, 6, 0, 1},
  };
}
