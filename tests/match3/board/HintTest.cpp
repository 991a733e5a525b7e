// The hint search on the data core and the hint routine on the timed board.
#include <algorithm>

#include "BoardSupport.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "match3/board/FieldBoard.h"
#include "match3/board/HintAI.h"

namespace board_test {
namespace {

using Fernlace::Scripts::Core::AI;
using Fernlace::Scripts::Core::FieldBoard;

bool Legal(const Match3Core& core, Move m) {
  for (Move l : core.LegalMoves())
    if ((l.a == m.a && l.b == m.b) || (l.a == m.b && l.b == m.a)) return true;
  return false;
}

// Boards with one move each (unless said), of each shape the search knows: the hint is
// that move.
TEST(Hints, EachShapeIsFoundAndIsTheBoardsMove) {
  struct Case {
    const char* name;
    const char* items;
    Cell2 moving, gap;
    size_t moves = 1;
  } cases[] = {
      {"a line, the moving item from below", "r r g b\ny o r p\nb g y o\np y o g", {2, 1}, {2, 0}},
      {"a line, the moving item in it", "r g r r\ny o b p\nb p y o\no y g b", {0, 0}, {1, 0}},
      {"a column", "r g b y\nr o p b\ng r y o\nb y o p", {1, 2}, {0, 2}},
      // (a square always comes with a cross move beside it: the square's shape is tried first)
      {"a 2 x 2 square", "r r b y\nr g p o\n# r y g\ny o g p", {1, 2}, {1, 1}, 2},
      {"the cross", "g r b y\nr o p b\nb r y o\ny p o g", {0, 1}, {1, 1}},
      // (a bonus item may also be swapped with any plain neighbour)
      {"two bonus items", "rH gV b y\nb y o p\ng o y b\ny p b g", {1, 0}, {0, 0}, 4},
      {"a multicolour beside an item", "* g b y\nb y o p\ng o y b\ny p b g", {0, 1}, {0, 0}, 2},
  };
  for (const Case& k : cases) {
    auto b = Board(k.items, "", "", 6);
    std::string moves;
    for (Move m : b->LegalMoves()) moves += " " + std::to_string(m.a) + "-" + std::to_string(m.b);
    ASSERT_EQ(b->LegalMoves().size(), k.moves) << k.name << moves;
    Hint h;
    ASSERT_TRUE(b->FindHint(&h)) << k.name;
    EXPECT_EQ(h.move, (Move{b->Index(k.moving.x, k.moving.y), b->Index(k.gap.x, k.gap.y)})) << k.name;
    EXPECT_TRUE(Legal(*b.core, h.move)) << k.name;
  }
}

TEST(Hints, AClosedGapIsNeverHinted) {
  Hint h;
  // The only gap sits under a solid block: no hint.
  auto c = Board("r r g b\ny o r p\nb g y o\np y o g", ". . s .\n. . . .\n. . . .\n. . . .", "", 6);
  EXPECT_FALSE(c->FindHint(&h));
}

TEST(Hints, TheSearchReachesAFarCellByItsFirstStepAndStopsAtAWall) {
  // Left half falls down, right half up: a wall between columns 1 and 2.
  auto b = Board("r g b y\ny o r p\nb g y o", "", "v v ^ ^\nv v ^ ^\nv v ^ ^", 6);
  int from = b->Index(0, 0);
  EXPECT_EQ(b->HintSquare(0, 2, from), b->Index(0, 1));  // two down: one step down
  EXPECT_EQ(b->HintSquare(1, 0, from), b->Index(1, 0));
  EXPECT_EQ(b->HintSquare(2, 0, b->Index(1, 0)), -1);  // across the wall
  EXPECT_EQ(b->HintSquare(5, 0, from), -1);            // off the board
}

// Over many seeded boards of plain items the hint is a legal move, and there is a hint exactly when
// the board has a legal move.
TEST(Hints, OnSeededBoardsTheHintIsALegalMoveExactlyWhenOneExists) {
  int withMove = 0, without = 0;
  for (uint64_t seed = 1; seed <= 10000; ++seed) {
    BoardLayout layout;
    std::string error;
    int cols = 4 + static_cast<int>(seed % 6), rows = 4 + static_cast<int>((seed / 6) % 6);
    std::string grid;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) grid += std::string(".") + (c + 1 < cols ? " " : "\n");
    ASSERT_TRUE(ParseBoardText(grid, "", "", layout, error)) << error;
    layout.colorLimit = 4 + static_cast<int>(seed % 3);
    engine::Random logic(seed);
    Match3Core core(layout, Design(), logic);
    Hint h;
    bool found = core.FindHint(&h);
    ASSERT_EQ(found, core.HasLegalMove()) << "seed " << seed << "\n" << core.ItemsText();
    if (found) {
      ++withMove;
      ASSERT_TRUE(Legal(core, h.move)) << "seed " << seed << "\n" << core.ItemsText();
    } else {
      ++without;
    }
  }
  EXPECT_GT(withMove, 0);
  EXPECT_GT(without, 0);
}

// Boards as levels leave them: bonus items, time bombs, wires, solid blocks and holes among the plain
// items. A board with a move has a hint that is one; a board without is reshuffled into one.
TEST(Hints, OnMixedBoardsAMoveIsHintedAndABoardWithoutOneIsReshuffledIntoOne) {
  const char* kinds[] = {"H", "V", "P", "M", "T"};
  int hinted = 0, reshuffled = 0, lone = 0;
  for (uint64_t seed = 1; seed <= 10000; ++seed) {
    engine::Random pick(seed);
    const int cols = pick.Range(5, 10), rows = pick.Range(5, 10), colours = pick.Range(3, 7);
    std::string items, layers;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const int roll = pick.Range(0, 100);
        std::string item(1, "rgbypo"[pick.Range(0, colours)]), layer = ".";
        if (roll < 4) item += kinds[pick.Range(0, 5)];
        if (roll >= 4 && roll < 5) item = "*";
        if (roll >= 5 && roll < 7) layer = "w";
        if (roll >= 7 && roll < 10) item = ".", layer = "s";
        if (roll >= 10 && roll < 11) item = "#";
        items += item + (c + 1 < cols ? " " : "\n");
        layers += layer + (c + 1 < cols ? " " : "\n");
      }
    }
    auto b = Board(items, layers, "", colours, seed);
    b->FindMatches();
    b->Settle();  // as a turn leaves it: no match standing
    const std::string shown = "seed " + std::to_string(seed) + "\n" + b->ItemsText() + b->LayersText();
    Hint h;
    if (b->HasLegalMove()) {
      ASSERT_TRUE(b->FindHint(&h)) << shown;
      ASSERT_TRUE(Legal(*b.core, h.move)) << shown << h.move.a << "-" << h.move.b;
      ++hinted;
      const Item* moving = b->ItemOn(h.move.a);
      const Item* gap = b->ItemOn(h.move.b);
      lone += (moving && IsBonus(moving->type)) != (gap && IsBonus(gap->type));
    } else {
      ASSERT_TRUE(b->EnsureLegalMove()) << shown;
      ASSERT_TRUE(b->FindHint(&h)) << shown;
      ++reshuffled;
    }
  }
  EXPECT_GT(hinted, 0);
  EXPECT_GT(reshuffled, 0);
  EXPECT_GT(lone, 0) << "some boards' only moves swap a bonus item with a plain one";
}

TEST(Hints, TheRoutineWaitsItsStartDelayAndAsksForAReshuffleOnce) {
  engine::App app;
  BoardLayout layout;
  std::string error;
  // No move at all; the reshuffle is refused (the field says no regeneration).
  ASSERT_TRUE(ParseBoardText("r g b\ny o p\nb r g", "", "", layout, error));
  layout.colorLimit = 6;
  layout.noRegenLevel = true;
  engine::Random logic(1), stream(2);
  auto* obj = engine::GameObject::Create("Field");
  auto* board = obj->AddComponent<FieldBoard>();
  board->Build(layout, Design(), logic, Match3Core::Fill::Exact);
  auto* ai = obj->AddComponent<AI>();
  ai->field = board;
  ai->stream = &stream;
  int asked = 0;
  ai->noMatches = [&] { ++asked; };
  app.StepFrames(30);
  EXPECT_EQ(asked, 0);  // within the 1.0 s start delay
  app.StepFrames(120);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ai->searches(), 1);
  // A restart begins again: one more request after its own delay.
  ai->Restart();
  app.StepFrames(120);
  EXPECT_EQ(asked, 2);
}

TEST(Hints, AutomaticPlayMakesTheTippedMove) {
  engine::App app;
  BoardLayout layout;
  std::string error;
  ASSERT_TRUE(ParseBoardText("r r g b\ny o r p\nb g y o\np y o g", "", "", layout, error));
  layout.colorLimit = 6;
  engine::Random logic(1), stream(2);
  auto* obj = engine::GameObject::Create("Field");
  auto* board = obj->AddComponent<FieldBoard>();
  board->Build(layout, Design(), logic, Match3Core::Fill::Exact);
  auto* ai = obj->AddComponent<AI>();
  ai->field = board;
  ai->stream = &stream;
  ai->automaticPlay = true;
  int tips = 0;
  ai->onTip = [&](const Hint& h) {
    ++tips;
    EXPECT_EQ(h.move, (Move{board->core().Index(2, 1), board->core().Index(2, 0)}));
  };
  app.StepFrames(60 + 59);  // the start delay and just short of the tip's second
  EXPECT_EQ(tips, 0);
  EXPECT_EQ(board->core().MoveID(), 0);
  app.StepFrames(3);
  EXPECT_EQ(tips, 1);
  EXPECT_EQ(board->core().MoveID(), 1);
}

}  // namespace
}  // namespace board_test
