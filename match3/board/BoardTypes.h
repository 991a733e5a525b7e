// Kinds and small values of the board's data core.
//
// The square and item kinds carry the values the level files use. They stand here until the level
// records' own enumerations are on the main line; the core then takes those (same names, same values).
#pragma once

#include <cstdint>

namespace Fernlace::Scripts::Core::Board {

enum class SquareTypes : int32_t {
  NONE = 0,
  EmptySquare = 1,
  SugarSquare = 2,
  WireBlock = 3,
  SolidBlock = 4,
  ThrivingBlock = 5,
  JellyBlock = 6,
  SpiralBlock = 7,
  UndestrBlock = 8,
  BigBlock = 9,
  SolidAnimalBlock = 10,
};
constexpr int kSquareTypeCount = 11;

enum class ItemsTypes : int32_t {
  NONE = 0,
  MULTICOLOR = 1,
  MARMALADE = 2,
  PACKAGE = 3,
  VERTICAL_STRIPED = 4,
  HORIZONTAL_STRIPED = 5,
  INGREDIENT = 6,
  SPIRAL = 7,
  TimeBomb = 8,
  INGREDIENT_ANIMAL = 9,
};
constexpr int kItemTypeCount = 10;

enum class LIMIT { MOVES = 0, TIME = 1 };

const char* NameOf(SquareTypes t);
const char* NameOf(ItemsTypes t);
bool SquareTypeFromName(const char* name, SquareTypes& out);
bool ItemTypeFromName(const char* name, ItemsTypes& out);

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
