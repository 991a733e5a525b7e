// The shipped level set as a whole: every field builds, the tutorial kinds first show on their
// hand-made boards, every kind of square, item and target is used, the animal levels carry their box,
// and the levels grow harder.
#include <map>
#include <set>

#include "BoardSupport.h"
#include "config/CollectData.h"
#include "engine/core/App.h"
#include "match3/board/LevelLayout.h"
#include "match3/levels/LevelLoader.h"

namespace board_test {
namespace {

using namespace Fernlace::Scripts::Core;

// Totals gathered over all levels in one pass and judged afterwards. multiField counts levels; the
// other three numbers count single cells.
struct SetSurvey {
  std::map<int, int> firstTutorial;  // kind -> first level
  std::set<SquareTypes> squares;
  std::set<ItemsTypes> items;
  std::set<std::string> targets;
  int multiField = 0, teleports = 0, upward = 0, sideways = 0;
};

class ContentSet : public ::testing::Test {
 protected:
  void SetUp() override {
    last = LoadingManager::GetLastLevelNum();
    ASSERT_EQ(last, 100);
    for (int n = 1; n <= last; ++n) {
      levels[n] = LoadingManager::LoadForPlay(n, true);
      // A level that fails to load stops here. A fatal failure in SetUp keeps the test body from
      // running, so the tests may dereference the stored levels without asking again.
      ASSERT_TRUE(levels[n]) << n;
    }
  }
  // Declared before the levels, so it exists when SetUp loads them and is destroyed after them.
  engine::App app;
  int last = 0;
  std::map<int, std::shared_ptr<LevelData>> levels;
};

TEST_F(ContentSet, EveryKindIsUsedAndEveryFieldBuilds) {
  SetSurvey s;
  for (auto& [n, level] : levels) {
    // The map runs in ascending level order, so the first level met with a kind is its lowest.
    // Zero means no tutorial.
    if (level->selectedTutorial && !s.firstTutorial.count(level->selectedTutorial))
      s.firstTutorial[level->selectedTutorial] = n;
    s.multiField += level->fields.size() > 1;
    for (const auto& c : level->TargetCounters) s.targets.insert(c.GetTargetName());
    for (const FieldData& f : level->fields) {
      // Seeded with the level number, so a failing board comes out the same on every run.
      engine::Random logic(static_cast<uint64_t>(n));
      Match3Core core(Board::LayoutFromField(*level, f), Design(), logic);
      EXPECT_TRUE(core.Valid()) << n << " field " << f.subLevel << ": " << core.Error();
      EXPECT_FALSE(core.LegalMoves().empty()) << n << " field " << f.subLevel;
      for (const SquareBlocks& cell : f.levelSquares) {
        for (const auto& layer : cell.blocks) s.squares.insert(layer.squareType);
        if (cell.item) s.items.insert(cell.item->ItemType);
        // A link of (-1, -1) means that the cell has no teleport.
        s.teleports += cell.teleportCoordinatesLinked != Vector2Int{-1, -1};
        // Holes are left out because nothing falls through them, whatever direction they carry.
        s.upward += !cell.IsHole() && cell.direction.y > 0;
        s.sideways += !cell.IsHole() && cell.direction.x != 0;
      }
    }
  }
  for (int t = 1; t <= 6; ++t) EXPECT_TRUE(s.firstTutorial.count(t)) << "tutorial kind " << t;
  EXPECT_EQ(s.firstTutorial[1], 1);
  EXPECT_EQ(s.firstTutorial[4], 5);
  // Walks the enum by number, so it relies on the values between these two being contiguous. A
  // kind added after SolidAnimalBlock is not checked until the end of the range is moved.
  for (int t = static_cast<int>(SquareTypes::EmptySquare);
       t <= static_cast<int>(SquareTypes::SolidAnimalBlock); ++t)
    EXPECT_TRUE(s.squares.count(static_cast<SquareTypes>(t))) << NameOf(static_cast<SquareTypes>(t));
  for (int t = static_cast<int>(ItemsTypes::MULTICOLOR); t <= static_cast<int>(ItemsTypes::INGREDIENT_ANIMAL);
       ++t) {
    // Spirals come with their square kind.
    if (static_cast<ItemsTypes>(t) == ItemsTypes::SPIRAL) continue;
    EXPECT_TRUE(s.items.count(static_cast<ItemsTypes>(t))) << NameOf(static_cast<ItemsTypes>(t));
  }
  for (const auto& kind : LoadingManager::Catalogue()->targets)
    EXPECT_TRUE(s.targets.count(kind.name)) << kind.name;
  EXPECT_GE(s.multiField, 2);
  EXPECT_GT(s.teleports, 0);
  EXPECT_GT(s.upward, 0);
  EXPECT_GT(s.sideways, 0);
}

TEST_F(ContentSet, TutorialBoardsHoldTheMoveTheyTeach) {
  struct Case {
    int level;
    ItemsTypes bonus;
  } cases[] = {{3, ItemsTypes::HORIZONTAL_STRIPED}, {4, ItemsTypes::PACKAGE}, {5, ItemsTypes::MULTICOLOR}};
  for (const Case& c : cases) {
    const LevelData& level = *levels[c.level];
    // The seed changes the random part of the board, so the bonus move has to be there under
    // several fills, not by one lucky draw.
    for (uint64_t seed : {1, 2, 3}) {
      engine::Random logic(seed);
      Match3Core core(Board::LayoutFromField(level, level.fields[0]), Design(), logic);
      Move m = core.PredictBonus(c.bonus);
      // PredictBonus answers with a = -1 when no move makes the bonus.
      EXPECT_NE(m.a, -1) << c.level << " seed " << seed;
    }
  }
}

TEST_F(ContentSet, AnimalLevelsCarryTheBoxAndItsTarget) {
  std::set<int> animals;
  // Takes the locked number of each row as a level number. The set drops repeats, so the count
  // below asks for 20 different levels, each of which must be among the loaded 1 to 100.
  for (const auto& [id, row] : CollectData::GetRoot()) animals.insert(row->locked);
  EXPECT_EQ(animals.size(), 20u);
  for (int n : animals) {
    const LevelData& level = *levels[n];
    bool box = false;
    // Only the first field is searched, so a box placed in a later field would not count.
    for (const SquareBlocks& cell : level.fields[0].levelSquares)
      for (const auto& layer : cell.blocks) box = box || layer.squareType == SquareTypes::SolidAnimalBlock;
    EXPECT_TRUE(box) << n;
    bool target = false;
    for (const auto& c : level.TargetCounters) target = target || c.GetTargetName() == "IngredientsAnimal";
    EXPECT_TRUE(target) << n;
  }
}

TEST_F(ContentSet, LaterLevelsAreHarder) {
  // Per ten levels: more colours on average. The first star follows the bot's won games, not the level
  // number; that the bot wins fewer games later on is LevelSetBot's check.
  auto average = [&](int from, auto value) {
    // A double, so that the division by ten keeps fractions: 47 / 10 gives 4.7, not 4.
    double sum = 0;
    for (int n = from; n < from + 10; ++n) sum += value(*levels[n]);
    return sum / 10;
  };
  auto colours = [](const LevelData& l) { return l.colorLimit; };
  EXPECT_LT(average(1, colours), average(91, colours));
}

// The later levels' elements: blocks two to five layers deep, double jelly, sugar under a block,
// boards cut into islands or standing in columns or with diagonal edges, and levels with targets of
// two kinds (besides an animal box).
TEST_F(ContentSet, LaterLevelsBringDeepBlocksDoubleJellyShapesAndMixedTargets) {
  std::set<int> solidDepths;
  int doubleJelly = 0, sugarUnderBlock = 0, islands = 0, columns = 0, diagonal = 0, mixed = 0;
  for (auto& [n, level] : levels) {
    std::set<std::string> kinds;
    // Being a set, it counts two counters of the same target as one kind. The animal box is left
    // out since it would make a plain level look mixed.
    for (const auto& c : level->TargetCounters)
      if (c.GetTargetName() != "IngredientsAnimal") kinds.insert(c.GetTargetName());
    mixed += kinds.size() >= 2;
    for (const FieldData& f : level->fields) {
      // Cells are stored row by row: with 9 columns, column 2 of row 1 is index 1 * 9 + 2 = 11.
      auto hole = [&](int c, int r) { return f.levelSquares[r * f.maxCols + c].IsHole(); };
      for (const SquareBlocks& cell : f.levelSquares) {
        int solids = 0, jellies = 0;
        bool sugar = false;
        for (const auto& layer : cell.blocks) {
          solids += layer.squareType == SquareTypes::SolidBlock;
          jellies += layer.squareType == SquareTypes::JellyBlock;
          sugar |= layer.squareType == SquareTypes::SugarSquare;
        }
        if (solids > 0) solidDepths.insert(solids);
        doubleJelly += jellies >= 2;
        sugarUnderBlock += sugar && solids > 0;
      }
      // The outer columns are skipped, as an empty one there only narrows the board and cuts
      // nothing apart.
      for (int c = 1; c + 1 < f.maxCols; ++c) {
        int top = 0, bottom = 0;
        // Counts the column's holes by half. With 9 rows, rows 0 to 3 are the top and the 5 others
        // the bottom.
        for (int r = 0; r < f.maxRows; ++r) (r < f.maxRows / 2 ? top : bottom) += hole(c, r);
        // A column of holes from top to bottom splits the board into islands.
        islands += top + bottom == f.maxRows;
        // A standing column has no hole above and nothing but holes below, so for 9 rows bottom
        // must be 9 - 4 = 5.
        columns += top == 0 && bottom == f.maxRows - f.maxRows / 2;
      }
      // Three holes around a filled (1, 1) make a slanted corner. The last row's first cell must
      // be a hole too, so a board cut at one corner only does not count.
      diagonal += hole(0, 0) && hole(1, 0) && hole(0, 1) && !hole(1, 1) && hole(0, f.maxRows - 1);
    }
  }
  for (int depth = 1; depth <= 5; ++depth) EXPECT_TRUE(solidDepths.count(depth)) << depth << " layers";
  EXPECT_GT(doubleJelly, 0);
  EXPECT_GT(sugarUnderBlock, 0);
  EXPECT_GT(islands, 0);
  EXPECT_GT(columns, 0);
  EXPECT_GT(diagonal, 0);
  EXPECT_GT(mixed, 0);
}

}  // namespace
}  // namespace board_test
