// Easing functions: progress 0..1 in, eased progress out (back eases overshoot).
#pragma once

#include <functional>
#include <memory>

#include "engine/anim/Curve.h"

namespace engine::anim {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutSine, OutBack, InOutBack };

float Evaluate(Ease ease, float t);

// What a tween step eases with: empty is linear.
using EaseFunction = std::function<float(float)>;
EaseFunction EaseOf(Ease ease);
// Eases by a keyed curve over 0..1 (its keys are copied).
EaseFunction EaseOf(const AnimationCurve& curve);

}  // namespace engine::anim
