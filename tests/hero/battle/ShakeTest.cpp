// The two screen shakes: how long the camera's fringe stays on, the frame step's cut-off, and a landing
// shake that stops once the run has ended.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "hero/battle/GamePage.h"

namespace {

constexpr double kFrame = 1.5 / 45.0;  // a battle frame of game time

class ShakeTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd;
  Qz::GamePage page{rnd};
  void SetUp() override { page.InitColumns(Qz::GamePage::startYNoThorn); }

  // Frames after the current one until the shake has set the page still again (at most 100).
  int FramesShaking() {
    int n = 0;
    while (page.cameraShock && n < 100) {
      page.Frame(kFrame);
      ++n;
    }
    return n;
  }
};

TEST_F(ShakeTest, AShakeLastsItsPassesOfTwoTenthsOfASecond) {
  const struct {
    bool big;
    int count;
    int frames;  // 0.1 s is three battle frames
  } cases[] = {{true, 1, 12}, {true, 4, 12}, {true, 5, 18}, {true, 9, 18}, {false, 0, 12}, {false, 5, 18}};
  page.isPageRunning = true;  // a landing shake goes on only while the run does
  page.tick = 1, page.blockInterval = 1000, page.stopShockInterval = 1000;
  for (auto k : cases) {
    k.big ? page.screenShock(k.count) : page.screenBlockDownShock(k.count);
    page.Frame(kFrame);  // the frame it began in
    EXPECT_TRUE(page.cameraShock);
    EXPECT_EQ(page.pageAnimSpeed, 5.0f);
    EXPECT_EQ(page.shockWhiteShown, k.big) << "only the big shake flashes white";
    EXPECT_EQ(FramesShaking(), k.frames) << (k.big ? "big " : "small ") << k.count;
    EXPECT_EQ(page.pageAnimState, "idle");
    EXPECT_FALSE(page.shockWhiteShown);
  }
}

TEST_F(ShakeTest, TheFrameStepSetsThePageStillEveryTwentyFrames) {
  page.isPageRunning = true;
  page.blockInterval = 1000;
  page.tick = 15;
  page.screenShock(9);
  for (int i = 0; i < 4; ++i) page.Frame(kFrame);
  EXPECT_TRUE(page.cameraShock);
  page.Frame(kFrame);  // tick 20
  EXPECT_FALSE(page.cameraShock);
  EXPECT_EQ(page.pageAnimState, "idle");
}

TEST_F(ShakeTest, ALandingShakeStopsAtAPassOnceTheRunHasEnded) {
  page.isPageRunning = false;
  page.screenBlockDownShock(0);
  EXPECT_FALSE(page.cameraShock);
  EXPECT_EQ(page.pageAnimState, "idle");
  EXPECT_TRUE(page.PendingCalls().empty());
}

TEST_F(ShakeTest, ASetUpEndsTheEarlierRunsShake) {
  page.screenShock(5);
  ASSERT_TRUE(page.InitGameHandler({1001}));
  for (int i = 0; i < 30; ++i) page.Frame(kFrame);
  EXPECT_FALSE(page.cameraShock);
  EXPECT_EQ(page.pageAnimState, "idle");
}

}  // namespace
