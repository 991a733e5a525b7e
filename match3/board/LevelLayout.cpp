/*
 * Turns a level's loaded data into the board core's own types. LayoutFromField copies one field's
 * size, limits and cells, and puts only the ingredient targets into the layout; TargetsFromLevel
 * builds the list for all of the level's targets, choosing each kind by the target's name. Neither
 * changes its input.
 */
#include "match3/board/LevelLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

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
  out.bombTimer = field.bombTimer;
  // The ingredients to bring down are known to the first fill.
  for (const TargetCounter& c : level.TargetCounters)
    if (c.GetTargetName() == "Ingredients") {
      BoardTarget t;
      t.kind = BoardTarget::Bottom;
      t.wanted = c.count;
      out.targets.push_back(t);
    }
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
      e.rotate = l.rotate;
      c.layers.push_back(e);
    }
    // The vertical part changes sign because board rows grow downwards: a source direction of (0,
    // -1) becomes {0, 1}, one row down. Rounding comes before the cast, which alone would cut
    // 0.999 to 0.
    c.direction = {static_cast<int>(std::lround(src.direction.x)),
                   -static_cast<int>(std::lround(src.direction.y))};
    c.enterSquare = src.enterSquare;
    c.teleport = {src.teleportCoordinatesLinked.x, src.teleportCoordinatesLinked.y};
    // An item of type NONE still counts as placed when it has a texture; with neither, its colour
    // and marmalade targets are not copied.
    if (src.item && (src.item->ItemType != ItemsTypes::NONE || !src.item->Texture.empty())) {
      c.placesItem = true;
      c.itemType = src.item->ItemType;
      c.color = src.item->Color;
      // Cell coordinates as the cells' own positions give them.
      for (const auto& p : src.item->TargetMarmaladePositions) c.marmaladeTargets.push_back({p.x, p.y});
    }
  }
  return out;
}

std::vector<BoardTarget> TargetsFromLevel(const LevelData& level) {
  std::vector<BoardTarget> out;
  for (const TargetCounter& c : level.TargetCounters) {
    BoardTarget t;
    const std::string& name = c.GetTargetName();
    t.wanted = c.count;
    if (name == "CollectItems") {
      t.kind = BoardTarget::Collect;
      // The colour is the sprite's place in the kind's list ("Item_red", "Item_green", ...).
      const auto& sprites = c.targetLevel.defaultSprites;
      // Only the first sprite list is searched: a sprite at index 2 gives colour 2, and one not
      // found leaves the default colour.
      if (!sprites.empty()) {
        auto at = std::find(sprites[0].begin(), sprites[0].end(), c.extraObject);
        if (at != sprites[0].end()) t.color = static_cast<int>(at - sprites[0].begin());
      }
    } else if (name == "Stars") {
      t.kind = BoardTarget::Score;
      // With `showScores` off, the count set above is replaced: a count of 5000 and a `star1` of
      // 1000 give 1000.
      t.wanted = c.showScores ? c.count : level.star1;
    } else if (name == "Ingredients") {
      t.kind = BoardTarget::Bottom;
    } else if (name == "JellyBlock") {
      t.kind = BoardTarget::Spread;
    } else if (name == "SolidBlock") {
      t.kind = BoardTarget::Layer;
      t.layer = SquareTypes::SolidBlock;
    } else if (name == "SugarSquare") {
      t.kind = BoardTarget::Layer;
      t.layer = SquareTypes::SugarSquare;
    } else if (name == "IngredientsAnimal") {
      t.kind = BoardTarget::Animal;
    } else {
      engine::Log::Error("target \"", name, "\" is no kind the board counts");
    }
    // An unknown name is logged but still added, so the result matches TargetCounters index for
    // index.
    out.push_back(t);
  }
  return out;
}

}  // namespace Fernlace::Scripts::Core::Board
