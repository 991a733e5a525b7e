// Colour generation and the match search: runs, crossings, patterns, the group around a square and
// the bonus prediction.
#include "BoardSupport.h"

namespace board_test {
namespace {

TEST(Colours, MatchColorAroundCountsAsTheGeneratorSeesIt) {
  struct Case {
    const char* items;  // the centre (2,2) is asked about red
    int count;
  } cases[] = {
      {". . . . .\n. . . . .\n. . . . .\n. . r . .\n. . r . .", 2},  // two below
      {". . . . .\n. . r . .\n. . . . .\n. . r . .\n. . r . .", 1},  // the nearest above resets it
      {". . . . .\n. . . . .\n. r . . .\n. . r . .\n. . . . .", 1},  // nearest below and left
      {". . . . .\n. . . . .\n. . . r r\n. . . . .\n. . . . .", 2},  // two to the right
      {". . . . .\n. . . . .\n. r . r .\n. . . . .\n. . . . .", 1},  // one each side
      {". . . . .\n. . . . .\n. . . . .\n. . g . .\n. . r . .", 1},  // the far one alone
  };
  for (const Case& c : cases) {
    auto b = Board(c.items);
    EXPECT_EQ(b->GetMatchColorAround(b->Index(2, 2), 0), c.count) << c.items;
  }
}

TEST(Colours, GenColorAvoidsBannedColoursUntilTooFewAreLeft) {
  // Red is banned (two below); with three colours green is drawn too, but never red.
  auto one = Board(". . .\n. . .\n. . .\n. r .\n. r .", "", "", 3);
  for (int i = 0; i < 50; ++i) EXPECT_NE(one->GenColor(one->Index(1, 2)), 0);
  // Red and green banned out of three: the first draw stands, banned or not.
  auto two = Board(". . . . .\n. . . . .\n. . . g g\n. . r . .\n. . r . .", "", "", 3, 11);
  engine::Random same(11);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(two->GenColor(two->Index(2, 2)), same.Range(0, 3));
}

struct Shape {
  const char* name;
  const char* items;
  int combines;
  int items0;
  ItemsTypes type0;
};

TEST(MatchSearch, CombinesTakeTheirBonusFromTheShape) {
  Shape shapes[] = {
      {"line of three", "r r r g", 1, 3, ItemsTypes::NONE},
      {"line of four", "r r r r g", 1, 4, ItemsTypes::VERTICAL_STRIPED},
      {"column of four", "r\nr\nr\nr", 1, 4, ItemsTypes::HORIZONTAL_STRIPED},
      {"line of five", "r r r r r", 1, 5, ItemsTypes::MULTICOLOR},
      {"L", "r g b\nr b g\nr r r", 1, 5, ItemsTypes::PACKAGE},
      {"T", "r r r\ng r b\nb r g", 1, 5, ItemsTypes::PACKAGE},
      {"cross", "g r b\nr r r\nb r g", 1, 5, ItemsTypes::PACKAGE},
      {"five across a column", "g b r g b\nr r r r r\nb g r b g", 1, 7, ItemsTypes::MULTICOLOR},
      {"square of four", "r r g\nr r b", 0, 0, ItemsTypes::NONE},
      {"broken by an ingredient", "r r i r r", 0, 0, ItemsTypes::NONE},
      {"broken by a multicolour", "r * r r g", 0, 0, ItemsTypes::NONE},
      {"broken by a hole", "r r # r r", 0, 0, ItemsTypes::NONE},
      {"row of three, column of two", "r r r\ng r b", 1, 3, ItemsTypes::NONE},
      {"two lines", "r r r g\nb b b g", 2, 3, ItemsTypes::NONE},
  };
  for (const Shape& s : shapes) {
    auto b = Board(s.items);
    auto found = b->GetCombines();
    ASSERT_EQ(static_cast<int>(found.size()), s.combines) << s.name;
    if (s.combines == 0) continue;
    EXPECT_EQ(static_cast<int>(found[0].items.size()), s.items0) << s.name;
    EXPECT_EQ(found[0].nextType, s.type0) << s.name;
  }
}

TEST(MatchSearch, TheGroupAroundASquareNeedsARunOrAPattern) {
  Shape shapes[] = {
      {"square of four", "r r g\nr r b", 1, 4, ItemsTypes::MARMALADE},
      {"L of three", "r r g\nr b b", 0, 0, ItemsTypes::NONE},
      {"row of three, column of two", "r r r\ng r b", 1, 3, ItemsTypes::NONE},
      {"L", "r g b\nr b g\nr r r", 1, 5, ItemsTypes::PACKAGE},
      {"line of four", "r r r r g", 1, 4, ItemsTypes::VERTICAL_STRIPED},
  };
  for (const Shape& s : shapes) {
    auto b = Board(s.items);
    auto found = b->GetMatchesAround(0);
    ASSERT_EQ(static_cast<int>(found.size()), s.combines) << s.name;
    if (s.combines == 0) continue;
    EXPECT_EQ(static_cast<int>(found[0].items.size()), s.items0) << s.name;
    EXPECT_EQ(found[0].nextType, s.type0) << s.name;
  }
}

TEST(MatchSearch, ACrossingThatFitsNoPatternKeepsBothRuns) {
  DesignData bare = Design();
  bare.patterns.clear();
  BoardLayout layout;
  std::string error;
  ASSERT_TRUE(ParseBoardText("r r r\ng r b\nb r g", "", "", layout, error));
  engine::Random rng(1);
  Match3Core core(layout, bare, rng, Match3Core::Fill::Exact);
  auto found = core.GetCombines();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].items.size(), 5u);
  EXPECT_EQ(found[0].nextType, ItemsTypes::NONE);
}

// Every crossing of a row run and a column run of three to five fits one of the shipped patterns.
TEST(MatchSearch, EveryCrossingOfTwoRunsFitsAPattern) {
  for (int h = 3; h <= 5; ++h)
    for (int v = 3; v <= 5; ++v)
      for (int i = 0; i < h; ++i)
        for (int j = 0; j < v; ++j) {
          // A 9 x 9 board in two other colours that make no run, with red on the two runs.
          std::vector<std::string> cells(81);
          for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) cells[r * 9 + c] = (c + r) % 2 ? "g" : "b";
          int row = j, col0 = 0, col = i;
          for (int k = 0; k < h; ++k) cells[row * 9 + col0 + k] = "r";
          for (int k = 0; k < v; ++k) cells[k * 9 + col] = "r";
          std::string text;
          for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) text += cells[r * 9 + c] + (c < 8 ? " " : "\n");
          }
          auto b = Board(text);
          auto found = b->GetCombines();
          ASSERT_EQ(found.size(), 1u) << text;
          EXPECT_NE(found[0].nextType, ItemsTypes::NONE) << text;
          EXPECT_EQ(static_cast<int>(found[0].items.size()), h + v - 1) << text;
        }
}

TEST(MatchSearch, PredictionFindsTheSwapThatMakesTheBonus) {
  // Moving the red at (2,1) up makes a row of four; either striped kind answers a striped request.
  auto b = Board("r r g r\nb g r b\ng b y g");
  Move m = b->PredictBonus(ItemsTypes::HORIZONTAL_STRIPED);
  EXPECT_EQ(m, (Move{b->Index(2, 1), b->Index(2, 0)}));
  EXPECT_EQ(b->PredictBonus(ItemsTypes::PACKAGE), (Move{}));
  EXPECT_EQ(b->ItemsText(), Rows({"r r g r", "b g r b", "g b y g"}));
}

}  // namespace
}  // namespace board_test
