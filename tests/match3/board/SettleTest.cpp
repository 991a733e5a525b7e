// The settle cycle: cascades, who takes a bonus made by falls, the turn end's growth and reshuffle,
// and whole games replayed from a seed.
#include "BoardSupport.h"

namespace board_test {
namespace {

TEST(Settle, TheLastItemToLandInAMatchTakesItsBonus) {
  // The blue is blown away; the red above falls in and completes a row of four.
  auto b = Board("g y p o\no r g y\nr b r r", "", "", 6);
  b->DestroyItemAt(b->Index(1, 2), true);
  EXPECT_EQ(b->Step(), StepKind::Fall);
  EXPECT_EQ(b->Step(), StepKind::Match);
  EXPECT_EQ(b->Step(), StepKind::Destroy);
  const Item* made = b->ItemOn(b->Index(1, 2));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->type, ItemsTypes::VERTICAL_STRIPED);
  b->Settle();
  EXPECT_FALSE(b->Busy());
}

TEST(Settle, TheWinSequenceMakesAtMostFourOfItsPendingBonusItems) {
  // Six rows of four: six striped items pending in one destroy step.
  const char* rows = "r r r r\ng g g g\nb b b b\ny y y y\np p p p\no o o o";
  struct Case {
    bool winSequence;
    int counterBefore;
    int made;
  } cases[] = {{false, 0, 6}, {true, 0, 4}, {true, 3, 1}, {true, 7, 0}};
  for (const Case& c : cases) {
    auto b = Board(rows, "", "", 6);
    b->winSequence = c.winSequence;
    b->finishBonusCounter = c.counterBefore;
    b->FindMatches();
    while (b->Step() != StepKind::Destroy) {
    }
    int made = 0;
    for (int sq = 0; sq < b->Cols() * b->Rows(); ++sq)
      if (const Item* it = b->ItemOn(sq); it && IsBonus(it->type)) ++made;
    EXPECT_EQ(made, c.made) << c.winSequence << " " << c.counterBefore;
    EXPECT_EQ(b->finishBonusCounter, c.counterBefore + (c.winSequence ? 6 : 0));
  }
}

TEST(Settle, RefillsBringIngredientsWhileABottomTargetIsOpen) {
  struct Case {
    const char* items;
    int wanted, counted;
    int ingredients;  // on the board after the top row is refilled
  } cases[] = {
      {"r g b\ng b r\nr g b", 2, 0, 2},  // at most two at a time
      {"r g b\ng b r\nr g b", 1, 0, 1},  // no more than the target still wants
      {"r g b\ng b r\nr g b", 2, 2, 0},  // the target is met
      {"r g b\ng i r\nr g b", 2, 0, 1},  // the level places its own: none spawn
  };
  for (const Case& c : cases) {
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText(c.items, "", "", layout, error)) << error;
    layout.colorLimit = 3;
    layout.limit = 3;  // limit / 3 is 1: every chance taken
    engine::Random rng(9);
    Match3Core core(layout, Design(), rng, Match3Core::Fill::Exact);
    BoardTarget t;
    t.kind = BoardTarget::Bottom;
    t.wanted = c.wanted;
    t.counted = c.counted;
    core.SetTargets({t});
    for (int col = 0; col < 3; ++col) core.DestroyItemAt(core.Index(col, 0), true);
    while (core.NextStep() != StepKind::Fall) core.Step();
    core.Step();
    int ingredients = 0;
    for (int sq = 0; sq < 9; ++sq)
      if (const Item* it = core.ItemOn(sq); it && it->type == ItemsTypes::INGREDIENT) ++ingredients;
    EXPECT_EQ(ingredients, c.ingredients) << c.items << " wanted " << c.wanted << " counted " << c.counted;
    // Never on the bottom of a chain.
    for (int col = 0; col < 3; ++col) {
      const Item* it = core.ItemOn(core.Index(col, 2));
      ASSERT_NE(it, nullptr);
      EXPECT_NE(it->type, ItemsTypes::INGREDIENT);
    }
  }
}

// The first fill brings ingredients as the refills do when the layout names a bottom target: at most
// two, none on a chain's bottom, none without the target; the first board still has no match.
TEST(Settle, TheFirstFillBringsIngredientsForAnOpenBottomTarget) {
  for (int wanted : {0, 1, 5}) {
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText(". . . .\n. . . .\n. . . .\n. . . .", "", "", layout, error)) << error;
    layout.colorLimit = 4;
    layout.limit = 3;  // limit / 3 is 1: every chance taken
    if (wanted > 0) {
      BoardTarget t;
      t.kind = BoardTarget::Bottom;
      t.wanted = wanted;
      layout.targets = {t};
    }
    engine::Random rng(12);
    Match3Core core(layout, Design(), rng);
    int ingredients = 0;
    for (int sq = 0; sq < core.Cols() * core.Rows(); ++sq)
      if (const Item* it = core.ItemOn(sq); it && it->type == ItemsTypes::INGREDIENT) {
        ++ingredients;
        EXPECT_NE(core.SquareAt(sq).orderInSequence, 0) << "wanted " << wanted;
      }
    EXPECT_EQ(ingredients, std::min(wanted, Match3Core::kIngredientSpawnAmount)) << "wanted " << wanted;
    EXPECT_TRUE(core.GetCombines().empty());
  }
}

TEST(Settle, TimedLevelsCarryAtMostTwoPlusTimePickUpsTakenWhenTheirItemGoes) {
  int seedsWithPickUps = 0;
  for (LIMIT kind : {LIMIT::TIME, LIMIT::MOVES}) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      BoardLayout layout;
      std::string error;
      ASSERT_TRUE(ParseBoardText(". . . . .\n. . . . .\n. . . . .\n. . . . .", "", "", layout, error))
          << error;
      layout.limitType = kind;
      engine::Random rng(seed);
      Match3Core core(layout, Design(), rng);
      core.recordEvents = true;
      int carried = 0, at = -1;
      for (int sq = 0; sq < core.Cols() * core.Rows(); ++sq)
        if (const Item* it = core.ItemOn(sq); it && it->plusTime) {
          ++carried;
          at = sq;
        }
      EXPECT_LE(carried, Match3Core::kPlusTimeSpawnAmount);
      if (kind == LIMIT::MOVES) {
        EXPECT_EQ(carried, 0);
      }
      if (at < 0) continue;
      ++seedsWithPickUps;
      uint32_t id = core.ItemOn(at)->id;
      core.TakeEvents();
      core.DestroyItemAt(at, true);
      int taken = 0;
      for (const BoardEvent& e : core.TakeEvents()) taken += e.kind == BoardEvent::PlusTime && e.item == id;
      EXPECT_EQ(taken, 1) << seed;
    }
  }
  EXPECT_GT(seedsWithPickUps, 5);  // one plain item in five while the level is built
}

TEST(Settle, AMatchMadeByAFallIsDestroyedInTheSamePass) {
  auto b = Board("r g b\ng b r\nr r b\ng y p", "", "", 6);
  // The blue at (2,2) goes; the red above it falls in beside two reds.
  b->DestroyItemAt(b->Index(2, 2), true);
  b->Settle();
  EXPECT_GE(b->Score(), 40);
  EXPECT_TRUE(b->GetCombines().empty());
  EXPECT_EQ(b->ItemsText().find('.'), std::string::npos);
}

TEST(Settle, ThrivingGrowsIntoOneNeighbourAfterAMoveUnlessOneWasHit) {
  for (bool hitOne : {false, true}) {
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText("g r g g y\nb y r b p\np o y o .", ". . . . .\n. . . . .\n. . . . t", "",
                               layout, error));
    layout.colorLimit = 6;
    engine::Random rng(5);
    Match3Core core(layout, Design(), rng, Match3Core::Fill::Exact);
    ASSERT_EQ(core.Swap({0, 1}), SwapResult::Accepted);
    if (hitOne) {
      core.NewHitRound();
      core.DestroyBlock(core.Index(4, 2), true);
    }
    core.Settle();
    std::string layers = core.LayersText();
    int thriving = static_cast<int>(std::count(layers.begin(), layers.end(), 't'));
    EXPECT_EQ(thriving, hitOne ? 0 : 2) << layers;
  }
}

TEST(Settle, AReshuffleRecoloursUnlessGuarded) {
  struct Case {
    const char* name;
    const char* items;
    bool noRegen;
    bool reshuffles;
    const char* layers = "";
  } cases[] = {
      {"a plain board", "r g\ng r", false, true},
      {"a bonus item left", "rH g\ng r", false, false},
      {"the level forbids it", "r g\ng r", true, false},
      // Only a bonus the player can swap is a move left.
      {"a time bomb is no move", "rT g\ng r", false, true},
      {"an animal is no move", "& g\ng r", false, true},
      {"a bonus held by a wire is no move", "rH g\ng r", false, true, "w .\n. ."},
  };
  for (const Case& c : cases) {
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText(c.items, c.layers, "", layout, error));
    layout.noRegenLevel = c.noRegen;
    layout.colorLimit = 3;
    engine::Random rng(9);
    Match3Core core(layout, Design(), rng, Match3Core::Fill::Exact);
    EXPECT_EQ(core.NoMatches(), c.reshuffles) << c.name;
    EXPECT_TRUE(core.GetCombines().empty()) << c.name;
    EXPECT_TRUE(core.FindSquareOfFour().empty()) << c.name;
  }
}

// A seeded bot: picks among the legal moves with its own stream, settles each move instantly.
uint64_t PlayGame(uint64_t seed, int moves, int* played = nullptr) {
  BoardLayout layout;
  std::string error;
  std::string grid;
  for (int r = 0; r < 9; ++r) grid += ". . . . . . . . .\n";
  EXPECT_TRUE(ParseBoardText(grid,
                             ". . . . . . . . .\n. . . . . . . . .\n. . u u u u u . .\n. . . . . . . . .\n"
                             ". . j j j j j . .\n. . . . . . . . .\n. . . w . w . . .\n. . . . . . . . .\n"
                             ". . . . . . . . .",
                             "", layout, error))
      << error;
  layout.colorLimit = 5;
  layout.limit = moves;
  engine::Random logic(seed);
  engine::Random bot(seed * 31 + 1);
  Match3Core core(layout, Design(), logic);
  int n = 0;
  for (; n < moves; ++n) {
    auto legal = core.LegalMoves();
    if (legal.empty()) break;
    Move m = legal[bot.Range(0, static_cast<int>(legal.size()))];
    EXPECT_EQ(core.Swap(m), SwapResult::Accepted);
    core.Settle();
  }
  if (played) *played = n;
  return core.StateHash();
}

TEST(Settle, AGameReplaysToTheSameBoardFromItsSeed) {
  struct Case {
    uint64_t seed;
    uint64_t hash;
  } golden[] = {
      {7, 8048498583650428793ull},
      {11, 4265129649718617168ull},
      {2024, 5372579295575135525ull},
  };
  for (const Case& g : golden) {
    int played = 0;
    uint64_t h = PlayGame(g.seed, 25, &played);
    EXPECT_EQ(played, 25) << g.seed;
    EXPECT_EQ(h, PlayGame(g.seed, 25)) << g.seed;
    EXPECT_EQ(h, g.hash) << g.seed;
  }
}

// A match step scans only the lines that changed since the last one and those that held a run then;
// a bonus item protected when a step looked leaves its line standing, and the next step takes it
// though nothing in the line moved since.
TEST(Settle, ALineLeftStandingByAProtectedBonusGoesAtTheNextStep) {
  const std::string rows = Rows({"g b y p g b", "b y p g b y", "y p g b y p", "r r r b g y"});
  auto incremental = Board(rows, "", "", 6);
  auto full = Board(rows, "", "", 6);
  full->fullMatchScan = true;
  for (TestBoard* b : {&incremental, &full}) {
    Match3Core& core = *b->core;
    ASSERT_TRUE(core.SetType(core.Index(1, 3), ItemsTypes::HORIZONTAL_STRIPED, true, false));
    const uint32_t striped = core.ItemOn(core.Index(1, 3))->id;
    // Far from the line: only the top row and the last column change.
    core.DestroyItemAt(core.Index(5, 0), true);
    core.Settle();
    ASSERT_NE(core.ItemById(striped), nullptr) << "the protected line went at the first step";
    EXPECT_FALSE(core.GetCombines().empty());
    core.DestroyItemAt(core.Index(4, 0), true);
    core.Settle();
    EXPECT_EQ(core.ItemById(striped), nullptr) << (b == &full ? "full" : "incremental");
    EXPECT_TRUE(core.GetCombines().empty());
  }
  EXPECT_EQ(incremental->ItemsText(), full->ItemsText());
  EXPECT_EQ(incremental->Score(), full->Score());
}

// The same seeded games on boards that scan only changed lines and on boards that scan everything:
// the same events and the same board after every cascade, over 1,000 cascades on a board of layers
// and one whose fall directions meet (walls between columns).
TEST(Settle, ScanningChangedLinesPlaysAsScanningTheWholeBoard) {
  std::string grid, flow;
  for (int r = 0; r < 9; ++r) {
    grid += ". . . . . . . . .\n";
    for (int c = 0; c < 9; ++c) {
      std::string f = c == 4 ? "^" : "v";
      if ((c == 4 && r == 8) || (c != 4 && r == 0)) f = "E" + f;
      flow += f + (c < 8 ? " " : "\n");
    }
  }
  const std::string layers = Rows({". . . . . . . . .", ". . . . . . . . .", ". . u u u u u . .",
                                   ". . . . . . . . .", ". . j j j j j . .", ". . . . . . . . .",
                                   ". . . w . w . . .", ". . 2s . . . . . .", ". . . . . . . . ."});
  struct Case {
    const char* name;
    std::string layers, flow;
  } cases[] = {{"layers", layers, ""}, {"walls", "", flow}};
  int cascades = 0;
  for (const Case& c : cases) {
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText(grid, c.layers, c.flow, layout, error)) << error;
    layout.colorLimit = 5;
    layout.limit = 1000;
    for (uint64_t seed = 1; seed <= 50; ++seed) {
      engine::Random logicA(seed), logicB(seed), bot(seed * 7 + 3);
      Match3Core a(layout, Design(), logicA), b(layout, Design(), logicB);
      ASSERT_TRUE(a.Valid()) << a.Error();
      b.fullMatchScan = true;
      a.recordEvents = b.recordEvents = true;
      for (int move = 0; move < 10; ++move, ++cascades) {
        auto legal = a.LegalMoves();
        ASSERT_EQ(legal, b.LegalMoves()) << c.name << " seed " << seed << " move " << move;
        if (legal.empty()) break;
        Move m = legal[bot.Range(0, static_cast<int>(legal.size()))];
        ASSERT_EQ(a.Swap(m), SwapResult::Accepted);
        ASSERT_EQ(b.Swap(m), SwapResult::Accepted);
        a.Settle();
        b.Settle();
        auto ea = a.TakeEvents(), eb = b.TakeEvents();
        ASSERT_EQ(ea.size(), eb.size()) << c.name << " seed " << seed << " move " << move;
        for (size_t i = 0; i < ea.size(); ++i)
          ASSERT_TRUE(ea[i].kind == eb[i].kind && ea[i].item == eb[i].item && ea[i].square == eb[i].square)
              << c.name << " seed " << seed << " move " << move << " event " << i;
        ASSERT_EQ(a.StateHash(), b.StateHash()) << c.name << " seed " << seed << " move " << move;
      }
    }
  }
  EXPECT_GE(cascades, 1000);
}

}  // namespace
}  // namespace board_test
