// The enumerations and small value types of the match-3 level records, with their names as the level
// files spell them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Fernlace::Scripts::Core {

enum class LIMIT { MOVES = 0, TIME = 1 };

enum class SquareTypes {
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

enum class ItemsTypes {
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

enum class CollectingTypes { Destroy = 0, ReachBottom = 1, Spread = 2, Clear = 3 };
enum class SetCount { Manually = 0, FromLevel = 1 };

// Grid coordinates: x is the column, y the row (row 0 at the top).
struct Vector2Int {
  int x = 0;
  int y = 0;
  bool operator==(const Vector2Int&) const = default;
};

// Names as written in the files; a value outside the enumeration has no name ("").
std::string_view NameOf(LIMIT v);
std::string_view NameOf(SquareTypes v);
std::string_view NameOf(ItemsTypes v);
std::string_view NameOf(CollectingTypes v);
std::string_view NameOf(SetCount v);

template <class E>
std::optional<E> EnumFromName(std::string_view name);
template <>
std::optional<LIMIT> EnumFromName<LIMIT>(std::string_view name);
template <>
std::optional<SquareTypes> EnumFromName<SquareTypes>(std::string_view name);
template <>
std::optional<ItemsTypes> EnumFromName<ItemsTypes>(std::string_view name);
template <>
std::optional<CollectingTypes> EnumFromName<CollectingTypes>(std::string_view name);
template <>
std::optional<SetCount> EnumFromName<SetCount>(std::string_view name);

}  // namespace Fernlace::Scripts::Core
