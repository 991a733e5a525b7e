// The pause base and the small actors on 1/45 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/pool/PoolRegistry.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/Background.h"
#include "hero/battle/FlyPoint.h"
#include "hero/battle/PauseObject.h"
#include "hero/battle/SelfDestroy.h"

namespace {

using namespace engine;
using Qz::PauseObject;

constexpr double kFrame = 1.0 / 45;

class HeroActors : public ::testing::Test {
 protected:
  App app;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(kFrame);
  }
  // Frames until the game time has advanced by `seconds` at time scale `scale`.
  static int FramesFor(double seconds, double scale) {
    // Rounds up to the first whole frame at or past the deadline: 2 s at scale 2 gives 45, and 5 s
    // gives 112.5 and so 113. The scale must be above zero, since casting an infinite quotient to
    // int is undefined.
    return static_cast<int>(std::ceil(seconds / (kFrame * scale)));
  }
};

// PauseAll flags and records the objects active at the time of the call and stops the clock;
// ResumeAll clears the flags and restarts the clock without writing the recorded position back.
TEST_F(HeroActors, PauseAllFlagsActiveObjectsAndResumeMovesNothingBack) {
  auto* withBody = GameObject::Create("block");
  withBody->transform()->SetLocalPosition({3, 4, 0});
  auto* pb = withBody->AddComponent<PauseObject>();
  auto* body = withBody->AddComponent<physics::Body>(physics::BodyKind::Dynamic);
  body->SetVelocity({50, -20});
  auto* plain = GameObject::Create("page")->AddComponent<PauseObject>();
  // A value no pause would produce here, so the later check can tell a record left alone from one
  // overwritten with zero.
  plain->pauseVel = {7, 7, 7};
  auto* parked = GameObject::Create("pooled");
  auto* pp = parked->AddComponent<PauseObject>();
  parked->SetActive(false);

  PauseObject::PauseAll();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(pb->isPause);
  EXPECT_TRUE(plain->isPause);
  EXPECT_FALSE(pp->isPause) << "inactive objects are untouched";
  EXPECT_EQ(pb->pausePos, Vector3(3, 4, 0));
  EXPECT_EQ(pb->pauseVel, Vector3(50, -20, 0));
  EXPECT_EQ(plain->pauseVel, Vector3(7, 7, 7)) << "no body: the velocity record stays";
  auto* late = GameObject::Create("late")->AddComponent<PauseObject>();
  EXPECT_FALSE(late->isPause);

  // Moved away from the recorded (3, 4, 0) while paused; if resuming wrote the record back, the
  // last check would read the old place.
  withBody->transform()->SetLocalPosition({9, 9, 0});
  PauseObject::ResumeAll();
  EXPECT_EQ(Time::timeScale(), 1.5f);
  EXPECT_FALSE(pb->isPause);
  EXPECT_EQ(withBody->transform()->localPosition(), Vector3(9, 9, 0));
}

class SelfRemoval : public HeroActors {
 protected:
  GameObject* proto = [] {
    GameObject* g = GameObject::Create("smoke");
    g->SetActive(false);
    g->AddComponent<Qz::SelfDestroy>();
    return g;
  }();
  pool::PoolSet pools;
  void SetUp() override {
    pools.Define({"BlockDetroySmokePool", proto, "", 2, false});
    pool::PoolRegistry::Add(&pools);
    Time::SetTimeScale(2);
  }
  // The registry was handed the address of a member, which must be taken out before the fixture is
  // destroyed.
  void TearDown() override { pool::PoolRegistry::Remove(&pools); }
};

TEST_F(SelfRemoval, ADoubleDespawnReturnsOnceAndThePooledObjectCanGoBackAgain) {
  GameObject* smoke = pools.Spawn("BlockDetroySmokePool");
  auto* sd = smoke->GetComponent<Qz::SelfDestroy>();
  sd->StartDespawn("BlockDetroySmokePool");
  Frames(1);
  sd->StartDespawn("BlockDetroySmokePool");  // dropped: a return is under way
  // One frame has passed, so 43 more make 44, or 1.96 s of game time, and the wait is not over.
  // The two frames after that make 46, or 2.04 s.
  Frames(FramesFor(2, 2) - 2);
  EXPECT_TRUE(smoke->activeSelf()) << "not before 2 s";
  Frames(2);
  EXPECT_FALSE(smoke->activeSelf());
  // The flag that makes a repeated call drop out must be down again, or the object could not be
  // despawned in its next life.
  EXPECT_FALSE(sd->hasCallDespawn);
  GameObject* again = pools.Spawn("BlockDetroySmokePool");
  ASSERT_EQ(again, smoke) << "the first free object, returned once";
  EXPECT_TRUE(pools.IsHandedOut(smoke));
  sd->StartDespawn("BlockDetroySmokePool");
  Frames(FramesFor(2, 2) + 1);
  EXPECT_FALSE(smoke->activeSelf());
}

// An object deactivated during its wait is not returned by the step, and its next life may be
// returned again.
TEST_F(SelfRemoval, AnObjectDeactivatedDuringTheWaitCanBeDespawnedInItsNextLife) {
  GameObject* smoke = pools.Spawn("BlockDetroySmokePool");
  auto* sd = smoke->GetComponent<Qz::SelfDestroy>();
  sd->StartDespawn("BlockDetroySmokePool");
  Frames(3);
  // Returned straight through the pool 3 frames into the wait, so the object goes inactive with
  // its despawn still pending.
  pools.Return(smoke);
  Frames(FramesFor(2, 2) + 1);
  ASSERT_EQ(pools.Spawn("BlockDetroySmokePool"), smoke);
  sd->StartDespawn("BlockDetroySmokePool");
  Frames(FramesFor(2, 2) + 1);
  EXPECT_FALSE(smoke->activeSelf());
}

TEST_F(SelfRemoval, DestroyWaitsFiveSecondsOfGameTimeAndThePageCleanUpRemovesPendingAtOnce) {
  auto* a = GameObject::Create("hitEffect")->AddComponent<Qz::SelfDestroy>();
  auto* b = GameObject::Create("deathEffect")->AddComponent<Qz::SelfDestroy>();
  // A Ref reads false once its object is destroyed, so it can be checked after the removal, where
  // a raw pointer would dangle.
  Ref<GameObject> ra = a->gameObject(), rb = b->gameObject();
  a->StartDestroy();
  b->StartDestroy();
  Frames(1);
  Time::SetTimeScale(0);
  Frames(1000);
  EXPECT_TRUE(ra && rb) << "nothing counts at time scale 0";
  Time::SetTimeScale(2);
  // With the frame before the stop this makes 111 frames, or 4.93 s; the three below make 114, or
  // 5.07 s.
  Frames(FramesFor(5, 2) - 3);
  EXPECT_TRUE(ra);
  Frames(3);
  EXPECT_FALSE(ra);

  auto* c = GameObject::Create("star")->AddComponent<Qz::SelfDestroy>();
  auto* d = GameObject::Create("kept")->AddComponent<Qz::SelfDestroy>();
  Ref<GameObject> rc = c->gameObject(), rd = d->gameObject();
  c->StartDestroy();
  Frames(1);
  // Removes c, which has a destroy pending, without waiting out the 5 s; d carries the same
  // component but was not started, so it stays.
  Qz::SelfDestroy::DeleteAllSelfDestroy();
  EXPECT_FALSE(rc);
  EXPECT_TRUE(rd);
}

TEST_F(HeroActors, AForeignDespawnLogsAndLeavesTheObject) {
  GameObject* proto = GameObject::Create("puff");
  proto->SetActive(false);
  pool::PoolSet pools;
  pools.Define({"BlockDetroySmokePool", proto, "", 1, false});
  pool::PoolRegistry::Add(&pools);
  GameObject* stranger = GameObject::Create("stranger");
  LogCapture log;
  // The pool exists but did not hand this object out; the next call names a pool that was not
  // defined. Together they log two errors.
  EXPECT_FALSE(pool::PoolRegistry::Despawn("BlockDetroySmokePool", stranger));
  EXPECT_FALSE(pool::PoolRegistry::Despawn("NoSuchPool", stranger));
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  pool::PoolRegistry::Remove(&pools);
}

class Flight : public HeroActors {
 protected:
  Qz::FlyPoint* token = nullptr;
  void SetUp() override {
    Time::SetTimeScale(2);
    // Under a board root away from the origin: the flight is in the parent's space.
    auto* root = GameObject::Create("hud");
    root->transform()->SetPosition({40, 30, 0});
    auto* go = GameObject::Create("coinFly");
    go->transform()->SetParent(root->transform(), false);
    token = go->AddComponent<Qz::FlyPoint>();
    auto* body = go->AddComponent<physics::Body>(physics::BodyKind::Moved, true);
    body->SetBox({4, 4});
  }
};

TEST_F(Flight, ATokenSpeedsUpAlongItsArcAndRestsOnItsEnd) {
  token->initFly(0, 0, 0, 100, 3);
  EXPECT_EQ(token->GetPoint(), 3);
  // The size of mF2 is held between 100 and 300 with either sign, so the test fixes a range and
  // not one value; mF3 has to share the sign.
  EXPECT_LE(std::fabs(token->mF2), 300.0f);
  EXPECT_GE(std::fabs(token->mF2), 100.0f);
  EXPECT_EQ(token->mF2 < 0, token->mF3 < 0);
  Frames(1);
  // At the start the rate is 4 / 102 plus a base of 0.4, about 0.4392. The base alone remains when
  // the fraction cannot be formed, as in the next test.
  EXPECT_NEAR(token->property, 2.0f * 2 / 102 + 0.4f, 1e-5);
  int frames = 1;
  float lastRate = token->property;
  // The cap ends the loop if the token fails to arrive, so the test then fails on a check instead
  // of hanging.
  while (token->startUpdate && frames < 400) {
    Frames(1);
    ++frames;
    EXPECT_GE(token->property, lastRate - 1e-4f) << "speeds up towards the end, frame " << frames;
    lastRate = token->property;
  }
  EXPECT_FALSE(token->startUpdate);
  EXPECT_EQ(token->transform()->localPosition(), Vector3(0, 100, 0));
  EXPECT_LT(frames, 100);
}

TEST_F(Flight, PausedTokensKeepTheirPlaceAndAnEndBelowTheTokenGivesNoNaN) {
  token->initFly(0, 0, 50, 100, 1);
  Frames(5);
  Vector3 at = token->transform()->localPosition();
  float f = token->mFloat;
  token->OnPauseSellPage();
  Frames(10);
  EXPECT_EQ(token->transform()->localPosition(), at);
  EXPECT_EQ(token->mFloat, f);
  token->OnResumeSellPage();
  token->OnPauseGame();
  Frames(10);
  EXPECT_EQ(token->mFloat, f);

  // A token moved to two units above its end and two below its start: the rate would be 0 / 0.
  token->initFly(0, 0, 0, -4, 1);
  EXPECT_FALSE(token->isSellPagePause);
  token->OnResumeGame();
  // With the start at 0 and the end at -4, both parts of the fraction are zero at -2, so the rate
  // must be the base of 0.4 alone.
  token->transform()->SetLocalPosition({0, -2, 0});
  Frames(1);
  EXPECT_EQ(token->property, 0.4f);
  Frames(3);
  EXPECT_FALSE(std::isnan(token->property));
  EXPECT_FALSE(std::isnan(token->transform()->localPosition().x));
}

TEST_F(Flight, EveryContactIsReportedWithTheTokenFirst) {
  std::vector<std::string> seen;
  Qz::NoticeUI::RegisterNotice(Qz::NoticeID::FLYPOINTCOLL,
                               Qz::NoticeCall::From([&](Qz::NoticeID, const Qz::NoticeArgs& args) {
                                 seen.push_back(Qz::NoticeArg<GameObject*>(args, 0)->name() + ">" +
                                                Qz::NoticeArg<GameObject*>(args, 1)->name());
                               }));
  auto* board = GameObject::Create("coinBoard");
  // In world space this is the token's end: the root's (40, 30) plus (0, 100).
  board->transform()->SetPosition({40, 130, 0});
  board->AddComponent<physics::Body>(physics::BodyKind::Static)->SetBox({20, 10});
  physics::PhysicsWorld::UseFixedStep(physics::kBattleStep);
  token->initFly(0, 0, 0, 100, 1);
  // Longer than a flight over this distance takes, so the token rests on the board for many frames
  // and still yields one report.
  Frames(200);
  EXPECT_EQ(seen, (std::vector<std::string>{"coinFly>coinBoard"}));
}

TEST_F(HeroActors, BackgroundLayersMoveAgainstTheHero) {
  auto* bg = GameObject::Create("bg")->AddComponent<Qz::Background>();
  for (int i = 0; i < 3; ++i) {
    auto* layer = GameObject::Create("layer" + std::to_string(i));
    layer->transform()->SetLocalPosition({1, 1, 0});
    bg->layers.emplace_back(layer);
  }
  // Positions are set from the hero's place, not added to the old ones: layer 1 goes to minus a
  // seventh of it, (-10, 2), layer 2 to minus a tenth, (-7, 1.4), and layer 0 keeps (1, 1).
  bg->UpdatePosition(70, -14);
  EXPECT_EQ(bg->layers[0]->transform()->localPosition(), Vector3(1, 1, 0));
  EXPECT_EQ(bg->layers[1]->transform()->localPosition(), Vector3(-10, 2, 0));
  EXPECT_EQ(bg->layers[2]->transform()->localPosition(), Vector3(-7, 1.4f, 0));
}

}  // namespace
