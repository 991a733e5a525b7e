/*
 * Runs tweens on a box by stepping App frames and reads the transform after each step. A tween is
 * started by a static call, advances with the frames that follow, and is later found again by its
 * target to be paused, resumed or killed. The tests cover time scale, loops, eases, sequences and
 * the end of the target object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/core/App.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;
using namespace engine::anim;

class GameTweens : public ::testing::Test {
 protected:
  App app;
  GameObject* obj = GameObject::Create("box");
  Transform* t = obj->transform();
  void Frames(int n, double dt = 0.1) { app.StepFrames(n, dt); }
};

TEST_F(GameTweens, CountScaledTimeFromTheNextFrame) {
  Tweens::Move(t, {10, 0, 0}, 1);
  EXPECT_EQ(t->position().x, 0) << "nothing moves inside the starting call";
  Frames(1);
  EXPECT_NEAR(t->position().x, 1, 1e-4);
  Time::SetTimeScale(0);
  Frames(5);
  EXPECT_NEAR(t->position().x, 1, 1e-4) << "time scale 0 holds game tweens";
  Time::SetTimeScale(2);
  // A 0.1 s frame at scale 2 counts as 0.2 s, which moves the box from 1 to 3.
  Frames(1);
  EXPECT_NEAR(t->position().x, 3, 1e-4);
  Time::SetTimeScale(1);
  Frames(20);
  EXPECT_FLOAT_EQ(t->position().x, 10);
  // A finished tween leaves the list without being killed.
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(GameTweens, LoopRoundsFollowEachOther) {
  std::vector<float> xs;
  Tweens::Move(t, {2, 0, 0}, 0.5f).SetLoops(2, LoopType::Yoyo);
  for (int i = 0; i < 5; ++i) {
    Frames(1, 0.25);
    xs.push_back(t->position().x);
  }
  // Forward in two frames, back in the next two, then done.
  EXPECT_EQ(xs, (std::vector<float>{1, 2, 1, 0, 0}));
  EXPECT_FALSE(Tweens::IsTweening(t));

  xs.clear();
  // -1 repeats without end. The yoyo left the box at 0, so each round again runs from 0 to 2; the
  // frame that ends a round shows 2, and the jump back is seen in the next.
  Tweens::Move(t, {2, 0, 0}, 0.5f).SetLoops(-1);
  for (int i = 0; i < 5; ++i) {
    Frames(1, 0.25);
    xs.push_back(t->position().x);
  }
  EXPECT_EQ(xs, (std::vector<float>{1, 2, 1, 2, 1}));
  EXPECT_TRUE(Tweens::IsTweening(t));
}

TEST_F(GameTweens, EasesByNameOrByCurve) {
  Tweens::Move(t, {4, 0, 0}, 1).SetEase(Ease::InQuad);
  Frames(1, 0.5);
  // In-quad at half time is 0.25, and a quarter of 4 is 1.
  EXPECT_NEAR(t->position().x, 1, 1e-4);
  // With true, the kill first puts the box at the tween's end value.
  Tweens::Kill(t, true);
  EXPECT_FLOAT_EQ(t->position().x, 4);
  // A curve that goes out and back: the tween ends where it began.
  AnimationCurve bump({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  Tweens::Scale(t, {3, 3, 3}, 1).SetEase(bump);
  Frames(1, 0.5);
  EXPECT_NEAR(t->localScale().x, 3, 1e-4);
  Frames(1, 0.5);
  EXPECT_NEAR(t->localScale().x, 1, 1e-4);
}

TEST_F(GameTweens, SequencesRunStepsInTurnAndStopByTheirTarget) {
  std::vector<std::string> journal;
  // The first argument is the target by which the whole sequence is paused, played or killed. A
  // step begins in the frame after the one before it ends, so the callback takes a frame of its
  // own.
  Tweens::Sequence(obj, {Tweens::Step::Move(t, {1, 0, 0}, 0.1f), Tweens::Step::Interval(0.2f),
                         Tweens::Step::Call([&] { journal.push_back("called"); }),
                         Tweens::Step::Rotate(t, {0, 0, 90}, 0.1f)})
      .OnComplete([&] { journal.push_back("done"); });
  Frames(1);
  EXPECT_FLOAT_EQ(t->position().x, 1);
  Frames(2);  // the interval
  EXPECT_TRUE(journal.empty());
  Frames(1);  // the callback step
  EXPECT_EQ(journal, (std::vector<std::string>{"called"}));
  Frames(1);
  EXPECT_FLOAT_EQ(t->localEulerAngles().z, 90);
  // The completion callback runs in the same frame in which the last step ends.
  EXPECT_EQ(journal, (std::vector<std::string>{"called", "done"}));

  // Pause by target holds it, play goes on, kill drops it with no callback.
  bool done = false;
  Tweens::Sequence(obj, {Tweens::Step::LocalMoveX(t, 5, 1)}).OnComplete([&] { done = true; });
  Frames(1);
  float x = t->localPosition().x;
  Tweens::Pause(obj);
  Frames(3);
  EXPECT_FLOAT_EQ(t->localPosition().x, x);
  Tweens::Play(obj);
  Frames(1);
  EXPECT_GT(t->localPosition().x, x);
  Tweens::Kill(obj);
  Frames(20);
  EXPECT_FALSE(done);
}

TEST_F(GameTweens, DieWithTheirObject) {
  bool done = false;
  float alpha = 1;
  auto* other = GameObject::Create("other");
  Tweens::Fade(
      other, [&] { return alpha; }, [&](float a) { alpha = a; }, 0, 1)
      .OnComplete([&] { done = true; });
  Tweens::Move(other->transform(), {5, 5, 0}, 1);
  Frames(1);
  EXPECT_NEAR(alpha, 0.9f, 1e-4);
  // Both tweens go with their target: alpha stays at 0.9, nothing more is written through the
  // setter or the transform, and no completion is reported.
  Object::DestroyImmediate(other);
  Frames(20);
  EXPECT_FALSE(done);
  EXPECT_NEAR(alpha, 0.9f, 1e-4);
  EXPECT_EQ(Tweens::Count(), 0);
}

}  // namespace
