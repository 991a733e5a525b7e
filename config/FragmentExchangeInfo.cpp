/*
 * Supplies the five built-in tiers; tier 3 pays 100 x 2 = 200 coins.
 */
#include "config/FragmentExchangeInfo.h"

std::vector<FragmentExchangeInfo> FragmentExchangeInfo::BuiltInRows() {
  return {
      {1, 60, 10, 1}, {2, 180, 50, 1}, {3, 300, 100, 2}, {4, 600, 200, 2}, {5, 1800, 300, 3},
  };
}
