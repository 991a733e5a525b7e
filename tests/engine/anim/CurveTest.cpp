/*
 * Checks the numbers that curves and eases give at chosen times. Curves are made from keys of
 * time, value, in tangent and out tangent, and are evaluated between the keys, outside them under
 * each wrap mode, and after a key is added. The last test covers the named eases and the adapter
 * that lets a curve serve as an ease.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/Curve.h"
#include "engine/anim/Ease.h"

namespace {

using namespace engine::anim;

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndWrapsOutsideTheKeys) {
  // The slope is 2, so time 0.5 gives 1. The ping-pong and loop curves copy this line and its span
  // of 2: ping-pong folds time 3 back to 1, loop takes 2.5 to 0.5.
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  // With zero tangents a segment is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
  AnimationCurve flat = AnimationCurve::EaseInOut(0, 0, 1, 1);
  AnimationCurve pingPong = line;
  pingPong.postWrapMode = WrapMode::PingPong;
  pingPong.preWrapMode = WrapMode::PingPong;
  AnimationCurve loop = line;
  loop.postWrapMode = WrapMode::Loop;
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve step({{0, 1, 0, inf}, {1, 5, 0, 0}});
  struct Case {
    const char* what;
    const AnimationCurve* curve;
    float t, expected;
  } cases[] = {
      {"a straight line stays straight", &line, 0.5f, 1},
      {"clamped after the last key", &line, 3, 4},
      {"clamped before the first key", &line, -1, 0},
      {"zero tangents make an S: slow at the ends", &flat, 0.25f, 0.15625f},
      {"zero tangents cross the middle at half", &flat, 0.5f, 0.5f},
      {"ping-pong runs back after the end", &pingPong, 3, 2},
      {"ping-pong forwards again after two spans", &pingPong, 5, 2},
      {"ping-pong before the start mirrors", &pingPong, -0.5f, 1},
      {"loop starts over", &loop, 2.5f, 1},
      {"an infinite tangent holds the start value", &step, 0.9f, 1},
      {"and jumps at the key", &step, 1, 5},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5) << c.what;
  // No keys give 0, and a single key gives its value at whatever time is asked.
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
  EXPECT_EQ(AnimationCurve({{2, 7, 0, 0}}).Evaluate(-5), 7);
}

TEST(AnimationCurve, AddKeyInsertsInTimeOrderWithSmoothTangents) {
  // A trail's curve: a straight run with a middle key pushed aside.
  AnimationCurve c = AnimationCurve::Linear(0, 0, 0.5f, 10);
  float mid = c.Evaluate(0.25f);
  EXPECT_NEAR(mid, 5, 1e-5);
  EXPECT_EQ(c.AddKey(0.25f, mid + 2), 1);
  EXPECT_EQ(c.length(), 3);
  // (10 - 0) / 0.5 = 20, the same as before the key was pushed up to 7.
  EXPECT_NEAR(c.keys()[1].inTangent, 20, 1e-4);  // the slope between its neighbours
  EXPECT_NEAR(c.Evaluate(0.25f), 7, 1e-5);
  EXPECT_NEAR(c.Evaluate(0.5f), 10, 1e-5);
  EXPECT_EQ(c.AddKey(0.25f, 1), -1) << "one key per time";
  // The new first key runs from 3 at -1 to 0 at 0, hence the slope of -3.
  EXPECT_EQ(c.AddKey(-1, 3), 0);
  EXPECT_NEAR(c.keys()[0].outTangent, -3, 1e-5) << "an end key takes the slope towards its neighbour";
}

TEST(Ease, EndsAreExactAndShapesHoldBetween) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                 Ease::InOutSine, Ease::OutBack, Ease::InOutBack}) {
    // Compared without tolerance, so that a finished ease lands exactly on its target.
    EXPECT_EQ(Evaluate(e, 0), 0);
    EXPECT_EQ(Evaluate(e, 1), 1);
  }
  EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6);
  EXPECT_NEAR(Evaluate(Ease::InOutBack, 0.5f), 0.5f, 1e-5);
  EXPECT_LT(Evaluate(Ease::InOutBack, 0.1f), 0) << "in-out-back pulls back first";
  EXPECT_GT(Evaluate(Ease::InOutBack, 0.9f), 1) << "and overshoots at the end";
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 2);
  // The curve's value is passed on as it is, even where it runs beyond 1: a quarter of the way to
  // 2 is 0.5.
  EXPECT_NEAR(EaseOf(curve)(0.25f), 0.5f, 1e-6);
}

}  // namespace
