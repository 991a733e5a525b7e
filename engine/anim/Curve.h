// Keyed curves: values over time from keys with tangents, evaluated as cubic Hermite segments.
//
// Before the first key and after the last, the wrap mode decides: Clamp holds the end value, Loop
// repeats the keyed span, PingPong runs it forwards and back. A key whose out-tangent (or the next
// key's in-tangent) is infinite makes a step: the segment holds its start value.
#pragma once

#include <vector>

namespace engine::anim {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1): both tangents are its slope.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat ends, an S between: zero tangents at both keys.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // No keys: 0. One key: its value.
  float Evaluate(float time) const;

  // Inserts a key in time order; the index it got, or -1 when a key stands at that time already.
  // The default tangents are smooth: an inner key takes the slope between its neighbours, an end key
  // the slope towards its one neighbour. The tangents of the other keys are left as they were.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);
  void MoveKey(int index, const Keyframe& key);
  void RemoveKey(int index);

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

 private:
  float EvaluateInside(float time) const;
  std::vector<Keyframe> keys_;
};

}  // namespace engine::anim
