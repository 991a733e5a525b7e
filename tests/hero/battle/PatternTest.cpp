// Pattern spawning: the aim rule, combinations played entry by entry, the bonus phase's end of spawning,
// full columns and bad table rows.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "tests/hero/battle/BoardText.h"
#include "tests/hero/battle/TablesFixture.h"

namespace {

using namespace battle_test;

constexpr std::array<int32_t, 10> kLeft = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};    // misses the hero (column 4)
constexpr std::array<int32_t, 10> kRight = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};   // misses the hero
constexpr std::array<int32_t, 10> kOnHero = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0};  // in the hero's column

class PatternTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd;
  std::unique_ptr<Qz::GamePage> page;

  // A level whose only rule plays `combo`; the bonus rule plays combination 900.
  void Level(int difficulty, int wins, std::vector<GamePatternCombineInfo> combos) {
    GameConf row = LevelRow(1001);
    row.fruitRule = row.spFruitRule = 2090, row.difficultDegree = difficulty;
    SetLevels({row, LevelRow(2000)});
    SetRules({Rule(2090, {combos[0].patternComId}), Rule(2000, {900})});
    combos.push_back(Combo(900, 3, {5, 0, 7}));
    SetCombos(combos);
    SetPatterns({Pattern(5, kLeft), Pattern(7, kRight), Pattern(6, kOnHero)});
    page = std::make_unique<Qz::GamePage>(rnd);
    ASSERT_TRUE(page->gcInit.InitFromFile(1001));
    page->InitColumns(-37);
    page->hero.SetPosition({-8, page->hero.position().y});
    page->ConsecutiveWins = wins;
  }
  int BlocksIn(int c) const { return static_cast<int>(page->blocks[c].size()); }
};

TEST_F(PatternTest, AFreshStepAimsWithTheChanceOfTheDifficulty) {
  const struct {
    int difficulty, wins;
    std::array<int32_t, 10> cells;
    int spawnedAtOnce;
  } cases[] = {
      {20, 0, kLeft, 80},     // r > 20 spawns at once
      {20, 8, kLeft, 0},      // t = 100: every fresh step aims
      {20, 8, kOnHero, 100},  // a pattern in the hero's column always comes
  };
  for (const auto& k : cases) {
    int atOnce = 0;
    for (int r = 1; r <= 100; ++r) {
      Level(k.difficulty, k.wins, {Combo(901, 50, std::vector<int>(50, 5))});
      SetPatterns({Pattern(5, k.cells)});
      rnd.ClearScript();
      rnd.Script({5000, 1, r});
      page->GenerateAPattern(false, false, false);
      atOnce += page->patternCombineNum == 1;
    }
    EXPECT_EQ(atOnce, k.spawnedAtOnce) << k.difficulty << " " << k.wins;
  }
}

TEST_F(PatternTest, TheFourthSkipForcesTheNextPatternThrough) {
  Level(20, 0, {Combo(901, 50, std::vector<int>(50, 5))});
  rnd.Script({5000, 1, 10, 10, 10, 10, 10});
  page->GenerateAPattern(false, false, false);
  EXPECT_EQ(page->patternCombineNum, 5);  // four skipped, the fifth spawned
  EXPECT_EQ(BlocksIn(0), 1);
  EXPECT_EQ(page->generateCount, 0);
  // Skips count over steps: with two left from earlier, a fresh skip and one retry force the third.
  page->generateCount = 2;
  rnd.Script({10});
  page->GenerateAPattern(false, false, false);
  EXPECT_EQ(page->patternCombineNum, 8);
  EXPECT_EQ(BlocksIn(0), 2);
  EXPECT_EQ(page->generateCount, 0);
}

TEST_F(PatternTest, ACombinationPlaysItsEntriesThenANewOneIsFetched) {
  Level(0, 0, {Combo(901, 3, {5, 0, 7})});
  const uint64_t start = rnd.Position();
  page->GenerateAPattern(false, false, false);
  EXPECT_EQ(BlocksIn(0), 1);
  page->GenerateAPattern(false, false, false);  // the empty entry: a pause
  EXPECT_EQ(BlocksIn(0) + BlocksIn(9), 1);
  page->GenerateAPattern(false, false, false);
  EXPECT_EQ(BlocksIn(9), 1);
  EXPECT_EQ(page->patternCurLength, 0);
  EXPECT_EQ(page->patternCombineNum, 2);
  EXPECT_EQ(rnd.Position() - start, 4u);        // rule, slot, two aim draws
  page->GenerateAPattern(false, false, false);  // a new combination (rule, slot) and its first entry
  EXPECT_EQ(rnd.Position() - start, 7u);
  EXPECT_EQ(BlocksIn(0), 2);
}

TEST_F(PatternTest, TheBonusStopsSpawningAtItsFirstEmptyEntry) {
  Level(0, 0, {Combo(901, 3, {5, 5, 5})});
  page->bonusRule = Qz::GamePage::BONUS_LV;
  page->GenerateAPattern(false, false, false);
  EXPECT_EQ(BlocksIn(0), 1);
  page->GenerateAPattern(false, false, false);
  EXPECT_TRUE(page->isOnBonusChanged);
  page->GenerateAPattern(false, false, false);
  page->GenerateAPattern(false, false, false);
  EXPECT_EQ(BlocksIn(9), 0);
}

TEST_F(PatternTest, AFullColumnTakesNoBlockButItsItemCellStillSpawns) {
  Level(0, 0, {Combo(901, 1, {8})});
  SetPatterns({Pattern(8, {1, 201, 0, 0, 0, 0, 0, 0, 0, 0})});
  for (int i = 0; i < 10; ++i) page->PutBlock(0, MakeBlock(*page, Qz::RED, 1), true);
  page->GenerateAPattern(false, false, false);
  EXPECT_EQ(BlocksIn(0), 10);
  ASSERT_EQ(page->items.size(), 1u);
  EXPECT_EQ(page->items[0].templateName, "healItem");
  EXPECT_EQ(page->items[0].x, -59);
}

TEST_F(PatternTest, BadCombinationsEndWithoutAnEndlessFetch) {
  const struct {
    const char* name;
    GamePatternCombineInfo combo;
    int patterns;
  } cases[] = {
      {"length 0: every step is a pause", Combo(901, 0, {5}), 0},
      {"a missing pattern row is skipped and counted", Combo(901, 2, {4242, 5}), 160},
      {"a length past the entries ends the combination there", Combo(901, 400, std::vector<int>(154, 5)),
       159},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Level(0, 0, {k.combo});
    for (int i = 0; i < 160; ++i) page->GenerateAPattern(false, false, false);
    EXPECT_EQ(page->patternCombineNum, k.patterns);
  }
}

}  // namespace
