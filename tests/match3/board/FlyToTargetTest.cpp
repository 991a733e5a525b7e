// The flying sprite of the level screen: how long a flight lasts, where it goes, the box's opening.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "match3/BoardFixture.h"
#include "match3/board/FlyToTarget.h"

namespace m3test {
namespace {

using Fernlace::Scripts::Core::FlyToTarget;

// Checks flights against a second random generator with the same seed: the test repeats the draws
// the component makes and so knows the speed, and with it the duration, in advance. Make builds a
// flyer on a seeded stream, SetFly or SetFlyToBox starts it, and Advance steps frames, counted as
// 60 to the second, until the sprite is hidden or the callback runs.
class FlyToTargetTest : public BoardFixture {
 protected:
  FlyToTarget* Make(uint64_t seed) {
    // The fixture owns the stream and the component only borrows it. Each call frees the previous
    // stream, so a test that calls Make in a loop destroys the old flyer first.
    stream = std::make_unique<engine::Random>(seed);
    auto* fly = engine::GameObject::Create("FlyToTarget")->AddComponent<FlyToTarget>();
    fly->stream = stream.get();
    return fly;
  }
  // Frames until the flight is over (the sprite hidden).
  int FramesFlying(FlyToTarget* fly) {
    int frames = 0;
    // The cap of 400 frames ends the loop even if the sprite is never hidden.
    while (fly->flyer()->activeSelf() && frames < 400) {
      Advance(1);
      ++frames;
    }
    return frames;
  }
  std::unique_ptr<engine::Random> stream;
};

TEST_F(FlyToTargetTest, AFlightLastsHalfOverItsSpeedAndEndsAtThePanelAtHalfSize) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    FlyToTarget* fly = Make(seed);
    engine::Random copy(seed);
    // This draw is thrown away: it only keeps the copy in step, since the speed is the second
    // value drawn.
    copy.Range(-2.0f, 0.5f);
    const float speed = copy.Range(0.4f, 0.6f);
    fly->SetFly({3, -4}, "Blocks/sugar");
    auto* sprite = fly->flyer()->GetComponent<engine::render::SpriteRenderer>();
    EXPECT_EQ(sprite->sprite, "Blocks/sugar");
    EXPECT_EQ(sprite->sortingLayerName, "UI");
    EXPECT_EQ(sprite->sortingOrder, 10);
    Advance(1);
    engine::Vector3 last = fly->flyer()->transform()->localPosition();
    int frames = 1;
    while (fly->flyer()->activeSelf() && frames < 400) {
      // Read before each step, so it ends as the position on the last frame the sprite was still
      // visible.
      last = fly->flyer()->transform()->localPosition();
      Advance(1);
      ++frames;
    }
    float seconds = frames / 60.0f;
    EXPECT_NEAR(seconds, 0.5f / speed, 2.0f / 60) << seed;
    // The speed range sets these bounds: 0.5 / 0.6 is about 0.83 s and 0.5 / 0.4 is 1.25 s, with
    // two frames of slack.
    EXPECT_GE(seconds, 0.83f - 2.0f / 60) << seed;
    EXPECT_LE(seconds, 1.25f + 2.0f / 60) << seed;
    EXPECT_NEAR(last.x, FlyToTarget::kPanel.x, 0.15f) << seed;
    EXPECT_NEAR(last.y, FlyToTarget::kPanel.y, 0.3f) << seed;
    EXPECT_NEAR(fly->flyer()->transform()->localScale().x, 0.25f, 0.02f) << seed;
    EXPECT_FALSE(fly->flying());
    engine::Object::DestroyImmediate(fly->gameObject());
  }
}

TEST_F(FlyToTargetTest, ANewFlightTakesTheSpriteWhereItIs) {
  FlyToTarget* fly = Make(1);
  fly->SetFly({3, -4}, "a");
  Advance(20);
  fly->SetFly({-2, -1}, "b");
  EXPECT_EQ(fly->flyer()->GetComponent<engine::render::SpriteRenderer>()->sprite, "b");
  // The first flight's end would have come by now; the sprite flies on.
  Advance(45);
  EXPECT_TRUE(fly->flyer()->activeSelf());
  // A flight takes at most 75 frames, so after 45 about 30 remain; 60 leaves room.
  EXPECT_LT(FramesFlying(fly), 60);
}

TEST_F(FlyToTargetTest, TheBoxOpensPartByPartAfterTheFlightThenCallsBack) {
  struct Case {
    int parts;
  } cases[] = {{0}, {2}};
  for (const Case& c : cases) {
    FlyToTarget* fly = Make(7);
    engine::Random copy(7);
    copy.Range(-2.0f, 0.5f);
    const float flight = 0.5f / copy.Range(0.4f, 0.6f);
    std::vector<engine::GameObject*> parts;
    for (int i = 0; i < c.parts; ++i) {
      parts.push_back(engine::GameObject::Create(i ? "Part" : "SolidAnimalBlock"));
      parts.back()->SetActive(false);
    }
    auto* health = engine::GameObject::Create("health");
    health->SetActive(false);
    // The callback stores the loop's index, so a call during the first step gives 0, and -1 means
    // not called yet.
    int calledAt = -1, frame = 0;
    fly->SetFlyToBox({2, 2}, "bebe_l", parts, health, [&] { calledAt = frame; });
    for (; frame < 300 && calledAt < 0; ++frame) Advance(1);
    ASSERT_GE(calledAt, 0) << c.parts;
    // Each part adds one gap; with no parts, only the delay and the flight remain.
    float expected = FlyToTarget::kBoxDelay + flight + c.parts * FlyToTarget::kSubSquareGap;
    EXPECT_NEAR(calledAt / 60.0f, expected, 4.0f / 60) << c.parts;
    EXPECT_TRUE(health->activeSelf());
    for (auto* p : parts) EXPECT_TRUE(p->activeSelf());
    EXPECT_FALSE(fly->flyer()->activeSelf());
    engine::Object::DestroyImmediate(fly->gameObject());
  }
}

}  // namespace
}  // namespace m3test
