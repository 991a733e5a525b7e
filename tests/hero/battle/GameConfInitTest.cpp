// The run configuration: rule and combination draws, drop chances, juice per item, goals, weighted
// picks, the play-time clock and the bonus set-up.
#include <gtest/gtest.h>

#include "config/PropData.h"
#include "engine/core/App.h"
#include "hero/battle/GameConfInit.h"
#include "tests/hero/battle/TablesFixture.h"

namespace {

using namespace battle_test;

// Each test gets its own random source, block pool and configuration. The member order matters: gc
// is built from rnd and pool, so both must be declared before it and outlive it. The tests script
// rnd to fix the draws and look into pool to see what gc took from it.
class GameConfInitTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd;
  Qz::BlockPool pool;
  Qz::GameConfInit gc{rnd, pool};
};

// fruitRulePer is the percentage share of fruitRule, and the low draws go to spFruitRule. With a
// share of 50, draw 4999 still gives rule 2051 and combination 8, while 5000 gives rule 2050 and
// combination 7. At 100 even draw 1 gives fruitRule, and at 0 even 9999 does not.
TEST_F(GameConfInitTest, TheRuleComesFromTheShareDraw) {
  SetRules({Rule(2050, {7}), Rule(2051, {8})});
  SetCombos({Combo(7, 1, {1}), Combo(8, 1, {1})});
  const struct {
    int per, draw, combo;
  } cases[] = {
      {100, 1, 7}, {100, 9999, 7}, {0, 1, 8}, {0, 9999, 8}, {50, 4999, 8}, {50, 5000, 7}, {50, 9999, 7},
  };
  for (auto k : cases) {
    GameConf row = LevelRow(1001);
    row.fruitRule = 2050, row.spFruitRule = 2051, row.fruitRulePer = k.per;
    SetLevels({row});
    ASSERT_TRUE(gc.InitFromFile(1001));
    // The order of the script matters: the first value decides the rule, the second the slot
    // within that rule.
    rnd.Script({k.draw, 1});
    auto combo = gc.GetAPatternCombination(0, false);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->patternComId, k.combo) << k.per << " " << k.draw;
    EXPECT_EQ(gc.currentRule, k.combo == 7 ? 2050 : 2051);
  }
  // The current rule is reused without a draw; a rule given (the bonus) is used as it is.
  const uint64_t before = rnd.Position();
  // One value is enough here because passing true skips the rule draw. The last case above left
  // 2050 as the current rule, hence combination 7.
  rnd.Script({1});
  EXPECT_EQ(gc.GetAPatternCombination(0, true)->patternComId, 7);
  EXPECT_EQ(rnd.Position(), before + 1);  // only the slot draw
  SetRules({Rule(2050, {7}), Rule(2051, {8}), Rule(2000, {8})});
  rnd.Script({1});
  EXPECT_EQ(gc.GetAPatternCombination(2000, false)->patternComId, 8);
  // A rule passed in by id serves that one call and must not replace the level's current rule.
  EXPECT_EQ(gc.currentRule, 2050);
}

// The draw divided by 100 gives the slot, and an empty slot, stored as 0, steps down towards slot
// 0. For {1, 0, 3}, draw 150 lands on slot 1, finds 0 and ends on combination 1, while 298 lands
// on slot 2 and gives 3. The search never goes upwards, so {0, 3} with draw 50 gives nothing.
TEST_F(GameConfInitTest, TheSlotDrawFallsBackToTheNearestFilledSlotBelow) {
  SetCombos({Combo(1, 1, {1}), Combo(3, 1, {1}), Combo(5, 1, {1})});
  const struct {
    std::vector<int> slots;
    int draw;
    int combo;
  } cases[] = {
      {{5}, 1, 5},                                     // one slot: the draw runs 1 to 98, always slot 0
      {{5}, 98, 5},        {{1, 0, 3}, 1, 1},          // three slots: draws 1 to 298
      {{1, 0, 3}, 150, 1},                             // slot 1 is empty: slot 0
      {{1, 0, 3}, 298, 3}, {{1, 0, 3, 0, 0}, 250, 3},  // trailing zeros are not slots
      {{0, 3}, 50, 0},                                 // slot 0 empty and drawn: no combination
      {{0, 0}, 50, 0},                                 // no filled slot at all
  };
  for (const auto& k : cases) {
    GameConf row = LevelRow(1001);
    // Both rules are the same, so the 5000 scripted for the rule draw cannot affect the result.
    row.fruitRule = row.spFruitRule = 2060;
    SetLevels({row});
    SetRules({Rule(2060, k.slots)});
    ASSERT_TRUE(gc.InitFromFile(1001));
    rnd.Script({5000, k.draw});
    auto combo = gc.GetAPatternCombination(0, false);
    if (k.combo == 0) {
      EXPECT_FALSE(combo) << k.draw;
    } else {
      ASSERT_TRUE(combo) << k.draw;
      EXPECT_EQ(combo->patternComId, k.combo) << k.draw;
    }
  }
}

// Chances are percentages cut to whole numbers, and fragments take what is left: 100 - 30 - 10 =
// 60. Juice per item is earnings divided by the goal, rounded down but at least 1: 100 / 30 gives
// 3, and 10 / 30 gives 1. In mode 4 the goal is the sum of the quotas, not levelUpScore, so 100 /
// (10 + 10) gives 5.
TEST_F(GameConfInitTest, DropChancesJuicePerItemAndGoalsFromTheRow) {
  const struct {
    float hp, speed;
    int mode, goal, earnings;
    const char* condition;
    int health, wild, frag, per;
    std::vector<std::pair<int, int>> quota;
  } cases[] = {
      {0.3f, 0.1f, 2, 30, 100, "", 30, 10, 60, 3, {}},
      {0.29f, 0.0f, 2, 30, 10, "", 28, 0, 72, 1, {}},  // 0.29 x 100 is just below 29 in single precision
      {0.0f, 0.0f, 3, 0, 100, "", 0, 0, 100, 1, {}},   // a goal of 0 pays one fragment an item
      {0.0f, 0.0f, 4, 999, 100, "1,10|2,10", 0, 0, 100, 5, {{1, 10}, {2, 10}}},
      {0.0f, 0.0f, 4, 999, 100, "12,10", 0, 0, 100, 10, {{12, 10}}},
  };
  for (const auto& k : cases) {
    GameConf row = LevelRow(1001);
    row.dropHpProbability = k.hp, row.dropSpeedProbability = k.speed, row.gameMode = k.mode;
    row.levelUpScore = k.goal, row.earnings = k.earnings, row.limitedCondition = k.condition;
    SetLevels({row});
    ASSERT_TRUE(gc.InitFromFile(1001));
    EXPECT_EQ(gc.healthProbability, k.health);
    EXPECT_EQ(gc.wildProbability, k.wild);
    EXPECT_EQ(gc.fragProbability, k.frag);
    EXPECT_EQ(gc.perEarnings, k.per) << k.condition;
    EXPECT_EQ(gc.limitedCondition, k.quota);
  }
}

TEST_F(GameConfInitTest, AMissingLevelRowChangesNothing) {
  ASSERT_TRUE(gc.InitFromFile(1001));
  // A failed load has to leave the earlier run usable, so the id stays that of the last row found.
  EXPECT_FALSE(gc.InitFromFile(4242));
  EXPECT_EQ(gc.GetGameID(), 1001);
}

// The pick takes the first entry whose running weight total reaches the draw, bounds included:
// with 600 and 400, draw 600 is still the first kind and 601 the second. Weights may add up to
// less than the draw range; with 300 and 300, a draw of 601 passes both and falls back to the
// first entry.
TEST_F(GameConfInitTest, WeightedPicksWalkTheWeightsInOrder) {
  ASSERT_TRUE(gc.InitFromFile(1001));
  auto blue =
      std::make_shared<const BlockInfo>(BlockInfo{1, "b", 1, 1, 21, 0, 0, 0, 1, 0.4, 30, {1, 1, 1, 1}});
  auto red =
      std::make_shared<const BlockInfo>(BlockInfo{3, "r", 1, 3, 21, 0, 0, 0, 1, 0.4, 30, {1, 1, 1, 1}});
  const struct {
    int w0, w1, draw, type;
  } cases[] = {
      {600, 400, 0, 1},   {600, 400, 600, 1}, {600, 400, 601, 3}, {600, 400, 999, 3},
      {300, 300, 300, 1}, {300, 300, 600, 3}, {300, 300, 601, 1}, {300, 300, 999, 1},
  };
  for (auto k : cases) {
    // The two lists run in parallel, so the weight at an index belongs to the block info at that
    // index.
    gc.normalBlocksInfo = {blue, red};
    gc.normalBlocksWeight = {k.w0, k.w1};
    rnd.Script({k.draw});
    Qz::Block* b = gc.GenerateANormalBlock();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->blockType, k.type) << k.w0 << " " << k.draw;
    EXPECT_EQ(b->health, 21);
    EXPECT_EQ(b->fallSpeed, 0.8);
    pool.Despawn(b);
  }
  // A kind the run lacks makes nothing and takes nothing from the pool.
  const size_t made = pool.All().size();
  gc.otherBlocksInfo.clear();
  EXPECT_EQ(gc.GenerateACertainBlock(Qz::AWL), nullptr);
  EXPECT_EQ(pool.All().size(), made);
}

// Draws up to 600 pick the heal item and 601 to 900 the wild one, which yields null. A draw beyond
// the total of 900 also yields null, so unlike the block pick it does not fall back to the first
// entry.
TEST_F(GameConfInitTest, TheItemPickWalksTheWeightsAndMakesOnlyTheHealItem) {
  ASSERT_TRUE(gc.InitFromFile(1001));
  auto heal = std::make_shared<const BuffInfo>(BuffInfo{1, "heal", 0, 0, 0, 2, 0, 0});
  auto wild = std::make_shared<const BuffInfo>(BuffInfo{2, "wild", 0, 0, 0, 0, 5, 1});
  const struct {
    int draw;
    bool heal;
  } cases[] = {{0, true}, {600, true}, {601, false}, {900, false}, {901, false}, {999, false}};
  for (auto k : cases) {
    gc.buffInfo = {heal, wild};
    gc.buffWeight = {600, 300};
    rnd.Script({k.draw});
    const uint64_t before = rnd.Position();
    EXPECT_EQ(gc.GenerateABuff(), k.heal ? heal : nullptr) << k.draw;
    EXPECT_EQ(rnd.Position(), before + 1) << "one draw, whatever comes";
  }
  // The shipped set: the heal item alone, weight 1000, so every draw makes it.
  ASSERT_TRUE(gc.InitFromFile(1001));
  rnd.Script({999});
  auto made = gc.GenerateABuff();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->buffID, 1);
}

TEST_F(GameConfInitTest, EachBlockGetsTheNextIdAndItsFamilysTemplate) {
  ASSERT_TRUE(gc.InitFromFile(1001));
  Qz::Block* a = gc.GenerateACertainBlock(Qz::RED);
  Qz::Block* b = gc.GenerateACertainBlock(Qz::TRUEBOMB);
  ASSERT_TRUE(a && b);
  // Ids come from one counter shared by the block families, so a plain block and a true bomb made
  // in turn get consecutive ids.
  EXPECT_EQ(b->bId, a->bId + 1);
  EXPECT_EQ(a->templateName(), "block");
  EXPECT_EQ(b->templateName(), "TrueBombBlock");
  EXPECT_NE(dynamic_cast<Qz::TrueBombBlock*>(b), nullptr);
}

TEST_F(GameConfInitTest, TheTimeGoalCountsDownOnceAndNeverAheadOfRealTime) {
  GameConf row = LevelRow(1001);
  // In mode 3 levelUpScore is the time limit in seconds.
  row.gameMode = 3, row.levelUpScore = 45;
  SetLevels({row, LevelRow(2000)});
  ASSERT_TRUE(gc.InitFromFile(1001));
  int ends = 0, last = 45;
  // Time scale 1.5: a game second passes in 30 frames, a real one in 45.
  for (int frame = 1; frame <= 45 * 60; ++frame) {
    // The first argument is scaled game time, the second real time. These 2700 frames make 90 game
    // seconds but 60 real ones, both past the limit of 45.
    gc.CountPlayTime(1.0 / 30, 1.0 / 45);
    EXPECT_LE(gc.gamePlayTime, frame / 45);
    EXPECT_LE(gc.getGamePlayTime(), last);
    last = gc.getGamePlayTime();
    // isGameEndByTime may report true on a single frame, although the loop keeps running long
    // after the limit.
    ends += gc.isGameEndByTime();
  }
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(gc.getGamePlayTime(), 0);
  // The bonus set-up keeps the level's juice per item and the ended clock.
  const int per = gc.perEarnings;
  ASSERT_TRUE(gc.InitFromFile(2000));
  EXPECT_EQ(gc.perEarnings, per);
  EXPECT_TRUE(gc.isGameEnd);
}

TEST_F(GameConfInitTest, PropsSetTheFactorsAndComeBack) {
  ASSERT_TRUE(gc.InitFromFile(1001));
  // Prop 101 replaces the damage factor, 102 adds its value to 1 and 103 takes its value from 1.
  // The extra id 7 leaves these three factors alone.
  gc.UseProps({101, 102, 103, 7});
  EXPECT_EQ(gc.DamagePer, PropData::GetData(101)->value);
  EXPECT_EQ(gc.HeroSpeedPer, 1 + PropData::GetData(102)->value);
  EXPECT_EQ(gc.HeroFirePer, 1 - PropData::GetData(103)->value);
  // The factors stay in gc until they are put back to 1, which is the neutral value because they
  // are used as multipliers.
  gc.RebackProp();
  EXPECT_EQ(gc.DamagePer, 1);
  EXPECT_EQ(gc.HeroSpeedPer, 1);
  EXPECT_EQ(gc.HeroFirePer, 1);
}

}  // namespace
