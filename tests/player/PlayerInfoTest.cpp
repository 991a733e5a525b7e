/*
 * Drives the player state through PlayerInfo and checks the results both through its getters and
 * beneath it, with StorageModule for decoded values and Prefs for raw entries. The tests go from
 * the reading and writing of single keys to the two set-ups, local and from a server archive, and
 * on to currencies, progress, decorations, the tutorial, the sound pause and heroes. Order matters
 * in the set-ups: the IsNewPlayer marker comes last, and once it exists a later set-up leaves the
 * player's values alone. Some getters store a default on first read, so checks for an absent key
 * come before the read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "config/StageRankData.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/ui/PkgUIManager.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"
#include "player/Services.h"
#include "player/User.h"
#include "player/WindowManagerHooks.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using Qz::IntListMap;
using Qz::IntMap;
using Qz::PlayerInfo;
using Qz::ReadPattern;
using Qz::StorageKey;
using Qz::StorageModule;

using SaveKeys = kvtest::PlayerTest;
using Init = kvtest::PlayerTest;
using Currencies = kvtest::PlayerTest;
using Progress = kvtest::PlayerTest;
using Decorations = kvtest::PlayerTest;
using Heroes = kvtest::PlayerTest;

TEST_F(SaveKeys, EveryKeyFollowsItsAbsentRuleRoundTripsAndKeepsItsType) {
  const auto& keys = Qz::AllSaveKeys();
  ASSERT_EQ(keys.size(), 65u);
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& k = keys[i];
    std::string name = StorageKeyName(k.key);
    SCOPED_TRACE(name);
    EXPECT_EQ(static_cast<size_t>(k.key), i);
    // For an unused key only its place in the order is checked.
    if (k.pattern == ReadPattern::Unused) continue;
    engine::io::Prefs::Current().DeleteAll();
    log_.Clear();
    EXPECT_TRUE(k.readEqualsFallback());
    // This has to follow the read above, because a DefaultStored key writes its fallback during
    // that read. An Unguarded key logs a line instead, and a key of another pattern does neither.
    bool stored = StorageModule::HasStruct(k.key);
    EXPECT_EQ(stored, k.pattern == ReadPattern::DefaultStored);
    EXPECT_EQ(log_.Contains(engine::LogLevel::Error, "no saved value of " + name),
              k.pattern == ReadPattern::Unguarded);
    k.storeFallback();
    EXPECT_TRUE(k.storedAsDeclared());
    EXPECT_TRUE(k.readEqualsFallback());
    // A broken entry is reported and answered with the fallback; the entry itself stays.
    engine::io::Prefs::Current().SetString(name, "AAEAAAD/////AQAAAAAAAAAE");
    log_.Clear();
    EXPECT_TRUE(k.readEqualsFallback());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, name + " cannot be read"));
    EXPECT_EQ(engine::io::Prefs::Current().GetString(name), "AAEAAAD/////AQAAAAAAAAAE");
  }
}

TEST_F(SaveKeys, AnEntryOfAnotherTypeIsReportedKeptAsideAndNotOverwrittenOnRead) {
  // Coins are stored as int32, so an int64 entry has the wrong type. The read answers with the
  // fallback of 150; it does not convert the 5000.
  StorageModule::SaveStruct(StorageKey::CoinNum, int64_t{5000});
  // The raw text is kept to show that the entry and its copy under "CoinNum.corrupt" are both
  // exactly what was written.
  std::string original = engine::io::Prefs::Current().GetString("CoinNum");
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 150);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "CoinNum cannot be read"));
  EXPECT_EQ(engine::io::Prefs::Current().GetString("CoinNum"), original);
  EXPECT_EQ(engine::io::Prefs::Current().GetString("CoinNum.corrupt"), original);
  // A default-stored key with a broken entry is not replaced by its default either.
  engine::io::Prefs::Current().SetString("UsedDecoraItemGarden", "not base64 at all!");
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden(), Qz::SlotMap(-1));
  EXPECT_EQ(engine::io::Prefs::Current().GetString("UsedDecoraItemGarden"), "not base64 at all!");
}

// A read after any kind of write sees what is stored now, never the value decoded before it; an
// entry that does not read is reported at every read, not kept.
TEST_F(SaveKeys, ReadsFollowEveryWriteWhoeverWritesTheEntry) {
  auto& prefs = engine::io::Prefs::Current();
  struct Case {
    const char* what;
    std::function<void()> write;
    int32_t coins;
    const char* error;  // logged at each read, "" for none
  };
  const Case cases[] = {
      {"the player's setter", [] { PlayerInfo::SetCoinNum(400); }, 400, ""},
      {"the storage module", [] { StorageModule::SaveStruct(StorageKey::CoinNum, int32_t{700}); }, 700, ""},
      {"a value of another type", [] { StorageModule::SaveStruct(StorageKey::CoinNum, int64_t{5}); }, 150,
       "CoinNum cannot be read"},
      {"broken text", [&] { prefs.SetString("CoinNum", "not base64 at all!"); }, 150,
       "CoinNum cannot be read"},
      {"an int of the store", [&] { prefs.SetInt("CoinNum", 9); }, 150, "CoinNum cannot be read"},
      {"the entry deleted", [&] { prefs.DeleteKey("CoinNum"); }, 150, "no saved value of CoinNum"},
      {"the store emptied", [&] { prefs.DeleteAll(); }, 150, "no saved value of CoinNum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The setter and the two reads give the player state every chance to hold a decoded 123. No
    // case expects 123, so a stale value cannot pass for a fresh one.
    PlayerInfo::SetCoinNum(123);
    ASSERT_EQ(PlayerInfo::GetCoinNum(), 123);
    ASSERT_EQ(PlayerInfo::GetCoinNum(), 123);
    c.write();
    // The second read shows that the first one neither repaired the entry nor silenced its error.
    for (int read = 0; read < 2; ++read) {
      log_.Clear();
      EXPECT_EQ(PlayerInfo::GetCoinNum(), c.coins);
      // The right side looks at the first character of the text: it is false for "", where no line
      // is expected.
      EXPECT_EQ(log_.Contains(engine::LogLevel::Error, c.error), *c.error != 0);
    }
  }
  // Read-modify-write chains of one map see each other's steps.
  PlayerInfo::InitNewPlayer();
  PlayerInfo::GetBuyedDecoraItemByType(4);
  PlayerInfo::SaveBuyedDecoraItem(4, 4002);
  PlayerInfo::SaveBuyedDecoraItem(4, 4003);
  EXPECT_EQ(PlayerInfo::GetBuyedDecoraItem().at(4), (std::vector<int32_t>{4002, 4003}));
  PlayerInfo::SaveUnlockGoods(4, 1);
  PlayerInfo::SaveUnlockGoods(5, 1);
  EXPECT_EQ(PlayerInfo::GetUnlockGoods().at(4), 1);
  EXPECT_EQ(PlayerInfo::GetUnlockGoods().at(5), 1);
  // A fresh game on the same folder reads what the last one stored.
  PlayerInfo::SetCoinNum(321);
  // The old app has to go first. With the assignment alone, the new App would be built on the same
  // folder while the old one was still alive.
  app_.reset();
  engine::AppOptions options;
  options.dataDir = dir_.string();
  app_ = std::make_unique<engine::App>(options);
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 321);
}

// Rewriting the value an entry is known to hold stores nothing; once anything else has written the
// entry, the same value is stored again (over a broken entry, with the broken one kept aside).
TEST_F(SaveKeys, ARewriteOfTheHeldValueStoresNothingUntilTheEntryChangesBehindIt) {
  auto& prefs = engine::io::Prefs::Current();
  PlayerInfo::SetCoinNum(400);
  // The version of an entry moves when the entry is written, so an equal number after the second
  // call means that nothing was stored.
  const uint64_t written = prefs.WriteVersion("CoinNum");
  PlayerInfo::SetCoinNum(400);
  EXPECT_EQ(prefs.WriteVersion("CoinNum"), written);
  PlayerInfo::SetCoinNum(401);
  EXPECT_NE(prefs.WriteVersion("CoinNum"), written);
  // The last value set was 401 and the next one is 401 too. Only the change made directly in the
  // store makes that call write again.
  prefs.SetString("CoinNum", "not base64 at all!");
  PlayerInfo::SetCoinNum(401);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "CoinNum cannot be read"));
  EXPECT_EQ(prefs.GetString("CoinNum.corrupt"), "not base64 at all!");
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 401);
  prefs.DeleteKey("CoinNum");
  PlayerInfo::SetCoinNum(401);
  EXPECT_TRUE(StorageModule::HasStruct(StorageKey::CoinNum));
}

// Records which keys exist when the tutorial hides its mask in the middle of the set-up.
struct MaskProbe : engine::Behaviour {
  // Starts as true so that a probe which never ran also fails the check for false.
  bool sawMarker = true;
  bool ran = false;
  // Runs when the tutorial deactivates the mask, which gives the test a look at the store while
  // InitNewPlayer is still at work.
  void OnDisable() override {
    ran = true;
    sawMarker = StorageModule::HasStruct(StorageKey::IsNewPlayer);
  }
};

TEST_F(Init, NewPlayerGetsEveryStartValueAndTheMarkerLast) {
  // The mask must exist with its tag before the set-up starts, since the tutorial module looks for
  // it when it is first fetched.
  auto* mask = engine::GameObject::Create("mask");
  mask->SetTag("HideButton");
  auto* probe = mask->AddComponent<MaskProbe>();
  PlayerInfo::InitNewPlayer();
  EXPECT_TRUE(probe->ran);
  EXPECT_FALSE(probe->sawMarker);
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 150);
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), 200);
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 0);
  EXPECT_EQ(PlayerInfo::GetLifeNum(), 10);
  EXPECT_EQ(PlayerInfo::GetHeroLocalInfos(), std::vector<Qz::HeroLocalInfo>{Qz::NewPlayerHero()});
  EXPECT_EQ(PlayerInfo::GetHeroSelectList(), std::vector<int32_t>{1001});
  EXPECT_EQ(PlayerInfo::GetLotteryTick(), kNow);
  EXPECT_EQ(PlayerInfo::GetFragmentExchangeTick(), PlayerInfo::GetLotteryTick());
  EXPECT_EQ(PlayerInfo::GetStageUnlock(4), 1);
  EXPECT_EQ(PlayerInfo::GetStageUnlock(1), 0);
  EXPECT_EQ(PlayerInfo::GetLotteryWaitTime(), 600);
  EXPECT_EQ(PlayerInfo::GetSceneUnlcok(), (IntMap{{1, 1}, {2, 0}, {3, 0}, {4, 0}}));
  EXPECT_EQ(PlayerInfo::GetCurrentMapName(), "HomeWindow");
  EXPECT_EQ(PlayerInfo::GetUnlockAnima(), std::vector<int32_t>(20, 0));
  // The local set-up leaves the used slots unwritten. The check must not be preceded by their
  // getter, which would store a default.
  EXPECT_FALSE(StorageModule::HasStruct(StorageKey::UsedDecoraItem));
  EXPECT_EQ(StorageModule::LoadStruct<int32_t>(StorageKey::IsNewPlayer), 1);
  EXPECT_FALSE(log_.Contains(engine::LogLevel::Error, "no saved value"));
  // The tutorial module saw no hero list yet, so the new-hand award is due.
  EXPECT_TRUE(Qz::RootModule::Instance()->GetModule<Qz::InstructModule>()->newHandAward);

  // A second run only makes sure the battle counter exists.
  StorageModule::SaveStruct(StorageKey::CoinNum, 999);
  engine::io::Prefs::Current().DeleteKey("Stage1PlayTimes");
  PlayerInfo::InitNewPlayer();
  EXPECT_TRUE(log_.Contains("InitNewPlayer exist"));
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 999);
  EXPECT_TRUE(StorageModule::HasStruct(StorageKey::Stage1PlayTimes));
}

TEST_F(Init, ASetUpCutShortRunsAgainInFull) {
  PlayerInfo::InitNewPlayer();
  // What a crash before the last writes leaves: no marker, some keys missing.
  for (const char* key : {"IsNewPlayer", "SceneUnlock", "LotteryWaitTime", "HeroSelectList"})
    engine::io::Prefs::Current().DeleteKey(key);
  // With the marker gone the set-up counts as unfinished and writes everything again, though most
  // of its keys are still there.
  PlayerInfo::InitNewPlayer();
  EXPECT_FALSE(log_.Contains("InitNewPlayer exist"));
  EXPECT_EQ(PlayerInfo::GetLotteryWaitTime(), 600);
  EXPECT_EQ(PlayerInfo::GetHeroSelectList(), std::vector<int32_t>{1001});
  EXPECT_TRUE(StorageModule::HasStruct(StorageKey::SceneUnlock));
  EXPECT_EQ(StorageModule::LoadStruct<int32_t>(StorageKey::IsNewPlayer), 1);
}

// Declared here because the tests ahead of its definition use it.
Qz::User::LoginData Archive();

// Which of `keys` exist when the tutorial module hides its mask, in the middle of a set-up.
struct KeyProbe : engine::Behaviour {
  // `present` follows the order of `keys`, so it can be compared directly with the list of
  // expected names.
  std::vector<std::string> keys, present;
  void OnDisable() override {
    for (const auto& k : keys)
      if (engine::io::Prefs::Current().HasKey(k)) present.push_back(k);
  }
};

TEST_F(Init, TheTutorialRunsAfterTheUnlockMapsAndBeforeTheHeroList) {
  struct Case {
    const char* name;
    void (*init)();
    std::vector<std::string> before;
  } cases[] = {
      {"new player",
       PlayerInfo::InitNewPlayer,
       {"Stage1PlayTimes", "animaLocked", "animaLevelLocked", "UnlockGoods", "UnlockGoodsGarden",
        "UnlockGoodsPier", "propNum", "InstructIndex"}},
      {"server archive",
       PlayerInfo::InitPlayerWithServerData,
       {"Stage1PlayTimes", "UnlockGoods", "UnlockGoodsGarden", "UnlockGoodsPier", "UsedDecoraItem",
        "UsedDecoraItemGarden", "UsedDecoraItemPier", "propNum", "InstructIndex"}},
  };
  // Written later in both set-ups (or, for the server one, never: the animal lists).
  const std::vector<std::string> after = {"IsNewPlayer", "CurrentMaxGameID", "HeroInfoList",  "CoinNum",
                                          "DiamondNum",  "FragmentNum",      "GameLevelInfo", "TimeStamp",
                                          "curMap",      "LotteryTick",      "LastLoginTime", "SceneUnlock"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host each time, so the tutorial module looks for its mask again.
    app_.reset();
    engine::AppOptions options;
    options.dataDir = dir_.string();
    app_ = std::make_unique<engine::App>(options);
    // The fake clock is built with milliseconds, while kNow is in seconds.
    app_->SetClock(std::make_unique<engine::FakeClock>(kNow * 1000));
    // The app that clock_ belonged to is gone, and this test does not move the time.
    clock_ = nullptr;
    // The new app opens the same folder as the last one, so the keys stored by the previous case
    // have to be removed.
    engine::io::Prefs::Current().DeleteAll();
    Qz::User::GetInstance().loginData = std::make_unique<Qz::User::LoginData>(Archive());
    auto* mask = engine::GameObject::Create("mask");
    mask->SetTag("HideButton");
    auto* probe = mask->AddComponent<KeyProbe>();
    probe->keys = c.before;
    // The later keys are probed as well. If one of them existed already, `present` would be longer
    // than c.before, so the single comparison below proves both halves: the first group is there
    // and the second is not.
    probe->keys.insert(probe->keys.end(), after.begin(), after.end());
    c.init();
    EXPECT_EQ(probe->present, c.before);
    EXPECT_EQ(StorageModule::LoadStruct<int32_t>(StorageKey::IsNewPlayer), 1);
  }
}

TEST_F(Init, AFinishedPlayerIsNeverSetUpAgainEvenWithABrokenMarker) {
  struct Case {
    const char* name;
    void (*init)();
    const char* marker;  // "" keeps the marker the set-up stored
  } cases[] = {
      {"new player, marker 1", PlayerInfo::InitNewPlayer, ""},
      {"server archive, marker 1", PlayerInfo::InitPlayerWithServerData, ""},
      {"new player, broken marker", PlayerInfo::InitNewPlayer, "AAEAAAD/////AQAAAAAAAAAE"},
      {"server archive, broken marker", PlayerInfo::InitPlayerWithServerData, "not base64!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::io::Prefs::Current().DeleteAll();
    PlayerInfo::InitNewPlayer();
    // 999 coins and house level 4 stand for a played game. A repeated set-up would show as 150
    // coins from the local one or 321 from the archive.
    PlayerInfo::SetCoinNum(999);
    PlayerInfo::SetHouseLevel(4);
    if (*c.marker) engine::io::Prefs::Current().SetString("IsNewPlayer", c.marker);
    Qz::User::GetInstance().loginData = std::make_unique<Qz::User::LoginData>(Archive());
    log_.Clear();
    c.init();
    EXPECT_TRUE(log_.Contains("InitNewPlayer exist"));
    EXPECT_EQ(PlayerInfo::GetCoinNum(), 999);
    EXPECT_EQ(PlayerInfo::GetHouseLevel(), 4);
    // The archive carries level 12 for this game. No stored level means that nothing was taken
    // from the archive.
    EXPECT_FALSE(PlayerInfo::GetGameLv(1001).has_value());
    if (*c.marker) {
      EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "IsNewPlayer cannot be read"));
      // It is the presence of the marker that counts, not its value: an unreadable one is
      // reported, still stops the set-up and stays as it is.
      EXPECT_EQ(engine::io::Prefs::Current().GetString("IsNewPlayer"), c.marker);
    }
  }
}

TEST_F(Init, WithoutLoginDataTheServerSetUpStopsAfterTheSlotMapsAndTheLocalOneFinishes) {
  auto& user = Qz::User::GetInstance();
  user.loginData.reset();
  // The used slots are held by the user beside the login data, so the server set-up can store them
  // even when the login data is missing.
  user.usedHomeDecoraItem = IntMap{{2, 1002}};
  PlayerInfo::InitPlayerWithServerData();
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no login data"));
  EXPECT_TRUE(StorageModule::HasStruct(StorageKey::UnlockGoodsPier));
  EXPECT_EQ(StorageModule::LoadStruct<IntMap>(StorageKey::UsedDecoraItem), (IntMap{{2, 1002}}));
  // A scene without slots is stored as an empty map, not left absent.
  EXPECT_EQ(StorageModule::LoadStruct<IntMap>(StorageKey::UsedDecoraItemGarden), IntMap{});
  // The marker is among the keys not written. That is what lets the local set-up below run in full
  // after the server one has stopped.
  for (auto key :
       {StorageKey::IsNewPlayer, StorageKey::propNum, StorageKey::HeroInfoList, StorageKey::CoinNum})
    EXPECT_FALSE(StorageModule::HasStruct(key)) << StorageKeyName(key);

  PlayerInfo::InitNewPlayer();
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 150);
  EXPECT_EQ(PlayerInfo::GetPropInfo(), (IntMap{{101, 0}, {102, 0}, {103, 0}}));
  // The local set-up keeps the used slots that the stopped server set-up had stored.
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItem(), (IntMap{{2, 1002}}));
  EXPECT_EQ(StorageModule::LoadStruct<int32_t>(StorageKey::IsNewPlayer), 1);
}

// The values differ from those of a new player, 7 diamonds instead of 0 and 321 juice instead of
// 150 coins, so a test can tell which set-up wrote a key.
Qz::User::LoginData Archive() {
  Qz::User::LoginData d;
  d.diamond = 7;
  d.juice = 321;
  d.level = 12;
  d.props = IntMap{{101, 2}, {102, 0}, {103, 1}};
  return d;
}

TEST_F(Init, ServerArchiveFillsAFreshInstall) {
  auto& user = Qz::User::GetInstance();
  user.loginData = std::make_unique<Qz::User::LoginData>(Archive());
  user.usedGardenDecoraItem = IntMap{{3, 2003}};
  PlayerInfo::InitPlayerWithServerData();
  EXPECT_TRUE(log_.Contains(" InitPlayerWithServerData!!!!!!! "));
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 321);
  // The archive's one juice number fills both the coins and the fragments.
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), 321);
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 7);
  EXPECT_EQ(PlayerInfo::GetGameLv(1001)->lv, 12);
  // The level goes to two places: the level info of game 1001 and the plain preference OpenLevel.
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("OpenLevel", 0), 12);
  EXPECT_EQ(PlayerInfo::GetPropInfo(), (IntMap{{101, 2}, {102, 0}, {103, 1}}));
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden(), (IntMap{{3, 2003}}));
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItem(), IntMap{});  // the archive listed no tree-house slot
  // The server set-up writes no lives. The getter two lines down answers 10 and stores it, so the
  // absence has to be checked before that call.
  EXPECT_FALSE(StorageModule::HasStruct(StorageKey::LifeNum));
  EXPECT_FALSE(StorageModule::HasStruct(StorageKey::animaLocked));
  EXPECT_EQ(PlayerInfo::GetLifeNum(), 10);
  EXPECT_TRUE(StorageModule::HasStruct(StorageKey::LifeNum));
  EXPECT_FALSE(PlayerInfo::GetLead());
}

TEST_F(Init, ServerValuesOutOfRangeAreLoggedAndNeverStored) {
  struct Case {
    const char* what;
    // Each case spoils one part of a good archive and then checks only what that part should have
    // become. The functions are plain pointers, so the lambdas capture nothing.
    void (*spoil)(Qz::User& u);
    void (*check)();
  } cases[] = {
      {"diamond", [](Qz::User& u) { u.loginData->diamond = -5; },
       [] { EXPECT_EQ(PlayerInfo::GetDiamondNum(), 0); }},
      {"juice", [](Qz::User& u) { u.loginData->juice = -1; },
       [] {
         // A refused juice leaves both numbers it would have filled at the new player's values,
         // 150 coins and 200 fragments.
         EXPECT_EQ(PlayerInfo::GetCoinNum(), 150);
         EXPECT_EQ(PlayerInfo::GetFragmentNum(), 200);
       }},
      {"no juice", [](Qz::User& u) { u.loginData->juice.reset(); },
       [] {
         EXPECT_EQ(PlayerInfo::GetCoinNum(), 150);
         EXPECT_EQ(PlayerInfo::GetFragmentNum(), 200);
       }},
      {"level", [](Qz::User& u) { u.loginData->level = 5000; },
       [] {
         // Level 5000 is stored in neither of its two places.
         EXPECT_FALSE(PlayerInfo::GetGameLv(1001).has_value());
         EXPECT_FALSE(engine::io::Prefs::Current().HasKey("OpenLevel"));
       }},
      {"slot",
       [](Qz::User& u) {
         u.usedPierDecoraItem = IntMap{{12, 3}, {2, 5002}};
       },
       [] {
         // Slot 12 is dropped alone; slot 2 of the same map is kept.
         EXPECT_EQ(PlayerInfo::GetUsedDecoraItemPier(), (IntMap{{2, 5002}}));
       }},
      {"booster",
       [](Qz::User& u) {
         u.loginData->props = IntMap{{101, 1}, {104, 5}};
       },
       [] {
         // Booster 104 is dropped, and the boosters the archive did not list are not filled in
         // with 0. Only an archive without any props gets the three zeros, as in the case below.
         EXPECT_EQ(PlayerInfo::GetPropInfo(), (IntMap{{101, 1}}));
       }},
      {"props", [](Qz::User& u) { u.loginData->props.reset(); },
       [] {
         EXPECT_EQ(PlayerInfo::GetPropInfo(), (IntMap{{101, 0}, {102, 0}, {103, 0}}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::io::Prefs::Current().DeleteAll();
    log_.Clear();
    auto& user = Qz::User::GetInstance();
    // The whole user is replaced, not just the login data, because the used slots live outside it
    // and those spoiled by one case would carry over to the next.
    user = Qz::User{};
    user.loginData = std::make_unique<Qz::User::LoginData>(Archive());
    c.spoil(user);
    PlayerInfo::InitPlayerWithServerData();
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "InitPlayerWithServerData: "));
    c.check();
  }
}

TEST_F(Init, ABadBoosterEntryInTheArchiveCostsOnlyItself) {
  auto& user = Qz::User::GetInstance();
  user.loginData = std::make_unique<Qz::User::LoginData>(Archive());
  // Two entries are bad, each for its own reason: 104 is not a known booster, and 103 has a
  // negative count. Each costs one error line, and 101 and 102 are stored.
  user.loginData->props = IntMap{{101, 1}, {104, 5}, {102, 4}, {103, -2}};
  PlayerInfo::InitPlayerWithServerData();
  EXPECT_EQ(PlayerInfo::GetPropInfo(), (IntMap{{101, 1}, {102, 4}}));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "booster 104 with count 5"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "booster 103 with count -2"));
}

TEST_F(Currencies, DiamondsKeepTheirMirrorsAndLivesRestartTheTimerAtZero) {
  // -1 marks a callback that has not been called; no expected result below is -1 after a call.
  int32_t gems = -1;
  int64_t recover = -1;
  auto& services = Qz::PlayerServices::Get();
  // The callbacks refer to local variables of this test, so nothing may call them after it has
  // returned.
  services.setMatch3Gems = [&](int32_t g) { gems = g; };
  services.setBugRecoverTime = [&](int64_t s) { recover = s; };

  // The first read stores the default of 0 and also passes it on to the match-3 gems.
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 0);
  EXPECT_TRUE(StorageModule::HasStruct(StorageKey::DiamondNum));
  EXPECT_EQ(gems, 0);
  PlayerInfo::SetDiamondNum(42);
  EXPECT_EQ(gems, 42);
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("Gems", 0), 42);
  {
    // The flush comes after the count is stored: the store's main file alone (what a power loss
    // leaves) holds both the mirror and the diamonds.
    auto copy = dir_ / "flushed" / engine::io::Prefs::kFileName;
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(engine::io::Prefs::Current().file(), copy);
    engine::io::Prefs flushed(copy);
    EXPECT_EQ(flushed.GetInt("Gems", 0), 42);
    // StorageModule works on the store in use, so the entry of the copied file is decoded by hand:
    // base64 first, then the int32. An unreadable value would give -1 and fail.
    auto bytes = engine::serial::Base64Decode(flushed.GetString("DiamondNum"));
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(engine::serial::FromBytes<int32_t>(bytes.value()).value_or(-1), 42);
  }

  struct Case {
    // `change` is added and the result stops at 0: 5 with -8 gives 0, not -3. The timer restarts
    // whenever the result is 0, even for 0 with a change of 0.
    int32_t before, change, after;
    bool restarts;
  } cases[] = {{5, -8, 0, true}, {1, -1, 0, true}, {3, 9, 12, false}, {0, 0, 0, true}};
  for (const auto& c : cases) {
    recover = -1;
    PlayerInfo::SetLifeNum(c.before);
    // Setting the starting lives may itself call the timer, as it could for a start of 0, so the
    // record is cleared again just before the change under test.
    recover = -1;
    PlayerInfo::ChangeLifeNum(c.change);
    EXPECT_EQ(PlayerInfo::GetLifeNum(), c.after);
    EXPECT_EQ(recover, c.restarts ? 6000 : -1);
  }
}

TEST_F(Currencies, StampsCountLocalSecondsAndBoostersResetPastThreeEntries) {
  clock_->SetOffsetSeconds(8 * 3600);
  EXPECT_EQ(PlayerInfo::GetCurTimeStamp(), kNow + 28800);
  EXPECT_EQ(PlayerInfo::GetStampTime(), kNow + 28800);  // stored on first read
  clock_->AdvanceSeconds(90);
  // Both stamps contain the same offset, so it cancels out and only the 90 seconds are left.
  EXPECT_EQ(PlayerInfo::GetMixTimeStamp(), 90);
  EXPECT_TRUE(log_.Contains("GetStampTime=" + std::to_string(kNow + 28800)));
  // A stamp of 0 gives a difference of 0, not the whole time counted since 1970.
  PlayerInfo::SetStampTime(0);
  EXPECT_EQ(PlayerInfo::GetMixTimeStamp(), 0);

  StorageModule::SaveStruct(StorageKey::propNum, IntMap{{101, 2}});
  EXPECT_EQ(PlayerInfo::GetPropInfo(), (IntMap{{101, 2}}));
  // Boosters 102 and 103 bring the map to three entries, and 104 makes a fourth. That resets the
  // map to the three known boosters at 0, and the 2 of booster 101 are lost with it.
  PlayerInfo::SavePropInfo(102, 1);
  PlayerInfo::SavePropInfo(103, 1);
  PlayerInfo::SavePropInfo(104, 1);
  EXPECT_EQ(PlayerInfo::GetPropInfo(), (IntMap{{101, 0}, {102, 0}, {103, 0}}));
  EXPECT_TRUE(PlayerInfo::GetUsedProp().empty());
  PlayerInfo::SaveUsedProp({102});
  EXPECT_TRUE(PlayerInfo::ContainsKeyProp(102));
  EXPECT_FALSE(PlayerInfo::ContainsKeyProp(101));
}

TEST_F(Progress, LevelsChaptersRanksAndBattleCredit) {
  PlayerInfo::InitNewPlayer();
  EXPECT_FALSE(PlayerInfo::GetGameLv(1001).has_value());
  PlayerInfo::SetGameLv(1001, 7);
  EXPECT_EQ(PlayerInfo::GetGameLv(1001)->lv, 7);
  EXPECT_FALSE(PlayerInfo::GetGameLv(1002).has_value());

  log_.Clear();
  // Chapters run from 1 to 4. For 0 and 5 a read gives 0 and a write is ignored, both without an
  // error line.
  EXPECT_EQ(PlayerInfo::GetStageScore(0), 0);
  EXPECT_EQ(PlayerInfo::GetStageScore(5), 0);
  PlayerInfo::SetStageUnlock(5, 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);

  StageRankData row{1002, "r", {}, {}};
  // The places after the third get a limit no score here reaches and the rank 0. A score takes the
  // rank of the first limit it does not exceed: 150 is over 100 but within 200 and gets rank 2,
  // exactly 100 gets rank 3, and 301 falls to the filler with rank 0.
  row.ScoreArray.fill(1 << 30);
  row.RankArray.fill(0);
  row.ScoreArray[0] = 100, row.ScoreArray[1] = 200, row.ScoreArray[2] = 300;
  row.RankArray[0] = 3, row.RankArray[1] = 2, row.RankArray[2] = 1;
  auto table = StageRankData::BuildMap({row});
  StageRankData::SetRoot(std::move(table));
  for (auto [score, rank] : {std::pair{150, 2}, {100, 3}, {300, 1}, {0, 3}, {301, 0}})
    EXPECT_EQ(PlayerInfo::GetCurStageScoreRank(2, score), rank) << score;
  EXPECT_EQ(PlayerInfo::GetStageScoreRank(2), 3);  // the best score so far is 0
  PlayerInfo::SetStageScore(2, 150);
  EXPECT_EQ(PlayerInfo::GetStageScoreRank(2), 2);

  // The best score equals the battle's total of 500, so the score stays as it is while the rewards
  // are still added: 150 + 10 coins, 200 + 5 fragments, 0 + 1 diamonds. Only the 501 further down
  // replaces the best.
  PlayerInfo::SetStageScore(2, 500);
  Qz::GameEndInfo end;
  end.chapterID = 2;
  end.coinInc = 10;
  end.fragmentInc = 5;
  end.diamondInc = 1;
  end.totalScore = 500;
  PlayerInfo::UpdateGamePlayerInfo(end);
  EXPECT_EQ(PlayerInfo::GetStageScore(2), 500);
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 160);
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), 205);
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 1);
  end.totalScore = 501;
  PlayerInfo::UpdateGamePlayerInfo(end);
  EXPECT_EQ(PlayerInfo::GetStageScore(2), 501);

  // A credit past the int32 range stops at its end instead of wrapping to a debt.
  PlayerInfo::SetCoinNum(INT32_MAX - 5);
  end.coinInc = 10;
  PlayerInfo::UpdateGamePlayerInfo(end);
  EXPECT_EQ(PlayerInfo::GetCoinNum(), INT32_MAX);
}

TEST_F(Progress, LotteryLadderAndDailyResetFollowTheUtcDay) {
  PlayerInfo::InitNewPlayer();
  // Same UTC day: 600 -> 1800 -> 3600 -> 10800 -> 10800.
  for (int64_t expected : {1800, 3600, 10800, 10800}) {
    // It is storing the tick that moves the wait one step up, as long as the last tick lies on the
    // same UTC day. At 10800 the ladder stays. A tick on another day starts it again at 600, as
    // the check after the loop shows.
    PlayerInfo::SetLotteryTick(kNow);
    EXPECT_EQ(PlayerInfo::GetLotteryWaitTime(), expected);
  }
  clock_->AdvanceSeconds(86400);
  PlayerInfo::SetLotteryTick(kNow + 86400);
  EXPECT_EQ(PlayerInfo::GetLotteryWaitTime(), 600);

  // The 31st of January, then the 1st of February: a new day, so the ad award resets.
  PlayerInfo::SetAdAwardTimes(0);
  // The lottery part left the clock a day ahead. Back at kNow, it stands on the day the set-up
  // stored as the last login, so this first call finds no new day and the 0 stays.
  clock_->SetUtcSeconds(kNow);
  PlayerInfo::UpdateLoginInfo();
  EXPECT_EQ(PlayerInfo::GetAdAwardTimes(), 0);
  clock_->SetUtcSeconds(kNow + 86400);
  PlayerInfo::UpdateLoginInfo();
  EXPECT_EQ(PlayerInfo::GetAdAwardTimes(), 1);
}

TEST_F(Decorations, SlotsBoughtItemsUnlocksAndAnimals) {
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden(), Qz::SlotMap(-1));
  EXPECT_TRUE(StorageModule::HasStruct(StorageKey::UsedDecoraItemGarden));

  PlayerInfo::SaveBuyedDecoraItem(3, 2005);
  PlayerInfo::SaveBuyedDecoraItem(3, 2005);
  EXPECT_EQ(PlayerInfo::GetBuyedDecoraItem().at(3), std::vector<int32_t>{2005});
  EXPECT_TRUE(PlayerInfo::GetBuyedDecoraItemByType(12).empty());
  // With type 12 asked for there are ten lists. The refused save for type 13 must leave the number
  // at ten.
  EXPECT_EQ(PlayerInfo::GetBuyedDecoraItem().size(), 10u);
  PlayerInfo::SaveBuyedDecoraItem(13, 1);  // a type never asked for: logged, nothing stored
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no list of type 13"));
  EXPECT_EQ(PlayerInfo::GetBuyedDecoraItem().size(), 10u);

  PlayerInfo::SaveBuyedDecoraItemGarden(1, 1003);
  // HasItem looks among the items bought for the home scene. Item 1003 was bought for the garden
  // and is not found, while 2005 is.
  EXPECT_FALSE(PlayerInfo::HasItem(1003));
  EXPECT_TRUE(PlayerInfo::HasItem(2005));

  PlayerInfo::SaveUnlockGoodsPier(4, 1);
  // Saving an unlock does not create a missing map, so the call has no effect here.
  EXPECT_FALSE(StorageModule::HasStruct(StorageKey::UnlockGoodsPier));

  // The same holds for the animals: the first save is lost because no list is stored yet. The
  // getter creates the list of 20, and then the save takes effect.
  PlayerInfo::SaveUnlockAnima(5, 1);
  EXPECT_FALSE(StorageModule::HasStruct(StorageKey::animaLocked));
  PlayerInfo::GetUnlockAnima();
  PlayerInfo::SaveUnlockAnima(5, 1);
  EXPECT_EQ(PlayerInfo::GetUnlockAnima()[5], 1);
  PlayerInfo::SaveUnlockAnima(20, 1);  // outside the list: logged, nothing stored
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "index 20 is outside animaLocked"));

  auto& user = Qz::User::GetInstance();
  // The server's copy of the used slots is part of the login data, so that has to exist before the
  // maps are saved.
  user.loginData = std::make_unique<Qz::User::LoginData>();
  PlayerInfo::SaveUsedDecoraItem(IntMap{{3, 1003}});
  PlayerInfo::SaveUsedDecoraItemGarden(IntMap{{3, 2003}});
  // One server map holds the slots of all scenes. Garden slots are shifted by 100, so garden slot
  // 3 becomes key 103 and does not collide with home slot 3.
  EXPECT_EQ(user.loginData->usedDecoraItem, (IntMap{{3, 1003}, {103, 2003}}));
  PlayerInfo::SaveUsedDecoraItem(4, 1004);  // the slot form leaves the server map alone
  EXPECT_EQ(user.loginData->usedDecoraItem.size(), 2u);
  PlayerInfo::SaveUsedDecoraItem(IntMap{});  // a slot gone from the local map keeps its last server value
  EXPECT_EQ(user.loginData->usedDecoraItem, (IntMap{{3, 1003}, {103, 2003}}));
  EXPECT_EQ(PlayerInfo::GetFirstInStage(2), 0);
  PlayerInfo::SetFirstInStage(2, 1);
  EXPECT_EQ(PlayerInfo::GetFirstInStage(2), 1);
}

TEST_F(Init, TutorialModuleTakesTheSavedIndexStepsAndMask) {
  auto* mask = engine::GameObject::Create("mask");
  mask->SetTag("HideButton");
  StorageModule::SaveStruct(StorageKey::InstructIndex, 3);
  // The second hero is what matters here: with only the starting hero in the list the award would
  // still be due.
  StorageModule::SaveStruct(
      StorageKey::HeroInfoList,
      std::vector<Qz::HeroLocalInfo>{Qz::NewPlayerHero(),
                                     Qz::HeroLocalInfo(2001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0)});
  // The first fetch creates the module, which then reads the index and the hero list and hides the
  // mask. All three therefore have to be in place before this line.
  auto* tutorial = Qz::RootModule::Instance()->GetModule<Qz::InstructModule>();
  EXPECT_EQ(tutorial->instructIndex, 3);
  EXPECT_FALSE(tutorial->newHandAward);  // hero 2001 is owned already
  EXPECT_FALSE(mask->activeSelf());
  tutorial->ShowHideLayer();
  EXPECT_TRUE(mask->activeSelf());
  tutorial->HideHideLayer();
  EXPECT_FALSE(mask->activeSelf());

  EXPECT_EQ(tutorial->GetStep(1), 0);
  EXPECT_TRUE(StorageModule::HasStruct(StorageKey::InstructSteps));  // an empty map, stored on first read
  tutorial->SetStep(1, 5);
  tutorial->SetInstructIndex(4);
  EXPECT_EQ(StorageModule::LoadStruct<IntMap>(StorageKey::InstructSteps), (IntMap{{1, 5}}));
  EXPECT_EQ(StorageModule::LoadStruct<int32_t>(StorageKey::InstructIndex), 4);
}

// The keys sit on the borders between scenes: from 1000 on a key is the pier's with 1000 taken
// off, from 100 on the garden's with 100 taken off, and below that the home's unchanged. The pier
// has to be tested first, or 1105 would count as a garden slot.
TEST(MergedSlotKeys, SplitBackIntoScenes) {
  struct Case {
    int32_t key;
    Qz::DecorScene scene;
    int32_t slot;
  } cases[] = {{1000, Qz::DecorScene::Pier, 0},
               {100, Qz::DecorScene::Garden, 0},
               {99, Qz::DecorScene::Home, 99},
               {1105, Qz::DecorScene::Pier, 105},
               {103, Qz::DecorScene::Garden, 3}};
  for (const auto& c : cases) {
    auto s = Qz::SplitMergedSlotKey(c.key);
    EXPECT_EQ(s.scene, c.scene) << c.key;
    EXPECT_EQ(s.slot, c.slot) << c.key;
  }
}

// Puts a live PlayerInfo component into the scene, since the end of a pause is reached by running
// frames, and counts the audio notices.
class SoundPause : public kvtest::PlayerTest {
 protected:
  void SetUp() override {
    kvtest::PlayerTest::SetUp();
    auto* go = engine::GameObject::Create("PlayerInfo");
    go->AddComponent<PlayerInfo>();
    app_->StepFrames(1);  // its first frame makes it the instance
    Qz::NoticeUI::RegisterNotice(
        Qz::NoticeID::AUDIOUPATE,
        Qz::NoticeCall::From([this](Qz::NoticeID, const Qz::NoticeArgs&) { ++updates; }));
  }
  // Sixty frames make one second. The added half rounds to the nearest whole frame, so 20.5
  // seconds are 1230 frames.
  void Seconds(double s) { app_->StepFrames(static_cast<int>(s * 60 + 0.5)); }
  int updates = 0;
};

TEST_F(SoundPause, RestoresThePlayersSettingsOnceWhateverTheSequence) {
  PlayerInfo::SetBGM(1);
  EXPECT_TRUE(log_.Contains("*****1"));
  PlayerInfo::SetSoundLevel(0);
  // The two setters above may already have sent notices, so the count starts with the first pause.
  updates = 0;
  PlayerInfo::PauseSoundLevel();
  EXPECT_EQ(PlayerInfo::GetBGM(), 0);
  EXPECT_EQ(PlayerInfo::GetSoundLevel(), 2);
  Seconds(10);
  // At this moment the current settings are the paused ones, 0 and 2. Were they remembered as the
  // player's own, the sound would stay off after the pause.
  PlayerInfo::PauseSoundLevel();  // a second pause keeps the first one's settings
  // This reaches 30.5 seconds after the first pause, so its wait is over and the settings are
  // back. The second pause did not make it longer.
  Seconds(20.5);
  EXPECT_EQ(PlayerInfo::GetBGM(), 1);
  EXPECT_EQ(PlayerInfo::GetSoundLevel(), 0);
  Seconds(20);  // the second wait finds the pause over and does nothing
  EXPECT_EQ(PlayerInfo::GetBGM(), 1);
  EXPECT_EQ(updates, 6);

  // An ad that ends with nothing paused leaves the settings alone.
  PlayerInfo::SetAdSucceed(true);
  EXPECT_TRUE(PlayerInfo::GetAdSucceed());
  EXPECT_EQ(PlayerInfo::GetBGM(), 1);
  // An ad that ends during a pause ends it.
  PlayerInfo::PauseSoundLevel();
  // The settings return at once, without a frame being run for the wait.
  PlayerInfo::SetAdSucceed(true);
  EXPECT_EQ(PlayerInfo::GetBGM(), 1);
  EXPECT_EQ(PlayerInfo::GetSoundLevel(), 0);
}

TEST_F(Heroes, ReplaceAppendAndOverrides) {
  PlayerInfo::InitNewPlayer();
  Qz::HeroLocalInfo r = Qz::NewPlayerHero();
  r.starLevel = 3;
  auto heroes = PlayerInfo::GetHeroLocalInfos();
  // A second record of hero 1001 is added on purpose: the setter must replace every record with
  // that id, not just the first it finds.
  heroes.push_back(Qz::NewPlayerHero());
  StorageModule::SaveStruct(StorageKey::HeroInfoList, heroes);
  PlayerInfo::SetCertainHeroLocalInfo(1001, r);
  for (const auto& h : PlayerInfo::GetHeroLocalInfos()) EXPECT_EQ(h.starLevel, 3);
  EXPECT_FALSE(PlayerInfo::GetCertainHeroLocalInfo(3001).has_value());
  Qz::HeroLocalInfo other(2001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 500);
  PlayerInfo::SetCertainHeroLocalInfo(2001, other);
  // Hero 2001 was not in the list, so its record is appended to the two of hero 1001.
  EXPECT_EQ(PlayerInfo::GetHeroLocalInfos().size(), 3u);
  EXPECT_EQ(PlayerInfo::GetCertainHeroLocalInfo(2001)->price, 500);
  EXPECT_EQ(PlayerInfo::GetFirePower(), 0);
  PlayerInfo::SetFirePower(25);
  EXPECT_EQ(PlayerInfo::GetFirePower(), 25);
  EXPECT_EQ(PlayerInfo::GetGameArgs(), Qz::GameArgs{});
}

}  // namespace

namespace {

using WindowManagerHooks = kvtest::PlayerTest;

TEST_F(WindowManagerHooks, MaskAndLivesReachThePlayerState) {
  auto* mask = engine::GameObject::Create("mask");
  mask->SetTag("HideButton");
  auto* go = engine::GameObject::Create("GameMain");
  auto* manager = go->AddComponent<BaseFramework::PkgUIManager>();
  // Binds the manager's hooks to the player state; the calls below go through the manager alone.
  Qz::ConnectWindowManager(*manager);
  manager->hooks.showMaskLayer();  // fetching the tutorial hides the mask first, then it is shown
  EXPECT_TRUE(mask->activeSelf());
  manager->hooks.hideMaskLayer();
  EXPECT_FALSE(mask->activeSelf());
  PlayerInfo::SetLifeNum(4);
  // The manager's value arrives as a change, not as a new total: 4 lives and 2 more make 6.
  manager->SetLifeNum(2);
  EXPECT_EQ(PlayerInfo::GetLifeNum(), 6);
}

}  // namespace
