/*
 * Supplies the built-in boosters and the revive, which costs 6 diamonds.
 */
#include "config/PropData.h"

std::vector<PropData> PropData::BuiltInRows() {
  return {
      {101, "MARMALADE", "", 0.3f, 5},
      {102, "PACKAGE", "", 0.3f, 5},
      {103, "MULTICOLOR", "", 0.5f, 5},
      {201, "Revive", "The resurrection", 6.0f, 6},
  };
}
