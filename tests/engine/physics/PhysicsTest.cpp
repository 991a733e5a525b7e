// The contact layer on tiny fixtures: a circle on a floor beside three blocks, shots and blocks,
// four overlapping sensors; reports are journalled as "self>other" by object name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace {

using namespace engine;
using namespace engine::physics;

constexpr double kFrame = 1.0 / 45;

class PhysicsFixture : public ::testing::Test {
 protected:
  App app;
  std::vector<std::string> journal;

  void SetUp() override {
    PhysicsWorld::UseFixedStep(kBattleStep);
    Time::SetTimeScale(1.5f);
  }

  Body* Make(const std::string& name, BodyKind kind, bool sensor, Vector2 pos, Vector2 size) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition({pos.x, pos.y, 0});
    auto* b = go->AddComponent<Body>(kind, sensor);
    b->SetBox(size);
    b->AddContactHandler(
        [this](Body& self, Body& other) { journal.push_back(self.name() + ">" + other.name()); });
    return b;
  }
  Body* Shot(const std::string& name, Vector2 pos, float vx) {
    Body* b = Make(name, BodyKind::Dynamic, true, pos, {4, 2});
    b->SetGravityScale(0);
    b->SetVelocity({vx, 0});
    return b;
  }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) PhysicsWorld::Current().Step(kBattleStep);
  }
};

// A floor with its top at y 5, three blocks standing on it, and the hero dropped beside them.
TEST_F(PhysicsFixture, ARestingCircleBeginsOnceAndAgainAfterAJump) {
  Make("floor", BodyKind::Static, false, {0, 0}, {172, 10});
  for (float x : {-60.0f, -40.0f, 60.0f}) Make("block", BodyKind::Moved, false, {x, 14}, {17, 18});
  auto* go = GameObject::Create("hero");
  go->transform()->SetPosition({20, 30, 0});
  auto* hero = go->AddComponent<Body>(BodyKind::Dynamic);
  hero->SetCircle(8);
  hero->AddContactHandler(
      [this](Body& self, Body& other) { journal.push_back(self.name() + ">" + other.name()); });

  Steps(200);
  EXPECT_EQ(Count("hero>floor"), 1);
  EXPECT_EQ(Count("floor>hero"), 1);
  EXPECT_EQ(Count("hero>block"), 0);
  EXPECT_FLOAT_EQ(go->transform()->position().y, 13.0f);
  EXPECT_FLOAT_EQ(hero->velocity().y, 0.0f);

  hero->SetVelocity({0, 1714});
  Steps(5);
  float high = go->transform()->position().y;
  EXPECT_GT(high, 13.0f + kContactSkin);
  Steps(200);
  EXPECT_EQ(Count("hero>floor"), 2);
  EXPECT_FLOAT_EQ(go->transform()->position().y, 13.0f);
}

TEST_F(PhysicsFixture, TheJumpRisesTwoToThreeBlocksAndTheRunCrossesTheFieldInAboutASecond) {
  auto* go = GameObject::Create("hero");
  auto* hero = go->AddComponent<Body>(BodyKind::Dynamic);
  hero->SetCircle(8);
  hero->SetVelocity({800, 1714});
  float top = 0;
  int steps = 0;
  for (; steps < 90; ++steps) {
    Steps(1);
    top = std::max(top, go->transform()->position().y);
  }
  EXPECT_GT(top, 2 * 18.0f);
  EXPECT_LT(top, 3 * 18.0f);
  float crossed = go->transform()->position().x;  // one second of 1/90 steps
  EXPECT_GT(crossed, 150.0f);
  EXPECT_LT(crossed, 220.0f);
}

// Four sensors on one spot, made in order: pairs by (lower id, higher), the lower side first. When
// the first handler deactivates b, b still hears of that pair, and b's later pairs are skipped.
TEST_F(PhysicsFixture, ReportsGoOutInPairOrder) {
  struct Case {
    bool deactivateB;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {false, {"a>b", "b>a", "a>c", "c>a", "a>d", "d>a", "b>c", "c>b", "b>d", "d>b", "c>d", "d>c"}},
      {true, {"a>b", "b>a", "a>c", "c>a", "a>d", "d>a", "c>d", "d>c"}},
  };
  for (const auto& c : cases) {
    App fresh;
    journal.clear();
    PhysicsWorld::UseFixedStep(kBattleStep);
    // Made in reverse of their names' order would not change it: ids follow creation.
    Body* a = Make("a", BodyKind::Moved, true, {0, 0}, {10, 10});
    Body* b = Make("b", BodyKind::Moved, true, {1, 0}, {10, 10});
    Make("c", BodyKind::Moved, true, {0, 1}, {10, 10});
    Make("d", BodyKind::Moved, true, {1, 1}, {10, 10});
    if (c.deactivateB)
      a->AddContactHandler([b](Body&, Body& other) {
        if (&other == b) b->gameObject()->SetActive(false);
      });
    Steps(1);
    EXPECT_EQ(journal, c.expected) << "deactivate b: " << c.deactivateB;
  }
}

// Two shots reach one block in the same step; the block is removed by its first report.
TEST_F(PhysicsFixture, ASecondShotOnARemovedBlockIsSkipped) {
  Body* block = Make("block", BodyKind::Moved, false, {30, 0}, {17, 18});
  block->AddContactHandler([](Body& self, Body&) { self.gameObject()->SetActive(false); });
  Shot("shot1", {18, 2}, 1800);
  Shot("shot2", {18, -2}, 1800);
  Steps(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"block>shot1", "shot1>block"}));
  Steps(3);
  EXPECT_EQ(journal.size(), 2u);
}

// Swept tests: a body never passes a thin solid or a thin sensor within one step.
TEST_F(PhysicsFixture, AFastBodyCannotSkipAThinBlock) {
  struct Case {
    float speed;
    double step;
  };
  for (const Case c : {Case{1800, kBattleStep}, Case{1800, 0.1}, Case{-1800, 0.1}}) {
    App fresh;
    journal.clear();
    Make("wall", BodyKind::Moved, false, {0, 0}, {1, 40});
    Body* shot = Shot("shot", {c.speed > 0 ? -6.0f : 6.0f, 0}, c.speed);
    Body* ball = Make("ball", BodyKind::Dynamic, false, {c.speed > 0 ? -6.0f : 6.0f, 10}, {2, 2});
    ball->SetGravityScale(0);
    ball->SetVelocity({c.speed, 0});
    for (int i = 0; i < 3; ++i) PhysicsWorld::Current().Step(c.step);
    EXPECT_EQ(Count("shot>wall"), 1) << c.speed << " " << c.step;
    EXPECT_EQ(Count("ball>wall"), 1) << c.speed << " " << c.step;
    float x = ball->transform()->position().x;
    EXPECT_FLOAT_EQ(x, c.speed > 0 ? -1.5f : 1.5f);  // stopped flush against the wall
    EXPECT_FLOAT_EQ(ball->velocity().x, 0.0f);
    (void)shot;
  }
}

TEST_F(PhysicsFixture, AMovedSolidPushesABodyOutAlongTheShallowerAxisOnly) {
  Body* body = Make("item", BodyKind::Dynamic, false, {0, 0}, {10, 10});
  body->SetGravityScale(0);
  Body* block = Make("block", BodyKind::Moved, false, {30, 0}, {10, 10});
  Steps(1);
  block->transform()->SetPosition({8, 1, 0});  // 2 deep in x, 9 in y
  Steps(1);
  EXPECT_FLOAT_EQ(body->transform()->position().x, -2.0f);
  EXPECT_FLOAT_EQ(body->transform()->position().y, 0.0f);
  EXPECT_EQ(body->velocity(), Vector2(0, 0));
  EXPECT_EQ(Count("item>block"), 1);
}

// A touch ends with deactivation, a disabled body or a layer that does not collide, and begins
// again once restored; a resting touch with nothing changed reports once.
TEST_F(PhysicsFixture, EndingAPairMakesTheTouchBeginAgain) {
  struct Case {
    const char* what;
    void (*end)(Body&);
    void (*restore)(Body&);
    int begins;
  };
  const Case cases[] = {
      {"nothing", [](Body&) {}, [](Body&) {}, 1},
      {"deactivate", [](Body& b) { b.gameObject()->SetActive(false); },
       [](Body& b) { b.gameObject()->SetActive(true); }, 2},
      {"disable", [](Body& b) { b.SetEnabled(false); }, [](Body& b) { b.SetEnabled(true); }, 2},
      {"layer", [](Body& b) { b.gameObject()->SetLayer(5); }, [](Body& b) { b.gameObject()->SetLayer(0); },
       2},
  };
  for (const auto& c : cases) {
    App fresh;
    journal.clear();
    PhysicsWorld::Current().SetLayerCollision(5, 0, false);
    Make("block", BodyKind::Moved, false, {0, 0}, {10, 10});
    Body* blast = Make("blast", BodyKind::Moved, true, {3, 0}, {10, 10});
    Steps(2);
    c.end(*blast);
    Steps(2);
    c.restore(*blast);
    Steps(2);
    EXPECT_EQ(Count("blast>block"), c.begins) << c.what;
  }
}

// An object placed overlapping hears of it in the next frame's physics step, before its first update.
TEST_F(PhysicsFixture, AnObjectPlacedOverlappingReportsBeforeItsFirstUpdate) {
  struct Blast : Behaviour {
    std::vector<std::string>* journal = nullptr;
    void Update() override { journal->push_back("update"); }
  };
  Make("block", BodyKind::Moved, false, {0, 0}, {10, 10});
  app.Step(kFrame);
  Body* blast = Make("blast", BodyKind::Moved, true, {2, 2}, {6, 6});
  blast->gameObject()->AddComponent<Blast>()->journal = &journal;
  app.Step(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"block>blast", "blast>block", "update"}));
}

TEST_F(PhysicsFixture, PhysicsStepsPerFrameFollowTheTimeScale) {
  struct Case {
    float scale;
    int perFrame;
  };
  for (const Case c : {Case{0, 0}, Case{0.5f, 1}, Case{1.5f, 3}, Case{3, 6}}) {
    App fresh;
    PhysicsWorld::UseFixedStep(kBattleStep);
    Time::SetTimeScale(c.scale);
    auto& world = PhysicsWorld::Current();
    for (int f = 1; f <= 90; ++f) {
      fresh.Step(kFrame);
      ASSERT_EQ(world.stepCount(), int64_t{f} * c.perFrame) << "scale " << c.scale << " frame " << f;
    }
  }
}

// The same seeded scene run twice gives the same bodies' places and the same reports, bit for bit.
TEST_F(PhysicsFixture, ASeededSceneRunsTheSameTwice) {
  auto run = [this](uint64_t seed) {
    AppOptions options;
    options.seed = seed;
    App fresh(options);
    journal.clear();
    PhysicsWorld::UseFixedStep(kBattleStep);
    Time::SetTimeScale(1.5f);
    auto& rnd = fresh.random();
    Make("floor", BodyKind::Static, false, {0, -80}, {172, 10});
    std::vector<Body*> bodies;
    for (int i = 0; i < 20; ++i)
      Make("block" + std::to_string(i), BodyKind::Moved, false,
           {rnd.Range(-80.0f, 80.0f), rnd.Range(-70.0f, 60.0f)}, {17, 18});
    for (int i = 0; i < 8; ++i) {
      Body* b = Make("item" + std::to_string(i), BodyKind::Dynamic, false,
                     {rnd.Range(-80.0f, 80.0f), rnd.Range(60.0f, 120.0f)}, {6, 6});
      b->SetVelocity({rnd.Range(-299.0f, 299.0f), rnd.Range(30.0f, 299.0f)});
      bodies.push_back(b);
    }
    for (int i = 0; i < 4; ++i)
      bodies.push_back(Shot("shot" + std::to_string(i), {-86, rnd.Range(-70.0f, 60.0f)}, 1800));
    for (int f = 0; f < 60; ++f) fresh.Step(kFrame);
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (Body* b : bodies) {
      Vector3 p = b->transform()->position();
      uint32_t bits[2];
      std::memcpy(&bits[0], &p.x, 4);
      std::memcpy(&bits[1], &p.y, 4);
      mix(bits[0]);
      mix(bits[1]);
    }
    for (auto& line : journal)
      for (char ch : line) mix(static_cast<unsigned char>(ch));
    return std::pair{h, journal.size()};
  };
  auto first = run(7);
  auto second = run(7);
  EXPECT_EQ(first, second);
  EXPECT_GT(first.second, 8u);  // the scene does make contacts
  EXPECT_NE(run(8).first, first.first);
}

}  // namespace

namespace {

TEST_F(PhysicsFixture, ACopyOfABodyHasItsShapeAndStartsAtRestWithItsOwnReports) {
  // A pool's or a template's copy: the shape, kind and gravity come along; the velocity and the
  // original's report handlers do not.
  Body* original = Make("template", BodyKind::Dynamic, true, {0, 0}, {6, 3});
  original->SetGravityScale(0);
  original->SetVelocity({100, 0});
  GameObject* copy = GameObject::Instantiate(original->gameObject());
  copy->SetName("copy");
  auto* body = copy->GetComponent<Body>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->kind(), BodyKind::Dynamic);
  EXPECT_TRUE(body->sensor());
  EXPECT_EQ(body->size().x, 6.0f);
  EXPECT_EQ(body->size().y, 3.0f);
  EXPECT_EQ(body->gravityScale(), 0.0f);
  EXPECT_EQ(body->velocity().x, 0.0f);
  original->gameObject()->SetActive(false);
  Make("wall", BodyKind::Static, false, {2, 0}, {2, 10});
  app.Step(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"wall>copy"})) << "the copy reports on its own";
}

}  // namespace
