/*
 * Derives the seeds of both random streams from the game's seed and the level, and restarts the
 * streams when a level begins.
 */
#include "match3/services/Match3Random.h"

#include "engine/core/App.h"

namespace Fernlace::Scripts::Core {
namespace {
// splitmix64: neighbouring seeds and levels give unrelated streams.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
}  // namespace

uint64_t Match3Random::StreamSeed(uint64_t seed, int level, int stream) {
  // Mixing between the steps keeps swapped values apart: a plain xor would give seed 1, level 2
  // and seed 2, level 1 the same result.
  return Mix(Mix(Mix(seed) ^ static_cast<uint64_t>(static_cast<uint32_t>(level))) ^
             static_cast<uint64_t>(stream));
}

// seed_ is declared before the streams, so it is set by the time they derive their seeds from it.
Match3Random::Match3Random()
    : seed_(engine::App::Current().options().seed),
      logic_(StreamSeed(seed_, 0, 0)),
      cosmetic_(StreamSeed(seed_, 0, 1)) {}

Match3Random& Match3Random::Get() {
  return engine::App::Current().Singleton<Match3Random>();
}

void Match3Random::BeginLevel(int level) {
  level_ = level;
  logic_.Seed(StreamSeed(seed_, level, 0));
  cosmetic_.Seed(StreamSeed(seed_, level, 1));
}

}  // namespace Fernlace::Scripts::Core
