// The contact layer on tiny fixtures: a circle on a floor beside three blocks, shots and blocks,
// four overlapping sensors; reports are journalled as "self>other" by object name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

namespace {

// The battle's field in small: walls with their faces at x -86 and 86, the floor's top at y -46, the
// top wall's underside at 120, columns 17.2 apart, blocks 18 x 18, the hero a circle of radius 7.
class FieldFixture : public PhysicsFixture {
 protected:
  static constexpr float kFace = 86, kFloorTop = -46, kR = 7, kCol0 = -77.4f;
  Body* hero = nullptr;
  int squeezes = 0;

  void Field() {
    Make("floor", BodyKind::Static, false, {0, kFloorTop - 5}, {192, 10});
    Make("leftWall", BodyKind::Static, false, {-kFace - 5, 40}, {10, 300});
    Make("rightWall", BodyKind::Static, false, {kFace + 5, 40}, {10, 300});
    Make("topWall", BodyKind::Static, false, {0, 125}, {192, 10});
  }
  Body* Hero(Vector2 at) {
    auto* go = GameObject::Create("hero");
    go->transform()->SetPosition({at.x, at.y, 0});
    hero = go->AddComponent<Body>(BodyKind::Dynamic);
    hero->SetCircle(kR);
    hero->SetSqueezeHandler([this](Body&, Body& presser) {
      ++squeezes;
      journal.push_back("squeezed by " + presser.name());
    });
    return hero;
  }
  Vector2 HeroAt() const {
    Vector3 p = hero->transform()->position();
    return {p.x, p.y};
  }
  // A block moved down by `fall` a step from y `from` until it rests on `rest`.
  void Lower(Body* block, float from, float rest, float fall, int side) {
    for (float y = from; y > rest - fall; y -= fall) {
      block->transform()->SetPosition({block->transform()->position().x, std::max(y, rest), 0});
      Steps(1);
      Vector2 p = HeroAt();
      ASSERT_GE(side * p.x, -(kFace - kR) - 1e-3f) << "through the wall at block y " << y;
      ASSERT_LE(std::fabs(p.x), kFace - kR + 1e-3f) << "outside the walls at block y " << y;
    }
  }
};

// A block of the wall's column comes down on the hero, or beside it, by either wall, with and without a
// landed block under the hero: the hero is freed every step on the field's side of the wall, and ends
// at rest out of every block.
TEST_F(FieldFixture, ABlockComingDownByAWallNeverPushesTheHeroThroughIt) {
  struct Case {
    const char* what;
    float heroX;  // on the left side; the right wall's cases mirror it
    bool onBlock;
  };
  const Case cases[] = {
      {"against the wall", -(kFace - kR), false},
      {"against the wall on a landed block", -(kFace - kR), true},
      {"between the first two columns", -70, false},
      {"under the block's edge", -66, true},
  };
  for (int side : {-1, 1})
    for (const auto& c : cases) {
      App fresh;
      journal.clear();
      squeezes = 0;
      PhysicsWorld::UseFixedStep(kBattleStep);
      Field();
      const float rest = kFloorTop + 9;
      std::vector<Body*> blocks;
      if (c.onBlock)
        blocks.push_back(Make("landed", BodyKind::Moved, false, {-side * kCol0, rest}, {18, 18}));
      const float top = c.onBlock ? rest + 18 : rest;
      Hero({-side * c.heroX, top + 9 + kR + 0.5f});
      Steps(30);  // settles
      Body* falling = Make("falling", BodyKind::Moved, false, {-side * kCol0, 100}, {18, 18});
      blocks.push_back(falling);
      Lower(falling, 100, top, 1.5f, -side);
      Steps(90);
      Vector2 p = HeroAt();
      EXPECT_LE(std::fabs(p.x), kFace - kR + 1e-3f) << c.what << " side " << side;
      for (Body* b : blocks) {
        Vector3 q = b->transform()->position();
        bool inside = std::fabs(p.x - q.x) < 9 + kR - 0.01f && std::fabs(p.y - q.y) < 9 + kR - 0.01f &&
                      std::hypot(std::max(0.0f, std::fabs(p.x - q.x) - 9),
                                 std::max(0.0f, std::fabs(p.y - q.y) - 9)) < kR - 0.01f;
        EXPECT_FALSE(inside) << c.what << " side " << side << ": in " << b->name() << " at " << p.x << ", "
                             << p.y;
      }
      EXPECT_EQ(squeezes, 0) << c.what << " side " << side;
    }
}

// A circle is resolved as a circle: dropped with its centre 5.6 past a block's edge, it meets the corner,
// slides off and lands on the floor beside the block.
TEST_F(FieldFixture, ACircleDroppedPastAnEdgeSlidesOffTheCorner) {
  for (int side : {-1, 1}) {
    App fresh;
    PhysicsWorld::UseFixedStep(kBattleStep);
    Field();
    Make("block", BodyKind::Static, false, {0, kFloorTop + 9}, {18, 18});
    Hero({side * (9 + 5.6f), 20});
    Steps(180);
    Vector2 p = HeroAt();
    EXPECT_FLOAT_EQ(p.y, kFloorTop + kR) << "side " << side;
    EXPECT_GE(side * p.x, 9 + kR - 1e-3f) << "side " << side;
    EXPECT_EQ(hero->velocity().y, 0.0f);
  }
}

// Two columns close in on the hero between walls, floor and top: no free place, one squeeze report
// naming a column, and the hero never put into a wall. With room above the columns it is freed instead.
TEST_F(FieldFixture, TwoColumnsClosingSqueezeTheHeroOnce) {
  struct Case {
    float height;  // of each column, from the floor up
    int squeezes;
  };
  for (const Case c : {Case{166, 1}, Case{36, 0}}) {
    App fresh;
    journal.clear();
    squeezes = 0;
    PhysicsWorld::UseFixedStep(kBattleStep);
    Field();
    Hero({0, kFloorTop + kR});
    // Each column reaches from its wall to the gap.
    const float y = kFloorTop + c.height / 2;
    Body* left = Make("leftColumn", BodyKind::Moved, false, {-80, y}, {80, c.height});
    Body* right = Make("rightColumn", BodyKind::Moved, false, {80, y}, {80, c.height});
    Steps(2);
    for (float gap = 40; gap > 4; gap -= 1) {
      left->transform()->SetPosition({-gap - 40, y, 0});
      right->transform()->SetPosition({gap + 40, y, 0});
      Steps(1);
      ASSERT_LE(std::fabs(HeroAt().x), kFace - kR + 1e-3f);
      ASSERT_LE(HeroAt().y, 120 - kR + 1e-3f);
    }
    Steps(5);
    EXPECT_EQ(squeezes, c.squeezes) << "height " << c.height;
    if (c.squeezes) {
      EXPECT_TRUE(hero->squeezed());
      EXPECT_EQ(Count("squeezed by leftColumn") + Count("squeezed by rightColumn"), 1);
    } else {
      EXPECT_GT(HeroAt().y, kFloorTop + c.height) << "freed onto the columns";
      EXPECT_FALSE(hero->squeezed());
    }
  }
}

}  // namespace
