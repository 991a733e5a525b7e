// Seedable random source. Game code draws from the App's instance, never from rand().
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }

  // [a, b) for integers; a when b <= a.
  int Range(int a, int b);
  // [a, b] for floats.
  float Range(float a, float b);
  // [0, 1].
  float value();
  uint32_t NextU32() { return static_cast<uint32_t>(gen_()); }
  // A point inside the sphere of radius 1 (drawn until one falls inside).
  Vector3 InsideUnitSphere();

 private:
  // Our own mapping over mt19937_64, so sequences are the same with every standard library.
  std::mt19937_64 gen_;
};

}  // namespace engine
