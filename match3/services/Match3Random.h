// The match-3 levels' random numbers: per level a logic stream, seeded from the game's seed (--seed) and
// the level number, for every draw that decides an outcome (colours, random items, bonus candidates,
// hints); and a cosmetic stream for shakes, offsets and fly speeds. Nothing reseeds them during a level
// and nothing seeds from the clock: the same seed and level give the same draws.
#pragma once

#include <cstdint>

#include "engine/core/Random.h"

namespace Fernlace::Scripts::Core {

class Match3Random {
 public:
  // The service of the current App (its seed is the App's); level 0 until a level begins.
  static Match3Random& Get();
  static engine::Random& Logic() { return Get().logic(); }
  static engine::Random& Cosmetic() { return Get().cosmetic(); }

  // Fresh streams for a level start (the same level started again draws the same again).
  void BeginLevel(int level);
  int level() const { return level_; }
  engine::Random& logic() { return logic_; }
  engine::Random& cosmetic() { return cosmetic_; }

  // The seed of a stream: the game's seed, the level and the stream (0 logic, 1 cosmetic), mixed.
  static uint64_t StreamSeed(uint64_t seed, int level, int stream);

  Match3Random();

 private:
  uint64_t seed_;
  int level_ = 0;
  engine::Random logic_;
  engine::Random cosmetic_;
};

}  // namespace Fernlace::Scripts::Core
