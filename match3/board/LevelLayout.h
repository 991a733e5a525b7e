// The board layout of one field of a level record.
#pragma once

#include "match3/board/Match3Core.h"
#include "match3/levels/LevelData.h"

namespace Fernlace::Scripts::Core::Board {

// The record's directions point up the screen (y up); the core's rows grow downwards.
BoardLayout LayoutFromField(const LevelData& level, const FieldData& field);

}  // namespace Fernlace::Scripts::Core::Board
