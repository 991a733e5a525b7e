/*
 * Interpolates between two vectors by turning the direction of the first within the plane of both
 * and scaling it to a linearly blended length. Halfway from (1, 0, 0) to (0, 3, 0) the turn is 45
 * degrees and the length 2, giving about (1.41, 1.41, 0).
 */
#include "engine/core/Slerp.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Length(const Vector3& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
Vector3 Scale(const Vector3& v, float s) {
  return {v.x * s, v.y * s, v.z * s};
}
Vector3 Add(const Vector3& a, const Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
float Dot(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float la = Length(a), lb = Length(b);
  // A near-zero vector has no usable direction to turn, so the blend is linear.
  if (la < 1e-6f || lb < 1e-6f) return Add(Scale(a, 1 - t), Scale(b, t));
  Vector3 ua = Scale(a, 1 / la), ub = Scale(b, 1 / lb);
  float d = std::clamp(Dot(ua, ub), -1.0f, 1.0f);
  float theta = std::acos(d);
  if (theta < 1e-5f) return Add(Scale(a, 1 - t), Scale(b, t));
  // Removing from ub its part along ua leaves the second axis of the turn.
  Vector3 perp = Add(ub, Scale(ua, -d));
  float lp = Length(perp);
  if (lp < 1e-6f) {
    // Opposite directions: any perpendicular will do; the one in the plane of the screen first.
    perp = std::fabs(ua.z) < 0.9f ? Vector3{-ua.y, ua.x, 0} : Vector3{0, -ua.z, ua.y};
    lp = Length(perp);
  }
  perp = Scale(perp, 1 / lp);
  Vector3 dir = Add(Scale(ua, std::cos(theta * t)), Scale(perp, std::sin(theta * t)));
  return Scale(dir, la + (lb - la) * t);
}

}  // namespace engine
