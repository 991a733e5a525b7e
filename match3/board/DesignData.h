// The board's design data: item templates per kind, layer templates per square kind, the bonus
// patterns, the pool list and the falling curve. One JSON file (format in BoardDesign.md), read once.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "match3/board/BoardTypes.h"

namespace Fernlace::Scripts::Core::Board {

struct ItemTemplate {
  bool Combinable = true;
  bool CombinableWithBonus = false;
  bool ActivateByExplosion = true;
  bool StaticOnStart = false;
  std::vector<std::string> sprites;  // one per colour for coloured kinds
  float discRadius = 0.45f;          // touch and look-ahead disc, board units
};

// One hit level of a square kind ("Blocks/<kind>").
struct LayerTemplate {
  bool canMoveIn = true;
  bool canMoveOut = true;
  bool cannotBeDestroy = false;
  bool undestroyable = false;
  bool aboveItem = false;
  int score = 0;
  Cell2 sizeInSquares{1, 1};
};

struct BlockTemplate {
  std::vector<LayerTemplate> layers;  // template i serves the i-th consecutive layer of the kind
};

// A bonus pattern (ItemCombineBehaviour): the cells of one or more 5 x 5 grids.
struct BonusPattern {
  ItemsTypes itemType = ItemsTypes::NONE;
  int priority = 0;
  std::vector<std::vector<Cell2>> grids;
};

struct PoolEntry {
  std::string poolName;
  int amountToPool = 0;
  bool shouldExpand = true;
};

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

struct DesignData {
  std::array<ItemTemplate, kItemTypeCount> items;
  std::array<BlockTemplate, kSquareTypeCount> blocks;
  std::vector<BonusPattern> patterns;
  std::vector<PoolEntry> pools;
  std::vector<CurveKey> fallingCurve;
  float waitAfterFall = 0.02f;

  // The layer template for the n-th consecutive layer of a kind, clamped to the last one; none when
  // the kind has no template.
  const LayerTemplate* Layer(SquareTypes type, int n) const;
  float EvaluateFallingCurve(float t) const;

  // Refuses unknown kinds, bad grids and a falling curve that is not positive over its whole time;
  // `error` names the field.
  static std::optional<DesignData> Parse(const std::string& json, std::string& error);
  static std::optional<DesignData> FromFile(const std::string& path, std::string& error);
  // The shipped file under `resourcesDir` ("Match3/BoardDesign.json"), read once per process.
  static const DesignData& Shipped(const std::string& resourcesDir);
};

// Hermite evaluation of a key list, clamped outside its keys.
float EvaluateCurve(const std::vector<CurveKey>& keys, float t);

}  // namespace Fernlace::Scripts::Core::Board
