/*
 * Checks how a hero's record is raised and how one outside the allowed ranges is read. The first
 * test raises records in memory until the rules refuse. The second sends records through the save,
 * where reading one hero gives a clamped copy while the raw list keeps what was written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/storage/StorageModule.h"
#include "engine/io/Prefs.h"
#include "player/HeroRules.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using Qz::HeroLocalInfo;
using Qz::PlayerInfo;
using namespace Qz::HeroRules;
using HeroRecords = kvtest::PlayerTest;

// The index runs from 0 to 5 over the stats that a level-up raises; skillTypeLevel and
// skillIntervalLevel are not among them.
int Stats(const HeroLocalInfo& r, int which) {
  const int32_t v[] = {r.firePowerLevel, r.fireIntervalLevel, r.healthLevel,
                       r.jumpPowerLevel, r.bulletTimeLevel,   r.maxSpeedLevel};
  return v[which];
}

TEST_F(HeroRecords, LevelUpsKeepTheStatsOneBelowTheLevelAndStopAtTheirTops) {
  for (HeroLocalInfo r : {NewPlayerRecord(), BoughtRecord(3001)}) {
    int ups = 0, stars = 0;
    while (LevelUp(r)) ++ups;
    while (StarUp(r)) ++stars;
    // From level 1, 24 rises end at 25, and from star 1, 4 rises end at 5.
    EXPECT_EQ(ups, 24);
    EXPECT_EQ(stars, 4);
    EXPECT_EQ(r.normalLevel, 25);
    EXPECT_EQ(r.starLevel, 5);
    for (int s = 0; s < 6; ++s) EXPECT_EQ(Stats(r, s), 24);
    EXPECT_EQ(r.skillTypeLevel, 0);  // saved, never raised
    EXPECT_TRUE(CheckForUse(r));
  }
  EXPECT_EQ(NewPlayerRecord().isSelected, 1);
  EXPECT_EQ(BoughtRecord(2001), HeroLocalInfo(2001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0));
}

// A saved record out of range reads clamped (one logged line per value) and stays as saved in the
// store when another hero is written.
TEST_F(HeroRecords, ARecordOutOfRangeIsClampedForUseAndLogged) {
  struct Case {
    const char* what;
    HeroLocalInfo saved;
    HeroLocalInfo used;
    int errors;
  };
  // The last number counts the clamped values: in the second case 30 and 25 become 24, -1 becomes
  // 0 and level 26 becomes 25, which makes four lines.
  const Case cases[] = {
      {"in range", HeroLocalInfo(1001, 4, 4, 0, 0, 4, 4, 4, 4, 1, 2, 5, 0),
       HeroLocalInfo(1001, 4, 4, 0, 0, 4, 4, 4, 4, 1, 2, 5, 0), 0},
      {"levels past the arrays", HeroLocalInfo(1001, 30, 24, 0, 0, -1, 0, 0, 25, 1, 1, 26, 0),
       HeroLocalInfo(1001, 24, 24, 0, 0, 0, 0, 0, 24, 1, 1, 25, 0), 4},
      {"no stars, level 0", HeroLocalInfo(2001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
       HeroLocalInfo(2001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0), 2},
      {"six stars, unknown id", HeroLocalInfo(5001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0),
       HeroLocalInfo(5001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 1, 0), 2},
  };
  for (const auto& c : cases) {
    engine::io::Prefs::Current().DeleteAll();
    PlayerInfo::InitNewPlayer();
    PlayerInfo::SetCertainHeroLocalInfo(c.saved.HeroID, c.saved);
    // Lines from the set-up and the write must not enter the count.
    log_.Clear();
    auto read = PlayerInfo::GetCertainHeroLocalInfo(c.saved.HeroID);
    ASSERT_TRUE(read.has_value()) << c.what;
    EXPECT_EQ(*read, c.used) << c.what;
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), c.errors) << c.what;

    PlayerInfo::SetCertainHeroLocalInfo(4001, BoughtRecord(4001));
    auto raw = Qz::StorageModule::LoadStruct<std::vector<HeroLocalInfo>>(Qz::StorageKey::HeroInfoList);
    // Hero 1001 replaces the set-up's own record, so the list is 1001, 4001. Another id is
    // appended, which puts it at index 1 of three.
    ASSERT_EQ(raw.size(), c.saved.HeroID == 1001 ? 2u : 3u) << c.what;
    EXPECT_EQ(raw[c.saved.HeroID == 1001 ? 0 : 1], c.saved) << c.what;
  }
}

}  // namespace
