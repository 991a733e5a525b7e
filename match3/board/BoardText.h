// Boards written as text grids, for tests, benchmarks and logs. One token per cell, separated by
// spaces, one row per line.
//
// Items:  r g b y p o   an item of colour 0..5; a following letter makes it a bonus kind:
//                       H horizontal striped, V vertical striped, P package, M marmalade, T time bomb
//         *  multicolour   @  spiral   i  ingredient   &  animal ingredient
//         .  a cell without an item    #  no cell (a hole)
// Layers: .  none; otherwise codes joined by '+', bottom first, each an optional count and a letter:
//         j jelly, u sugar, w wire, s solid, t thriving, x undestroyable, A animal, B a big block's
//         main cell, b a cell covered by the nearest big block above or to the left ("2s": two solids)
// Flow:   v ^ < >  the fall direction; a leading E marks an enter square; "@c,r" after it is a
//         teleport to column c, row r ("Ev", ">@3,0"). Without a flow grid every cell falls down and
//         the top row's cells are enter squares.
#pragma once

#include <string>

#include "match3/board/Match3Core.h"

namespace Fernlace::Scripts::Core::Board {

// Rows are separated by new lines; leading and trailing blank lines are ignored. `layers` and
// `flow` may be empty. False with `error` naming the row and column on a bad token or size.
bool ParseBoardText(const std::string& items, const std::string& layers, const std::string& flow,
                    BoardLayout& out, std::string& error);

}  // namespace Fernlace::Scripts::Core::Board
