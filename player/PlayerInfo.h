// Every persistent player value, behind one static facade. Every write stores its save key at
// once; a read decodes the key's entry, or answers the value last decoded from it while the entry
// is unchanged (SaveKeys.h). Reads never throw: a missing or unreadable
// entry is logged and answered with the key's fallback (see SaveKeys.h), and an unreadable entry
// is kept aside under "<name>.corrupt" before anything can overwrite it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Step.h"
#include "engine/serial/Codec.h"
#include "player/PlayerRecords.h"
#include "player/User.h"

namespace Qz {

// A count plus a credit (or a debit) without wrapping: past the int32 range it stops at its end.
int32_t AddClamped(int32_t count, int64_t credit);

class PlayerInfo : public engine::Behaviour {
 public:
  // The level reached in one game; game 1001 holds the shared level counter.
  struct GameLevelInfo {
    int32_t lv = 0;
    bool operator==(const GameLevelInfo&) const = default;
    KV_SERIAL_RECORD(GameLevelInfo, "Qz.PlayerInfo+GameLevelInfo", lv)
  };
  using LevelMap = engine::serial::OrderedMap<int32_t, GameLevelInfo>;

  static constexpr int32_t FREEADAWARDSTIMES = 1;
  static constexpr int32_t LIFENUM = 10;

  // Run-time values, never saved; they live in the current App.
  struct Statics {
    bool adSucceed = false;
    int32_t soundSave = 0;
    int32_t bgmSave = 0;
    bool isPauseBGM = false;
    bool isMap = false;
    engine::Ref<PlayerInfo> instance;
    std::optional<GameArgs> gameArgs;
    int32_t heroMaxSpeed = 0;
    int32_t firePower = 0;
    int32_t fireInterval = 0;
    float fireMoveDistance = 0;
    int32_t health = 0;
    std::string currentMap = "HomeWindow";
    int32_t Molecular = 0;
    int32_t Denominator = 0;
    bool isLead = false;
  };
  static Statics& S();

  void Start() override;

  // ---- initialisations ----
  static void InitNewPlayer();
  static void InitPlayerWithServerData();
  // The first steps of both initialisations: 0 stored under an absent Stage1PlayTimes, then true
  // (with the log line "InitNewPlayer exist") when a player is already set up on this device.
  static bool EnsureStage1PlayTimesAndCheckSetUp();

  // ---- time terms ----
  // Local wall-clock seconds since 1970-01-01 taken as a plain date (Unix time + UTC offset).
  static int64_t LocalSeconds();
  static int64_t UtcSeconds();
  static int32_t UtcDayOfMonth();
  static int64_t UtcDayNumber();

  // ---- currencies, lives, boosters ----
  static int32_t GetCoinNum();
  static void SetCoinNum(int32_t coin);
  static int32_t GetFragmentNum();
  static void SetFragmentNum(int32_t fragmentNum);
  static int32_t GetDiamondNum();
  static void SetDiamondNum(int32_t diamondNum);
  static int32_t GetLifeNum();
  static void SetLifeNum(int32_t lifeNum);
  static void ChangeLifeNum(int32_t Num);
  static int64_t GetStampTime();
  static void SetStampTime(int64_t Time);
  static int64_t GetCurTimeStamp();
  static int64_t GetMixTimeStamp();
  static IntMap GetPropInfo();
  static void SavePropInfo(int32_t key, int32_t value);
  static void SaveUsedProp(const std::vector<int32_t>& props);
  static std::vector<int32_t> GetUsedProp();
  static bool ContainsKeyProp(int32_t propID);

  // ---- levels, chapters, counters ----
  static void SetGameLv(int32_t gameID, int32_t lv);
  static std::optional<GameLevelInfo> GetGameLv(int32_t gameID);
  static int32_t GetStageScore(int32_t chapterNum);
  static void SetStageScore(int32_t chapterNum, int32_t score);
  static int32_t GetStageUnlock(int32_t chapterNum);
  static void SetStageUnlock(int32_t chapterNum, int32_t unlock);
  static int32_t GetStageScoreRank(int32_t chapterNum);
  static int32_t GetCurStageScoreRank(int32_t chapterNum, int32_t score);
  static void UpdateGamePlayerInfo(const GameEndInfo& geInfo);
  static int32_t GetConsecutiveWins();
  static void SetConsecutiveWins(int32_t count);
  static int32_t GetPlayTimes();
  static void SetPlayTimes(int32_t times);
  static bool GetFirstGamePlay();
  static void SetFirstGamePlay(bool play);
  static void UpdateLoginInfo();
  static int32_t GetLastLoginTime();
  static void SetLastLoginTime(int32_t day);
  static int32_t GetAdAwardTimes();
  static void SetAdAwardTimes(int32_t times);
  static int64_t GetLotteryTick();
  static void SetLotteryTick(int64_t tick);
  static void SetLotteryWaitTimeNextLevel();
  static int64_t GetLotteryWaitTime();
  static void SetLotteryWaitTime(int64_t time);
  static int64_t GetFragmentExchangeTick();
  static void SetFragmentExchangeTick(int64_t tick);
  static bool GetIsFragmentExchange();
  static void SetIsFragmentExchange(bool isExchange);
  static int32_t GetHouseLevel();
  static void SetHouseLevel(int32_t level);

  // ---- home decorations, scenes, animals ----
  static IntMap GetUsedDecoraItem();
  static IntMap GetUsedDecoraItemGarden();
  static IntMap GetUsedDecoraItemPier();
  static void SaveUsedDecoraItem(const IntMap& dict);
  static void SaveUsedDecoraItemGarden(const IntMap& dict);
  static void SaveUsedDecoraItemPier(const IntMap& dict);
  static void SaveUsedDecoraItem(int32_t key, int32_t id);
  static void SaveUsedDecoraItemGarden(int32_t key, int32_t id);
  static void SaveUsedDecoraItemPier(int32_t key, int32_t id);
  static IntListMap GetBuyedDecoraItem();
  static IntListMap GetBuyedDecoraItemGarden();
  static IntListMap GetBuyedDecoraItemPier();
  static std::vector<int32_t> GetBuyedDecoraItemByType(int32_t type);
  static std::vector<int32_t> GetBuyedDecoraItemByTypeGarden(int32_t type);
  static std::vector<int32_t> GetBuyedDecoraItemByTypePier(int32_t type);
  static void SaveBuyedDecoraItem(int32_t key, int32_t id);
  static void SaveBuyedDecoraItemGarden(int32_t key, int32_t id);
  static void SaveBuyedDecoraItemPier(int32_t key, int32_t id);
  static IntMap GetUnlockGoods();
  static IntMap GetUnlockGoodsGarden();
  static IntMap GetUnlockGoodsPier();
  static void SaveUnlockGoods(int32_t key, int32_t value);
  static void SaveUnlockGoodsGarden(int32_t key, int32_t value);
  static void SaveUnlockGoodsPier(int32_t key, int32_t value);
  static bool HasItem(int32_t id);
  static IntMap GetSceneUnlcok();
  static void SaveSceneUnlock(int32_t key, int32_t value);
  static std::string GetCurrentMapName();
  static void SetCurrentMapName(const std::string& Name);
  static int32_t GetSceneNum();
  static int32_t GetFirstInStage(int32_t stage);
  static void SetFirstInStage(int32_t stage, int32_t flag);
  static bool GetLead();
  static void SetLead(bool isLead);
  // The currencies whose saved count could not be read and was kept aside, not yet told to the
  // player ("juice", "diamonds", "coins", "lives"). Each is marked told as it is returned, so a kept
  // copy is told once; the mark is a plain preference beside the copy, outside the save keys.
  static std::vector<std::string> TakeUnreadableCurrencyNotices();
  static std::vector<int32_t> GetUnlockAnima();
  static void SaveUnlockAnima(int32_t key, int32_t value);
  static std::vector<bool> GetLevelUnlockAnima();
  static void SaveLevelUnlockAnima(int32_t key, bool value);

  // ---- heroes, settings, run-time values ----
  static std::vector<HeroLocalInfo> GetHeroLocalInfos();
  static std::optional<HeroLocalInfo> GetCertainHeroLocalInfo(int32_t heroID);
  static void SetCertainHeroLocalInfo(int32_t heroID, const HeroLocalInfo& heroLocalInfo);
  static std::vector<int32_t> GetHeroSelectList();
  static void SetHeroSelectList(const std::vector<int32_t>& hsList);
  static int32_t GetBGM();
  static void SetBGM(int32_t hasBGM);
  static int32_t GetSoundLevel();
  static void SetSoundLevel(int32_t soundLevel);
  static void PauseSoundLevel();
  static engine::Step TimerResumeSoundLevel();
  static void ResumeSoundLevel();
  static bool GetAdSucceed();
  static void SetAdSucceed(bool s);
  static int32_t GetLangType();
  static void SetLangType(int32_t lang);
  // Lends the saved language and first-play flag to the texts keeper and the captions (their one
  // reader): every scene that shows texts in the player's language calls it at its set-up.
  static void LendLanguageToTexts();
  static int32_t GetControlMode();
  static void SetControlMode(int32_t mode);
  static int32_t GetMatchSpeed();
  static void SetMatchSpeed(int32_t speed);
  static int32_t GetRemoveAd();
  static void SetRemoveAd();
  static bool GetInstructSellPageUpgrade();
  static void SetInstructSellPageUpgrade(bool b);
  static bool GetInstructSellPageExchange();
  static void SetInstructSellPageExchange(bool b);
  static bool GetInstructAllHeroPageInfo();
  static void SetInstructAllHeroPageInfo(bool b);
  static bool GetInstructHeroPageLevelup();
  static void SetInstructHeroPageLevelup(bool b);
  static bool GetInstructHeroPageStarup();
  static void SetInstructHeroPageStarup(bool b);
  static GameArgs GetGameArgs();
  // Whether a record is in use (loaded or set); the battle and the hub load one when none is.
  static bool HasGameArgs();
  static void SetGameArgs(const GameArgs& args);
  static int32_t GetHeroSpeed();
  static void SetHeroSpeed(int32_t times);
  static int32_t GetFirePower();
  static void SetFirePower(int32_t times);
  static int32_t GetFireInterval();
  static void SetFireInterval(int32_t times);
  static float GetFireMoveDistance();
  static void SetFireMoveDistance(float times);
  static int32_t GetHealth();
  static void SetHealth(int32_t times);
};

}  // namespace Qz
