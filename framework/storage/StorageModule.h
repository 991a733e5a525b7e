// Storage by save key: every persistent player value lives in the preference store under the name
// of its StorageKey (followed by an index in decimal digits for the indexed forms), as the Base64
// text of its serialised value (see Tools). Loads throw engine::serial::SerialError on a missing,
// corrupt or differently typed entry and never write; LoadStructDef gives the default only for an
// absent entry, never for a corrupt one.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/kernel/RootModule.h"
#include "framework/storage/Tools.h"

namespace Qz {

// Only the name reaches the store; the numbers are the declaration order.
enum class StorageKey : int32_t {
  IsNewPlayer,
  InstructIndex,
  InstructSteps,
  CurrentMaxGameID,
  HeroInfoList,
  DiamondNum,
  CoinNum,
  FragmentList,
  FragmentNum,
  HasBMG,
  SoundLevel,
  CurLang,
  HeroSelectList,
  HouseLevel,
  LotteryTick,
  FragmentExchangeTick,
  FragmentStartExchange,
  LastLoginTime,
  AdAwardTimes,
  Stage1Score,
  Stage2Score,
  Stage3Score,
  Stage4Score,
  LangType,
  Stage1Unlock,
  Stage2Unlock,
  Stage3Unlock,
  Stage4Unlock,
  RemoveAd,
  FirstGamePlay,
  InstructSellPageUpgrade,
  InstructSellPageExchange,
  InstructAllHeroPageInfo,
  InstructHeroPageLevelup,
  InstructHeroPageStarup,
  PlayTimes,
  LotteryWaitTime,
  Stage1PlayTimes,
  tempkey,
  GameArgs,
  GameLevelInfo,
  ControlMode,
  UsedDecoraItem,
  UsedDecoraItemGarden,
  UsedDecoraItemPier,
  BuyedDecoraItem,
  BuyedDecoraItemGarden,
  BuyedDecoraItemPier,
  FirstInStage,
  SceneNum,
  Speed,
  UnlockGoods,
  UnlockGoodsGarden,
  UnlockGoodsPier,
  animaLocked,
  animaLevelLocked,
  ConsecutiveWins,
  LifeNum,
  TimeStamp,
  propNum,
  UsedProp,
  SceneUnlock,
  curMap,
  MatchSpeed,
  isLead,
};

inline constexpr int kStorageKeyCount = 65;

// The key's name as stored ("CoinNum"); "" for a number outside the enumeration.
const char* StorageKeyName(StorageKey key);
// The entry name of an indexed key: Stage1Score with index 3 is "Stage1Score3".
std::string StorageKeyName(StorageKey key, int index);

// A module of the host (RootModule); its statics need no instance and make none.
class StorageModule : public BaseModule {
 public:
  // The in-memory side table, written only by Set.
  std::map<StorageKey, int32_t> datas;

  template <class T>
  static void SaveStruct(StorageKey key, const T& data) {
    Tools::SaveStruct(StorageKeyName(key), data);
  }
  template <class T>
  static void SaveStruct(StorageKey key, int index, const T& data) {
    Tools::SaveStruct(StorageKeyName(key, index), data);
  }
  template <class T>
  static T LoadStruct(StorageKey key) {
    return Tools::LoadStruct<T>(StorageKeyName(key));
  }
  template <class T>
  static T LoadStruct(StorageKey key, int index) {
    return Tools::LoadStruct<T>(StorageKeyName(key, index));
  }
  // The stored value when the entry exists (a corrupt one still throws), else `def`; writes nothing.
  template <class T>
  static T LoadStructDef(StorageKey key, T def) {
    return HasStruct(key) ? LoadStruct<T>(key) : def;
  }
  template <class T>
  static T LoadStructDef(StorageKey key, int index, T def) {
    return HasStruct(key, index) ? LoadStruct<T>(key, index) : def;
  }
  // The failures of LoadStruct as a Result, for callers that handle them.
  template <class T>
  static engine::serial::Result<T> TryLoadStruct(StorageKey key) {
    return Tools::TryLoadStruct<T>(StorageKeyName(key));
  }
  static bool HasStruct(StorageKey key);
  static bool HasStruct(StorageKey key, int index);

  // Fetch the module from the host; its in-memory table (not the store): its value for the key,
  // else `def`.
  static int GetData(StorageKey key, int def);
  static void SetData(StorageKey key, int v);

  // The table's value; an absent key throws std::out_of_range.
  int Get(StorageKey key);
  // Sets the table's value, then saves it under the key's name.
  void Set(StorageKey key, int v);
  bool HasData(StorageKey key);
  void Notify(RootModule::ModuleEvent, int) override {}
  void Init() {}

 private:
  static StorageModule* Module();
};

}  // namespace Qz
