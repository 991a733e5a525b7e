// Destruction: the guards, layer hits and their stacks, animal blocks, spirals and score.
#include "BoardSupport.h"

namespace board_test {
namespace {

TEST(Destroy, TheGuards) {
  struct Case {
    const char* name;
    const char* items;
    const char* layers;
    // Counted along the rows from the top left: in the one-column boards, 1 is the lower square.
    int square;
    bool byEffect;
    const char* itemsAfter;  // before the falls
    const char* layersAfter;
  } cases[] = {
      {"a wire loses its layer, the item stays", "r g", "w .", 0, false, "r g\n", ". .\n"},
      {"a plain item goes", "r g", ". .", 0, false, ". g\n", ". .\n"},
      {"an item on sugar takes one layer with it", "r g", "2u .", 0, false, ". g\n", "u .\n"},
      {"jelly is never hit away", "r g", "j .", 0, false, ". g\n", "j .\n"},
      {"an ingredient with a square below stays", "i\nr", ".\n.", 0, true, "i\nr\n", ".\n.\n"},
      {"an ingredient at the bottom goes", "r\ni", ".\n.", 1, true, "r\n.\n", ".\n.\n"},
      {"a spiral beside a destroyed item goes too", "r @ g", ". . .", 0, false, ". . g\n", ". . .\n"},
  };
  for (const Case& c : cases) {
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText(c.items, c.layers, "", layout, error));
    // With no enter square, no new item can come in to hide what the destruction removed.
    for (auto& cell : layout.cells) cell.enterSquare = false;
    engine::Random rng(3);
    Match3Core core(layout, Design(), rng, Match3Core::Fill::Exact);
    core.NewHitRound();
    // No Step or Settle follows, so the texts below show the holes as the destruction left them.
    core.DestroyItemAt(c.square, c.byEffect);
    EXPECT_EQ(core.LayersText(), c.layersAfter) << c.name;
    EXPECT_EQ(core.ItemsText(), c.itemsAfter) << c.name;
  }
}

// The last argument names a square, not a colour: the reds at squares 1, 3 and 5 go with the bomb
// at 0, and the greens stay.
TEST(Destroy, AColourBombDestroyedOnItsOwnFiresOnTheColourItIsGiven) {
  auto b = Board("* r g\nr g r\ng b y");
  b->DestroyItemAt(0, true, 1);  // the red beside it
  EXPECT_EQ(b->ItemsText(), Rows({". . g", ". g .", "g b y"}));
}

TEST(Destroy, ADestroyWhileThePassLooksForMatchesRefillsFirst) {
  // A booster or the win sequence destroys between a pass's falls and its match search.
  auto b = Board("r g b\ny r g\nb y r");
  b->FindMatches();
  ASSERT_EQ(b->Step(), StepKind::Fall);
  ASSERT_EQ(b->NextStep(), StepKind::Match);
  // Opens a hole in the centre after the pass has done its falls. Unless the pass goes back to
  // falling, it would end with that square empty.
  b->DestroyItemAt(4, true);
  b->Settle();
  EXPECT_TRUE(b->GetEmptySquares().empty()) << b->ItemsText();
}

TEST(Destroy, ANewBonusItemIsSparedByPlainMatchesButNotByEffects) {
  auto b = Board("r r g r y\nb y r b g\ny b y g b");
  // Square 7 is the red at column 2, row 1. Moved up to square 2 it completes r r r r in the top
  // row, and four in a row make the striped item.
  ASSERT_EQ(b->Swap({7, 2}), SwapResult::Accepted);
  b->Step();  // the swap's bunch: the red becomes striped, protected for its combination
  ASSERT_EQ(b->ItemOn(2)->type, ItemsTypes::VERTICAL_STRIPED);
  // The id tells the same item surviving from another one standing in its place.
  uint32_t id = b->ItemOn(2)->id;
  b->DestroyItemAt(2, false);
  ASSERT_NE(b->ItemOn(2), nullptr);
  EXPECT_EQ(b->ItemOn(2)->id, id);
  b->DestroyItemAt(2, true);
  EXPECT_EQ(b->ItemOn(2), nullptr);
}

TEST(Destroy, OneHitPerSquareEachRound) {
  auto b = Board(".", "3s");
  b->NewHitRound();
  b->DestroyBlock(0, true);
  // The same round again: this hit must be ignored, so 3s drops to 2s and not to s.
  b->DestroyBlock(0, true);
  EXPECT_EQ(b->LayersText(), Rows({"2s"}));
  b->NewHitRound();
  b->DestroyBlock(0, true);
  EXPECT_EQ(b->LayersText(), Rows({"s"}));
  b->NewHitRound();
  b->DestroyBlock(0, true);
  EXPECT_EQ(b->LayersText(), Rows({"."}));
  EXPECT_EQ(b->SquareAt(0).type, SquareTypes::EmptySquare);
  // Three hits counted at 20 points each; the repeated one scores nothing, or this would be 80.
  EXPECT_EQ(b->Score(), 60);
}

TEST(Destroy, TheFirstHitCountsBeforeAnySettlePass) {
  auto b = Board(".", "2s");
  // No NewHitRound comes first here: a new board must already be in a non-zero round for its very
  // first hit to take a layer.
  EXPECT_NE(b->HitRound(), 0u);
  b->DestroyBlock(0, true);
  EXPECT_EQ(b->LayersText(), Rows({"s"}));
}

// Each hit takes one health, and a layer goes at each full third lost. From 9 a third is 3: two
// hits leave 7 and both layers, three leave 6 and one layer, six leave 3 and none.
TEST(Destroy, AnAnimalBlockLosesALayerEveryThirdOfItsHealth) {
  struct Case {
    int animalHealth;
    int hits;
    const char* layers;
    int health;
  } cases[] = {
      {9, 2, "2A", 7},  {9, 3, "A", 6}, {9, 6, ".", 3},
      {15, 5, "A", 10}, {2, 1, "A", 1},  // a health below three still loses a layer per hit
  };
  for (const Case& c : cases) {
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText(".", "2A", "", layout, error));
    // Set before the core is built, since the core gets its starting health from the layout.
    layout.animalHealth = c.animalHealth;
    engine::Random rng(1);
    Match3Core core(layout, Design(), rng, Match3Core::Fill::Exact);
    for (int i = 0; i < c.hits; ++i) {
      // Each hit needs its own round, or only the first would count.
      core.NewHitRound();
      core.DestroyBlock(0, true);
    }
    EXPECT_EQ(core.LayersText(), std::string(c.layers) + "\n") << c.animalHealth << " " << c.hits;
    EXPECT_EQ(core.SquareAt(0).health, c.health) << c.animalHealth << " " << c.hits;
  }
}

TEST(Destroy, ABigBlockHitFromAnyCellLeavesAllItsCells) {
  auto b = Board(". .\n. .", "B b\nb b");
  // Square 3 is the covered corner farthest from the main cell B at 0, so the hit has to reach the
  // whole block from there.
  b->DestroyBlock(3, true);
  EXPECT_EQ(b->LayersText(), Rows({". .", ". ."}));
}

TEST(Destroy, AnUndestroyableBlockTakesNoHit) {
  auto b = Board(".", "x");
  // A new board takes a first hit without NewHitRound, so it is the block's kind that keeps the
  // layer here, not the round.
  b->DestroyBlock(0, true);
  EXPECT_EQ(b->LayersText(), Rows({"x"}));
}

}  // namespace
}  // namespace board_test
