// How the timed board shows falls: teleports, the wait behind an item falling ahead, the masked layer
// of entering items, big blocks drawn once over their cells, spirals put back when the level loads.
#include <cmath>

#include "BoardSupport.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "match3/board/FieldBoard.h"
#include "match3/core/LevelManager.h"
#include "match3/services/SoundBase.h"

namespace board_test {
namespace {

using Fernlace::Scripts::Core::FieldBoard;
using Fernlace::Scripts::Core::LevelManager;

FieldBoard* TimedBoard(const std::string& items, const std::string& layers, const std::string& flow,
                       engine::Random& logic, BoardLayout* edited = nullptr) {
  BoardLayout layout;
  std::string error;
  EXPECT_TRUE(ParseBoardText(items, layers, flow, layout, error)) << error;
  if (edited) {
    *edited = layout;
    return nullptr;
  }
  auto* board = engine::GameObject::Create("Field")->AddComponent<FieldBoard>();
  board->Build(layout, Design(), logic, Match3Core::Fill::Exact);
  return board;
}

engine::Transform* Child(engine::Transform* t, const std::string& name) {
  for (int i = 0; i < t->childCount(); ++i)
    if (t->GetChild(i)->gameObject()->name() == name) return t->GetChild(i);
  return nullptr;
}

int CountChildren(engine::Transform* t, const std::string& name) {
  int n = 0;
  for (int i = 0; i < t->childCount(); ++i) n += t->GetChild(i)->gameObject()->name() == name;
  return n;
}

std::string LayerOf(Fernlace::Scripts::Core::Item* it) {
  auto* r = it->gameObject()->GetComponentInChildren<engine::render::SpriteRenderer>(true);
  return r ? r->sortingLayerName : "";
}

// An item falling into a teleport's entrance comes out one cell behind the exit, masked, and slides
// in; it never crosses the board between the two, and the markers flash.
TEST(FallView, AFallThroughATeleportComesOutBehindTheExitMasked) {
  engine::App app;
  engine::Random logic(3);
  FieldBoard* board = TimedBoard("r .\ng .\n# .", "", "Ev v\nv@1,0 v\nv v", logic);
  const Match3Core& core = board->core();
  const uint32_t id = core.ItemOn(core.Index(0, 1))->id;
  auto* item = board->ItemObject(id);
  ASSERT_NE(item, nullptr);
  const auto exit = board->SquarePosition(core.Index(1, 0));
  const auto column0 = board->SquarePosition(core.Index(0, 0)).x;
  board->core().FindMatches();
  bool sawMasked = false;
  int flashes = 0;
  for (int f = 0; f < 600 && !board->IsSettled(); ++f) {
    app.StepFrames(1);
    auto p = item->position();
    EXPECT_TRUE(std::abs(p.x - column0) < 1e-3 || std::abs(p.x - exit.x) < 1e-3)
        << "frame " << f << " x " << p.x;
    if (item->justCreated) {
      EXPECT_NEAR(p.x, exit.x, 1e-3);
      EXPECT_GT(p.y, exit.y - 1e-3);
      EXPECT_LE(p.y, exit.y + 1 + 1e-3);
      EXPECT_EQ(LayerOf(item), FieldBoard::kMaskLayer);
      sawMasked = true;
    }
    flashes = std::max(flashes, CountChildren(board->transform(), "teleport effect"));
  }
  ASSERT_TRUE(board->IsSettled());
  EXPECT_TRUE(sawMasked);
  EXPECT_GE(flashes, 1);
  EXPECT_EQ(core.ItemOn(core.Index(1, 2))->id, id);
  auto at = item->position(), want = board->SquarePosition(core.Index(1, 2));
  EXPECT_NEAR(at.x, want.x, 1e-3);
  EXPECT_NEAR(at.y, want.y, 1e-3);
  EXPECT_FALSE(item->justCreated);
  EXPECT_EQ(LayerOf(item), "Default");
  EXPECT_EQ(CountChildren(board->transform(), "teleport effect"), 0);  // each flash goes
}

// Refills of an empty column all enter at one point: each waits behind the one falling further down
// until it has moved on, so none overlaps another over the board; the lowest never waits. New items
// are masked until they reach their square.
TEST(FallView, ItemsEnteringOneColumnWaitBehindTheOneFallingAhead) {
  engine::App app;
  engine::Random logic(4);
  FieldBoard* board = TimedBoard(".\n.\n.\n.", "", "", logic);
  board->core().FindMatches();
  app.StepFrames(1);  // the step's falls are shown
  auto items = board->GetItems();
  ASSERT_EQ(items.size(), 4u);
  for (auto* i : items) EXPECT_TRUE(static_cast<Fernlace::Scripts::Core::Item*>(i)->justCreated);
  float closest = 1e9f;
  const float topEdge = board->SquarePosition(0).y + 0.5f;
  for (int f = 0; f < 600 && !board->IsSettled(); ++f) {
    app.StepFrames(1);
    // Over the board (below its top edge) no two overlap; above it they are masked.
    for (size_t a = 0; a < items.size(); ++a)
      for (size_t b = a + 1; b < items.size(); ++b) {
        auto pa = items[a]->position(), pb = items[b]->position();
        if (pa.y > topEdge || pb.y > topEdge) continue;
        closest = std::min(closest, std::hypot(pa.x - pb.x, pa.y - pb.y));
      }
  }
  ASSERT_TRUE(board->IsSettled());
  EXPECT_GT(closest, 0.7f);
  const Match3Core& core = board->core();
  for (int row = 0; row < 4; ++row) {
    auto* it = board->ItemObject(core.ItemOn(core.Index(0, row))->id);
    ASSERT_NE(it, nullptr);
    if (row == 3)
      EXPECT_EQ(it->holds, 0);
    else
      EXPECT_GT(it->holds, 0) << "row " << row;
    EXPECT_FALSE(it->justCreated);
    EXPECT_NEAR(it->position().y, board->SquarePosition(core.Index(0, row)).y, 1e-3);
  }
}

// A big block is drawn once, from its main cell, over the four cells it covers; a turned one lies a
// quarter turn round; the covered cells draw nothing of it.
TEST(FallView, ABigBlockIsDrawnOnceOverItsCellsAndTurnsWhenTurned) {
  for (bool turned : {false, true}) {
    engine::App app;
    engine::Random logic(5);
    BoardLayout layout;
    TimedBoard(". . r\n. . g\nb r g", "B b .\nb b .\n. . .", "", logic, &layout);
    for (LayerEntry& e : layout.At(0, 0).layers)
      if (e.squareType == SquareTypes::BigBlock) e.rotate = turned;
    auto* board = engine::GameObject::Create("Field")->AddComponent<FieldBoard>();
    board->Build(layout, Design(), logic, Match3Core::Fill::Exact);
    auto look = [&](int col, int row) {
      auto* sq = Child(board->transform(), "square " + std::to_string(board->core().Index(col, row)));
      return sq ? Child(sq, "layer") : nullptr;
    };
    auto* main = look(0, 0);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->gameObject()->activeSelf());
    auto* r = main->gameObject()->GetComponent<engine::render::SpriteRenderer>();
    EXPECT_EQ(r->sprite, "Blocks/BigBlock");
    EXPECT_NEAR(r->size.x, 1.94f, 1e-4);
    EXPECT_NEAR(r->size.y, 1.94f, 1e-4);
    EXPECT_NEAR(main->localPosition().x, 0.5f, 1e-4);
    EXPECT_NEAR(main->localPosition().y, -0.5f, 1e-4);
    EXPECT_NEAR(main->localEulerAngles().z, turned ? -90.0f : 0.0f, 1e-3);
    for (auto [c, rw] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
      ASSERT_NE(look(c, rw), nullptr);
      EXPECT_FALSE(look(c, rw)->gameObject()->activeSelf()) << c << "," << rw << (turned ? " turned" : "");
    }
  }
}

// A fall ending on a segment longer than half a cell plays one drop sound; a swap plays none.
TEST(FallView, ALandingAfterAFallPlaysOneDropSound) {
  engine::App app;
  auto* sound = engine::GameObject::Create("Sound")->AddComponent<Fernlace::Scripts::Core::SoundBase>();
  engine::Random logic(9);
  // No enter square: only the red falls, one cell.
  FieldBoard* board = TimedBoard("r g\n. b\ng r", "", "v v\nv v\nv v", logic);
  auto drops = [&] {
    return std::count_if(sound->played.begin(), sound->played.end(),
                         [](const std::string& c) { return c.rfind("drop", 0) == 0; });
  };
  board->core().FindMatches();
  for (int f = 0; f < 300 && !board->IsSettled(); ++f) app.StepFrames(1);
  ASSERT_TRUE(board->IsSettled());
  EXPECT_EQ(drops(), 1);
  ASSERT_EQ(board->Swap({board->core().Index(0, 1), board->core().Index(1, 1)}), SwapResult::Refused);
  for (int f = 0; f < 300 && !board->IsSettled(); ++f) app.StepFrames(1);
  EXPECT_EQ(drops(), 1);
}

// The cells make a checkerboard whose first cell is light on a board of an odd width and dark on an
// even one.
TEST(FallView, TheFirstCellIsLightOnAnOddWidthAndDarkOnAnEvenOne) {
  for (int cols : {9, 8}) {
    engine::App app;
    engine::Random logic(8);
    std::string row, rows;
    for (int c = 0; c < cols; ++c) row += c ? " ." : ".";
    for (int r = 0; r < 3; ++r) rows += row + "\n";
    FieldBoard* board = TimedBoard(rows, "", "", logic);
    auto shade = [&](int col, int r) {
      auto* sq = Child(board->transform(), "square " + std::to_string(board->core().Index(col, r)));
      return sq ? sq->gameObject()->GetComponent<engine::render::SpriteRenderer>()->color.r : -1.0f;
    };
    const float first = shade(0, 0);
    EXPECT_EQ(first < shade(1, 0), cols % 2 == 0) << cols;  // dark first on an even width
    EXPECT_EQ(shade(0, 1), shade(1, 0)) << cols;
    EXPECT_EQ(shade(1, 1), first) << cols;
  }
}

// Squares falling against each other are drawn with one wall between them; enter squares with an
// arrow; teleports with a marker at each end.
TEST(FallView, WallsArrowsAndTeleportMarkersAreDrawnWhereTheBoardHasThem) {
  engine::App app;
  engine::Random logic(10);
  // Opposite fall directions side by side or one above the other: (0,0) down has (1,0) up on its right
  // and (0,1) up below it; (1,0) up has (2,0) and (1,1) down beside it; (0,1) up has (1,1) down.
  FieldBoard* board = TimedBoard("r g b\ng b r\nb r g", "", "Ev ^ Ev\n^ v v@2,2\n> > v", logic);
  auto count = [&](int col, int row, const std::string& name) {
    auto* sq = Child(board->transform(), "square " + std::to_string(board->core().Index(col, row)));
    return sq ? CountChildren(sq, name) : -1;
  };
  EXPECT_EQ(count(0, 0, "wall"), 2);  // right and below
  EXPECT_EQ(count(1, 0, "wall"), 2);
  EXPECT_EQ(count(0, 1, "wall"), 1);  // right only: a rightward fall below is no opposite
  EXPECT_EQ(count(2, 1, "wall"), 0);
  EXPECT_EQ(count(0, 0, "enter arrow"), 1);
  EXPECT_EQ(count(2, 0, "enter arrow"), 1);
  EXPECT_EQ(count(1, 0, "enter arrow"), 0);
  EXPECT_EQ(count(2, 1, "teleport in"), 1);
  EXPECT_EQ(count(2, 2, "teleport out"), 1);
}

// The level-loaded event puts every spiral back on its square.
TEST(FallView, SpiralsStandOnTheirSquaresWhenTheLevelLoads) {
  engine::App app;
  engine::Random logic(6);
  FieldBoard* board = TimedBoard("@ r\ng b", "", "", logic);
  const Match3Core& core = board->core();
  auto* spiral = board->ItemObject(core.ItemOn(core.Index(0, 0))->id);
  auto* plain = board->ItemObject(core.ItemOn(core.Index(1, 0))->id);
  spiral->transform()->SetPosition({4, 4, 0});
  plain->transform()->SetPosition({4, 4, 0});
  LevelManager::Events().OnLevelLoaded.Raise();
  auto want = board->SquarePosition(core.Index(0, 0));
  EXPECT_NEAR(spiral->position().x, want.x, 1e-4);
  EXPECT_NEAR(spiral->position().y, want.y, 1e-4);
  EXPECT_NEAR(plain->position().x, 4, 1e-4);  // only spirals
  engine::Object::Destroy(board->gameObject());
  app.StepFrames(1);
  EXPECT_EQ(LevelManager::Events().OnLevelLoaded.Count(), 0);
}

}  // namespace
}  // namespace board_test
