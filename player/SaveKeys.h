// The save keys of the player state: for each, its stored type, how a read treats an absent
// entry, and its fallback value. PlayerInfo reads and writes every key through ReadKey/WriteKey,
// so the rules below are the only place they are stated.
//
// Read patterns:
//   Unguarded         the initialisations write the key for every player; a missing entry (a
//                     damaged or partial save) is logged as an error and the fallback (the
//                     new-player value) answered, not stored;
//   DefaultNotStored  a missing entry answers the fallback, nothing is stored;
//   DefaultStored     a missing entry gets the fallback stored, which is then answered;
//   Unused            nothing reads or writes the key.
// An entry that is there but cannot be read (bad Base64, a broken stream, another type) is
// logged, copied aside once under "<name>.corrupt" so a later write cannot lose it, and answered
// with the fallback, not stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/serial/Codec.h"
#include "framework/storage/StorageModule.h"
#include "player/PlayerInfo.h"

namespace Qz {

enum class ReadPattern { Unguarded, DefaultNotStored, DefaultStored, Unused };

template <class T>
struct SaveKeyDef {
  StorageKey key;
  ReadPattern pattern;
  T (*fallback)();
};

namespace detail {
// Logs an unreadable entry and keeps its text aside; the entry itself stays as it is.
void ReportUnreadable(StorageKey key, const std::string& what);
void ReportMissing(StorageKey key);
}  // namespace detail

template <class T>
T ReadKey(const SaveKeyDef<T>& def) {
  if (StorageModule::HasStruct(def.key)) {
    try {
      return StorageModule::LoadStruct<T>(def.key);
    } catch (const std::exception& e) {
      detail::ReportUnreadable(def.key, e.what());
      return def.fallback();
    }
  }
  if (def.pattern == ReadPattern::Unguarded) detail::ReportMissing(def.key);
  T value = def.fallback();
  if (def.pattern == ReadPattern::DefaultStored) StorageModule::SaveStruct(def.key, value);
  return value;
}

template <class T>
void WriteKey(const SaveKeyDef<T>& def, const T& value) {
  StorageModule::SaveStruct(def.key, value);
}

// One entry of a stored int map: read (`fallback` when the map has no such key) and set (the
// whole map read with the key's rules, the entry set, the map stored).
int32_t MapEntry(const SaveKeyDef<IntMap>& def, int32_t key, int32_t fallback);
void SetMapEntry(const SaveKeyDef<IntMap>& def, int32_t key, int32_t value);

// Whether the entry is there and reads as T.
template <class T>
bool StoredAs(const SaveKeyDef<T>& def) {
  if (!StorageModule::HasStruct(def.key)) return false;
  try {
    StorageModule::LoadStruct<T>(def.key);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

IntMap SlotMap(int32_t fill);   // slots 1 to 9
IntListMap EmptyTypeLists();    // types 1 to 9, empty lists
HeroLocalInfo NewPlayerHero();  // hero 1001, levels 0, selected, star 1, level 1

namespace Keys {
using LevelMap = PlayerInfo::LevelMap;
using Heroes = std::vector<HeroLocalInfo>;
using Ints = std::vector<int32_t>;
using Bools = std::vector<bool>;

extern const SaveKeyDef<int32_t> IsNewPlayer, InstructIndex, CurrentMaxGameID, DiamondNum, CoinNum,
    FragmentNum, HasBMG, SoundLevel, HouseLevel, LastLoginTime, AdAwardTimes, Stage1Score, Stage2Score,
    Stage3Score, Stage4Score, LangType, Stage1Unlock, Stage2Unlock, Stage3Unlock, Stage4Unlock, RemoveAd,
    PlayTimes, Stage1PlayTimes, ControlMode, SceneNum, ConsecutiveWins, LifeNum, MatchSpeed;
extern const SaveKeyDef<int64_t> LotteryTick, FragmentExchangeTick, LotteryWaitTime, TimeStamp;
extern const SaveKeyDef<bool> FragmentStartExchange, FirstGamePlay, InstructSellPageUpgrade,
    InstructSellPageExchange, InstructAllHeroPageInfo, InstructHeroPageLevelup, InstructHeroPageStarup,
    isLead;
extern const SaveKeyDef<std::string> curMap;
extern const SaveKeyDef<Ints> FragmentList, HeroSelectList, animaLocked, UsedProp;
extern const SaveKeyDef<Bools> animaLevelLocked;
extern const SaveKeyDef<Heroes> HeroInfoList;
extern const SaveKeyDef<GameArgs> GameArgsKey;
extern const SaveKeyDef<LevelMap> GameLevelInfo;
extern const SaveKeyDef<IntMap> InstructSteps, UsedDecoraItem, UsedDecoraItemGarden, UsedDecoraItemPier,
    FirstInStage, UnlockGoods, UnlockGoodsGarden, UnlockGoodsPier, propNum, SceneUnlock;
extern const SaveKeyDef<IntListMap> BuyedDecoraItem, BuyedDecoraItemGarden, BuyedDecoraItemPier;
}  // namespace Keys

// A type-erased view of one key, for checks over all of them.
struct SaveKeyInfo {
  StorageKey key;
  const char* storedType;  // "" for an unused key
  ReadPattern pattern;
  std::function<void()> read;           // ReadKey
  std::function<void()> storeFallback;  // WriteKey of the fallback
  std::function<bool()> storedAsDeclared;
  std::function<bool()> readEqualsFallback;
};

// All 65 keys, in StorageKey order.
const std::vector<SaveKeyInfo>& AllSaveKeys();

}  // namespace Qz
