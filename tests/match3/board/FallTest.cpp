// Falls: down the chains, through teleports, diagonally past blocks, and the refills.
#include "BoardSupport.h"

namespace board_test {
namespace {

int CountMoves(const std::vector<BoardEvent>& events, bool side) {
  int n = 0;
  for (const BoardEvent& e : events) n += e.kind == BoardEvent::Move && e.side == side;
  return n;
}

TEST(Fall, ItemsFallThroughATeleportAndTheEntranceRefills) {
  // Column 0 feeds a teleport at (0,1) whose exit (1,1) falls into (1,2).
  auto b = Board("r #\ng .\n# .", "", "Ev v\nv@1,1 v\nv v", 6);
  uint32_t red = b->ItemOn(0)->id, green = b->ItemOn(2)->id;
  b->FindMatches();
  b->Settle();
  EXPECT_EQ(b->ItemOn(b->Index(1, 2))->id, green);
  EXPECT_EQ(b->ItemOn(b->Index(1, 1))->id, red);
  EXPECT_NE(b->ItemOn(b->Index(0, 0)), nullptr);
  EXPECT_NE(b->ItemOn(b->Index(0, 1)), nullptr);
}

TEST(Fall, ItemsSlideDiagonallyOnlyIntoCellsNothingFeeds) {
  struct Case {
    const char* name;
    const char* layers;
    const char* flow;
    bool side;
  } cases[] = {
      {"a column under a solid block", ". s .\n. . .\n. . .", "Ev v Ev\nv v v\nv v v", true},
      {"a column fed from its enter square", ". . .\n. . .\n. . .", "Ev Ev Ev\nv v v\nv v v", false},
  };
  for (const Case& c : cases) {
    auto b = Board("r . b\ng . y\np . o", c.layers, c.flow, 6);
    b->recordEvents = true;
    b->FindMatches();
    b->Settle();
    auto events = b->TakeEvents();
    EXPECT_EQ(CountMoves(events, true) > 0, c.side) << c.name;
    EXPECT_NE(b->ItemOn(b->Index(1, 1)), nullptr) << c.name;
    EXPECT_NE(b->ItemOn(b->Index(1, 2)), nullptr) << c.name;
  }
}

TEST(Fall, AnItemOnAWireNeverFalls) {
  auto b = Board("r\n.\n.", "w\n.\n.", "v\nv\nv");
  b->FindMatches();
  b->Settle();
  EXPECT_EQ(b->ItemsText(), Rows({"r", ".", "."}));
}

TEST(Fall, SidewaysFlowFillsAlongItsRow) {
  // The row falls right: an enter square at the left end feeds it.
  auto b = Board(". . .", "", "E> > >", 6);
  b->FindMatches();
  b->Settle();
  EXPECT_EQ(b->ItemsText().find('.'), std::string::npos);
}

}  // namespace
}  // namespace board_test
