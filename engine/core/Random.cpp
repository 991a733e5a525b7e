/*
 * Maps 64-bit generator output to integers, floats and points; how many draws a call uses affects
 * later results from the same seed.
 */
#include "engine/core/Random.h"

namespace engine {

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Widened before subtracting, since b - a can overflow int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Rejection sampling keeps the draw unbiased.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = gen_();
  } while (r >= limit);
  return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over [0, 2^24] inclusive of both ends.
  uint64_t r = gen_() % ((1u << 24) + 1);
  return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::Range(float a, float b) {
  if (b <= a) return a;
  return a + (b - a) * value();
}

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    // Brace initialisation evaluates left to right, which fixes the draw order as x, y, z.
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

}  // namespace engine
