/*
 * Declares what each save key holds: its storage key, its read pattern and a function that makes
 * the new-player value. The typed definitions in Keys are what ReadKey and WriteKey work on, and
 * the map helpers here build on those two. When an entry is missing or cannot be decoded, the
 * functions in detail log it and put a bad entry aside. Info then wraps each typed definition in
 * untyped actions, so that AllSaveKeys can offer keys of different types in one list.
 */
#include "player/SaveKeys.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "player/Services.h"

namespace Qz {

namespace detail {

namespace {
// Copies an entry as it is; an entry with no value has nothing to keep.
void CopyEntry(engine::io::Prefs& prefs, const std::string& from, const std::string& to) {
  // The type is found first because a getter of the wrong type answers its default, and that
  // default would be stored as the copy instead of the real value.
  switch (TypeOfEntry(prefs, from)) {
    case EntryType::Text:
      prefs.SetString(to, prefs.GetString(from));
      break;
    case EntryType::Int:
      prefs.SetInt(to, prefs.GetInt(from));
      break;
    case EntryType::Float:
      prefs.SetFloat(to, prefs.GetFloat(from));
      break;
    case EntryType::Absent:
    case EntryType::None:
      break;
  }
}
}  // namespace

// Has to run before the fallback is written under the same key, since the copy is taken from the
// entry still in place.
void ReportUnreadable(StorageKey key, const std::string& what) {
  std::string name = StorageKeyName(key);
  auto& prefs = engine::io::Prefs::Current();
  std::string aside = name + ".corrupt";
  // The first bad entry is the one worth keeping; later reads of the same entry change nothing.
  if (!prefs.HasKey(aside)) CopyEntry(prefs, name, aside);
  engine::Log::Error("PlayerInfo: the saved value of ", name, " cannot be read (", what, "); kept as ", aside,
                     ", using the default");
}

// The decoded values belong to the current App, so another App does not see them, and a call needs
// an App to be current.
DecodedValues& DecodedValues::Current() {
  return engine::App::Current().Singleton<DecodedValues>();
}

// Only logs: with no entry there is nothing to put aside.
void ReportMissing(StorageKey key) {
  engine::Log::Error("PlayerInfo: no saved value of ", StorageKeyName(key), "; using the new-player value");
}

}  // namespace detail

// Asks each getter twice with different defaults. An int entry 7 answers both string probes with
// their defaults, so it is not text, then answers 7 to both int probes and is an int. Two string
// probes are needed because a stored text could equal one of them. The hex escapes take in the
// letter that follows, so the probes are the single characters 0x1A and 0x1B.
EntryType TypeOfEntry(engine::io::Prefs& prefs, const std::string& key) {
  if (!prefs.HasKey(key)) return EntryType::Absent;
  // The store answers a getter of another type with its default: two defaults tell the type.
  if (prefs.GetString(key, "\x01a") != "\x01a" || prefs.GetString(key, "\x01b") != "\x01b")
    return EntryType::Text;
  // An entry of another type would answer 1 and then 2 here, and so fall through to the float
  // test.
  if (prefs.GetInt(key, 1) == prefs.GetInt(key, 2)) return EntryType::Int;
  if (prefs.GetFloat(key, 1.5f) == prefs.GetFloat(key, 2.5f)) return EntryType::Float;
  return EntryType::None;
}

// The prefix keeps types apart: the int 5 gives "int:5" and the text 5 gives "text:5". Floats are
// written with six decimals, so 0.5 gives "float:0.500000".
std::string DescribeEntry(engine::io::Prefs& prefs, const std::string& key) {
  switch (TypeOfEntry(prefs, key)) {
    case EntryType::Absent:
      return "absent";
    case EntryType::Text:
      return "text:" + prefs.GetString(key);
    case EntryType::Int:
      return "int:" + std::to_string(prefs.GetInt(key));
    case EntryType::Float:
      return "float:" + std::to_string(prefs.GetFloat(key));
    case EntryType::None:
      break;
  }
  return "none";
}

// Two fallbacks are in play: the definition's own when the whole map is missing, and the caller's
// when the map lacks the key. With the new-player propNum, key 102 gives 0 and key 104 gives the
// caller's fallback.
int32_t MapEntry(const SaveKeyDef<IntMap>& def, int32_t key, int32_t fallback) {
  IntMap map = ReadKey(def);
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}

// Reads the whole map, changes one entry and stores the whole map again, so the other entries are
// kept. Setting key 2 to 1 in the new-player SceneUnlock stores {1:1, 2:1, 3:0, 4:0}. If no map
// can be read, the definition's fallback is the base.
void SetMapEntry(const SaveKeyDef<IntMap>& def, int32_t key, int32_t value) {
  IntMap map = ReadKey(def);
  map[key] = value;
  WriteKey(def, map);
}

// Slots run from 1 to 9; there is no slot 0. SlotMap(-1) gives nine entries of -1, so a lookup of
// those slots finds an entry even for a new player.
IntMap SlotMap(int32_t fill) {
  IntMap m;
  for (int32_t slot = 1; slot <= 9; ++slot) m[slot] = fill;
  return m;
}

// Types 1 to 9 are present with empty lists, so nothing bought yet still differs from an unknown
// type.
IntListMap EmptyTypeLists() {
  IntListMap m;
  for (int32_t type = 1; type <= 9; ++type) m[type] = {};
  return m;
}

// The arguments go by position: hero 1001, eight levels at 0, then isSelected, starLevel and
// normalLevel at 1, and price 0.
HeroLocalInfo NewPlayerHero() {
  return HeroLocalInfo(1001, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0);
}

namespace Keys {
namespace {
using P = ReadPattern;
using K = StorageKey;
// Turns a constant into a plain function, because a definition takes its fallback as something to
// call.
template <int32_t V>
int32_t Int() {
  return V;
}
template <bool V>
bool Flag() {
  return V;
}
// Worked out at each call, so the fallback follows the UTC day. Narrowed to int32, the type
// LastLoginTime is saved as.
int32_t TodayDay() {
  return static_cast<int32_t>(PlayerInfo::UtcDayNumber());
}
int64_t UtcNow() {
  return PlayerInfo::UtcSeconds();
}
// Local seconds differ from UtcNow by the UTC offset, 7200 more at UTC+2, so a value from one
// clock must not be compared with one from the other.
int64_t LocalNow() {
  return PlayerInfo::LocalSeconds();
}
// Int<> makes int32 values only; this key is saved as int64.
int64_t Wait600() {
  return 600;
}
// Both an unset hook and a hook with an empty answer lead to 10 and a warning. The test is for
// presence, so a speed of 0 from the hook is returned as it is.
int32_t FallingSpeed() {
  auto& s = PlayerServices::Get();
  if (s.match3FallingSpeed)
    if (auto speed = s.match3FallingSpeed()) return *speed;
  engine::Log::Warning("PlayerInfo: no match-3 level manager for the falling speed; using 10");
  return 10;
}
}  // namespace

// The fallbacks are functions because these objects are set up during program start, while some
// values need the clock, the current App or the player services. They are asked for only when a
// value is needed. A new definition also needs its row in AllSaveKeys.
const SaveKeyDef<int32_t> IsNewPlayer{K::IsNewPlayer, P::DefaultNotStored, Int<0>};
const SaveKeyDef<int32_t> InstructIndex{K::InstructIndex, P::DefaultNotStored, Int<0>};
const SaveKeyDef<IntMap> InstructSteps{K::InstructSteps, P::DefaultStored, [] { return IntMap{}; }};
const SaveKeyDef<int32_t> CurrentMaxGameID{K::CurrentMaxGameID, P::Unguarded, Int<1001>};
const SaveKeyDef<Heroes> HeroInfoList{K::HeroInfoList, P::Unguarded, [] { return Heroes{NewPlayerHero()}; }};
const SaveKeyDef<int32_t> DiamondNum{K::DiamondNum, P::DefaultStored, Int<0>};
const SaveKeyDef<int32_t> CoinNum{K::CoinNum, P::Unguarded, Int<150>};
const SaveKeyDef<Ints> FragmentList{K::FragmentList, P::Unguarded, [] { return Ints{0}; }};
const SaveKeyDef<int32_t> FragmentNum{K::FragmentNum, P::Unguarded, Int<200>};
const SaveKeyDef<int32_t> HasBMG{K::HasBMG, P::DefaultNotStored, Int<0>};
const SaveKeyDef<int32_t> SoundLevel{K::SoundLevel, P::DefaultNotStored, Int<0>};
// Names the same hero id as NewPlayerHero; change both together, or a new player would have a hero
// selected that is not in the hero list.
const SaveKeyDef<Ints> HeroSelectList{K::HeroSelectList, P::Unguarded, [] { return Ints{1001}; }};
const SaveKeyDef<int32_t> HouseLevel{K::HouseLevel, P::Unguarded, Int<0>};
const SaveKeyDef<int64_t> LotteryTick{K::LotteryTick, P::Unguarded, UtcNow};
const SaveKeyDef<int64_t> FragmentExchangeTick{K::FragmentExchangeTick, P::Unguarded, UtcNow};
const SaveKeyDef<bool> FragmentStartExchange{K::FragmentStartExchange, P::Unguarded, Flag<false>};
const SaveKeyDef<int32_t> LastLoginTime{K::LastLoginTime, P::DefaultNotStored, TodayDay};
const SaveKeyDef<int32_t> AdAwardTimes{K::AdAwardTimes, P::Unguarded, Int<1>};
const SaveKeyDef<int32_t> Stage1Score{K::Stage1Score, P::Unguarded, Int<0>};
const SaveKeyDef<int32_t> Stage2Score{K::Stage2Score, P::Unguarded, Int<0>};
const SaveKeyDef<int32_t> Stage3Score{K::Stage3Score, P::Unguarded, Int<0>};
const SaveKeyDef<int32_t> Stage4Score{K::Stage4Score, P::Unguarded, Int<0>};
const SaveKeyDef<int32_t> LangType{K::LangType, P::Unguarded, Int<0>};
const SaveKeyDef<int32_t> Stage1Unlock{K::Stage1Unlock, P::Unguarded, Int<0>};
const SaveKeyDef<int32_t> Stage2Unlock{K::Stage2Unlock, P::Unguarded, Int<0>};
const SaveKeyDef<int32_t> Stage3Unlock{K::Stage3Unlock, P::Unguarded, Int<0>};
// Stage 4 falls back to 1, unlike stages 1 to 3, which fall back to 0.
const SaveKeyDef<int32_t> Stage4Unlock{K::Stage4Unlock, P::Unguarded, Int<1>};
const SaveKeyDef<int32_t> RemoveAd{K::RemoveAd, P::Unguarded, Int<0>};
const SaveKeyDef<bool> FirstGamePlay{K::FirstGamePlay, P::Unguarded, Flag<true>};
const SaveKeyDef<bool> InstructSellPageUpgrade{K::InstructSellPageUpgrade, P::Unguarded, Flag<true>};
const SaveKeyDef<bool> InstructSellPageExchange{K::InstructSellPageExchange, P::Unguarded, Flag<true>};
const SaveKeyDef<bool> InstructAllHeroPageInfo{K::InstructAllHeroPageInfo, P::Unguarded, Flag<true>};
const SaveKeyDef<bool> InstructHeroPageLevelup{K::InstructHeroPageLevelup, P::Unguarded, Flag<true>};
const SaveKeyDef<bool> InstructHeroPageStarup{K::InstructHeroPageStarup, P::Unguarded, Flag<true>};
const SaveKeyDef<int32_t> PlayTimes{K::PlayTimes, P::Unguarded, Int<0>};
const SaveKeyDef<int64_t> LotteryWaitTime{K::LotteryWaitTime, P::Unguarded, Wait600};
const SaveKeyDef<int32_t> Stage1PlayTimes{K::Stage1PlayTimes, P::DefaultNotStored, Int<0>};
// The definition cannot simply be called GameArgs: inside this namespace that name would hide the
// record type used on this line.
const SaveKeyDef<GameArgs> GameArgsKey{K::GameArgs, P::DefaultNotStored, [] { return GameArgs{}; }};
const SaveKeyDef<LevelMap> GameLevelInfo{K::GameLevelInfo, P::DefaultNotStored, [] { return LevelMap{}; }};
const SaveKeyDef<int32_t> ControlMode{K::ControlMode, P::DefaultNotStored, Int<0>};
const SaveKeyDef<IntMap> UsedDecoraItem{K::UsedDecoraItem, P::DefaultStored, [] { return SlotMap(-1); }};
const SaveKeyDef<IntMap> UsedDecoraItemGarden{K::UsedDecoraItemGarden, P::DefaultStored,
                                              [] { return SlotMap(-1); }};
const SaveKeyDef<IntMap> UsedDecoraItemPier{K::UsedDecoraItemPier, P::DefaultStored,
                                            [] { return SlotMap(-1); }};
const SaveKeyDef<IntListMap> BuyedDecoraItem{K::BuyedDecoraItem, P::DefaultStored, EmptyTypeLists};
const SaveKeyDef<IntListMap> BuyedDecoraItemGarden{K::BuyedDecoraItemGarden, P::DefaultStored,
                                                   EmptyTypeLists};
const SaveKeyDef<IntListMap> BuyedDecoraItemPier{K::BuyedDecoraItemPier, P::DefaultStored, EmptyTypeLists};
const SaveKeyDef<IntMap> FirstInStage{K::FirstInStage, P::DefaultNotStored, [] { return IntMap{}; }};
const SaveKeyDef<int32_t> SceneNum{K::SceneNum, P::Unguarded, Int<1>};
const SaveKeyDef<IntMap> UnlockGoods{K::UnlockGoods, P::Unguarded, [] { return SlotMap(-1); }};
const SaveKeyDef<IntMap> UnlockGoodsGarden{K::UnlockGoodsGarden, P::DefaultStored,
                                           [] { return SlotMap(-1); }};
const SaveKeyDef<IntMap> UnlockGoodsPier{K::UnlockGoodsPier, P::DefaultStored, [] { return SlotMap(-1); }};
// The parentheses matter: Ints(20, 0) is twenty zeros, at indexes 0 to 19, while braces would make
// the two-element list 20, 0.
const SaveKeyDef<Ints> animaLocked{K::animaLocked, P::DefaultStored, [] { return Ints(20, 0); }};
const SaveKeyDef<Bools> animaLevelLocked{K::animaLevelLocked, P::DefaultStored,
                                         [] { return Bools(100, false); }};
const SaveKeyDef<int32_t> ConsecutiveWins{K::ConsecutiveWins, P::DefaultNotStored, Int<0>};
// Uses the shared constant, so the new-player count follows LIFENUM, now 10.
const SaveKeyDef<int32_t> LifeNum{K::LifeNum, P::DefaultStored, Int<PlayerInfo::LIFENUM>};
const SaveKeyDef<int64_t> TimeStamp{K::TimeStamp, P::DefaultStored, LocalNow};
// Ids 101 to 103 are present at count 0 from the start, so looking one of them up finds an entry.
const SaveKeyDef<IntMap> propNum{K::propNum, P::DefaultStored, [] {
                                   return IntMap{{101, 0}, {102, 0}, {103, 0}};
                                 }};
// Before the pause page has stored a booster choice there is none: an empty list.
const SaveKeyDef<Ints> UsedProp{K::UsedProp, P::DefaultNotStored, [] { return Ints{}; }};
// Scene 1 starts at 1, scenes 2 to 4 at 0.
const SaveKeyDef<IntMap> SceneUnlock{K::SceneUnlock, P::DefaultStored, [] {
                                       return IntMap{{1, 1}, {2, 0}, {3, 0}, {4, 0}};
                                     }};
// The fallback is the run-time map name at the moment of the read: "HomeWindow" until something
// changes it in the Statics.
const SaveKeyDef<std::string> curMap{K::curMap, P::DefaultStored, [] { return PlayerInfo::S().currentMap; }};
const SaveKeyDef<int32_t> MatchSpeed{K::MatchSpeed, P::DefaultNotStored, FallingSpeed};
const SaveKeyDef<bool> isLead{K::isLead, P::DefaultNotStored, Flag<false>};
}  // namespace Keys

namespace {

// Declared without a body on purpose: a definition of a type that has no specialisation below
// fails the build instead of getting a wrong name.
template <class T>
const char* TypeName();
template <>
const char* TypeName<int32_t>() {
  return "int32";
}
template <>
const char* TypeName<int64_t>() {
  return "int64";
}
template <>
const char* TypeName<bool>() {
  return "bool";
}
template <>
const char* TypeName<std::string>() {
  return "string";
}
template <>
const char* TypeName<Keys::Ints>() {
  return "list of int32";
}
template <>
const char* TypeName<Keys::Bools>() {
  return "list of bool";
}
template <>
const char* TypeName<Keys::Heroes>() {
  return "list of HeroLocalInfo";
}
template <>
const char* TypeName<GameArgs>() {
  return "GameArgs";
}
template <>
const char* TypeName<Keys::LevelMap>() {
  return "map int32 -> GameLevelInfo";
}
template <>
const char* TypeName<IntMap>() {
  return "map int32 -> int32";
}
template <>
const char* TypeName<IntListMap>() {
  return "map int32 -> list of int32";
}

// The actions keep a pointer to the definition, not a copy, so it has to outlive the list; the
// objects in Keys do, a temporary would not. The last action compares with a fallback made anew: a
// LotteryTick stored as 1000 matches only while UtcNow still gives 1000.
template <class T>
SaveKeyInfo Info(const SaveKeyDef<T>& def) {
  const SaveKeyDef<T>* d = &def;
  return {def.key,
          TypeName<T>(),
          def.pattern,
          [d] { ReadKey(*d); },
          [d] { WriteKey(*d, d->fallback()); },
          [d] { return StoredAs(*d); },
          [d] { return ReadKey(*d) == d->fallback(); }};
}

// Lists a storage key that has no definition in Keys. Its four actions are empty, so code that
// walks the list must check before calling one.
SaveKeyInfo Unused(StorageKey key) {
  return {key, "", ReadPattern::Unused, {}, {}, {}, {}};
}

}  // namespace

// The list is built at the first call, and later calls return the same one. A definition left out
// can still be read and written by name, but code that walks this list will not meet it.
const std::vector<SaveKeyInfo>& AllSaveKeys() {
  using namespace Keys;
  static const std::vector<SaveKeyInfo> all = {
      Info(IsNewPlayer),
      Info(InstructIndex),
      Info(InstructSteps),
      Info(CurrentMaxGameID),
      Info(HeroInfoList),
      Info(DiamondNum),
      Info(CoinNum),
      Info(FragmentList),
      Info(FragmentNum),
      Info(HasBMG),
      Info(SoundLevel),
      Unused(StorageKey::CurLang),
      Info(HeroSelectList),
      Info(HouseLevel),
      Info(LotteryTick),
      Info(FragmentExchangeTick),
      Info(FragmentStartExchange),
      Info(LastLoginTime),
      Info(AdAwardTimes),
      Info(Stage1Score),
      Info(Stage2Score),
      Info(Stage3Score),
      Info(Stage4Score),
      Info(LangType),
      Info(Stage1Unlock),
      Info(Stage2Unlock),
      Info(Stage3Unlock),
      Info(Stage4Unlock),
      Info(RemoveAd),
      Info(FirstGamePlay),
      Info(InstructSellPageUpgrade),
      Info(InstructSellPageExchange),
      Info(InstructAllHeroPageInfo),
      Info(InstructHeroPageLevelup),
      Info(InstructHeroPageStarup),
      Info(PlayTimes),
      Info(LotteryWaitTime),
      Info(Stage1PlayTimes),
      Unused(StorageKey::tempkey),
      Info(GameArgsKey),
      Info(GameLevelInfo),
      Info(ControlMode),
      Info(UsedDecoraItem),
      Info(UsedDecoraItemGarden),
      Info(UsedDecoraItemPier),
      Info(BuyedDecoraItem),
      Info(BuyedDecoraItemGarden),
      Info(BuyedDecoraItemPier),
      Info(FirstInStage),
      Info(SceneNum),
      Unused(StorageKey::Speed),
      Info(UnlockGoods),
      Info(UnlockGoodsGarden),
      Info(UnlockGoodsPier),
      Info(animaLocked),
      Info(animaLevelLocked),
      Info(ConsecutiveWins),
      Info(LifeNum),
      Info(TimeStamp),
      Info(propNum),
      Info(UsedProp),
      Info(SceneUnlock),
      Info(curMap),
      Info(MatchSpeed),
      Info(isLead),
  };
  return all;
}

}  // namespace Qz
