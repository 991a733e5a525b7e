// The way from the garden and the pier into the hero battle of the player's level: the level's
// technique guide the first time its technique comes up, else the page change straight away.
#pragma once

#include <cstdint>
#include <optional>

namespace Qz::HomeBattle {

// The battle level of the player's progress (game 1001's counter, 1 without a record), clamped to
// the highest level the battle table has a row for (logged); none (an error line) when the table
// has no row for it at all.
std::optional<int32_t> Level();

// Broadcasts CHANGEPAGE with [GAMEPAGE, 1000 + level, level].
void ChangePage(int32_t level);

// Enters the battle of `level`: the guide page first when its technique's guide was never shown
// (the flag is stored before the guide shows), whose continuation changes the page, closes the
// guide and hides the tutorial mask; else the page change at once.
void Enter(int32_t level);

}  // namespace Qz::HomeBattle
