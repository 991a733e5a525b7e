/*
 * Maps linear progress to eased progress with closed formulas, and wraps a formula or a keyed
 * curve as a function that tween steps can hold. Progress outside 0 to 1 is cut to the ends for
 * the named eases, while a curve follows its own wrap modes.
 */
#include "engine/anim/Ease.h"

#include <cmath>

namespace engine::anim {

float Evaluate(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float kBack = 1.70158f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // Both halves give 0.5 at t = 0.5, so they join without a jump.
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutSine:
      return -0.5f * (std::cos(3.14159265358979f * t) - 1);
    case Ease::OutBack: {
      float u = t - 1;
      // Passes 1 before settling: t = 0.6 gives about 1.099.
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case Ease::InOutBack: {
      const float s = kBack * 1.525f;
      float u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
  }
  return t;
}

EaseFunction EaseOf(Ease ease) {
  // TweenCore uses the progress as it is when the function is empty, which saves a call.
  if (ease == Ease::Linear) return {};
  return [ease](float t) { return Evaluate(ease, t); };
}

EaseFunction EaseOf(const AnimationCurve& curve) {
  // Copies of the returned function share this one curve, and later edits to the caller's curve do
  // not reach it.
  auto held = std::make_shared<const AnimationCurve>(curve);
  return [held](float t) { return held->Evaluate(t); };
}

}  // namespace engine::anim
