// The hero frame by frame on a stub body: fire cadence and its lockout, invincibility, the jump counter,
// wild power-ups, poison, hits, and the run set-up from the table, the saved record and the overrides.
#include <gtest/gtest.h>

#include "config/HeroInfo.h"
#include "engine/core/App.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/Hero.h"
#include "player/PlayerInfo.h"

namespace {

using Qz::Hero;

constexpr double kFrame = 1.5 / 45.0;  // a battle frame's game seconds

struct Recorder : Qz::HeroEvents {
  int fires = 0, hitFires = 0, skills = 0, poisonDeaths = 0, vibrations = 0;
  std::vector<Qz::AudioType> sounds;
  void OnHeroFire(Hero&) override { ++fires; }
  void OnHeroHitFire(Hero&) override { ++hitFires; }
  void OnHeroFireSkill(Hero&) override { ++skills; }
  void OnHeroPoisonDeath(Hero&) override { ++poisonDeaths; }
  void OnHeroAudio(Qz::AudioType t, int) override { sounds.push_back(t); }
  void OnVibrate(const std::vector<int64_t>&) override { ++vibrations; }
};

class HeroTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd{&app.random()};
  Qz::BlockPool pool;
  Qz::GameConfInit gc{rnd, pool};
  Recorder rec;
  Hero hero;
  void SetUp() override {
    ASSERT_TRUE(gc.InitFromFile(1001));
    hero.gcInit = &gc;
    hero.random = &rnd;
    hero.events = &rec;
    hero.Start(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) hero.Update(kFrame);
  }
};

TEST_F(HeroTest, TheRunSetUpTakesTheTableTheRecordTheOverridesAndTheFactors) {
  hero.initStatesFromFile(1001);
  EXPECT_EQ(hero.cacheHeroSpeed, 800);  // 2 x 400
  EXPECT_EQ(hero.fireInterval, 11);     // (30 + 1) x 45 / 60 = 23, halved
  EXPECT_NEAR(hero.jumpForce * 2.0f / Hero::JUMPPAR, 1714.3f, 0.1f);
  EXPECT_EQ(hero.bulletTime, 5.0f);
  EXPECT_EQ(hero.invincibleInterval, 100);
  const int plays = Qz::PlayerInfo::GetCertainHeroLocalInfo(1001)->playTime;
  hero.initStatesFromFile(1001);
  EXPECT_EQ(Qz::PlayerInfo::GetCertainHeroLocalInfo(1001)->playTime, plays + 1);

  Qz::PlayerInfo::SetHeroSpeed(100);
  Qz::PlayerInfo::SetFireInterval(40);
  gc.HeroSpeedPer = 1.5f;
  gc.InvinciblePer = 0.5f;
  hero.initStatesFromFile(1001);
  EXPECT_EQ(hero.cacheHeroSpeed, 300);
  EXPECT_EQ(hero.fireInterval, 20);
  EXPECT_EQ(hero.invincibleInterval, 50);
}

TEST_F(HeroTest, AMissingSavedRecordTakesLevelZeroAndCountsNoPlay) {
  hero.initStatesFromFile(3001);  // a hero the new player does not own
  auto row = HeroInfo::GetData(3001);
  EXPECT_EQ(hero.maxHealth, row->health[0]);
  EXPECT_EQ(hero.heroID, 3001);
  EXPECT_FALSE(Qz::PlayerInfo::GetCertainHeroLocalInfo(3001).has_value());
}

TEST_F(HeroTest, AHeldFireButtonFiresEveryIntervalLessOneFrames) {
  hero.fireInterval = hero.originFireInterval = 11;
  hero.StartFire();  // a fresh hero (fireTick 60) fires at once
  std::vector<int> frames = {0};
  for (int f = 1; f <= 30; ++f) {
    const int before = rec.fires;
    Frames(1);
    if (rec.fires > before) frames.push_back(f);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 10, 20, 30}));
  hero.StopFire();
  Frames(30);
  EXPECT_EQ(rec.fires, 4);
}

TEST_F(HeroTest, TheFirstQuarterOfInvincibilityHoldsFireAndEveryHitButPoison) {
  hero.fireInterval = hero.originFireInterval = 2;
  hero.maxHealth = hero.health = 10;
  EXPECT_EQ(hero.DecHealth(2, false), 8);
  EXPECT_EQ(hero.body->layer(), hero.invLayer);
  for (int tick = 1; tick < 100; ++tick) {
    ASSERT_EQ(hero.invincibleTick, tick);
    const int before = rec.fires;
    hero.Fire();
    EXPECT_EQ(rec.fires > before, tick > 25) << tick;
    EXPECT_EQ(hero.DecHealth(1, false), 8) << tick;  // ignored while invincible
    Frames(1);
  }
  EXPECT_EQ(hero.invincibleTick, 0);
  EXPECT_EQ(hero.body->layer(), hero.origLayer);
  EXPECT_EQ(hero.DecHealth(1, true), 7);
  EXPECT_EQ(hero.DecHealth(5, true), 2);  // ignoring invincibility
}

TEST_F(HeroTest, AHitCostsTheDamageFactorHalvesFirePowerToItsBaseAndRecords) {
  const struct {
    float damagePer;
    int power, firePower, base, health, healthAfter, firePowerAfter;
  } cases[] = {
      {1.0f, 2, 9, 7, 10, 8, 7},   // 9 / 2 = 4 is below the base 7
      {0.5f, 3, 9, 1, 10, 9, 4},   // 0.5 x 3 truncated to 1
      {1.0f, 12, 2, 1, 10, 0, 1},  // health stored as 0, the hero dies next frame
  };
  for (const auto& k : cases) {
    Hero h;
    Recorder r;
    h.gcInit = &gc, h.events = &r;
    h.Start(nullptr);
    gc.DamagePer = k.damagePer;
    h.firePower = k.firePower, h.baseFirePower = k.base, h.maxHealth = h.health = k.health;
    EXPECT_EQ(h.DecHealth(k.power, false), k.healthAfter);
    EXPECT_EQ(h.firePower, k.firePowerAfter);
    EXPECT_EQ(r.vibrations, 1);
    EXPECT_TRUE(h.vignetteOn);
    EXPECT_EQ(h.hpText, std::to_string(k.healthAfter));
    for (int i = 0; i < 16; ++i) h.Update(kFrame);  // 0.5 s of game time, counted from the next frame
    EXPECT_FALSE(h.vignetteOn);
    EXPECT_EQ(h.isDie, k.healthAfter == 0);
  }
}

TEST_F(HeroTest, TheJumpCounterAllowsOneSecondJumpAndBlocksWhileItRunsOut) {
  const struct {
    int count;
    bool airborne;
    int countAfter;
    bool velocitySet, jumped;
  } cases[] = {
      {0, false, 1, true, true},        // first jump
      {3, false, 3, false, false},      // 1 to 5: nothing at all
      {50, true, 110, false, true},     // second jump: the counter and the sound, not the speed
      {50, false, 110, true, true},     // a second jump after landing by the jump flag pushes again
      {120, false, 120, false, false},  // the lockout of 110-499
  };
  for (const auto& k : cases) {
    hero.jumpCount = k.count;
    hero.isJump = k.airborne;
    hero.body->SetVelocity({0, 0});
    const size_t sounds = rec.sounds.size();
    hero.Jump();
    EXPECT_EQ(hero.jumpCount, k.countAfter) << k.count;
    EXPECT_EQ(hero.GetVelocity().y != 0, k.velocitySet) << k.count;
    EXPECT_EQ(rec.sounds.size(), sounds + (k.jumped ? 1 : 0)) << k.count;
    if (k.jumped) {
      EXPECT_EQ(rec.sounds.back(), Qz::AudioType::GP_HEROJUMP);
    }
    EXPECT_EQ(hero.isJump, k.airborne || k.jumped) << k.count;
  }
}

TEST_F(HeroTest, TheCountersRunOutAndAStandingHeroLandsAfterSixteenStillFrames) {
  hero.jumpCount = 98;
  hero.isJump = true;
  hero.body->SetVelocity({0, 500});
  Frames(1);
  EXPECT_EQ(hero.jumpCount, 99);
  Frames(1);
  EXPECT_EQ(hero.jumpCount, 0);  // never reaches 100
  hero.jumpCount = 498;
  Frames(2);
  EXPECT_EQ(hero.jumpCount, 0);
  // Standing still: 16 frames of |vy| < 2 clear the jump.
  hero.isJump = true;
  hero.body->SetVelocity({0, 0});
  Frames(15);
  EXPECT_TRUE(hero.isJump);
  Frames(1);
  EXPECT_FALSE(hero.isJump);
  // SetCannotJump only in 1-99.
  hero.jumpCount = 7;
  hero.SetCannotJump();
  EXPECT_EQ(hero.jumpCount, 110);
}

TEST_F(HeroTest, WildPickUpsStackAboveTheMinimumAndExpireToTheOriginalInterval) {
  const int m = gc.gc->minFireInterval;
  hero.fireInterval = hero.originFireInterval = m + 1;
  hero.StartWild(5, 1);
  EXPECT_EQ(hero.fireInterval, m);
  EXPECT_EQ(hero.wildTimer, 150);
  Frames(20);
  hero.StartWild(5, 1);  // at the minimum: no further cut, the timer restarts
  EXPECT_EQ(hero.fireInterval, m);
  EXPECT_EQ(hero.wildTimer, 150);
  Frames(150);
  EXPECT_TRUE(hero.addSpeedBulletShown);
  Frames(1);  // the timer has run out: the frame after restores the interval
  EXPECT_FALSE(hero.addSpeedBulletShown);
  EXPECT_EQ(hero.fireInterval, m + 1);
  hero.fireInterval = m + 2;
  hero.StartWild(1, 3);  // above the minimum the whole cut applies, ending below it
  EXPECT_EQ(hero.fireInterval, m - 1);
}

TEST_F(HeroTest, PoisonTicksOnceAfterOneSecondOfFramesEvenWhenInvincible) {
  hero.maxHealth = hero.health = 20;
  ASSERT_GT(gc.gc->poisonDamagePer, 0);
  const int loss = 20 * gc.gc->poisonDamagePer / 100;
  hero.Invincible();
  hero.SetHeroPoison();
  Frames(44);
  EXPECT_EQ(hero.health, 20);
  Frames(1);
  EXPECT_EQ(hero.health, 20 - loss);
  EXPECT_FALSE(hero.isOnPoison);
  Frames(90);
  EXPECT_EQ(hero.health, 20 - loss);  // one tick, then poison ends
  // Poison that takes the last health asks the page to end the run.
  hero.health = 1;
  hero.SetHeroPoison();
  Frames(45);
  EXPECT_EQ(rec.poisonDeaths, loss >= 1 ? 1 : 0);
}

TEST_F(HeroTest, RunningOnMireHalvesTheSpeedAndFacingTurnsTheWrapper) {
  hero.cacheHeroSpeed = 801;
  hero.MoveLeft();
  hero.KeepMove();
  Frames(1);
  EXPECT_EQ(hero.GetVelocity().x, -801);
  EXPECT_TRUE(hero.wrapperTurned);
  hero.SetHeroSlow();
  hero.MoveRight();
  Frames(1);
  EXPECT_EQ(hero.GetVelocity().x, 400);
  EXPECT_FALSE(hero.wrapperTurned);
  hero.StopMove();
  hero.body->SetVelocity({0, 5000});
  Frames(1);
  EXPECT_EQ(hero.GetVelocity(), (engine::Vector2{0, 2000}));  // the vertical bound
}

TEST_F(HeroTest, RecoilMovesAgainstTheFacingAndRearmsAfterARandomPause) {
  hero.fireInterval = hero.originFireInterval = 1;
  rnd.Script({30});  // 0.30 s
  hero.MoveLeft();
  hero.Fire();
  EXPECT_EQ(hero.position().x, hero.fireMoveDistance);
  EXPECT_FALSE(hero.shouldFireMove);
  Frames(9);  // the wait counts from the next frame: 0.2667 s so far
  EXPECT_FALSE(hero.shouldFireMove);
  Frames(1);
  EXPECT_TRUE(hero.shouldFireMove);
  hero.MoveRight();
  hero.fireTick = 5;
  hero.Fire();
  EXPECT_FLOAT_EQ(hero.position().x, 0);
}

TEST_F(HeroTest, TheHealthBarMapsToProgressAndAnEmptyMaximumShowsEmpty) {
  const struct {
    int health, maxHealth;
    float bar;
  } cases[] = {{5, 5, 0}, {0, 5, 0.99f}, {3, 4, 0.25f}, {0, 0, 0.99f}};
  for (const auto& k : cases) {
    hero.maxHealth = k.maxHealth;
    hero.SetHealth(k.health);
    EXPECT_FLOAT_EQ(hero.hpBar, k.bar) << k.health << "/" << k.maxHealth;
  }
}

}  // namespace
