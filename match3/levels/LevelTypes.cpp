/*
 * Translates the level enumerations to the spellings used in the level files and back. One
 * constant table per enumeration serves both directions: the NameOf overloads scan it by value,
 * the EnumFromName specialisations by name, so a name that is read and written again keeps its
 * spelling. An enumerator without a row in its table has no name and cannot be read from a file.
 */
#include "match3/levels/LevelTypes.h"

#include <array>
#include <utility>

namespace Fernlace::Scripts::Core {
namespace {

// Scans in table order; the tables hold 11 rows at most. A value cast from a number without a row,
// such as SquareTypes 11, falls through to the empty view. The view points at a string literal in
// the table, so it stays valid for the whole run.
template <class E, size_t N>
std::string_view Lookup(const std::array<std::pair<E, std::string_view>, N>& table, E v) {
  for (auto& [e, n] : table)
    if (e == v) return n;
  return {};
}
// Matches the whole name with its case: "MOVES" gives LIMIT::MOVES, "moves" gives none. Callers
// must test the optional itself, because NONE is a real value in two of the tables and differs
// from an unknown name.
template <class E, size_t N>
std::optional<E> Reverse(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name) {
  for (auto& [e, n] : table)
    if (n == name) return e;
  return std::nullopt;
}

constexpr std::array<std::pair<LIMIT, std::string_view>, 2> kLimit{
    {{LIMIT::MOVES, "MOVES"}, {LIMIT::TIME, "TIME"}}};
// The row count is written out and must grow with the rows; one set too high would add a blank row
// that pairs NONE with an empty name.
constexpr std::array<std::pair<SquareTypes, std::string_view>, 11> kSquares{{
    {SquareTypes::NONE, "NONE"},
    {SquareTypes::EmptySquare, "EmptySquare"},
    {SquareTypes::SugarSquare, "SugarSquare"},
    {SquareTypes::WireBlock, "WireBlock"},
    {SquareTypes::SolidBlock, "SolidBlock"},
    {SquareTypes::ThrivingBlock, "ThrivingBlock"},
    {SquareTypes::JellyBlock, "JellyBlock"},
    {SquareTypes::SpiralBlock, "SpiralBlock"},
    {SquareTypes::UndestrBlock, "UndestrBlock"},
    {SquareTypes::BigBlock, "BigBlock"},
    {SquareTypes::SolidAnimalBlock, "SolidAnimalBlock"},
}};
constexpr std::array<std::pair<ItemsTypes, std::string_view>, 10> kItems{{
    {ItemsTypes::NONE, "NONE"},
    {ItemsTypes::MULTICOLOR, "MULTICOLOR"},
    {ItemsTypes::MARMALADE, "MARMALADE"},
    {ItemsTypes::PACKAGE, "PACKAGE"},
    {ItemsTypes::VERTICAL_STRIPED, "VERTICAL_STRIPED"},
    {ItemsTypes::HORIZONTAL_STRIPED, "HORIZONTAL_STRIPED"},
    {ItemsTypes::INGREDIENT, "INGREDIENT"},
    {ItemsTypes::SPIRAL, "SPIRAL"},
    {ItemsTypes::TimeBomb, "TimeBomb"},
    {ItemsTypes::INGREDIENT_ANIMAL, "INGREDIENT_ANIMAL"},
}};
constexpr std::array<std::pair<CollectingTypes, std::string_view>, 4> kCollect{{
    {CollectingTypes::Destroy, "Destroy"},
    {CollectingTypes::ReachBottom, "ReachBottom"},
    {CollectingTypes::Spread, "Spread"},
    {CollectingTypes::Clear, "Clear"},
}};
constexpr std::array<std::pair<SetCount, std::string_view>, 2> kSetCount{
    {{SetCount::Manually, "Manually"}, {SetCount::FromLevel, "FromLevel"}}};

}  // namespace

std::string_view NameOf(LIMIT v) {
  return Lookup(kLimit, v);
}
std::string_view NameOf(SquareTypes v) {
  return Lookup(kSquares, v);
}
std::string_view NameOf(ItemsTypes v) {
  return Lookup(kItems, v);
}
std::string_view NameOf(CollectingTypes v) {
  return Lookup(kCollect, v);
}
std::string_view NameOf(SetCount v) {
  return Lookup(kSetCount, v);
}

template <>
std::optional<LIMIT> EnumFromName<LIMIT>(std::string_view name) {
  return Reverse(kLimit, name);
}
template <>
std::optional<SquareTypes> EnumFromName<SquareTypes>(std::string_view name) {
  return Reverse(kSquares, name);
}
template <>
std::optional<ItemsTypes> EnumFromName<ItemsTypes>(std::string_view name) {
  return Reverse(kItems, name);
}
template <>
std::optional<CollectingTypes> EnumFromName<CollectingTypes>(std::string_view name) {
  return Reverse(kCollect, name);
}
template <>
std::optional<SetCount> EnumFromName<SetCount>(std::string_view name) {
  return Reverse(kSetCount, name);
}

}  // namespace Fernlace::Scripts::Core
