// The whole save of a new player, key by key, written down from the rules of the player state and
// not from the key registry, so that a wrong value anywhere (the registry, the set-up or the
// storage) shows here.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using Qz::IntMap;
using Qz::StorageKey;
using Qz::StorageModule;

// Each overload names the type in front of the value, so a value stored with the wrong type fails
// even when the number is right: an int32 1 gives "int32 1" and an int64 1 gives "int64 1".
std::string Text(int32_t v) {
  return "int32 " + std::to_string(v);
}
std::string Text(int64_t v) {
  return "int64 " + std::to_string(v);
}
std::string Text(bool v) {
  return v ? "bool true" : "bool false";
}
std::string Text(const std::string& v) {
  return "string \"" + v + "\"";
}
// The eight levels are written one after another without spaces, so a hero with all of them at 0
// shows "levels 00000000".
std::string Text(const Qz::HeroLocalInfo& h) {
  std::ostringstream out;
  out << "hero " << h.HeroID << " levels " << h.firePowerLevel << h.fireIntervalLevel << h.skillTypeLevel
      << h.skillIntervalLevel << h.healthLevel << h.jumpPowerLevel << h.bulletTimeLevel << h.maxSpeedLevel
      << " selected " << h.isSelected << " star " << h.starLevel << " level " << h.normalLevel << " played "
      << h.playTime << " price " << h.price;
  return out.str();
}

// The overloads for the element types have to stand above this template: for int32_t, bool or
// std::string, the call inside it finds only what is declared before it. Two zeros give "list
// [int32 0, int32 0]".
template <class T>
std::string Text(const std::vector<T>& list) {
  std::ostringstream out;
  out << "list [";
  // The cast turns an element of a vector<bool> into a plain bool, whatever the library's element
  // access returns, so that the bool overload takes it.
  for (size_t i = 0; i < list.size(); ++i) out << (i ? ", " : "") << Text(static_cast<T>(list[i]));
  out << "]";
  return out.str();
}
std::string Text(const IntMap& map) {
  std::ostringstream out;
  out << "map {";
  bool first = true;
  for (const auto& [k, v] : map) {
    out << (first ? "" : ", ") << k << ": " << v;
    first = false;
  }
  out << "}";
  return out.str();
}
// What one key holds: the stored value read back as the key's stored type, as text.
struct Expect {
  // The key is passed in at the time of reading, as the table's rows are built before the set-up
  // runs and do not know their own position.
  std::function<std::string(StorageKey)> read;
  std::string text;
};

// T decides both the expected text and the type the entry is loaded as, which is why the table
// spells out Stored<int32_t> or Stored<int64_t> instead of leaving it to the literal. The text is
// made at once, while the reading waits until the returned function is called.
template <class T>
Expect Stored(T value) {
  return {[](StorageKey key) -> std::string {
            if (!StorageModule::HasStruct(key)) return "absent";
            try {
              // An exception from the load becomes the text "unreadable: ..." and so a mismatch of
              // this one key; the test goes on to the others.
              return Text(StorageModule::LoadStruct<T>(key));
            } catch (const std::exception& e) {
              return std::string("unreadable: ") + e.what();
            }
          },
          Text(value)};
}
// A key that exists gives "present", whatever its entry holds, so nothing is loaded here.
Expect Absent() {
  return {[](StorageKey key) { return StorageModule::HasStruct(key) ? std::string("present") : "absent"; },
          "absent"};
}
// Slots 1 to 9 with the same value in each; there is no slot 0.
IntMap Slots(int32_t fill) {
  IntMap m;
  for (int32_t slot = 1; slot <= 9; ++slot) m[slot] = fill;
  return m;
}

using FreshSave = kvtest::PlayerTest;

TEST_F(FreshSave, EveryKeyHoldsItsNewPlayerValue) {
  // The offset keeps the two kinds of time apart: LotteryTick has to be kNow and TimeStamp kNow +
  // 28800. With an offset of 0 a mix-up of the two would pass.
  constexpr int64_t kOffset = 8 * 3600;  // a device eight hours east of UTC
  clock_->SetOffsetSeconds(kOffset);
  Qz::HeroLocalInfo hero;  // hero 1001, the eight stat levels 0, selected, star 1, level 1
  hero.HeroID = 1001;
  hero.isSelected = 1;
  hero.starLevel = 1;
  hero.normalLevel = 1;
  // The integer division drops the time of day. The offset is left out on purpose of the check:
  // LastLoginTime counts UTC days, not the device's.
  const int32_t day = static_cast<int32_t>(kNow / 86400);  // the UTC day number (daily resets)

  // The position of a row is the number of its StorageKey, so this is a list and not a map. A new
  // key needs its row at the same place as in the enum, and the size checked below raised by one.
  const std::vector<std::pair<std::string, Expect>> save = {
      {"IsNewPlayer", Stored<int32_t>(1)},
      {"InstructIndex", Stored<int32_t>(0)},
      {"InstructSteps", Absent()},
      {"CurrentMaxGameID", Stored<int32_t>(1001)},
      {"HeroInfoList", Stored(std::vector<Qz::HeroLocalInfo>{hero})},
      {"DiamondNum", Stored<int32_t>(0)},
      {"CoinNum", Stored<int32_t>(150)},
      {"FragmentList", Stored(std::vector<int32_t>{0})},
      {"FragmentNum", Stored<int32_t>(200)},
      {"HasBMG", Stored<int32_t>(0)},
      {"SoundLevel", Stored<int32_t>(0)},
      {"CurLang", Absent()},
      {"HeroSelectList", Stored(std::vector<int32_t>{1001})},
      {"HouseLevel", Stored<int32_t>(0)},
      {"LotteryTick", Stored<int64_t>(kNow)},
      {"FragmentExchangeTick", Stored<int64_t>(kNow)},
      {"FragmentStartExchange", Stored(false)},
      {"LastLoginTime", Stored<int32_t>(day)},
      {"AdAwardTimes", Stored<int32_t>(1)},
      {"Stage1Score", Stored<int32_t>(0)},
      {"Stage2Score", Stored<int32_t>(0)},
      {"Stage3Score", Stored<int32_t>(0)},
      {"Stage4Score", Stored<int32_t>(0)},
      {"LangType", Stored<int32_t>(0)},
      {"Stage1Unlock", Stored<int32_t>(0)},
      {"Stage2Unlock", Stored<int32_t>(0)},
      {"Stage3Unlock", Stored<int32_t>(0)},
      {"Stage4Unlock", Stored<int32_t>(1)},
      {"RemoveAd", Stored<int32_t>(0)},
      {"FirstGamePlay", Stored(true)},
      {"InstructSellPageUpgrade", Stored(true)},
      {"InstructSellPageExchange", Stored(true)},
      {"InstructAllHeroPageInfo", Stored(true)},
      {"InstructHeroPageLevelup", Stored(true)},
      {"InstructHeroPageStarup", Stored(true)},
      {"PlayTimes", Stored<int32_t>(0)},
      {"LotteryWaitTime", Stored<int64_t>(600)},
      {"Stage1PlayTimes", Stored<int32_t>(0)},
      {"tempkey", Absent()},
      {"GameArgs", Absent()},
      {"GameLevelInfo", Absent()},
      {"ControlMode", Absent()},
      {"UsedDecoraItem", Absent()},
      {"UsedDecoraItemGarden", Absent()},
      {"UsedDecoraItemPier", Absent()},
      {"BuyedDecoraItem", Absent()},
      {"BuyedDecoraItemGarden", Absent()},
      {"BuyedDecoraItemPier", Absent()},
      {"FirstInStage", Absent()},
      {"SceneNum", Stored<int32_t>(1)},
      {"Speed", Absent()},
      {"UnlockGoods", Stored(Slots(-1))},
      {"UnlockGoodsGarden", Stored(Slots(-1))},
      {"UnlockGoodsPier", Stored(Slots(-1))},
      {"animaLocked", Stored(std::vector<int32_t>(20, 0))},
      {"animaLevelLocked", Stored(std::vector<bool>(100, false))},
      {"ConsecutiveWins", Absent()},
      {"LifeNum", Stored<int32_t>(10)},
      {"TimeStamp", Stored<int64_t>(kNow + kOffset)},
      {"propNum", Stored(IntMap{{101, 0}, {102, 0}, {103, 0}})},
      {"UsedProp", Absent()},
      {"SceneUnlock", Stored(IntMap{{1, 1}, {2, 0}, {3, 0}, {4, 0}})},
      {"curMap", Stored(std::string("HomeWindow"))},
      {"MatchSpeed", Stored<int32_t>(10)},
      {"isLead", Stored(false)},
  };

  Qz::PlayerInfo::InitNewPlayer();
  ASSERT_EQ(save.size(), 65u);
  for (size_t i = 0; i < save.size(); ++i) {
    const auto& [name, expect] = save[i];
    auto key = static_cast<StorageKey>(i);
    // A row out of place stops the test, since the rows after it would be compared with the wrong
    // keys as well. A wrong value below is only noted, so one run shows every key that differs.
    ASSERT_EQ(StorageKeyName(key), name) << "the table follows the keys' order";
    EXPECT_EQ(expect.read(key), expect.text) << name;
  }
  // The plain preferences beside the save keys are not written for a new player.
  EXPECT_FALSE(engine::io::Prefs::Current().HasKey("Gems"));
  EXPECT_FALSE(engine::io::Prefs::Current().HasKey("OpenLevel"));

  // A key the set-up writes for every player answers the same value when it goes missing from a
  // damaged save: the registry's fallback is the new-player value too.
  for (const auto& k : Qz::AllSaveKeys()) {
    // The entries are still stored at this point, so the read returns the new player's value, and
    // its equality with the fallback shows that the two agree.
    if (k.pattern != Qz::ReadPattern::Unguarded) continue;
    SCOPED_TRACE(StorageKeyName(k.key));
    EXPECT_TRUE(k.readEqualsFallback());
  }
}

}  // namespace
