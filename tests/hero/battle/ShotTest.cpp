// The hero's shots: the flight step's life table in single precision, the speed ramp, and a shot that
// ends at once.
#include <gtest/gtest.h>

#include "hero/battle/Bullet.h"

namespace {

TEST(ShotTest, TheLifeRunsDownInSinglePrecisionStepByStep) {
  const struct {
    float life;
    int steps;
  } cases[] = {{5.0f, 51}, {0.4f, 5}, {0.2f, 2}, {0.0f, 0}, {-1.0f, 0}};
  for (const auto& k : cases) {
    Qz::Bullet b;
    int returned = 0;
    b.despawn = [&](Qz::Bullet& s) {
      ++returned;
      s.SetActive(false);
    };
    b.SetSpeedAndTime(600, 1800, 500, k.life);
    b.MoveRight();
    int frames = 0;
    while (b.active() && frames < 200) {
      b.Step();
      ++frames;
    }
    EXPECT_EQ(b.flightSteps, k.steps) << k.life;
    EXPECT_EQ(returned, 1) << k.life;
    // A life of 0 ends in SetSpeedAndTime; the others one frame after their last step's wait began.
    EXPECT_EQ(frames, k.steps == 0 ? 0 : k.steps + 1) << k.life;
  }
}

TEST(ShotTest, TheSpeedRampsToItsTopAndANegativeGainTurnsTheShotBack) {
  const struct {
    float acc;
    bool left;
    std::vector<float> speeds;
  } cases[] = {
      {500, false, {1100, 1600, 1800, 1800}},
      {500, true, {-1100, -1600, -1800, -1800}},
      {-400, false, {200, -200, -600, -1000}},  // the bound only caps beyond the top speed
  };
  for (const auto& k : cases) {
    Qz::Bullet b;
    b.SetSpeedAndTime(600, 1800, k.acc, 5.0f);
    k.left ? b.MoveLeft() : b.MoveRight();
    b.Step();  // the wait that began with the flight
    for (float v : k.speeds) {
      b.Step();
      EXPECT_EQ(b.body->velocity().x, v);
      EXPECT_EQ(b.body->velocity().y, 0);
    }
  }
}

TEST(ShotTest, AShotNotMovedSidewaysKeepsItsLifeAndAReturnedShotStopsFlying) {
  Qz::Bullet b;
  b.despawn = [](Qz::Bullet& s) { s.SetActive(false); };
  b.SetSpeedAndTime(600, 1800, 500, 0.3f);
  for (int i = 0; i < 20; ++i) b.Step();
  EXPECT_EQ(b.existTime, 0.3f);
  EXPECT_TRUE(b.flying());
  b.MoveLeft();
  b.Step();
  b.SetActive(false);  // hit on its first frame: returned by the page
  b.Step();
  EXPECT_FALSE(b.flying());
  EXPECT_EQ(b.flightSteps, 1);
}

}  // namespace
