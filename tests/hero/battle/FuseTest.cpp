// The blocks' timed fuses on game time: the bomb's fuse sound while it falls and its blast after
// landing, the true bomb's once-a-second landing check, the banana's mire and the gas cloud.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "hero/battle/Block.h"

namespace {

constexpr double kFrame = 1.0 / 45.0;

BlockInfo Row(int type) {
  return BlockInfo{1, "row", 1, type, 21, 0, 0, 0, 1, 0.4, 1.0, {1, 1, 1, 1}};
}

struct Spy : Qz::BlockEvents {
  int blasts = 0, mires = 0, fuseSounds = 0;
  int blastFrame = -1, mireFrame = -1, frame = 0;
  void OnBlockFire(Qz::Block&) override {}
  void OnTrueBombBomb(Qz::Block&) override { ++blasts, blastFrame = frame; }
  void OnBlockMire(Qz::Block&) override { ++mires, mireFrame = frame; }
  void OnBombFuseAudio() override { ++fuseSounds; }
  bool AutoBomb() const override { return true; }
  double Now() const override { return frame * kFrame; }
};

// Runs the block for `frames` frames of dt, landing it at `landFrame` (-1: never) and returning it to
// its pool at `removeFrame` (-1: never).
void Play(Qz::Block& b, Spy& spy, int frames, int landFrame, int removeFrame = -1, double dt = kFrame) {
  for (spy.frame = 1; spy.frame <= frames; ++spy.frame) {
    if (spy.frame == landFrame) b.SetIsStop(true);
    if (spy.frame == removeFrame) b.Despawn();
    b.Tick(dt);
  }
}

template <class B>
std::unique_ptr<Qz::Block> Armed(const char* name, int type, Spy& spy) {
  auto b = std::make_unique<B>(name);
  b->events = &spy;
  b->active = true;
  b->InitFromInfo(Row(type), 0);
  return b;
}

TEST(FuseTest, BombsBurnAfterLandingAndTheBananaTurnsToMireWhileFalling) {
  const int land = 90;  // 2 s after the set-up
  const struct {
    const char* what;
    int type;
    bool trueBomb;
    int minSounds, maxSounds;
    double minAfterLanding, maxAfterLanding;  // seconds from the landing to the blast
  } cases[] = {
      // A sound every 0.1 s while it falls (a wait ends on a whole frame, so a little fewer than 20),
      // then 4.5 s of burning from the check that found it at rest.
      {"bomb", Qz::BOMB, false, 17, 21, 4.5, 4.6 + 2 * kFrame},
      // Checked once a second and silent: up to a whole second more.
      {"true bomb", Qz::TRUEBOMB, true, 0, 0, 4.5, 5.5 + 2 * kFrame},
  };
  for (const auto& k : cases) {
    Spy spy;
    auto b = k.trueBomb ? Armed<Qz::TrueBombBlock>("TrueBombBlock", k.type, spy)
                        : Armed<Qz::BombBlock>("bombBlock", k.type, spy);
    Play(*b, spy, 45 * 10, land);
    EXPECT_GE(spy.fuseSounds, k.minSounds) << k.what;
    EXPECT_LE(spy.fuseSounds, k.maxSounds) << k.what;
    ASSERT_EQ(spy.blasts, 1) << k.what;
    const double after = (spy.blastFrame - land) * kFrame;
    EXPECT_GE(after, k.minAfterLanding - 1e-9) << k.what;
    EXPECT_LE(after, k.maxAfterLanding) << k.what;
  }
  // The banana's mire comes 4.5 s after its set-up though it never lands.
  Spy spy;
  auto banana = Armed<Qz::Block>("block", Qz::BANANA, spy);
  Play(*banana, spy, 45 * 10, -1);
  EXPECT_FALSE(banana->isStop);
  ASSERT_EQ(spy.mires, 1);
  EXPECT_NEAR(spy.mireFrame * kFrame, 4.5, 2 * kFrame);
}

TEST(FuseTest, ABlockRemovedBeforeItsFuseEndsSendsNothing) {
  const struct {
    const char* what;
    int type;
    int kind;  // 0 bomb, 1 true bomb, 2 plain block
  } cases[] = {{"bomb", Qz::BOMB, 0}, {"true bomb", Qz::TRUEBOMB, 1}, {"banana", Qz::BANANA, 2}};
  for (const auto& k : cases) {
    Spy spy;
    auto b = k.kind == 0   ? Armed<Qz::BombBlock>("bombBlock", k.type, spy)
             : k.kind == 1 ? Armed<Qz::TrueBombBlock>("TrueBombBlock", k.type, spy)
                           : Armed<Qz::Block>("block", k.type, spy);
    Play(*b, spy, 45 * 12, 45, 3 * 45);  // landed at 1 s, removed at 3 s
    EXPECT_EQ(spy.blasts, 0) << k.what;
    EXPECT_EQ(spy.mires, 0) << k.what;
  }
}

TEST(FuseTest, NothingAdvancesAtTimeScaleZero) {
  Spy spy;
  auto bomb = Armed<Qz::BombBlock>("bombBlock", Qz::BOMB, spy);
  auto trueBomb = Armed<Qz::TrueBombBlock>("TrueBombBlock", Qz::TRUEBOMB, spy);
  auto banana = Armed<Qz::Block>("block", Qz::BANANA, spy);
  auto gas = Armed<Qz::Block>("block", Qz::GAS, spy);
  bomb->SetIsStop(true), trueBomb->SetIsStop(true);
  const int soundsAtSetUp = spy.fuseSounds;
  for (spy.frame = 1; spy.frame <= 45 * 60; ++spy.frame)
    for (Qz::Block* b : {bomb.get(), trueBomb.get(), banana.get(), gas.get()}) b->Tick(0);
  EXPECT_EQ(spy.blasts, 0);
  EXPECT_EQ(spy.mires, 0);
  EXPECT_EQ(spy.fuseSounds, soundsAtSetUp);
  EXPECT_FALSE(gas->gasShown);
  EXPECT_FALSE(bomb->existLong);
  // Time running again, the gas cloud shows 0.1 s later.
  for (int i = 0; i < 6; ++i) gas->Tick(kFrame);
  EXPECT_TRUE(gas->gasShown);
}

}  // namespace
