/*
 * Creates, raises and checks saved hero records, working on the record passed in and keeping no
 * state. LevelUp and StarUp test just their own upper limit, while CheckForUse pulls each level
 * back into its range.
 */
#include "player/HeroRules.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "player/SaveKeys.h"

namespace Qz::HeroRules {
namespace {

// True means the value was left alone; a healthLevel of 30 against 0-24 is logged, becomes 24 and
// gives false.
bool Clamp(int32_t heroId, const char* field, int32_t& value, int32_t lo, int32_t hi) {
  if (value >= lo && value <= hi) return true;
  engine::Log::Error("hero ", heroId, ": ", field, " ", value, " is out of ", lo, "-", hi, "; using ",
                     std::clamp(value, lo, hi));
  value = std::clamp(value, lo, hi);
  return false;
}

}  // namespace

bool IsHeroId(int32_t id) {
  return std::find(kHeroIds.begin(), kHeroIds.end(), id) != kHeroIds.end();
}

HeroLocalInfo NewPlayerRecord() {
  return NewPlayerHero();
}

HeroLocalInfo BoughtRecord(int32_t heroId) {
  return HeroLocalInfo(heroId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0);
}

bool LevelUp(HeroLocalInfo& r) {
  if (r.normalLevel >= kMaxNormalLevel) return false;
  ++r.normalLevel;
  // In a new record the stats are one behind the level (0 at level 1), so the raise from 24 to 25
  // leaves them at 24, the last index of a 25-entry array.
  for (int32_t* stat : {&r.firePowerLevel, &r.fireIntervalLevel, &r.healthLevel, &r.jumpPowerLevel,
                        &r.bulletTimeLevel, &r.maxSpeedLevel})
    ++*stat;
  return true;
}

bool StarUp(HeroLocalInfo& r) {
  if (r.starLevel >= kMaxStarLevel) return false;
  ++r.starLevel;
  return true;
}

bool CheckForUse(HeroLocalInfo& r) {
  bool ok = true;
  if (!IsHeroId(r.HeroID)) {
    engine::Log::Error("hero record with the unknown id ", r.HeroID, "; kept as saved");
    ok = false;
  }
  const int32_t top = kMaxNormalLevel - 1;
  // With &= each Clamp still runs after an earlier one failed; && would leave later fields
  // unclamped.
  ok &= Clamp(r.HeroID, "firePowerLevel", r.firePowerLevel, 0, top);
  ok &= Clamp(r.HeroID, "fireIntervalLevel", r.fireIntervalLevel, 0, top);
  ok &= Clamp(r.HeroID, "healthLevel", r.healthLevel, 0, top);
  ok &= Clamp(r.HeroID, "jumpPowerLevel", r.jumpPowerLevel, 0, top);
  ok &= Clamp(r.HeroID, "bulletTimeLevel", r.bulletTimeLevel, 0, top);
  ok &= Clamp(r.HeroID, "maxSpeedLevel", r.maxSpeedLevel, 0, top);
  ok &= Clamp(r.HeroID, "starLevel", r.starLevel, 1, kMaxStarLevel);
  ok &= Clamp(r.HeroID, "normalLevel", r.normalLevel, 1, kMaxNormalLevel);
  return ok;
}

}  // namespace Qz::HeroRules
