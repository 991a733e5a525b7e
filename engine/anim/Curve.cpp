/*
 * Stores keys sorted by time and turns a time into a value. Evaluate first brings a time outside
 * the keys back into their span by the wrap mode, then EvaluateInside finds the two keys around it
 * and blends their values and tangents. The binary searches rely on the sorted order, which the
 * constructor sets up and AddKey keeps by inserting in place.
 */
#include "engine/anim/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys given at the same time keep their order; the value jumps there from the first
  // to the last of them.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Two keys at one time have no slope, and the test avoids dividing by zero.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::EvaluateInside(float time) const {
  // keys_ has two or more keys and time lies within them.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // The search looks for a key strictly later than time, so the last key's own time ends up here.
  if (next == keys_.end()) return keys_.back().value;
  if (next == keys_.begin()) return keys_.front().value;
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Tested before the sum, because an infinite tangent times a zero weight would give NaN.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are per unit of time while s runs from 0 to 1, hence the factor dt. With flat
  // tangents, values 0 and 1 and s = 0.25, only h01 counts and the result is 0.15625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

namespace {
// Maps time outside [start, end] into it by the wrap mode.
float Wrap(float time, float start, float end, WrapMode mode) {
  float span = end - start;
  if (mode == WrapMode::Clamp || span <= 0) return std::clamp(time, start, end);
  float u = time - start;
  if (mode == WrapMode::Loop) {
    float r = std::fmod(u, span);
    // fmod keeps the sign of u: with keys from 0 to 2, time -0.5 gives -0.5, which becomes 1.5.
    if (r < 0) r += span;
    return start + r;
  }
  float period = 2 * span;
  float r = std::fmod(u, period);
  if (r < 0) r += period;
  // The second half of the period runs backwards: with keys from 0 to 2, time 3 gives r = 3 and
  // reads the curve at 4 - 3 = 1.
  return start + (r <= span ? r : period - r);
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1) return keys_.front().value;
  float start = keys_.front().time, end = keys_.back().time;
  if (time < start) time = Wrap(time, start, end, preWrapMode);
  // The end itself is not wrapped: looping over 0 to 2, time 2 gives the last key's value and time
  // 4 the first key's.
  if (time > end) time = Wrap(time, start, end, postWrapMode);
  return EvaluateInside(time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time) return -1;
  int index = static_cast<int>(at - keys_.begin());
  keys_.insert(at, key);
  return index;
}

int AnimationCurve::AddKey(float time, float value) {
  // Inserted with flat tangents first, since the neighbours are known once the index is.
  int index = AddKey(Keyframe{time, value, 0, 0});
  if (index < 0) return -1;
  const Keyframe* prev = index > 0 ? &keys_[index - 1] : nullptr;
  const Keyframe* next = index + 1 < length() ? &keys_[index + 1] : nullptr;
  float slope = 0;
  if (prev && next && next->time != prev->time) {
    // The new value plays no part here: between (0, 0) and (2, 4), a key at time 1 gets slope 2
    // whatever its value.
    slope = (next->value - prev->value) / (next->time - prev->time);
  } else if (prev && time != prev->time) {
    slope = (value - prev->value) / (time - prev->time);
  } else if (next && next->time != time) {
    slope = (next->value - value) / (next->time - time);
  }
  keys_[index].inTangent = keys_[index].outTangent = slope;
  return index;
}

void AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return;
  // Removed first so the key can keep its own time without being refused as a duplicate. It may
  // come back at another index.
  RemoveKey(index);
  AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys_.erase(keys_.begin() + index);
}

}  // namespace engine::anim
