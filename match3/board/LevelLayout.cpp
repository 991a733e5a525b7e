#include "match3/board/LevelLayout.h"

#include <cmath>

namespace Fernlace::Scripts::Core::Board {

BoardLayout LayoutFromField(const LevelData& level, const FieldData& field) {
  BoardLayout out;
  out.cols = field.maxCols;
  out.rows = field.maxRows;
  out.colorLimit = level.colorLimit;
  out.animalHealth = field.animalHealth;
  out.limitType = level.limitType;
  out.limit = level.limit;
  out.enableMarmalade = level.enableMarmalade;
  out.noRegenLevel = field.noRegenLevel;
  out.cells.resize(field.levelSquares.size());
  for (size_t i = 0; i < field.levelSquares.size(); ++i) {
    const SquareBlocks& src = field.levelSquares[i];
    CellLayout& c = out.cells[i];
    c.hole = src.IsHole();
    for (const SquareTypeLayer& l : src.blocks) {
      if (l.squareType == SquareTypes::NONE) continue;
      LayerEntry e;
      e.squareType = l.squareType;
      e.anotherSquare = l.anotherSquare;
      e.originalPos = {l.originalPos.x, l.originalPos.y};
      c.layers.push_back(e);
    }
    c.direction = {static_cast<int>(std::lround(src.direction.x)),
                   -static_cast<int>(std::lround(src.direction.y))};
    c.enterSquare = src.enterSquare;
    c.teleport = {src.teleportCoordinatesLinked.x, src.teleportCoordinatesLinked.y};
    if (src.item && (src.item->ItemType != ItemsTypes::NONE || !src.item->Texture.empty())) {
      c.placesItem = true;
      c.itemType = src.item->ItemType;
      c.color = src.item->Color;
    }
  }
  return out;
}

}  // namespace Fernlace::Scripts::Core::Board
