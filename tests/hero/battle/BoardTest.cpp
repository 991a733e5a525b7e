// Columns: falling, landing, the awl, the press of a stack, the repair pass and speed sharing.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "tests/hero/battle/BoardText.h"

namespace {

using battle_test::Lay;
using battle_test::MakeBlock;
using battle_test::Show;

constexpr double kFrame = 1.0 / 45.0;

class BoardTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd;
  Qz::GamePage page{rnd};
  void SetUp() override { page.InitColumns(Qz::GamePage::startYNoThorn); }
  // The board's part of a frame, with the tick counted as the frame step counts it.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++page.tick;
      page.recoverWrongBlocks();
      page.UpdateBlocks();
      page.recoverWrongBlocks();
      for (Qz::Block* b : page.gameBlocks.All())
        if (b->active) b->Tick(kFrame);
    }
  }
  Qz::Block* Drop(int c, int kind, float y, int health = 1) {
    Qz::Block* b = MakeBlock(page, kind, health);
    page.PutBlock(c, b, false, y);
    return b;
  }
};

TEST_F(BoardTest, BlocksLandOnTheirSlotsAtMinus37Minus20Minus3) {
  Qz::Block* a = Drop(3, Qz::RED, 95);
  Qz::Block* b = Drop(3, Qz::BLUE, 140);
  Qz::Block* c = Drop(3, Qz::GREEN, 190);
  Frames(400);
  EXPECT_EQ(a->y, -37);
  EXPECT_EQ(b->y, -20);
  EXPECT_EQ(c->y, -3);
  EXPECT_TRUE(a->isStop && b->isStop && c->isStop);
  EXPECT_EQ(page.blockStopIndex[3], 3);
  EXPECT_EQ(page.blockYVals[3], 14);
  EXPECT_TRUE(a->shadowShown);
  EXPECT_FALSE(b->shadowShown);
  EXPECT_EQ(page.landShakes, 3);
}

TEST_F(BoardTest, TwoBlocksReachingTheLandingHeightInOneFrame) {
  // Both are at or below -37 after their move: the lower one lands, the height rises by h - 1, and the
  // upper one is then at or below the new height, so it is set on top in the same pass.
  Qz::Block* low = Drop(0, Qz::RED, -36.5f);
  Qz::Block* high = Drop(0, Qz::RED, -36.0f);
  low->fallSpeed = high->fallSpeed = 2.0;
  page.UpdateBlocks();
  EXPECT_EQ(low->y, -37);
  EXPECT_EQ(high->y, -20);
  EXPECT_EQ(page.blockStopIndex[0], 2);
  // One still above the new height lands on a later frame, when it gets there.
  Qz::Block* later = Drop(0, Qz::RED, 0.5f);
  later->fallSpeed = 0.5;
  page.UpdateBlocks();
  EXPECT_FALSE(later->isStop);
  for (int i = 0; i < 10; ++i) page.UpdateBlocks();
  EXPECT_TRUE(later->isStop);
  EXPECT_EQ(later->y, -3);
}

TEST_F(BoardTest, ALandingPressesTheStackInProportion) {
  Lay(page, "R1\nR1\nR1\nR1");
  for (Qz::Block* b : page.blocks[0]) b->isPress = false;
  Qz::Block* top = Drop(0, Qz::BLUE, 40);
  top->fallSpeed = 0;
  Frames(200);
  ASSERT_TRUE(top->isStop);
  const float expected[] = {-0.76f, -1.52f, -2.28f, -3.04f, -3.8f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(page.blocks[0][i]->pressDepth(), expected[i], 1e-5f) << i;
}

TEST_F(BoardTest, AnAwlDrillsThroughThreeBlocksAndThenLeavesOnTheFloor) {
  Lay(page, "R1\nG1\nB1");
  Qz::Block* awl = Drop(0, Qz::AWL, 95, 100);
  for (int i = 0; i < 600 && awl->active; ++i) Frames(1);
  EXPECT_FALSE(awl->active);
  EXPECT_TRUE(page.blocks[0].empty());
  EXPECT_EQ(page.flashes, 4);  // three blocks, then the awl itself
  EXPECT_EQ(page.blockYVals[0], -37);
  EXPECT_EQ(page.blockStopIndex[0], 0);
}

TEST_F(BoardTest, AnAwlOnATrueBombSetsItOff) {
  Lay(page, "T5\nR1");
  Qz::Block* bomb = page.blocks[0][1];
  Qz::Block* awl = Drop(0, Qz::AWL, 60, 100);
  for (int i = 0; i < 400 && bomb->active; ++i) Frames(1);
  EXPECT_FALSE(bomb->active);
  EXPECT_EQ(bomb->health, 5);  // set off, not worn down
  EXPECT_TRUE(awl->active || page.blocks[0].empty());
}

struct RepairCase {
  const char* name;
  float y;  // where the block stands
  bool landed;
  int yValBefore;  // the column's landing height before
  float yAfter;
  bool landedAfter;
  int stopAfter;
  int yValAfter;
};

TEST_F(BoardTest, TheRepairPassPutsBlocksBackOnTheirSlots) {
  const RepairCase cases[] = {
      {"sunk below its slot: lifted and counted landed", -45.0f, false, -37, -37.0f, true, 1, -20},
      {"landed but floating: put down", -30.0f, true, -20, -37.0f, true, 1, -20},
      {"landing height below the floor: raised", 95.0f, false, -60, 95.0f, false, 0, -37},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    page.gameBlocks.DespawnAll();
    page.InitColumns(-37);
    Qz::Block* b = MakeBlock(page, Qz::RED, 1);
    page.PutBlock(2, b, k.landed);
    b->y = k.y;
    page.blockYVals[2] = k.yValBefore;
    page.tick = 5;
    page.recoverWrongBlocks();
    EXPECT_EQ(b->y, k.yAfter);
    EXPECT_EQ(b->isStop, k.landedAfter);
    EXPECT_EQ(page.blockStopIndex[2], k.stopAfter);
    EXPECT_EQ(page.blockYVals[2], k.yValAfter);
  }
  // Off the fifth frames nothing is repaired.
  page.tick = 6;
  page.blocks[2][0]->y = -60;
  page.recoverWrongBlocks();
  EXPECT_EQ(page.blocks[2][0]->y, -60);
}

TEST_F(BoardTest, FallingBlocksShareTheFastestSpeedScale) {
  Qz::Block* fast = Drop(0, Qz::RED, 0);
  Qz::Block* slow = Drop(5, Qz::BLUE, 2000);
  Qz::Block* landed = MakeBlock(page, Qz::GREEN, 1);
  page.PutBlock(7, landed, true);
  fast->speedScale = 1.5;
  page.tick = 5;
  page.recoverWrongBlocks();
  EXPECT_EQ(slow->speedScale, 1.5);
  EXPECT_EQ(landed->speedScale, 1.0);
  // Once the fast one has landed, the one still falling keeps 1.5 and hands it on to a new one.
  while (!fast->isStop) Frames(1);
  ASSERT_FALSE(slow->isStop);
  Qz::Block* next = Drop(3, Qz::RED, 95);
  page.tick = 10;
  page.recoverWrongBlocks();
  EXPECT_EQ(next->speedScale, 1.5);
}

TEST_F(BoardTest, TheColumnUnderTheHero) {
  const std::pair<float, int> cases[] = {{-77.0f, 0}, {-60.1f, 0}, {-60.0f, 1},
                                         {0.0f, 4},   {76.0f, 9},  {92.9f, 9}};
  for (auto [x, col] : cases) {
    page.hero.SetPosition({x, page.hero.position().y});
    EXPECT_EQ(page.GetIdxFromPlayerX(), col) << x;
  }
}

TEST_F(BoardTest, RemovingARowLetsTheBlocksAboveFallAgain) {
  Lay(page, "Y1\nG1\nB1\nR1");
  Qz::Block* second = page.blocks[0][1];
  page.removeBlock(second);
  EXPECT_EQ(Show(page, 1), "Y1~\nG1~\nR1\n");
  EXPECT_LE(page.blockStopIndex[0], 1);
  for (int i = 1; i < 3; ++i) EXPECT_GE(page.blocks[0][i]->fallSpeed, 1.0);
  EXPECT_EQ(page.blockYVals[0], -20);
  Frames(200);
  EXPECT_EQ(Show(page, 1), "Y1\nG1\nR1\n");
  EXPECT_EQ(page.blocks[0][2]->y, -3);
}

}  // namespace
