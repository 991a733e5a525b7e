// Writes the match-3 level files into a folder: the target catalogue, the debug record and levels
// 1-100 with their target lists. The base of each level is drawn (7x7 to 9x9 grids, a few holes, 3 to 6
// colours, move and time limits, star and collect targets, an animal block on the levels that open an
// animal box); over it come, by level number, the hand-made tutorial boards (the first level of each
// tutorial kind), the square kinds (jelly, blocks, sugar, wire, thriving, spirals, walls, big blocks),
// placed items (bonus items, ingredients, time bombs, marmalade), teleports, other fall directions and
// levels of two fields, each with the target it calls for. The features draw from a stream of their own,
// so a level's base stays what it was. Last, the board core's bot plays each level 16 times and its moves
// and stars are set from those games (Tune). Deterministic: the same files on every run and machine.
//
//   kv_generate_levels resources/Levels
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/CollectData.h"
#include "engine/core/App.h"
#include "engine/core/Random.h"
#include "engine/io/Paths.h"
#include "match3/board/LevelLayout.h"
#include "match3/board/Match3Core.h"
#include "match3/levels/LevelJson.h"

using namespace Fernlace::Scripts::Core;
namespace fs = std::filesystem;

namespace {

constexpr int kLevels = 100;
constexpr uint64_t kSeed = 0x4B454C56;  // the generator's own seed; nothing else draws from it
const char* const kColours[] = {"Item_red",    "Item_green",  "Item_blue",
                                "Item_yellow", "Item_violet", "Item_orange"};

enum Kind { kStars, kCollectItems, kIngredients, kJellyBlock, kSolidBlock, kSugarSquare, kIngredientsAnimal };

TargetContainer Kind(const char* name, CollectingTypes action, SetCount set, int index,
                     const char* description, const char* failed, std::vector<std::string> sprites,
                     const char* templ) {
  TargetContainer t;
  t.name = name;
  t.localization.description = {description, index};
  t.localization.failed = {failed, index + 1};
  t.collectAction = action;
  t.setCount = set;
  if (!sprites.empty()) t.defaultSprites.push_back(std::move(sprites));
  if (*templ) t.templates.push_back(templ);
  return t;
}

TargetEditorScriptable Catalogue() {
  using C = CollectingTypes;
  using S = SetCount;
  std::vector<std::string> colours(std::begin(kColours), std::end(kColours));
  TargetEditorScriptable c;
  c.targets = {
      Kind("Stars", C::Destroy, S::Manually, 10, "Reach the score", "The score was not reached", {"Star"},
           ""),
      Kind("CollectItems", C::Destroy, S::Manually, 20, "Collect the items",
           "Not all the items were collected", colours, ""),
      Kind("Ingredients", C::ReachBottom, S::Manually, 30, "Bring the ingredients down",
           "Not all the ingredients came down", {"Ingredient_0", "Ingredient_1"}, "Items/Ingredient"),
      Kind("JellyBlock", C::Spread, S::FromLevel, 40, "Spread the jelly everywhere",
           "The jelly did not spread", {"JellyBlock"}, ""),
      Kind("SolidBlock", C::Destroy, S::FromLevel, 50, "Break the blocks", "Not all the blocks were broken",
           {"SolidBlock"}, ""),
      Kind("SugarSquare", C::Clear, S::FromLevel, 60, "Clear the sugar", "Not all the sugar was cleared",
           {"SugarSquare"}, ""),
      Kind("IngredientsAnimal", C::Destroy, S::Manually, 70, "Free the animal", "The animal is still locked",
           {}, ""),
  };
  c.targets[kSolidBlock].CanSwithSublevel = false;
  return c;
}

// A hole at column c of row r and one at its mirror image, left to right.
void SetMirrored(std::vector<bool>& hole, int cols, int c, int r) {
  hole[r * cols + c] = true;
  hole[r * cols + (cols - 1 - c)] = true;
}

// Holes, mirrored left to right, so the board stays balanced.
std::vector<bool> Holes(engine::Random& rng, int cols, int rows, int level) {
  std::vector<bool> hole(static_cast<size_t>(cols) * rows, false);
  if (level <= 5) return hole;
  switch (rng.Range(0, 4)) {
    case 0:  // clipped top corners
      SetMirrored(hole, cols, 0, 0);
      if (rng.Range(0, 2)) SetMirrored(hole, cols, 1, 0), SetMirrored(hole, cols, 0, 1);
      break;
    case 1:  // clipped bottom corners
      SetMirrored(hole, cols, 0, rows - 1);
      if (rng.Range(0, 2)) SetMirrored(hole, cols, 0, rows - 2);
      break;
    case 2: {  // a gap in the middle
      int r = rows / 2 - 1 + rng.Range(0, 2);
      SetMirrored(hole, cols, cols / 2, r);
      if (cols % 2 == 0) SetMirrored(hole, cols, cols / 2 - 1, r);
      break;
    }
    default:  // no holes
      break;
  }
  return hole;
}

bool Among(int n, std::initializer_list<int> levels) {
  return std::find(levels.begin(), levels.end(), n) != levels.end();
}

// Shaped boards, cut out of the base by holes (mirrored, so every part keeps its enter squares at
// the top): islands split by an empty column, columns standing under a whole top part, and a board
// with diagonal edges.
void Shape(std::vector<bool>& hole, int cols, int rows, int level) {
  if (Among(level, {62, 82})) {  // islands: the middle column (two on an even board) is empty
    for (int r = 0; r < rows; ++r) SetMirrored(hole, cols, cols / 2, r);
  } else if (Among(level, {77, 83})) {  // columns: the lower half stands in three columns
    for (int r = rows / 2; r < rows; ++r) SetMirrored(hole, cols, cols / 3 - (cols % 3 == 0), r);
  } else if (Among(level, {89, 98})) {  // diagonals: the corners cut off in steps
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2 - r; ++c) SetMirrored(hole, cols, c, r), SetMirrored(hole, cols, c, rows - 1 - r);
  }
}

struct Made {
  LevelData level;
  TargetLevel targets;
};

Made MakeLevel(int n, const TargetEditorScriptable& catalogue, const std::set<int>& animals) {
  engine::Random rng(kSeed * 1000 + n);
  Made m;
  LevelData& l = m.level;
  l.Name = "Level " + std::to_string(n);
  l.levelNum = n;
  const int cols = n <= 3 ? 7 : 7 + rng.Range(0, 3);
  const int rows = n <= 3 ? 7 : 7 + rng.Range(0, 3);
  l.colorLimit = n <= 2 ? 3 : n <= 10 ? 4 : n <= 40 ? 4 + rng.Range(0, 2) : 4 + rng.Range(0, 3);
  if (n % 9 == 0) {
    l.limitType = LIMIT::TIME;
    l.limit = 60 + 10 * rng.Range(0, 7);
  } else {
    l.limitType = LIMIT::MOVES;
    l.limit = 15 + rng.Range(0, 16) + n / 10;
  }
  l.star1 = 1000 + 50 * n + 100 * rng.Range(0, 10);
  l.star2 = l.star1 * 2;
  l.star3 = l.star1 * 3;

  FieldData f;
  f.subLevel = 1;
  f.maxCols = cols;
  f.maxRows = rows;
  f.animalHealth = 9;
  f.levelSquares.assign(static_cast<size_t>(cols) * rows, SquareBlocks{});
  std::vector<bool> hole = Holes(rng, cols, rows, n);
  Shape(hole, cols, rows, n);
  const bool animal = animals.count(n) > 0;
  const int centre = (rows / 2) * cols + cols / 2;
  if (animal) hole[centre] = false;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      SquareBlocks& cell = f.levelSquares[r * cols + c];
      cell.position = {c, r};
      cell.direction = {0, -1};
      if (hole[r * cols + c]) continue;
      cell.block = SquareTypes::EmptySquare;
      cell.blocks.push_back(SquareTypeLayer::Of(SquareTypes::EmptySquare));
      // New items come in at the top of every column part.
      cell.enterSquare = r == 0 || hole[(r - 1) * cols + c];
    }
  if (animal) f.levelSquares[centre].blocks.push_back(SquareTypeLayer::Of(SquareTypes::SolidAnimalBlock));
  f.ConvertToLayered();
  l.fields.push_back(std::move(f));

  if (n % 4 == 1) {
    l.target = catalogue.targets[kStars];
    l.targetIndex = kStars;
    SubTargetContainer s;
    s.count = 1;
    s.extraObject = "Star";
    s.extraObjects = {"Star"};
    s.targetLevel = "Stars";
    l.subTargetsContainers.push_back(s);
    m.targets.targets.push_back(TargetObject{kStars, {{"Star", true}}, 1, false, true});
  } else {
    l.target = catalogue.targets[kCollectItems];
    l.targetIndex = kCollectItems;
    int kinds = 1 + rng.Range(0, n < 20 ? 2 : 3);
    int first = rng.Range(0, l.colorLimit);
    for (int k = 0; k < kinds; ++k) {
      int colour = (first + k) % l.colorLimit;
      int count = 10 + 5 * rng.Range(0, 5) + n / 5;
      SubTargetContainer s;
      s.count = count;
      s.color = colour;
      s.extraObject = kColours[colour];
      s.extraObjects = {kColours[colour]};
      s.targetLevel = "CollectItems";
      l.subTargetsContainers.push_back(s);
      m.targets.targets.push_back(
          TargetObject{kCollectItems, {{kColours[colour], true}}, count, false, false});
    }
  }
  if (animal) {
    std::string picture = "Anima";
    for (const auto& [id, row] : CollectData::GetRoot())
      if (row->locked == n) {
        picture = row->name;
        break;
      }
    m.targets.targets.push_back(TargetObject{kIngredientsAnimal, {{picture, true}}, 1, false, false});
  }
  return m;
}

// ---- features over the base ----

// Where items fall, in grid terms (rows grow down), and its form in the record (y up).
struct Fall {
  int dc = 0, dr = 1;
  engine::Vector2 record() const { return {static_cast<float>(dc), static_cast<float>(-dr)}; }
};

bool In(const FieldData& f, int c, int r) {
  return c >= 0 && r >= 0 && c < f.maxCols && r < f.maxRows;
}
bool Playable(const FieldData& f, int c, int r) {
  return In(f, c, r) && !f.levelSquares[r * f.maxCols + c].IsHole();
}
SquareBlocks& At(FieldData& f, int c, int r) {
  return f.levelSquares[r * f.maxCols + c];
}
// A cell that holds only its floor: no layer over it and no item.
bool Bare(const FieldData& f, int c, int r) {
  if (!Playable(f, c, r)) return false;
  const SquareBlocks& cell = f.levelSquares[r * f.maxCols + c];
  return cell.blocks.size() == 1 && !cell.item;
}

// Directions and enter squares again: a chain starts where nothing falls in (outside, a hole, or a
// teleport exit's entrance elsewhere).
void SetFall(FieldData& f, Fall fall) {
  for (int r = 0; r < f.maxRows; ++r)
    for (int c = 0; c < f.maxCols; ++c) {
      SquareBlocks& cell = At(f, c, r);
      cell.direction = fall.record();
      if (cell.IsHole()) continue;
      const bool fed =
          cell.teleportCoordinatesLinkedBack != Vector2Int{-1, -1} || Playable(f, c - fall.dc, r - fall.dr);
      cell.enterSquare = !fed;
    }
}

void Place(FieldData& f, int c, int r, int colour, ItemsTypes type = ItemsTypes::NONE) {
  ItemForEditor item;
  item.Color = colour;
  item.ItemType = type;
  item.Texture = colour >= 0 && colour < 6 ? kColours[colour] : "";
  At(f, c, r).item = item;
}

void AddLayers(FieldData& f, int c, int r, SquareTypes type, int count) {
  for (int i = 0; i < count; ++i) At(f, c, r).blocks.push_back(SquareTypeLayer::Of(type));
}

// Cells of a centred rectangle that hold only their floor.
std::vector<std::pair<int, int>> Patch(const FieldData& f, int w, int h, int top) {
  std::vector<std::pair<int, int>> out;
  int left = (f.maxCols - w) / 2;
  for (int r = top; r < top + h; ++r)
    for (int c = left; c < left + w; ++c)
      if (Bare(f, c, r)) out.emplace_back(c, r);
  return out;
}

void AddTarget(Made& m, int kind, const TargetEditorScriptable& catalogue, const std::string& sprite,
               int count) {
  const TargetContainer& k = catalogue.targets[kind];
  SubTargetContainer s;
  s.count = count;
  s.extraObject = sprite;
  s.extraObjects = {sprite};
  s.targetLevel = k.name;
  s.collectingAction = k.collectAction;
  s.targetTemplate = k.templates.empty() ? "" : k.templates.front();
  m.level.subTargetsContainers.push_back(s);
  m.targets.targets.push_back(TargetObject{kind, {{sprite, true}}, count, false, false});
}

// Replaces the base's collect or star target by the feature's own.
void OnlyTarget(Made& m, int kind, const TargetEditorScriptable& catalogue, const std::string& sprite,
                int count) {
  std::vector<TargetObject> kept;
  for (const TargetObject& t : m.targets.targets)
    if (t.type == kIngredientsAnimal) kept.push_back(t);
  m.targets.targets.clear();
  m.level.subTargetsContainers.clear();
  m.level.target = catalogue.targets[kind];
  m.level.targetIndex = kind;
  AddTarget(m, kind, catalogue, sprite, count);
  for (const TargetObject& t : kept) m.targets.targets.push_back(t);
}

// The hand-made boards where a tutorial kind first shows: a move that makes the kind's bonus, near
// the bottom, with colour 0 and 1 placed (the rest is drawn at the start); colour 1 closes the row at
// both ends, so no longer run makes another bonus instead.
void TutorialBoard(FieldData& f, int kind) {
  const int rows = f.maxRows;
  switch (kind) {
    case 2:  // four in a row: A A B A, with an A above the B
      Place(f, 1, rows - 1, 0), Place(f, 2, rows - 1, 0), Place(f, 3, rows - 1, 1), Place(f, 4, rows - 1, 0);
      Place(f, 0, rows - 1, 1), Place(f, 5, rows - 1, 1);
      Place(f, 3, rows - 2, 0);
      break;
    case 3: {  // a T: A B A over a column of two A, an A above the B
      const int r = rows - 3;
      Place(f, 1, r, 0), Place(f, 2, r, 1), Place(f, 3, r, 0);
      Place(f, 0, r, 1), Place(f, 4, r, 1);
      Place(f, 2, r - 1, 0), Place(f, 2, r + 1, 0), Place(f, 2, r + 2, 0);
      break;
    }
    case 4:  // five in a row: A A B A A, an A above the B
      for (int c = 0; c <= 6; ++c) Place(f, c, rows - 1, c == 3 || c == 0 || c == 6 ? 1 : 0);
      Place(f, 3, rows - 2, 0);
      break;
    default:
      break;
  }
}

void AddFeatures(Made& m, int n, const TargetEditorScriptable& catalogue) {
  if (n == 1) {
    m.level.selectedTutorial = 1;
    return;
  }
  engine::Random rng(kSeed * 7919 + n);
  LevelData& l = m.level;
  FieldData& f = l.fields.front();
  const int cols = f.maxCols, rows = f.maxRows;
  // Tutorials where each kind first shows.
  if (n == 2) l.selectedTutorial = 6;  // the animal box
  if (n == 3) l.selectedTutorial = 2, TutorialBoard(f, 2);
  if (n == 4) l.selectedTutorial = 3, TutorialBoard(f, 3);
  if (n == 5) l.selectedTutorial = 4, TutorialBoard(f, 4);  // the means of a multicolour
  if (n == 8 || Among(n, {45, 65, 85, 99})) {
    if (n == 8) l.selectedTutorial = 5;
    // The first bombs outlast the moves; later ones must be met in time.
    f.bombTimer = n == 8 ? l.limit + 5 : std::max(8, l.limit - 4 - n / 20);
    int placed = 0;
    for (int c = 1; c < cols - 1 && placed < (n == 8 ? 2 : 3); c += 2)
      if (Bare(f, c, 1)) Place(f, c, 1, -1, ItemsTypes::TimeBomb), ++placed;
  }
  // Square kinds, each with its target where it has one.
  if (Among(n, {10, 18, 27, 33, 42, 44, 55, 63, 77, 88})) {
    // From level 44 the jelly lies two layers deep.
    auto cells = Patch(f, 3 + n / 40, 2 + n / 40, rows / 2 - 1);
    for (auto [c, r] : cells) AddLayers(f, c, r, SquareTypes::JellyBlock, n >= 44 ? 2 : 1);
    int open = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) open += Bare(f, c, r) || (Playable(f, c, r) && At(f, c, r).item);
    OnlyTarget(m, kJellyBlock, catalogue, "JellyBlock", open);
  }
  if (Among(n, {11, 19, 23, 34, 46, 58, 66, 74, 85, 91, 97})) {
    // Blocks grow deeper: two layers from level 58, three from 66, four from 85, five from 97.
    const int depth = n < 58 ? 1 : n < 66 ? 2 : n < 85 ? 3 : n < 97 ? 4 : 5;
    auto cells = Patch(f, depth >= 4 ? 7 - depth : 3 + n / 30, 1, rows / 2 + 1);
    for (auto [c, r] : cells) AddLayers(f, c, r, SquareTypes::SolidBlock, depth);
    OnlyTarget(m, kSolidBlock, catalogue, "SolidBlock", static_cast<int>(cells.size()) * depth);
  }
  if (Among(n, {14, 21, 38, 47, 59, 69, 79, 89, 98})) {
    auto cells = Patch(f, cols - 2, 3, 1);
    for (auto [c, r] : cells) AddLayers(f, c, r, SquareTypes::SugarSquare, 1 + (n > 60));
    OnlyTarget(m, kSugarSquare, catalogue, "SugarSquare", static_cast<int>(cells.size()));
  }
  if (n == 93 || n == 99) {
    // Sugar under a block: the block goes first, then the sugar under it.
    auto cells = Patch(f, cols - 2, 1, rows / 2);
    for (auto [c, r] : cells) {
      AddLayers(f, c, r, SquareTypes::SugarSquare, 1);
      AddLayers(f, c, r, SquareTypes::SolidBlock, 1);
    }
    OnlyTarget(m, kSugarSquare, catalogue, "SugarSquare", static_cast<int>(cells.size()));
  }
  if (Among(n, {81, 87, 92})) {
    // Mixed targets: blocks to break beside the level's own target.
    auto cells = Patch(f, 4, 1, rows - 2);
    for (auto [c, r] : cells) AddLayers(f, c, r, SquareTypes::SolidBlock, 1);
    if (!cells.empty())
      m.targets.targets.push_back(
          TargetObject{kSolidBlock, {{"SolidBlock", true}}, static_cast<int>(cells.size()), false, false});
  }
  if (Among(n, {15, 25, 35, 52, 64, 81}))
    for (auto [c, r] : Patch(f, 4, 2, rows / 2)) AddLayers(f, c, r, SquareTypes::WireBlock, 1);
  if (Among(n, {24, 44, 68, 86})) {
    // In a pocket of two cells at the bottom corner, walled off by holes: it can grow over its
    // neighbour and no further, so the board never runs out of moves under it.
    for (auto [c, r] : {std::pair{0, rows - 2}, std::pair{1, rows - 2}, std::pair{2, rows - 1}}) {
      At(f, c, r).blocks.clear();
      At(f, c, r).item.reset();
    }
    if (Playable(f, 0, rows - 1)) AddLayers(f, 0, rows - 1, SquareTypes::ThrivingBlock, 1);
    SetFall(f, Fall{});
  }
  if (Among(n, {28, 48, 72, 92}))
    for (auto [c, r] : Patch(f, 3, 1, rows / 2)) AddLayers(f, c, r, SquareTypes::SpiralBlock, 1);
  if (Among(n, {32, 56, 76, 96}))
    for (int c : {0, cols - 1})
      if (Bare(f, c, rows - 1)) AddLayers(f, c, rows - 1, SquareTypes::UndestrBlock, 1);
  if (Among(n, {36, 60, 84})) {
    const int c0 = cols / 2 - 1, r0 = rows / 2 - 1;
    bool free = true;
    for (int dr = 0; dr < 2; ++dr)
      for (int dc = 0; dc < 2; ++dc) free = free && Bare(f, c0 + dc, r0 + dr);
    if (free)
      for (int dr = 0; dr < 2; ++dr)
        for (int dc = 0; dc < 2; ++dc) {
          SquareTypeLayer big = SquareTypeLayer::Of(SquareTypes::BigBlock);
          big.size = {2, 2};
          big.originalPos = {c0, r0};
          big.anotherSquare = dr + dc > 0;
          At(f, c0 + dc, r0 + dr).blocks.push_back(big);
        }
  }
  // Placed items.
  if (Among(n, {13, 26, 39, 53, 67, 78, 95})) {
    int placed = 0;
    for (int c : {1, cols - 2, cols / 2})
      if (placed < 1 + n / 40 && Bare(f, c, 0)) Place(f, c, 0, -1, ItemsTypes::INGREDIENT), ++placed;
    OnlyTarget(m, kIngredients, catalogue, "Ingredient_0", placed);
    l.ingrCountTarget = {placed, 0};
  }
  if (Among(n, {20, 41, 62, 80})) {
    l.enableMarmalade = true;
    if (Bare(f, cols / 2, 1)) Place(f, cols / 2, 1, rng.Range(0, l.colorLimit), ItemsTypes::MARMALADE);
  }
  if (Among(n, {16, 29, 51, 71})) {
    const ItemsTypes kinds[] = {ItemsTypes::PACKAGE, ItemsTypes::VERTICAL_STRIPED,
                                ItemsTypes::HORIZONTAL_STRIPED, ItemsTypes::MULTICOLOR};
    int c = 1;
    for (ItemsTypes t : kinds) {
      while (c < cols && !Bare(f, c, 2)) ++c;
      if (c >= cols) break;
      Place(f, c, 2, t == ItemsTypes::MULTICOLOR ? -1 : rng.Range(0, l.colorLimit), t);
      c += 2;
    }
  }
  if (n == 100)
    for (int c = 1; c < cols; ++c)
      if (Bare(f, c, 0)) {
        Place(f, c, 0, -1, ItemsTypes::INGREDIENT_ANIMAL);
        break;
      }
  // Teleports: a row of holes across the board, each column part above it leading below it.
  if (Among(n, {40, 57, 75, 95})) {
    const int gap = rows / 2;
    bool clear = true;
    for (int c = 0; c < cols; ++c)
      for (int r = gap - 1; r <= gap + 1; ++r) clear = clear && (!Playable(f, c, r) || Bare(f, c, r));
    if (clear) {
      for (int c = 0; c < cols; ++c) {
        At(f, c, gap).blocks.clear();
        At(f, c, gap).block = SquareTypes::NONE;
        if (Playable(f, c, gap - 1) && Playable(f, c, gap + 1)) {
          At(f, c, gap - 1).isEnterTeleport = true;
          At(f, c, gap - 1).teleportCoordinatesLinked = {c, gap + 1};
          At(f, c, gap + 1).teleportCoordinatesLinkedBack = {c, gap - 1};
        }
      }
      SetFall(f, Fall{});
    }
  }
  // Other fall directions.
  if (Among(n, {54, 87})) SetFall(f, Fall{0, -1});  // up
  if (n == 49) SetFall(f, Fall{-1, 0});             // left
  if (n == 73) SetFall(f, Fall{1, 0});              // right
  // Two fields: the blocks of the first must go before play moves on to the second.
  if (Among(n, {30, 50, 70, 90})) {
    FieldData second = f;
    second.subLevel = 2;
    for (SquareBlocks& cell : second.levelSquares) cell.item.reset();
    int total = 0;
    for (FieldData* field : {&f, &second}) {
      auto cells = Patch(*field, field->maxCols - 2, 1, field == &f ? rows - 2 : 1);
      for (auto [c, r] : cells) AddLayers(*field, c, r, SquareTypes::SolidBlock, 1);
      total += static_cast<int>(cells.size());
    }
    l.fields.push_back(std::move(second));
    OnlyTarget(m, kSolidBlock, catalogue, "SolidBlock", total);
  }
  for (FieldData& field : l.fields) {
    int most = 0;
    for (const SquareBlocks& cell : field.levelSquares)
      most = std::max(most, static_cast<int>(cell.blocks.size()));
    field.layers = most;
  }
}

// ---- difficulty: the board core's bot plays each level and the limit and stars follow ----

// Elements that first show on the level: such a level is built around it and kept easy.
// After the tutorials something new comes every three to five levels: double jelly (44), deeper
// blocks (58, 66, 85, 97), islands (62), two-layer sugar (69), columns (77), mixed targets (81),
// diagonal edges (89) and sugar under blocks (93), between the other fall directions.
bool Introduces(int n) {
  return Among(n, {1,  2,  3,  4,  5,  8,  10, 11, 13, 14, 15, 16, 20, 24, 28, 30, 32,
                   36, 40, 44, 49, 54, 58, 62, 66, 69, 73, 77, 81, 85, 89, 93, 97});
}

// The share of the bot's games a level should be won in: falling by decade from all to about two in
// five, every sixth level harder than its neighbours, a level that brings something new easier.
double WantedRate(int n) {
  const int d = (n - 1) / 10;
  // Steps shrinking with the decade: the last decades stay apart without going below two in five.
  static constexpr double kDecade[10] = {0.97, 0.90, 0.83, 0.77, 0.74, 0.58, 0.52, 0.48, 0.45, 0.40};
  const double decade = kDecade[std::min(d, 9)];
  if (Introduces(n)) return std::min(1.0, decade + 0.08);
  if (n % 6 == 0) return std::max(0.15, decade - std::min(0.25, 0.1 + 0.05 * d));
  return decade;
}

constexpr int kSeeds = 16;  // the bot's games per level, seeds 1..16 as kv_level_winrates plays them
constexpr int kCap = 100;   // moves a measured game may take
constexpr int kMinMoves = 8;

int Floor10(double v) {
  return std::max(10, static_cast<int>(v) / 10 * 10);
}

// The level as the game loads it: through its files' text, checked and with its counters built.
std::shared_ptr<LevelData> AsLoaded(const Made& m, int n, const TargetEditorScriptable& catalogue) {
  std::string error;
  LevelData record;
  TargetLevel targets;
  if (!ReadLevel(WriteLevel(m.level), record, error) ||
      !ReadTargetLevel(WriteTargetLevel(m.targets), targets, error)) {
    std::fprintf(stderr, "kv_generate_levels: level %d does not read back: %s\n", n, error.c_str());
    return nullptr;
  }
  record.targetEditorObject = std::make_shared<TargetEditorScriptable>(catalogue);
  auto copy = record.DeepCopy(n);
  copy->CheckLayers();
  auto play = copy->DeepCopyForPlay(n);
  play->LoadTargetObject(copy->targetEditorObject);
  play->InitTargetObjects(true, &targets);
  return play;
}

// One game of the bot: the score after each move and the move count at which every target but the
// score was met (-1: never); a level with a score target is played on to kCap. As Board::PlayCoreBot plays it
// (same streams, same fields).
struct Game {
  std::vector<int> score;
  int met = -1;
};

Game Measure(const LevelData& level, uint64_t seed) {
  Game g;
  engine::Random logic(seed * 2654435761u + static_cast<uint64_t>(level.levelNum));
  engine::Random bot(seed * 31 + 7);
  std::vector<Board::BoardTarget> targets = Board::TargetsFromLevel(level);
  bool onlyScore = true, scored = false;
  for (Board::BoardTarget& t : targets)
    if (t.kind == Board::BoardTarget::Score)
      t.wanted = 1 << 30, scored = true;  // never met here: the score is read move by move
    else
      onlyScore = false;
  const auto design = Board::DesignData::Shipped(engine::io::Paths::ResourcesPath().string());
  int moves = 0, before = 0;
  for (size_t f = 0; f < level.fields.size(); ++f) {
    const bool last = f + 1 == level.fields.size();
    Board::Match3Core core(Board::LayoutFromField(level, level.fields[f]), design, logic);
    if (!core.Valid()) return g;
    core.SetTargets(targets);
    for (;;) {
      const int score = before + core.Score();
      g.score.resize(moves + 1, score);
      g.score[moves] = score;
      bool met = onlyScore;
      if (!onlyScore) {
        met = true;
        for (int i = 0; i < static_cast<int>(targets.size()); ++i)
          met = met && (targets[i].kind == Board::BoardTarget::Score || core.TargetRemaining(i) <= 0);
      }
      if (met && !last) break;
      if (met && g.met < 0) g.met = moves;
      if ((g.met >= 0 && !scored) || moves >= kCap || core.BombFailed()) return g;
      auto legal = core.LegalMoves();
      if (legal.empty()) return g;
      core.Swap(legal[bot.Range(0, static_cast<int>(legal.size()))]);
      core.Settle();
      ++moves;
    }
    before += core.Score();
  }
  return g;
}

// Sets the level's limit and stars from the bot's games. A score level keeps its drawn limit and its
// first star is the score the wanted share of games reach in it; any other level gets the moves the
// wanted share of games need, and its first star lies below every won game's score at the moment its
// targets were met, so a win always pays a star before the moves left are blasted. False when the
// bot wins fewer than two games even with kCap moves.
bool Tune(Made& m, int n, const TargetEditorScriptable& catalogue, bool bombOutlastsMoves) {
  LevelData& l = m.level;
  const bool timed = l.limitType == LIMIT::TIME;
  if (bombOutlastsMoves) l.fields.front().bombTimer = kCap + 5;
  auto level = AsLoaded(m, n, catalogue);
  if (!level) return false;
  const bool scoreLevel = l.target.name == "Stars";
  const int wanted = std::clamp(static_cast<int>(std::lround(WantedRate(n) * kSeeds)), 2, kSeeds);
  std::vector<Game> games;
  for (int s = 1; s <= kSeeds; ++s) games.push_back(Measure(*level, static_cast<uint64_t>(s)));
  int budget = 0;
  std::vector<int> wins;  // each won game's score when its targets were met
  if (scoreLevel) {
    budget = timed ? l.limit / 3 : l.limit;
    std::vector<int> reached;
    for (const Game& g : games)
      if (g.met >= 0 && g.met <= budget)
        reached.push_back(g.score[std::min<size_t>(budget, g.score.size() - 1)]);
    std::sort(reached.rbegin(), reached.rend());
    if (reached.size() < 2) return false;
    l.star1 = Floor10(reached[std::min<size_t>(wanted, reached.size()) - 1]);
    for (int s : reached)
      if (s >= l.star1) wins.push_back(s);
  } else {
    std::vector<std::pair<int, int>> needed;  // moves, score
    for (const Game& g : games)
      if (g.met >= 0) needed.emplace_back(g.met, g.score[g.met]);
    std::sort(needed.begin(), needed.end());
    if (needed.size() < 2) return false;
    budget = std::max(kMinMoves, needed[std::min<size_t>(wanted, needed.size()) - 1].first);
    for (auto [moves, score] : needed)
      if (moves <= budget) wins.push_back(score);
    // Room below the lowest won score for the whole game's bot, whose games differ from these.
    l.star1 = Floor10(0.7 * *std::min_element(wins.begin(), wins.end()));
    l.limit = timed ? 3 * budget : budget;
  }
  std::sort(wins.begin(), wins.end());
  const int median = wins[wins.size() / 2];
  l.star2 = std::max(l.star1 + 50, Floor10(1.2 * median));
  l.star3 = std::max(l.star2 + 50, Floor10(1.3 * wins.back()));
  if (bombOutlastsMoves) l.fields.front().bombTimer = budget + 5;
  std::printf("level %3d: %2zu of %d games won in %2d moves, stars %d %d %d\n", n, wins.size(), kSeeds,
              budget, l.star1, l.star2, l.star3);
  return true;
}

bool Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_generate_levels OUT_DIR\n");
    return 2;
  }
  engine::App app;  // the built-in tables
  const fs::path out = argv[1];
  TargetEditorScriptable catalogue = Catalogue();
  DebugSettings debug;
  debug.allLevel = kLevels;
  bool ok = Write(out / "TargetEditorScriptable.json", WriteCatalogue(catalogue)) &&
            Write(out / "DebugSettings.json", WriteDebugSettings(debug));
  std::set<int> animals;
  for (const auto& [id, row] : CollectData::GetRoot()) animals.insert(row->locked);
  for (int n = 1; n <= kLevels && ok; ++n) {
    Made m = MakeLevel(n, catalogue, animals);
    AddFeatures(m, n, catalogue);
    if (!Tune(m, n, catalogue, n == 8)) {
      std::fprintf(stderr, "kv_generate_levels: level %d is won in fewer than two of %d games\n", n, kSeeds);
      return 1;
    }
    ok = Write(out / ("Level_" + std::to_string(n) + ".json"), WriteLevel(m.level)) &&
         Write(out / "Targets" / ("TargetLevel" + std::to_string(n) + ".json"), WriteTargetLevel(m.targets));
  }
  if (!ok) {
    std::fprintf(stderr, "kv_generate_levels: cannot write into %s\n", out.string().c_str());
    return 1;
  }
  std::printf("%d levels written to %s\n", kLevels, out.string().c_str());
  return 0;
}
