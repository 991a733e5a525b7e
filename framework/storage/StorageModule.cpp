/*
 * Maps save keys to their stored names and keeps an in-memory table of integers beside the
 * preference store. Set writes to both the table and the store, while Get, HasData and GetData
 * look at the table alone. A value saved through SaveStruct is therefore not seen by GetData.
 */
#include "framework/storage/StorageModule.h"

namespace Qz {

namespace {

// Indexed by the key's number, so the order must match StorageKey exactly; two swapped names would
// still compile and exchange the entries of two keys. Changing a text leaves values saved under
// the old name unread.
constexpr const char* kNames[kStorageKeyCount] = {
    "IsNewPlayer",
    "InstructIndex",
    "InstructSteps",
    "CurrentMaxGameID",
    "HeroInfoList",
    "DiamondNum",
    "CoinNum",
    "FragmentList",
    "FragmentNum",
    "HasBMG",
    "SoundLevel",
    "CurLang",
    "HeroSelectList",
    "HouseLevel",
    "LotteryTick",
    "FragmentExchangeTick",
    "FragmentStartExchange",
    "LastLoginTime",
    "AdAwardTimes",
    "Stage1Score",
    "Stage2Score",
    "Stage3Score",
    "Stage4Score",
    "LangType",
    "Stage1Unlock",
    "Stage2Unlock",
    "Stage3Unlock",
    "Stage4Unlock",
    "RemoveAd",
    "FirstGamePlay",
    "InstructSellPageUpgrade",
    "InstructSellPageExchange",
    "InstructAllHeroPageInfo",
    "InstructHeroPageLevelup",
    "InstructHeroPageStarup",
    "PlayTimes",
    "LotteryWaitTime",
    "Stage1PlayTimes",
    "tempkey",
    "GameArgs",
    "GameLevelInfo",
    "ControlMode",
    "UsedDecoraItem",
    "UsedDecoraItemGarden",
    "UsedDecoraItemPier",
    "BuyedDecoraItem",
    "BuyedDecoraItemGarden",
    "BuyedDecoraItemPier",
    "FirstInStage",
    "SceneNum",
    "Speed",
    "UnlockGoods",
    "UnlockGoodsGarden",
    "UnlockGoodsPier",
    "animaLocked",
    "animaLevelLocked",
    "ConsecutiveWins",
    "LifeNum",
    "TimeStamp",
    "propNum",
    "UsedProp",
    "SceneUnlock",
    "curMap",
    "MatchSpeed",
    "isLead",
};

// Stops the build when a key is added without raising the count: here isLead is 64 and the count
// 65.
static_assert(static_cast<int>(StorageKey::isLead) == kStorageKeyCount - 1);

}  // namespace

const char* StorageKeyName(StorageKey key) {
  int i = static_cast<int>(key);
  return i >= 0 && i < kStorageKeyCount ? kNames[i] : "";
}

std::string StorageKeyName(StorageKey key, int index) {
  return StorageKeyName(key) + std::to_string(index);
}

bool StorageModule::HasStruct(StorageKey key) {
  return Tools::HasStruct(StorageKeyName(key));
}
bool StorageModule::HasStruct(StorageKey key, int index) {
  return Tools::HasStruct(StorageKeyName(key, index));
}

StorageModule* StorageModule::Module() {
  return RootModule::Instance()->GetModule<StorageModule>();
}

// HasData is asked first because Get throws for an absent key. Without a module the default comes
// back too.
int StorageModule::GetData(StorageKey key, int def) {
  StorageModule* m = Module();
  return m && m->HasData(key) ? m->Get(key) : def;
}

// Without a module the value is dropped, from the store as well as the table.
void StorageModule::SetData(StorageKey key, int v) {
  if (StorageModule* m = Module()) m->Set(key, v);
}

int StorageModule::Get(StorageKey key) {
  return datas.at(key);
}

// Saved as int32_t, so it must be loaded as that type. The table changes first and keeps the new
// value even if saving throws.
void StorageModule::Set(StorageKey key, int v) {
  datas[key] = v;
  SaveStruct<int32_t>(key, v);
}

bool StorageModule::HasData(StorageKey key) {
  return datas.count(key) != 0;
}

}  // namespace Qz
