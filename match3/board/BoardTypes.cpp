/*
 * Translates square and item kinds to text names and back through two tables indexed by enum
 * value, so each table's order must match its enum. Searching by name is a linear, case-sensitive
 * scan, and a miss leaves the output argument untouched.
 */
#include "match3/board/BoardTypes.h"

#include <cstring>

namespace Fernlace::Scripts::Core::Board {

namespace {
const char* const kSquareNames[kSquareTypeCount] = {
    "NONE",       "EmptySquare", "SugarSquare",  "WireBlock", "SolidBlock",      "ThrivingBlock",
    "JellyBlock", "SpiralBlock", "UndestrBlock", "BigBlock",  "SolidAnimalBlock"};
const char* const kItemNames[kItemTypeCount] = {
    "NONE",       "MULTICOLOR", "MARMALADE", "PACKAGE",          "VERTICAL_STRIPED", "HORIZONTAL_STRIPED",
    "INGREDIENT", "SPIRAL",     "TimeBomb",  "INGREDIENT_ANIMAL"};
}  // namespace

const char* NameOf(SquareTypes t) {
  int v = static_cast<int>(t);
  // A value outside the table gives an empty string, not null, so the result can be printed or
  // compared without a check.
  return v >= 0 && v < kSquareTypeCount ? kSquareNames[v] : "";
}

const char* NameOf(ItemsTypes t) {
  int v = static_cast<int>(t);
  return v >= 0 && v < kItemTypeCount ? kItemNames[v] : "";
}

bool SquareTypeFromName(const char* name, SquareTypes& out) {
  for (int i = 0; i < kSquareTypeCount; ++i) {
    if (std::strcmp(kSquareNames[i], name) == 0) {
      out = static_cast<SquareTypes>(i);
      return true;
    }
  }
  return false;
}

bool ItemTypeFromName(const char* name, ItemsTypes& out) {
  for (int i = 0; i < kItemTypeCount; ++i) {
    if (std::strcmp(kItemNames[i], name) == 0) {
      out = static_cast<ItemsTypes>(i);
      return true;
    }
  }
  return false;
}

}  // namespace Fernlace::Scripts::Core::Board
