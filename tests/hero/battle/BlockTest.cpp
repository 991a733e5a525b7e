// The block on its own: start delay and speed cap, the landing test, health stages, skins, turrets and
// the bonus bomb's delayed blast.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "hero/battle/Block.h"

namespace {

// Frame counts expected below depend on this step: 1.5 s is 67.5 frames, so a timer first passes
// it on frame 68.
constexpr double kFrame = 1.0 / 45.0;

BlockInfo Row(int type, int health = 21, double fall = 0.4, double maxFall = 1.0) {
  return BlockInfo{1, "row", 1, type, health, 0, 0, 0, 1, fall, maxFall, {1, 1, 1, 1}};
}

// Stands in for the battle: it counts fire and blast requests, and its clock moves only when a
// test sets now, so a countdown that finishes during Tick runs on the step passed in.
struct Spy : Qz::BlockEvents {
  int fires = 0, blasts = 0;
  double now = 0;
  bool autoBomb = true;
  void OnBlockFire(Qz::Block&) override { ++fires; }
  void OnTrueBombBomb(Qz::Block&) override { ++blasts; }
  void OnBlockMire(Qz::Block&) override {}
  void OnBombFuseAudio() override {}
  bool AutoBomb() const override { return autoBomb; }
  double Now() const override { return now; }
};

TEST(BlockTest, ItHoldsForOneAndAHalfSecondsThenAcceleratesToItsCap) {
  for (double scale : {1.0, 1.5}) {
    Qz::Block b("block");
    b.active = true;
    b.InitFromInfo(Row(Qz::RED), 0);
    b.speedScale = scale;
    int frames = 0;
    while (!b.existLong) {
      b.Tick(kFrame);
      ++frames;
      // Holds on the last waiting frame too: the tick that sets existLong leaves the speed at
      // zero, and acceleration starts with the next one.
      EXPECT_EQ(b.fallSpeed, 0.0);
    }
    EXPECT_EQ(frames, 69);  // 1.5 s counted from the frame after the spawn
    b.Tick(kFrame);
    // The step is a float widened to double; comparing with a plain 0.09 would fail, as the two
    // differ by more than this check tolerates.
    EXPECT_DOUBLE_EQ(b.fallSpeed, scale * static_cast<double>(0.09f));
    for (int i = 0; i < 500; ++i) b.Tick(kFrame);
    // The cap scales as well: 6.0 at scale 1 and 9.0 at 1.5.
    EXPECT_DOUBLE_EQ(b.fallSpeed, scale * 3 * 2.0) << scale;  // the row's 1.0, doubled
  }
}

// Truncation goes toward zero, so -36.9 reads as -36 and is still above -37, while -37.5 reads as
// -37 and has landed. A true answer also snaps y onto the bottom; a false one leaves it untouched.
TEST(BlockTest, ItIsAtTheBottomOnceItsTruncatedHeightReachesIt) {
  const struct {
    float y;
    int bottom;
    bool at;
    float after;
  } cases[] = {
      {-36.9f, -37, false, -36.9f}, {-37.5f, -37, true, -37.0f}, {-19.2f, -20, false, -19.2f},
      {-21.0f, -20, true, -20.0f},  {-3.0f, -3, true, -3.0f},
  };
  for (auto k : cases) {
    Qz::Block b("block");
    b.y = k.y;
    EXPECT_EQ(b.IsAtBottom(k.bottom), k.at) << k.y;
    EXPECT_EQ(b.y, k.after);
  }
}

// The health values sit on the stage edges: 21 is health3, 20 and 11 are health2, 10 is health1.
TEST(BlockTest, SkinsAndHealthStagesFollowTheKind) {
  const struct {
    int type, health;
    const char* skin;
    const char* controller;
    const char* stage;
  } cases[] = {
      {Qz::BLUE, 21, "blueSpr", "sorvel/blockAse/chart01_anim_cube_blue", "health3"},
      {Qz::GREEN, 20, "greenSpr", "sorvel/blockAse/chart01_anim_cube_green", "health2"},
      {Qz::RED, 11, "redSpr", "sorvel/blockAse/chart01_anim_cube_red", "health2"},
      {Qz::GRAY, 10, "brownSpr", "sorvel/blockAse/chart01_anim_cube_brown", "health1"},
      {Qz::BANANA, 1, "bananaSpr", "sorvel/blockAse/chart01_anim_cube_banana", "health1"},
      {Qz::GAS, 30, "gasSpr", "sorvel/blockAse/chart01_anim_cube_gas", "health3"},
      {Qz::HARD, 30, "hardSpr", "", ""},
      {Qz::AWL, 30, "awlSpr", "", ""},
      {Qz::REGULAREND, 30, "", "", ""},  // an unknown kind keeps its skin
  };
  for (auto k : cases) {
    Qz::Block b("block");
    b.active = true;
    b.InitFromInfo(Row(k.type, k.health), 3);  // any chapter reads as 0
    b.Tick(kFrame);
    EXPECT_EQ(b.skin, k.skin) << k.type;
    EXPECT_EQ(b.controller, k.controller) << k.type;
    EXPECT_EQ(b.healthState, k.stage) << k.type;
  }
  // A coloured thorn reports the plain colour and shows its head, whereas an uncoloured one
  // reports its own kind.
  Qz::ThornBlock green("thornBlock"), plain("thornBlock");
  green.InitFromInfo(Row(Qz::GREENTHORN), 0);
  plain.InitFromInfo(Row(Qz::THORN), 0);
  EXPECT_EQ(green.GetColor(), Qz::GREEN);
  EXPECT_TRUE(green.thornHeadShown);
  EXPECT_EQ(plain.GetColor(), Qz::THORN);
  EXPECT_FALSE(plain.thornHeadShown);
}

TEST(BlockTest, ALandedTurretFiresOnceACycleAtItsFiringFrame) {
  Spy spy;
  Qz::FortBlock fort("fortNewBlock", false);
  fort.events = &spy;
  fort.active = true;
  fort.InitFromInfo(Row(Qz::FORT, 20), 0);
  const double dt = 1.0 / 30;                   // the battle's time scale of 1.5
  for (int i = 0; i < 300; ++i) fort.Tick(dt);  // falling: the gun stays frozen
  EXPECT_EQ(spy.fires, 0);
  fort.SetIsStop(true);
  std::vector<int> fireFrames;
  // Long enough for exactly three shots, at frames 135, 254 and 373; a fourth would come at 492,
  // past the end at 387.
  for (int frame = 1; frame <= 119 * 3 + 30; ++frame) {
    const int before = spy.fires;
    fort.Tick(dt);
    if (spy.fires != before) fireFrames.push_back(frame);
  }
  // "cube_shot" starts 119 frames after landing; the request goes out half a second into it.
  ASSERT_EQ(fireFrames.size(), 3u);
  EXPECT_EQ(fireFrames[0], 119 + 16);
  EXPECT_EQ(fireFrames[1] - fireFrames[0], 119);
  // At 20 the turret still shows health3, where the plain block in the skin table is already at
  // health2.
  EXPECT_EQ(fort.faceSprite, "health3");
  fort.health = 11, fort.Tick(dt);
  EXPECT_EQ(fort.faceSprite, "health2");
  fort.health = 10, fort.Tick(dt);
  EXPECT_EQ(fort.faceSprite, "health1");
}

TEST(BlockTest, TheBonusBombGoesOffSixSecondsAfterItsSpawn) {
  const struct {
    double bornBefore;
    // With 2.5 s gone, 3.5 s remain, or 157.5 frames, hence 158 plus one. At 7.0 s the delay has
    // already passed, so the blast comes from OnBombStart itself, before any tick.
    int framesToBlast;
  } cases[] = {{2.5, 159}, {7.0, 0}};  // 3.5 s: 158 frames counted after the signal's own
  for (auto k : cases) {
    Spy spy;
    spy.autoBomb = false;
    Qz::TrueBombBlock bomb("BonusBombBlock");
    bomb.events = &spy;
    bomb.active = true;
    bomb.InitFromInfo(Row(Qz::BONUSBOMB), 0);
    // Set after InitFromInfo, which ran with the clock at 0, so this value is the bomb's age when
    // the signal arrives.
    spy.now = k.bornBefore;
    bomb.OnBombStart();
    int frames = 0;
    while (spy.blasts == 0 && frames < 1000) bomb.Tick(kFrame), ++frames;
    EXPECT_EQ(frames, k.framesToBlast) << k.bornBefore;
  }
  // A bomb returned to the pool before its blast never reports, even in a new life.
  Spy spy;
  spy.autoBomb = false;
  Qz::TrueBombBlock bomb("BonusBombBlock");
  bomb.events = &spy;
  bomb.active = true;
  bomb.InitFromInfo(Row(Qz::BONUSBOMB), 0);
  // At one second old the bomb has 5 s left, about 225 frames; the 600 ticks below run well past
  // that.
  spy.now = 1.0;
  bomb.OnBombStart();
  bomb.Despawn();
  // The same object starts its second life without another OnBombStart, so a blast counted here
  // could only be left over from the first.
  bomb.active = true;
  bomb.bId = 5;
  bomb.InitFromInfo(Row(Qz::BONUSBOMB), 0);
  for (int i = 0; i < 600; ++i) bomb.Tick(kFrame);
  EXPECT_EQ(spy.blasts, 0);
}

}  // namespace
