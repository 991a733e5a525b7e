// The battle's draws: the App's seeded source, or a script of values in tests. Every draw is counted,
// so a run's state hash holds the stream's position.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/Random.h"

namespace Qz {

class BattleRandom {
 public:
  explicit BattleRandom(engine::Random* source = nullptr) : source_(source) {}

  // An integer in [a, b); a when b <= a. A scripted value outside the range is kept inside it.
  int Range(int a, int b);
  // Queue values that the next draws return, in order, before the source is drawn again.
  void Script(std::initializer_list<int> values) { script_.insert(script_.end(), values); }
  void ClearScript() { script_.clear(); }
  uint64_t Position() const { return draws_; }

 private:
  engine::Random* source_;
  std::deque<int> script_;
  uint64_t draws_ = 0;
};

}  // namespace Qz
