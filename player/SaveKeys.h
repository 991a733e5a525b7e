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
//
// Decoding an entry (its store look-up, Base64 and record stream) costs about as much as building
// a small window, and a home screen reads a dozen. So each App keeps the last value decoded from (or
// written to) each key beside the store's write version of the entry (Prefs::WriteVersion), and answers from
// it while the entry has not been written or deleted since, by whatever wrote it. The stored format is
// unchanged; an entry that does not read is never kept, so it is reported at every read.
#pragma once

#include <any>
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Prefs.h"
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

// The decoded values of one App's store, one per key.
class DecodedValues {
 public:
  static DecodedValues& Current();

  // The value decoded from the entry while its write version was `version`, if that is still it.
  template <class T>
  std::optional<T> Find(StorageKey key, const engine::io::Prefs& store, uint64_t version) {
    std::lock_guard lock(mutex_);
    const T* value = Current<T>(key, store, version);
    return value ? std::optional<T>(*value) : std::nullopt;
  }
  // Whether the value kept for the entry, still current, is `value`.
  template <class T>
  bool HoldsValue(StorageKey key, const engine::io::Prefs& store, uint64_t version, const T& value) {
    std::lock_guard lock(mutex_);
    const T* kept = Current<T>(key, store, version);
    return kept && *kept == value;
  }
  bool Holds(StorageKey key, const engine::io::Prefs& store, uint64_t version) {
    std::lock_guard lock(mutex_);
    const Slot* slot = CurrentSlot(key, store, version);
    return slot && slot->value.has_value();
  }
  template <class T>
  void Keep(StorageKey key, const engine::io::Prefs& store, uint64_t version, const T& value) {
    std::lock_guard lock(mutex_);
    if (Slot* slot = SlotOf(key)) *slot = Slot{&store, version, value};
  }

 private:
  struct Slot {
    const engine::io::Prefs* store = nullptr;
    uint64_t version = 0;
    std::any value;
  };
  Slot* SlotOf(StorageKey key) {
    auto i = static_cast<size_t>(key);
    return i < slots_.size() ? &slots_[i] : nullptr;
  }
  // The entry's slot while it still holds what was decoded from `store` at write version `version`;
  // the caller holds the lock.
  const Slot* CurrentSlot(StorageKey key, const engine::io::Prefs& store, uint64_t version) {
    const Slot* slot = SlotOf(key);
    return slot && slot->store == &store && slot->version == version ? slot : nullptr;
  }
  template <class T>
  const T* Current(StorageKey key, const engine::io::Prefs& store, uint64_t version) {
    const Slot* slot = CurrentSlot(key, store, version);
    return slot ? std::any_cast<T>(&slot->value) : nullptr;
  }
  std::mutex mutex_;
  std::array<Slot, kStorageKeyCount> slots_;
};
}  // namespace detail

template <class T>
T ReadKey(const SaveKeyDef<T>& def) {
  auto& store = engine::io::Prefs::Current();
  // Read before the entry, so a write in between can only make the kept value look stale.
  uint64_t version = store.WriteVersion(StorageKeyName(def.key));
  auto& decoded = detail::DecodedValues::Current();
  if (auto kept = decoded.Find<T>(def.key, store, version)) return std::move(*kept);
  if (StorageModule::HasStruct(def.key)) {
    try {
      T value = StorageModule::LoadStruct<T>(def.key);
      decoded.Keep(def.key, store, version, value);
      return value;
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

// A write over an entry that cannot be read reports it and keeps it aside first, as a read does:
// a blind write (a timer's, a set-up's) would otherwise lose the damaged bytes unseen. The written
// value is then the one kept decoded, so the next write or read needs no decoding. A write of the
// value the entry is known to hold stores nothing (the lives tick rewrites the same count at every
// home showing): the entry, its write version and every kept answer stay as they are.
template <class T>
void WriteKey(const SaveKeyDef<T>& def, const T& value) {
  auto& store = engine::io::Prefs::Current();
  auto& decoded = detail::DecodedValues::Current();
  const std::string name = StorageKeyName(def.key);
  const uint64_t version = store.WriteVersion(name);
  if constexpr (std::equality_comparable<T>) {
    if (decoded.HoldsValue(def.key, store, version, value)) return;
  }
  if (!decoded.Holds(def.key, store, version) && StorageModule::HasStruct(def.key)) {
    try {
      StorageModule::LoadStruct<T>(def.key);
    } catch (const std::exception& e) {
      detail::ReportUnreadable(def.key, e.what());
    }
  }
  StorageModule::SaveStruct(def.key, value);
  decoded.Keep(def.key, store, store.WriteVersion(name), value);
}

// One entry of a stored int map: read (`fallback` when the map has no such key) and set (the
// whole map read with the key's rules, the entry set, the map stored).
int32_t MapEntry(const SaveKeyDef<IntMap>& def, int32_t key, int32_t fallback);
void SetMapEntry(const SaveKeyDef<IntMap>& def, int32_t key, int32_t value);

// Whether the entry is there (answered without the store while its decoded value is kept).
template <class T>
bool Stored(const SaveKeyDef<T>& def) {
  auto& store = engine::io::Prefs::Current();
  if (detail::DecodedValues::Current().Holds(def.key, store, store.WriteVersion(StorageKeyName(def.key))))
    return true;
  return StorageModule::HasStruct(def.key);
}

// Whether the entry is there and reads as T.
template <class T>
bool StoredAs(const SaveKeyDef<T>& def) {
  auto& store = engine::io::Prefs::Current();
  if (detail::DecodedValues::Current().Find<T>(def.key, store, store.WriteVersion(StorageKeyName(def.key))))
    return true;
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

// The type of a store entry, whatever wrote it; None: a value of no type (a NaN another program
// wrote, which the store keeps as nothing).
enum class EntryType { Absent, Text, Int, Float, None };
EntryType TypeOfEntry(engine::io::Prefs& prefs, const std::string& key);
// An entry as "text:...", "int:7", "float:1.500000", "none" or "absent", to compare what is kept.
std::string DescribeEntry(engine::io::Prefs& prefs, const std::string& key);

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
