/*
 * Builds, blends and applies rotations, reads them back as Euler angles, prints vectors and
 * quaternions, and steps the damped spring. Euler and eulerAngles are a pair: both rest on the
 * product qy * qx * qz, so a change of order in one needs the same change in the other. Applying a
 * quaternion to a vector assumes unit length, which Lerp and eulerAngles restore by normalising.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <iomanip>

namespace engine {

Quaternion Quaternion::Euler(Vector3 d) {
  float hx = d.x * Mathf::Deg2Rad * 0.5f, hy = d.y * Mathf::Deg2Rad * 0.5f, hz = d.z * Mathf::Deg2Rad * 0.5f;
  Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  // z applied first, then x, then y.
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, hence the absolute value; the cap at 1 keeps rounding from
  // handing acos a value outside its domain.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

namespace {
float Wrap360(float deg) {
  // fmod keeps the sign of its input: -30 stays -30 here and becomes 330 on the next line.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Values a hair below 360 (rounding) read as 0, so a round trip of 0 stays 0.
  if (r > 360.0f - 1e-4f) r = 0;
  return r;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
  // Inverse of q = qy * qx * qz.
  Quaternion q = normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sinX) > 0.99999f) {
    // Gimbal lock: fold y into z.
    ex = std::copysign(90.0f, sinX);
    // At x = 90 the y and z turns share one axis, so z reads 0 and y takes both: Euler(90, 30, 10)
    // comes back as about (90, 20, 0).
    ey = std::atan2(2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
    ez = 0;
    ey = -ey;
  } else {
    ex = std::asin(sinX) * Mathf::Rad2Deg;
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(u x v) + 2u x (u x v)
  Vector3 u{x, y, z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

std::ostream& operator<<(std::ostream& out, Vector2 v) {
  return out << "(" << v.x << ", " << v.y << ")";
}
std::ostream& operator<<(std::ostream& out, Vector3 v) {
  return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
std::ostream& operator<<(std::ostream& out, Quaternion q) {
  return out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace engine

namespace engine {

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // Negating b when the dot product is negative picks the shorter arc without changing the
  // rotation b stands for.
  float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  Quaternion q{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
               a.w + (sign * b.w - a.w) * t};
  return q.normalized();
}

}  // namespace engine

namespace engine::Mathf {

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  // Returning early also keeps the division by deltaTime further down from meeting zero.
  if (deltaTime <= 0) return current;
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x), the spring's decay over this step; it stays between 0 and 1 for positive
  // x, so long steps remain stable.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance the spring sees to maxSpeed * smoothTime is what limits its speed.
  float change = Clamp(current - target, -maxChange, maxChange);
  float goal = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = goal + (change + temp) * decay;
  // Past the target: stop there.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    currentVelocity = (output - target) / deltaTime;
  }
  return output;
}

}  // namespace engine::Mathf
