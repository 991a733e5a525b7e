// Kinds and small values of the board's data core. The square and item kinds are the level records'.
#pragma once

#include <cstdint>

#include "match3/levels/LevelTypes.h"

namespace Fernlace::Scripts::Core::Board {

using Fernlace::Scripts::Core::ItemsTypes;
using Fernlace::Scripts::Core::LIMIT;
using Fernlace::Scripts::Core::SquareTypes;

constexpr int kSquareTypeCount = 11;  // NONE .. SolidAnimalBlock
constexpr int kItemTypeCount = 10;    // NONE .. INGREDIENT_ANIMAL
// A bonus item: types 1 to 5.
inline bool IsBonus(ItemsTypes t) {
  int v = static_cast<int>(t);
  return v >= 1 && v <= 5;
}

// Grid vector: x is the column, y the row; rows grow downwards, so "down" is (0, 1).
struct Cell2 {
  int x = 0;
  int y = 0;
  bool operator==(const Cell2&) const = default;
  Cell2 operator+(Cell2 o) const { return {x + o.x, y + o.y}; }
  Cell2 operator-() const { return {-x, -y}; }
};

constexpr Cell2 kDown{0, 1};
constexpr Cell2 kUp{0, -1};
constexpr Cell2 kLeft{-1, 0};
constexpr Cell2 kRight{1, 0};

}  // namespace Fernlace::Scripts::Core::Board
