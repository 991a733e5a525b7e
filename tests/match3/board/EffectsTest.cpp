// Bonus effects and combinations on the data core, the level targets' counts and the time bombs.
#include <algorithm>
#include <set>

#include "BoardSupport.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "match3/board/FieldBoard.h"

namespace board_test {
namespace {

using Fernlace::Scripts::Core::FieldBoard;

// A 7 x 7 board without a match: colour (col + 2 row) mod 5. `a` and `b` replace (3,3) and (4,3).
std::string Quiet7(const std::string& a = "", const std::string& b = "", const std::string& extra = "") {
  const char* letters = "rgbyp";
  std::string out;
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 7; ++c) {
      std::string t(1, letters[(c + 2 * r) % 5]);
      if (r == 3 && c == 3 && !a.empty()) t = a;
      if (r == 3 && c == 4 && !b.empty()) t = b;
      out += t + (c < 6 ? " " : "\n");
    }
  }
  return out + extra;
}

std::string AllLayers(const char* code) {
  std::string out;
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 7; ++c) out += std::string(code) + (c < 6 ? " " : "\n");
  }
  return out;
}

int Empty(const Match3Core& core) {
  int n = 0;
  for (int sq = 0; sq < core.Cols() * core.Rows(); ++sq) n += !core.IsNone(sq) && core.ItemOn(sq) == nullptr;
  return n;
}

int CountType(const Match3Core& core, ItemsTypes t) {
  int n = 0;
  for (int sq = 0; sq < core.Cols() * core.Rows(); ++sq) n += core.ItemOn(sq) && core.ItemOn(sq)->type == t;
  return n;
}

int CountColour(const Match3Core& core, int color) {
  int n = 0;
  for (int sq = 0; sq < core.Cols() * core.Rows(); ++sq)
    n += core.ItemOn(sq) && core.ItemOn(sq)->color == color;
  return n;
}

// Every pair of the five bonus kinds and the time bomb, the first one dragged from (3,3) onto its
// partner at (4,3), on a board with a sugar layer on every square: the squares the destroy step
// clears (and hits: one sugar layer each), the flights it launches.
TEST(Effects, EveryPairOfBonusKinds) {
  struct Case {
    const char* a;
    const char* b;
    SwapResult result;
    int cleared;  // -1: a multicolour with a bonus partner, checked by its own rules below
    int flights;
    int hits = -1;  // squares hit, when not the squares cleared
  } cases[] = {
      // striped + striped: the row and the column through the dragged item's new square
      {"pH", "rH", SwapResult::Accepted, 13, 0},
      {"pH", "rV", SwapResult::Accepted, 13, 0},
      {"pV", "rV", SwapResult::Accepted, 13, 0},
      // striped + package: the rows and columns through the package's 3 x 3 and the striped square
      {"pH", "rP", SwapResult::Accepted, 33, 0},
      {"pV", "rP", SwapResult::Accepted, 33, 0},
      {"pP", "rH", SwapResult::Accepted, 33, 0},
      // two packages: both 3 x 3 areas
      {"pP", "rP", SwapResult::Accepted, 12, 0},
      // marmalade + striped or package: its cross neighbours, the partner's effect, two flights
      {"pH", "rM", SwapResult::Accepted, 9, 2},
      {"pV", "rM", SwapResult::Accepted, 11, 2},
      {"pP", "rM", SwapResult::Accepted, 10, 2},
      {"pM", "rM", SwapResult::Accepted, 8, 4},
      // multicolour + multicolour: everything; the two leave without hitting their squares
      {"*", "*", SwapResult::Accepted, 49, 0, 47},
      // multicolour + a bonus kind
      {"pH", "*", SwapResult::Accepted, -1, 0},
      {"pV", "*", SwapResult::Accepted, -1, 0},
      {"pP", "*", SwapResult::Accepted, -1, 0},
      {"pM", "*", SwapResult::Accepted, -1, 0},
      // a time bomb combines with nothing
      {"pT", "rT", SwapResult::Refused, 0, 0},
      {"pT", "rH", SwapResult::Refused, 0, 0},
      {"pV", "rT", SwapResult::Refused, 0, 0},
      {"pT", "rP", SwapResult::Refused, 0, 0},
      {"pM", "rT", SwapResult::Refused, 0, 0},
      {"*", "rT", SwapResult::Refused, 0, 0},
  };
  for (const Case& k : cases) {
    std::string name = std::string(k.a) + " + " + k.b;
    auto b = Board(Quiet7(k.a, k.b), AllLayers("u"));
    // In the multicolour cases the bonus partner is the dragged one.
    int bonusColour = b->ItemOn(b->Index(3, 3))->color;
    bool partnerMarmalade = b->ItemOn(b->Index(3, 3))->type == ItemsTypes::MARMALADE;
    ASSERT_EQ(b->Swap({b->Index(3, 3), b->Index(4, 3)}), k.result) << name;
    if (k.result != SwapResult::Accepted) continue;
    ASSERT_EQ(b->Step(), StepKind::Destroy) << name;
    if (k.cleared >= 0) {
      EXPECT_EQ(Empty(*b.core), k.cleared) << name << "\n" << b->ItemsText();
      EXPECT_EQ(b->LayersLeft(SquareTypes::SugarSquare), 49 - (k.hits >= 0 ? k.hits : k.cleared))
          << name << "\n"
          << b->LayersText();
      EXPECT_EQ(static_cast<int>(b->Flights().size()), k.flights) << name;
    } else {
      // Half of the plain items took the partner's kind, then the partner's colour went (new bonus
      // items of it fired); new marmalades stay.
      EXPECT_EQ(CountType(*b.core, ItemsTypes::MULTICOLOR), 0) << name;
      if (partnerMarmalade)
        EXPECT_GT(CountType(*b.core, ItemsTypes::MARMALADE), 5) << name << "\n" << b->ItemsText();
      else
        EXPECT_EQ(CountColour(*b.core, bonusColour), 0) << name << "\n" << b->ItemsText();
      // At least the partner and its own effect's squares.
      EXPECT_GE(Empty(*b.core), 5) << name;
    }
    int steps = 0;
    while (b->Busy() && steps < 2000) {
      b->Step();
      ++steps;
    }
    EXPECT_FALSE(b->Busy()) << name;
    EXPECT_EQ(Empty(*b.core), 0) << name;
  }
}

// The same pairs on the timed board settle within a frame cap and end on the instant board.
TEST(Effects, EveryPairSettlesOnTheTimedBoardAsInTheCore) {
  engine::App app;
  const char* pairs[][2] = {{"pH", "rV"}, {"pH", "rP"}, {"pP", "rP"}, {"pH", "rM"}, {"pM", "rM"},
                            {"*", "*"},   {"pH", "*"},  {"pP", "*"},  {"pM", "*"},  {"*", "r"}};
  for (auto& p : pairs) {
    std::string name = std::string(p[0]) + " + " + p[1];
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText(Quiet7(p[0], p[1]), "", "", layout, error)) << error;
    engine::Random logicA(9), logicB(9);
    Match3Core instant(layout, Design(), logicA, Match3Core::Fill::Exact);
    instant.Swap({instant.Index(3, 3), instant.Index(4, 3)});
    instant.Settle();
    auto* obj = engine::GameObject::Create("Field");
    auto* board = obj->AddComponent<FieldBoard>();
    board->Build(layout, Design(), logicB, Match3Core::Fill::Exact);
    ASSERT_EQ(board->Swap({instant.Index(3, 3), instant.Index(4, 3)}), SwapResult::Accepted) << name;
    int frames = 0;
    while (!board->IsSettled() && frames < 3000) {
      app.StepFrames(1);
      ++frames;
    }
    EXPECT_TRUE(board->IsSettled()) << name;
    EXPECT_EQ(board->core().StateHash(), instant.StateHash()) << name;
    engine::Object::Destroy(obj);
    app.StepFrames(1);
  }
}

TEST(Effects, ALoneStripedItemClearsItsLineInOrderAndHitsEachSquareOnce) {
  // A horizontal striped item fired by a booster-like destruction: its row, left to right.
  auto b = Board(Quiet7("pH"), AllLayers("2u"));
  b->recordEvents = true;
  b->DestroyItemAt(b->Index(3, 3), true);
  std::vector<int> cols;
  for (const BoardEvent& e : b->TakeEvents())
    if (e.kind == BoardEvent::Destroy) cols.push_back(b->SquareAt(e.square).col);
  EXPECT_EQ(cols, (std::vector<int>{0, 1, 2, 4, 5, 6, 3}));
  // Two sugar layers a square: each square of the row lost one.
  EXPECT_EQ(b->LayersLeft(SquareTypes::SugarSquare), 2 * 49 - 7);
  EXPECT_EQ(b->Score(), 7 * 10 + 7 * 20);
}

TEST(Effects, APackageHoldsTheFallsForItsWholeExplosion) {
  auto core = Board(Quiet7("pP", "r"));
  ASSERT_EQ(core->Swap({core->Index(3, 3), core->Index(4, 3)}), SwapResult::Accepted);
  core->Step();
  EXPECT_EQ(Empty(*core.core), 9);
  EXPECT_FLOAT_EQ(core->StepHold(), 1.05f);

  // On the timed board no item moves down until 1.05 s after the swap's 0.1 s.
  engine::App app;
  BoardLayout layout;
  std::string error;
  ASSERT_TRUE(ParseBoardText(Quiet7("pP", "r"), "", "", layout, error));
  engine::Random logic(7);
  auto* obj = engine::GameObject::Create("Field");
  auto* board = obj->AddComponent<FieldBoard>();
  board->Build(layout, Design(), logic, Match3Core::Fill::Exact);
  auto* top = board->ItemObject(board->core().ItemOn(board->core().Index(4, 0))->id);
  float y0 = top->position().y;
  ASSERT_EQ(board->Swap({board->core().Index(3, 3), board->core().Index(4, 3)}), SwapResult::Accepted);
  int frame = 0;
  for (; frame < 200 && top->position().y == y0; ++frame) app.StepFrames(1);
  float started = frame / 60.0f;
  EXPECT_GE(started, 0.1f + 1.05f - 1e-3f);
  EXPECT_LE(started, 0.1f + 1.05f + 0.1f);
}

TEST(Effects, AColourClearTakesItsItemsTwoAtATime) {
  // Five blue items; the multicolour swapped onto one of them.
  auto b = Board(Quiet7("*", "b"));
  int blue = CountColour(*b.core, 2);
  ASSERT_GT(blue, 5);
  b->recordEvents = true;
  ASSERT_EQ(b->Swap({b->Index(3, 3), b->Index(4, 3)}), SwapResult::Accepted);
  b->Step();
  std::vector<float> delays;
  for (const BoardEvent& e : b->TakeEvents())
    if (e.kind == BoardEvent::Effect && e.effect == BoardEvent::Lightning) delays.push_back(e.delay);
  ASSERT_EQ(static_cast<int>(delays.size()), blue);
  for (size_t i = 0; i < delays.size(); ++i) EXPECT_NEAR(delays[i], 0.2f * (i / 2), 1e-4) << i;
  EXPECT_EQ(CountColour(*b.core, 2), 0);
  EXPECT_EQ(CountType(*b.core, ItemsTypes::MULTICOLOR), 0);
}

TEST(Effects, TwoMulticoloursSweepTheColumnsFromTheLeftCountingEachItemOnce) {
  auto b = Board(Quiet7("*", "*"));
  std::vector<BoardTarget> targets(1);
  targets[0].kind = BoardTarget::Collect;
  targets[0].color = 0;
  targets[0].wanted = 100;
  b->SetTargets(targets);
  int red = CountColour(*b.core, 0);
  b->recordEvents = true;
  ASSERT_EQ(b->Swap({b->Index(3, 3), b->Index(4, 3)}), SwapResult::Accepted);
  b->Step();
  int lastCol = -1;
  float lastDelay = -1;
  int destroyed = 0;
  for (const BoardEvent& e : b->TakeEvents()) {
    if (e.kind == BoardEvent::Effect && e.effect == BoardEvent::Lightning) {
      int col = b->SquareAt(e.square).col;
      EXPECT_GE(col, lastCol);
      EXPECT_GE(e.delay, lastDelay);
      if (col > lastCol) {
        EXPECT_GT(e.delay, lastDelay);
      }
      lastCol = col;
      lastDelay = e.delay;
    }
    destroyed += e.kind == BoardEvent::Destroy;
  }
  EXPECT_EQ(lastCol, 6);
  EXPECT_EQ(destroyed, 49);
  EXPECT_EQ(b->Targets()[0].counted, red);
}

TEST(Effects, ALoneMulticolourDrawsEveryColourOfTheLevel) {
  std::set<int> cleared;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    auto b = Board(Quiet7("*"), "", "", 5, seed);
    std::vector<int> before(5);
    for (int c = 0; c < 5; ++c) before[c] = CountColour(*b.core, c);
    b->DestroyItemAt(b->Index(3, 3), true);
    for (int c = 0; c < 5; ++c)
      if (CountColour(*b.core, c) == 0 && before[c] > 0) cleared.insert(c);
  }
  EXPECT_EQ(cleared, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(Effects, MarmaladeFlightsNeverShareATargetAndRetargetWhenTheirsIsLost) {
  auto b = Board(Quiet7("pM", "rM"));
  ASSERT_EQ(b->Swap({b->Index(3, 3), b->Index(4, 3)}), SwapResult::Accepted);
  b->Step();
  ASSERT_EQ(b->Flights().size(), 4u);
  std::set<uint32_t> aimed;
  for (const MarmaladeFlight& f : b->Flights()) {
    ASSERT_NE(f.targetItem, 0u);
    aimed.insert(f.targetItem);
  }
  EXPECT_EQ(aimed.size(), 4u);

  // A flight whose target is destroyed before it lands picks another.
  auto c = Board(Quiet7("pM", "r"));
  ASSERT_EQ(c->Swap({c->Index(3, 3), c->Index(4, 3)}), SwapResult::Accepted);
  c->Step();
  ASSERT_EQ(c->Flights().size(), 2u);
  uint32_t first = c->Flights()[0].targetItem;
  int firstSq = -1;
  for (int sq = 0; sq < 49; ++sq)
    if (c->ItemOn(sq) && c->ItemOn(sq)->id == first) firstSq = sq;
  ASSERT_GE(firstSq, 0);
  c->recordEvents = true;
  c->Step();  // falls
  for (int sq = 0; sq < 49; ++sq)
    if (c->ItemOn(sq) && c->ItemOn(sq)->id == first) firstSq = sq;
  c->DestroyItemAt(firstSq, true);
  int before = Empty(*c.core);
  ASSERT_EQ(c->Step(), StepKind::Match);  // the flights land
  EXPECT_EQ(Empty(*c.core), before + 2);
}

TEST(Effects, AMarmaladeCarryingAStripedKindTurnsItsTargetsStriped) {
  auto b = Board(Quiet7("pH", "rM"));
  ASSERT_EQ(b->Swap({b->Index(3, 3), b->Index(4, 3)}), SwapResult::Accepted);
  b->Step();
  b->Step();
  ASSERT_EQ(b->Flights().size(), 2u);
  int before = CountType(*b.core, ItemsTypes::HORIZONTAL_STRIPED);
  ASSERT_EQ(b->Step(), StepKind::Match);
  EXPECT_EQ(CountType(*b.core, ItemsTypes::HORIZONTAL_STRIPED), before + 2);
}

// ---------------------------------------------------------------- targets

TEST(Targets, CountsNeverFallBelowZeroAndEachItemCountsOnce) {
  auto b = Board("r r g r\nb y b y\ng b y g");
  std::vector<BoardTarget> t(2);
  t[0].kind = BoardTarget::Collect;
  t[0].color = 0;
  t[0].wanted = 2;
  t[1].kind = BoardTarget::Collect;
  t[1].color = 0;
  t[1].wanted = 5;
  b->SetTargets(t);
  ASSERT_EQ(b->Swap({b->Index(2, 0), b->Index(3, 0)}), SwapResult::Accepted);
  b->Settle();
  // Three red items: two for the first target, the rest for the second; none twice.
  EXPECT_EQ(b->TargetRemaining(0), 0);
  EXPECT_EQ(b->Targets()[0].counted, 2);
  EXPECT_GE(b->Targets()[1].counted, 1);
  EXPECT_LE(b->Targets()[1].counted, 5);
}

TEST(Targets, AMatchTouchingJellySpreadsItOverTheMatch) {
  auto b = Board("r r g r\nb y b y\ng b y g", "j . . .\n. . . .\n. . . .");
  std::vector<BoardTarget> t(1);
  t[0].kind = BoardTarget::Spread;
  b->SetTargets(t);
  EXPECT_EQ(b->TargetRemaining(0), 11);
  ASSERT_EQ(b->Swap({b->Index(2, 0), b->Index(3, 0)}), SwapResult::Accepted);
  b->Settle();
  EXPECT_EQ(b->TargetRemaining(0), 9);
  EXPECT_EQ(b->JellySquares(), 3);
}

TEST(Targets, LayersAndScoreTargetsAreCountedFromTheBoard) {
  auto b = Board("r r g r\nb y b y\ng b y g", "u u . .\n. . . .\n. . . .");
  std::vector<BoardTarget> t(2);
  t[0].kind = BoardTarget::Layer;
  t[0].layer = SquareTypes::SugarSquare;
  t[1].kind = BoardTarget::Score;
  t[1].wanted = 30;
  b->SetTargets(t);
  EXPECT_EQ(b->TargetRemaining(0), 2);
  EXPECT_EQ(b->TargetRemaining(1), 1);
  ASSERT_EQ(b->Swap({b->Index(2, 0), b->Index(3, 0)}), SwapResult::Accepted);
  b->Settle();
  EXPECT_EQ(b->TargetRemaining(0), 0);
  EXPECT_EQ(b->TargetRemaining(1), 0);
  EXPECT_TRUE(b->TargetsReached());
}

// ---------------------------------------------------------------- time bombs

TEST(TimeBombs, ABombCountsDownToFailureUnlessDestroyed) {
  // The bomb at (3,3) on a quiet board; moves far from it count it down.
  BoardLayout layout;
  std::string error;
  ASSERT_TRUE(ParseBoardText(Quiet7("pT"), "", "", layout, error));
  layout.bombTimer = 2;
  engine::Random logic(3);
  Match3Core core(layout, Design(), logic, Match3Core::Fill::Exact);
  auto bomb = [&] {
    for (int sq = 0; sq < 49; ++sq)
      if (core.ItemOn(sq) && core.ItemOn(sq)->type == ItemsTypes::TimeBomb) return core.ItemOn(sq);
    return static_cast<const Item*>(nullptr);
  };
  ASSERT_EQ(bomb()->timer, 2);
  core.freeMove = true;  // a swap without a match
  ASSERT_EQ(core.Swap({core.Index(0, 6), core.Index(1, 6)}), SwapResult::Accepted);
  core.Settle();
  if (!bomb()) GTEST_SKIP() << "the free move's cascade took the bomb";
  EXPECT_EQ(bomb()->timer, 1);
  EXPECT_FALSE(core.BombFailed());
  core.freeMove = true;
  ASSERT_EQ(core.Swap({core.Index(0, 6), core.Index(1, 6)}), SwapResult::Accepted);
  core.Settle();
  ASSERT_TRUE(bomb());
  EXPECT_EQ(bomb()->timer, 0);
  EXPECT_TRUE(core.BombFailed());
  core.AddBombTurns(5);
  EXPECT_EQ(bomb()->timer, 5);
  EXPECT_FALSE(core.BombFailed());
  // Destroyed, it leaves its neighbours alone.
  for (int sq = 0; sq < 49; ++sq)
    if (core.ItemOn(sq) && core.ItemOn(sq)->type == ItemsTypes::TimeBomb) {
      int before = Empty(core);
      core.NewHitRound();
      core.DestroyItemAt(sq, true);
      EXPECT_EQ(Empty(core), before + 1);
    }
  core.Settle();
  EXPECT_FALSE(core.BombFailed());
}

}  // namespace
}  // namespace board_test
