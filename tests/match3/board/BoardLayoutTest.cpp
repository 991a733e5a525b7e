// Building a board: walls from opposite fall directions, chains and their enter links, teleports,
// big blocks, layer stacks, and the layouts the core refuses.
#include "BoardSupport.h"

namespace board_test {
namespace {

TEST(BoardLayout, OppositeDirectionsMakeWallsOthersDoNot) {
  struct Case {
    const char* flow;
    bool wallRight;  // between (0,0) and (1,0)
  } cases[] = {
      {"> <\nv v", true},   // pointing at each other
      {"< >\nv v", true},   // pointing away
      {"^ v\nv v", true},   // up beside down
      {"v v\nv v", false},  // the same way
      {"> v\nv v", false},  // at right angles
  };
  for (const Case& c : cases) {
    auto b = Board("r g\nb y", "", c.flow);
    EXPECT_EQ(b->IsDirectionRestricted(0, kRight), c.wallRight) << c.flow;
    EXPECT_EQ(b->IsDirectionRestricted(1, kLeft), c.wallRight) << c.flow;
    EXPECT_EQ(b->Neighbor(0, kRight, true) < 0, c.wallRight) << c.flow;
    EXPECT_EQ(b->Neighbor(0, kRight, false), 1) << c.flow;
  }
}

TEST(BoardLayout, ChainsRunBottomFirstAndKnowTheirEnterSquare) {
  // Column 0 falls down from an enter square; column 1 is cut by an undestroyable block; column 2
  // flows up from an enter square at the bottom.
  auto b = Board("r g b\nr g b\nr g b", ". . .\n. x .\n. . .", "Ev Ev ^\nv v ^\nv v E^");
  auto chainOf = [&](int sq) { return b->Chains()[b->SquareAt(sq).chain]; };
  EXPECT_EQ(chainOf(0), (std::vector<int>{6, 3, 0}));
  EXPECT_EQ(b->SquareAt(6).orderInSequence, 0);
  EXPECT_EQ(b->SquareAt(0).orderInSequence, 2);
  EXPECT_TRUE(b->SquareAt(6).linkedEnterSquare);
  EXPECT_FALSE(b->SquareAt(7).linkedEnterSquare);  // its chain holds the undestroyable cell
  EXPECT_EQ(chainOf(8), (std::vector<int>{2, 5, 8}));
  EXPECT_EQ(b->SquareAt(2).enterSquare, 8);
  EXPECT_EQ(b->GetSquare(-1, 0), -1);
  EXPECT_EQ(b->GetSquare(3, 0), -1);
  EXPECT_EQ(b->GetSquare(-1, 0, true), 0);
  EXPECT_EQ(b->GetSquare(3, 0, true), 2);
}

TEST(BoardLayout, ATeleportEntranceFallsIntoItsExit) {
  auto b = Board("r g\nb y\n# #\np o", "", "Ev Ev\nv@0,3 v\nv v\nv v");
  EXPECT_EQ(b->SquareAt(2).next, 6);  // whatever its direction says
  EXPECT_EQ(b->SquareAt(6).teleportOrigin, 2);
  EXPECT_EQ(b->GetPreviousSquare(6), 2);
  EXPECT_EQ(b->SquareAt(3).next, -1);  // falls into a hole: the chain ends
}

TEST(BoardLayout, ABigBlockIsOneLayerSharedByTheCellsItCovers) {
  auto b = Board("r . .\ng . .\nb y p", ". B b\n. b b\n. . .");
  ASSERT_EQ(b->LayerCount(1), 1);
  EXPECT_EQ(b->SquareAt(1).layers, b->SquareAt(5).layers);
  EXPECT_EQ(b->SquareAt(1).type, SquareTypes::BigBlock);
  EXPECT_FALSE(b->CanGoInto(4));  // a covered cell keeps its own kind but is blocked by the shared layer
  EXPECT_EQ(b->LayersText(), Rows({". B b", ". b b", ". . ."}));
}

TEST(BoardLayout, JellyLiesUnderTheOtherLayers) {
  auto b = Board("r", "w+j");
  EXPECT_EQ(b->LayersText(), Rows({"j+w"}));
  EXPECT_EQ(b->SquareAt(0).type, SquareTypes::WireBlock);
}

TEST(BoardLayout, RefusedLayoutsNameTheirCell) {
  struct Case {
    const char* items;
    const char* flow;
    const char* error;
  } cases[] = {
      {"r g\nb y", "> v\n^ <", "cell (0,0): its fall chain leads back to it"},
      {"r g\nb y", "v@1,1 v\nv ^@0,0", "leads back"},
      {"r g\nb y", "v@5,0 v\nv v", "cell (0,0): teleport (5,0) outside the 2x2 grid"},
  };
  for (const Case& c : cases) {
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText(c.items, "", c.flow, layout, error)) << error;
    engine::Random rng(1);
    engine::LogCapture log;
    Match3Core core(layout, Design(), rng, Match3Core::Fill::Exact);
    EXPECT_FALSE(core.Valid()) << c.flow;
    EXPECT_NE(core.Error().find(c.error), std::string::npos) << core.Error();
  }
}

TEST(BoardLayout, ALevelBoardStartsFullAndWithoutMatches) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText(
        ". . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n"
        ". . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .",
        "", "", layout, error));
    layout.colorLimit = 3;
    engine::Random rng(seed);
    Match3Core core(layout, Design(), rng);
    EXPECT_TRUE(core.GetCombines().empty());
    EXPECT_TRUE(core.FindSquareOfFour().empty());
    EXPECT_EQ(core.ItemsText().find('.'), std::string::npos);
  }
}

}  // namespace
}  // namespace board_test
