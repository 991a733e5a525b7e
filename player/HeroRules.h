// The rules of a saved hero record in one place: the record a new player starts with, a bought
// hero's, a level-up, a star-up, and the check every read applies.
#pragma once

#include <array>
#include <cstdint>

#include "player/PlayerRecords.h"

namespace Qz::HeroRules {

inline constexpr std::array<int32_t, 4> kHeroIds{1001, 2001, 3001, 4001};
inline constexpr int32_t kMaxNormalLevel = 25;  // the per-level arrays of a hero row hold 25 entries
inline constexpr int32_t kMaxStarLevel = 5;

bool IsHeroId(int32_t id);
// Hero 1001, levels 0, selected, one star, level 1.
HeroLocalInfo NewPlayerRecord();
// A bought hero: levels 0, not selected, one star, level 1.
HeroLocalInfo BoughtRecord(int32_t heroId);
// The level and the six stat levels that index the per-level arrays go up together; refused (false,
// nothing changes) at level 25.
bool LevelUp(HeroLocalInfo& record);
// Stars alone; refused at 5.
bool StarUp(HeroLocalInfo& record);
// The record clamped for use: stat levels 0-24, stars 1-5, level 1-25. Each value out of range, and
// an id that is none of the four heroes (kept: the record is the player's), is logged. True when
// nothing was out of range.
bool CheckForUse(HeroLocalInfo& record);

}  // namespace Qz::HeroRules
