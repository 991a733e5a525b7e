// The swap: which swaps are accepted, what a refused one leaves, what an accepted one counts.
#include "BoardSupport.h"

namespace board_test {
namespace {

// Cells are numbered along the rows, so {0, 1} is the top left pair. Each row of the table gets
// its own board, because an accepted swap changes the one it is played on.
TEST(Swap, TheJudgementTable) {
  struct Case {
    const char* name;
    const char* items;  // the swap is always (0,0) with (1,0)
    bool freeMove;
    SwapResult result;
  } cases[] = {
      {"two plain items, no match", "r g b y\nb y r g", false, SwapResult::Refused},
      {"two plain items making a match", "g r g g\nb y r b", false, SwapResult::Accepted},
      {"striped and plain, no match", "rH g b y\nb y r g", false, SwapResult::Accepted},
      {"package and plain, no match", "rP g b y\nb y r g", false, SwapResult::Accepted},
      {"two striped items", "rH gV b y\nb y r g", false, SwapResult::Accepted},
      {"multicolour and plain", "* g b y\nb y r g", false, SwapResult::Accepted},
      {"multicolour and ingredient", "* i b y\nb y r g", false, SwapResult::Refused},
      {"multicolour and spiral", "* @ b y\nb y r g", false, SwapResult::Refused},
      {"two time bombs, no match", "rT gT b y\nb y r g", false, SwapResult::Refused},
      {"time bomb and plain, no match", "rT g b y\nb y r g", false, SwapResult::Refused},
      {"striped and animal, no match", "rH & b y\nb y r g", false, SwapResult::Refused},
      {"free move, no match", "r g b y\nb y r g", true, SwapResult::Accepted},
      {"free move, multicolour and spiral", "* @ b y\nb y r g", true, SwapResult::Refused},
  };
  for (const Case& c : cases) {
    auto b = Board(c.items);
    b->freeMove = c.freeMove;
    // WouldAccept is asked first: after Swap the board may already be different, and the two
    // answers must agree for the same position.
    EXPECT_EQ(b->WouldAccept({0, 1}), c.result == SwapResult::Accepted) << c.name;
    EXPECT_EQ(b->Swap({0, 1}), c.result) << c.name;
  }
}

// The text and the limit are read before the swap, so the check does not lean on their default
// values. No Settle follows: a refusal must leave nothing pending.
TEST(Swap, ARefusedSwapLeavesTheBoardAndCountsNoMove) {
  auto b = Board("r g b y\nb y r g");
  std::string before = b->ItemsText();
  int limit = b->Limit();
  EXPECT_EQ(b->Swap({0, 1}), SwapResult::Refused);
  EXPECT_EQ(b->ItemsText(), before);
  EXPECT_EQ(b->Limit(), limit);
  EXPECT_EQ(b->MoveID(), 0);
  EXPECT_FALSE(b->DragBlocked());
  EXPECT_FALSE(b->Busy());
}

// Invalid differs from Refused: the swap is turned down before matches matter. In the rows with
// {0, 1} the exchange would put greens in columns 1 to 3, so the obstacle alone decides the
// result.
TEST(Swap, SwapsThatCannotStart) {
  struct Case {
    const char* name;
    const char* items;
    const char* layers;
    const char* flow;
    Move move;
  } cases[] = {
      {"not neighbours", "g r g g\nb y r b", "", "", {0, 2}},
      {"into an empty cell", "g . g g\nb y r b", "", "", {0, 1}},
      {"into a hole", "g # g g\nb y r b", "", "", {0, 1}},
      {"out of a wire", "g r g g\nb y r b", "w . . .\n. . . .", "", {0, 1}},
      {"across a wall", "g r g g\nb y r b", "", "> <\nv v", {0, 1}},
  };
  for (const Case& c : cases) {
    std::string flow = c.flow;
    // A non-empty flow selects the second text, where just the first two cells of the top row
    // differ from the default.
    if (flow.empty())
      flow = "Ev Ev Ev Ev\nv v v v";
    else
      flow = "E> E< Ev Ev\nv v v v";
    auto b = Board(c.items, c.layers, flow);
    EXPECT_EQ(b->Swap(c.move), SwapResult::Invalid) << c.name;
  }
}

// The top row becomes r g g g, a match of three. Dragging stays blocked from the swap until Settle
// has finished.
TEST(Swap, AnAcceptedSwapCountsAMoveAndSettles) {
  auto b = Board("g r g g\nb y r b\ny b y r");
  EXPECT_EQ(b->Swap({0, 1}), SwapResult::Accepted);
  EXPECT_TRUE(b->DragBlocked());
  EXPECT_EQ(b->Limit(), 24);
  EXPECT_EQ(b->MoveID(), 1);
  b->Settle();
  EXPECT_FALSE(b->Busy());
  EXPECT_FALSE(b->DragBlocked());
  // Three cleared items give 30; it is a lower bound because the refill may match by chance and
  // add more.
  EXPECT_GE(b->Score(), 30);
  // A dot is an empty cell in the board text, so finding none means the gaps were refilled.
  EXPECT_EQ(b->ItemsText().find('.'), std::string::npos) << b->ItemsText();
}

TEST(Swap, AFreeMoveCountsNoMoveAndIsUsedUp) {
  auto b = Board("r g b y\nb y r g\ng b y r");
  b->freeMove = true;
  EXPECT_EQ(b->Swap({0, 1}), SwapResult::Accepted);
  EXPECT_FALSE(b->freeMove);
  EXPECT_EQ(b->Limit(), 25);
  // MoveID still steps to 1 on a free move; it is the limit, 25 here, that is spared.
  EXPECT_EQ(b->MoveID(), 1);
  // Three characters cover the first two cells. They are read before Settle, while the exchanged
  // pair is still in place.
  EXPECT_EQ(b->ItemsText().substr(0, 3), "g r");
  b->Settle();
  EXPECT_FALSE(b->Busy());
}

TEST(Swap, AStripedItemSwappedWithAPlainOneFiresAndClearsItself) {
  auto b = Board("rH g b y\nb y r g\ng b y r");
  ASSERT_EQ(b->Swap({0, 1}), SwapResult::Accepted);
  b->Settle();
  EXPECT_EQ(b->Collected(ItemsTypes::HORIZONTAL_STRIPED), 1);
  EXPECT_GE(b->Score(), 10);
}

// With five columns, square 7 is row 1, column 2, right below square 2. The move names the dragged
// square first.
TEST(Swap, TheMatchingColourOfTheDraggedItemTakesTheBonus) {
  // The red moved up completes a row of four: it becomes the striped item where it lands.
  auto b = Board("r r g r y\nb y r b g\ny b y g b");
  ASSERT_EQ(b->Swap({7, 2}), SwapResult::Accepted);
  // A single Step instead of Settle, so that the new item is examined before later steps can move
  // or clear it.
  EXPECT_EQ(b->Step(), StepKind::Destroy);
  const Item* made = b->ItemOn(2);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->type, ItemsTypes::VERTICAL_STRIPED);
  EXPECT_EQ(made->color, 0);
}

}  // namespace
}  // namespace board_test
