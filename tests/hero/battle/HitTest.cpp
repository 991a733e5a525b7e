// Hero shots on blocks: groups, shared damage, bombs, hard blocks; removal score, drops, quota, bonus.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "tests/hero/battle/BoardText.h"

namespace {

using battle_test::Lay;
using battle_test::Show;

class HitTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd;
  Qz::GamePage page{rnd};
  void SetUp() override { page.InitColumns(Qz::GamePage::startYNoThorn); }
};

struct HitCase {
  const char* name;
  const char* board;
  int col, row, power;
  bool meleeHero;
  const char* after;  // the columns' lists after the hit
  int removed;
  int hitBlockCount;
};

TEST_F(HitTest, AShotDamagesTheHitBlocksGroupAndRemovesItWhenSpent) {
  const HitCase cases[] = {
      {"one red of health 2, power 1: damage 1, stays", "R2", 0, 0, 1, false, "R1\n", 0, 0},
      {"one red of health 1: removed, scores 1", "R1 B1", 0, 0, 1, false, ". B1\n", 1, 1},
      {"three blues of 2, power 3: damage 6 drains all", "B2 B2 B2 G1", 0, 0, 3, false, ". . . G1\n", 3, 3},
      {"usual joins red and green and what lies beyond", "R1 U1 G1 G1 B1", 0, 0, 10, false, ". . . . B1\n", 4,
       4},
      {"a usual hit joins its neighbours of any colour", "R1 U1 G1", 1, 0, 5, false, "", 3, 3},
      {"hard at the edge is drained and removed, not passed", "R1 H1 R1", 0, 0, 4, false, ". . R1\n", 2, 2},
      {"hard at the edge keeps the group while it holds", "R1 H1 R1", 0, 0, 1, false, "R0 H1 R1\n", 0, 0},
      {"a falling block is a group of itself", "R1~ R1", 0, 0, 1, false, ". R1\n", 1, 1},
      {"the green thorn counts as green", "G1 g1 G1 R1", 0, 0, 5, false, ". . . R1\n", 3, 3},
      {"the plain thorn is its own colour", "t1 G1", 1, 0, 1, false, "t1 .\n", 1, 1},
      {"turrets of one side group together", "F1 F1", 0, 0, 2, false, "", 2, 2},
      {"bombs chain their neighbourhoods", ". O1 . .\nO1 R1 G1 B1", 0, 0, 1, false, ". . . B1\n", 4, 0},
      {"a bomb of health left stays", "O2 R1", 0, 0, 1, false, "O1 R1\n", 0, 0},
      {"a true bomb goes alone", "T1 R1", 0, 0, 1, false, ". R1\n", 1, 0},
      {"the awl takes nothing", "A5", 0, 0, 3, false, "A5\n", 0, 0},
      {"the bonus bomb takes nothing", "X5", 0, 0, 3, false, "X5\n", 0, 0},
      {"hard resists a hero that cannot break it", "H2", 0, 0, 5, false, "H2\n", 0, 0},
      {"hard breaks for a melee hero", "H2 R1", 0, 0, 2, true, ". R1\n", 1, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    page.gameBlocks.DespawnAll();
    page.InitColumns(-37);
    page.flashes = 0;
    page.hitBlockCount = 0;
    page.spComboScores = {};
    page.isSpComboShow = false;
    page.hero.isHitHero = k.meleeHero;
    Lay(page, k.board);
    const int columns = static_cast<int>(battle_test::Tokens(k.board).back().size());
    page.BlockShotHandler(page.blocks[k.col][k.row], k.power);
    EXPECT_EQ(Show(page, columns), k.after);
    EXPECT_EQ(page.flashes, k.removed);
    EXPECT_EQ(page.hitBlockCount, k.hitBlockCount);
  }
}

TEST_F(HitTest, TwoShotsOnOneBlockInOneStepRemoveAndRewardItOnce) {
  Lay(page, "R1 B1");
  Qz::Block* red = page.blocks[0][0];
  page.BlockShotHandler(red, 1);
  page.BlockShotHandler(red, 1);  // the second report of the same step finds it gone
  EXPECT_EQ(page.flashes, 1);
  EXPECT_EQ(page.hitBlockCount, 1);
  EXPECT_EQ(page.comboTopNum, 1);
  EXPECT_EQ(page.shakes, 1);
  EXPECT_EQ(Show(page, 2), ". B1\n");
}

TEST_F(HitTest, ABlockMissingFromItsColumnIsAGroupOfItself) {
  // A late report of a landed block that is no longer listed must not hit the block in its old row.
  Lay(page, "R1\nR1");
  Qz::Block* stray = battle_test::MakeBlock(page, Qz::RED, 1);
  stray->isStop = true;
  stray->x = -76;
  std::vector<Qz::Block*> group;
  page.GetConnectedBlocks(0, stray, group);
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(group[0], stray);
}

TEST_F(HitTest, RemovalScoreGrowsWithTheSpecialCombo) {
  const struct {
    int special, count, score;
  } cases[] = {{0, 1, 1}, {0, 5, 6}, {10, 5, 15}, {1, 3, 3}, {30, 2, 14}};
  for (auto k : cases) {
    page.spComboScores[0] = k.special;
    EXPECT_EQ(page.ComputeBlockScore(k.count), k.score) << k.special << " " << k.count;
  }
}

TEST_F(HitTest, DropsFollowTheScriptedRollsAndStopAtTheFirstMiss) {
  page.gcInit.healthProbability = 5, page.gcInit.wildProbability = 10, page.gcInit.fragProbability = 85;
  page.gcInit.perEarnings = 3;
  // Five blocks score 6 rolls at most: heal, wild, fragment (collected at once), then 85 ends them.
  // Each item's throw draws three more (sideways, its sign, upwards).
  rnd.Script({0, 0, 0, 30, 7, 0, 0, 30, 50, 0, 0, 30, 85});
  page.generateAwards(5, 0, 0);
  ASSERT_EQ(page.items.size(), 2u);
  EXPECT_EQ(page.items[0].templateName, "healItem");
  EXPECT_EQ(page.items[1].templateName, "wildItem");
  EXPECT_EQ(page.fragNum, 3);
  EXPECT_EQ(rnd.Position(), 13u);
  // In the bonus phase fragments carry 1 up to the cap, then 0.
  page.bonusRule = Qz::GamePage::BONUS_LV;
  page.bonusEarnings = 2;
  page.fragNum = 0;
  rnd.ClearScript();
  rnd.Script({20, 0, 0, 30, 20, 0, 0, 30, 20, 0, 0, 30, 20, 0, 0, 30, 99});
  page.generateAwards(3, 0, 0);
  EXPECT_EQ(page.fragNum, 2);
  EXPECT_EQ(page.cacheBonusEarnings, 3);
}

TEST_F(HitTest, TheQuotaCountsDownAndStartsTheBonusOnce) {
  ASSERT_TRUE(page.gcInit.InitFromFile(1001));
  page.gameMode = Qz::LIMITEDMODE;
  page.gcInit.limitedCondition = {{2, 1}, {3, 2}};
  page.quotaCells = {{2, 1}, {3, 2}};
  Lay(page, "G1 B1 R1 R1 R1");
  auto quotaFlights = [this] {
    std::vector<std::string> targets;
    for (const auto& f : page.flyPoints)
      if (f.target.rfind("StageCell", 0) == 0) targets.push_back(f.target);
    return targets;
  };
  page.BlockShotHandler(page.blocks[1][0], 1);  // blue is not asked for: nothing counted, no fly point
  EXPECT_TRUE(quotaFlights().empty());
  EXPECT_EQ(page.flashes, 1);
  page.BlockShotHandler(page.blocks[0][0], 1);
  EXPECT_FALSE(page.quotaCells[0].numShown);
  EXPECT_FALSE(page.quotaCells[0].bgShown);
  EXPECT_TRUE(page.quotaCells[0].doneShown);
  EXPECT_EQ(quotaFlights(), std::vector<std::string>{"StageCell2"});
  EXPECT_EQ(page.bonusStarts, 0);
  EXPECT_FALSE(page.quotaCells[0].roundHitShown);
  int frames = 0;  // 0.7 s later the ring shows: 32 frames of 1/45 s after the frame of the hit
  while (!page.quotaCells[0].roundHitShown && frames < 100) page.Frame(1.0 / 45), ++frames;
  EXPECT_EQ(frames, 33);
  // Three reds: the last two wanted go, the third counts nothing; the bonus starts once.
  page.BlockShotHandler(page.blocks[2][0], 3);
  EXPECT_EQ(page.gcInit.limitedCondition[1].second, 0);
  EXPECT_EQ(page.bonusStarts, 1);
  page.startBonusTime();
  page.checkLimitModeWin();
  EXPECT_EQ(page.bonusStarts, 1);
  int bonusStartsPending = 0;
  for (const auto& call : page.PendingCalls()) bonusStartsPending += call.name == "startBonus";
  EXPECT_EQ(bonusStartsPending, 1);
}

TEST_F(HitTest, ATouchedGroupBlinksOnceForTwoHitsATenthApart) {
  Lay(page, "B3 B3 R1");
  page.BlockCollShow(page.blocks[0][0], 1);
  for (int i = 0; i < 4; ++i) page.Frame(1.0 / 45);
  page.BlockCollShow(page.blocks[0][0], -1);
  Qz::Block* b = page.blocks[1][0];
  EXPECT_EQ(b->blinkRuns, 1);
  EXPECT_EQ(b->showNum, 3);
  EXPECT_EQ(page.blocks[2][0]->blinkRuns, 0);
  int frames = 0;
  while (b->isBlink && frames < 100) {
    page.Frame(1.0 / 45);
    ++frames;
  }
  // Four waits of 0.1 s, each over on its fifth frame of 1/45 s, counted from the frame after the hit.
  EXPECT_EQ(frames + 4, 21);
  EXPECT_FALSE(b->blinkOn);
}

}  // namespace
