// The board layout of one field of a level record.
#pragma once

#include "match3/board/Match3Core.h"
#include "match3/levels/LevelData.h"

namespace Fernlace::Scripts::Core::Board {

// The record's directions point up the screen (y up); the core's rows grow downwards.
BoardLayout LayoutFromField(const LevelData& level, const FieldData& field);

// The board's view of a level's target counters, in their order: a kind known by name, the colour of a
// collect target from its sprite's place in the kind's sprite list; an unknown kind never counts.
std::vector<BoardTarget> TargetsFromLevel(const LevelData& level);

}  // namespace Fernlace::Scripts::Core::Board
