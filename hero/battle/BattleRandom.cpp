/*
 * Draws integers from the queued script first, then from the source; with neither, it gives the
 * lower bound.
 */
#include "hero/battle/BattleRandom.h"

#include <algorithm>

namespace Qz {

int BattleRandom::Range(int a, int b) {
  ++draws_;
  // Counted as a draw, but a queued value stays for the next call.
  if (b <= a) return a;
  if (!script_.empty()) {
    const int v = script_.front();
    script_.pop_front();
    return std::clamp(v, a, b - 1);
  }
  if (source_) return source_->Range(a, b);
  return a;
}

}  // namespace Qz
