// Writes the match-3 level files into a folder: the target catalogue, the debug record and levels
// 1-100 with their target lists, in a plain first form (7x7 to 9x9 grids, a few holes, 3 to 6 colours,
// move and time limits, star and collect targets, an animal block on the levels that open an animal
// box). Deterministic: the same files on every run and machine.
//
//   kv_generate_levels resources/Levels
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "config/CollectData.h"
#include "engine/core/App.h"
#include "engine/core/Random.h"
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

// Holes, mirrored left to right, so the board stays balanced.
std::vector<bool> Holes(engine::Random& rng, int cols, int rows, int level) {
  std::vector<bool> hole(static_cast<size_t>(cols) * rows, false);
  auto set = [&](int c, int r) {
    hole[r * cols + c] = true;
    hole[r * cols + (cols - 1 - c)] = true;
  };
  if (level <= 5) return hole;
  switch (rng.Range(0, 4)) {
    case 0:  // clipped top corners
      set(0, 0);
      if (rng.Range(0, 2)) set(1, 0), set(0, 1);
      break;
    case 1:  // clipped bottom corners
      set(0, rows - 1);
      if (rng.Range(0, 2)) set(0, rows - 2);
      break;
    case 2: {  // a gap in the middle
      int r = rows / 2 - 1 + rng.Range(0, 2);
      set(cols / 2, r);
      if (cols % 2 == 0) set(cols / 2 - 1, r);
      break;
    }
    default:  // no holes
      break;
  }
  return hole;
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
