/*
 * Stores and serves the player's saved state: typed keys are read and written through ReadKey and
 * WriteKey, so a setter's value goes to the save and the matching getter reads it back from there.
 * One of two initialisations, from fixed values or from the server archive held by User, fills the
 * save first, and the IsNewPlayer marker keeps both from running over a finished one. Changes to
 * lists and maps read the whole value, alter the copy and write it back. Values that live only for
 * the run, such as the game arguments and the sound pause, sit in one Statics object reached
 * through S().
 */
#include "player/PlayerInfo.h"

#include <algorithm>
#include <climits>

#include "config/StageRankData.h"
#include "config/texts/TextManager.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/kernel/RootModule.h"
#include "player/HeroRules.h"
#include "player/InstructModule.h"
#include "player/SaveKeys.h"
#include "player/Services.h"

namespace Qz {

namespace K = Keys;

// Adds with saturation, so a balance stops at the int32 limit where it would otherwise wrap to a
// negative number. Example: 2147483600 plus 100 gives 2147483700 in 64 bits and returns
// 2147483647.
int32_t AddClamped(int32_t a, int64_t b) {
  // The increment is cut to twice the int32 range first, so that even an extreme 64-bit value
  // cannot overflow the 64-bit sum.
  int64_t sum = int64_t{a} + std::clamp<int64_t>(b, INT32_MIN * int64_t{2}, INT32_MAX * int64_t{2});
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The run-time state belongs to the current App and not to a C++ static, so it is reached anew
// through the App at each call.
PlayerInfo::Statics& PlayerInfo::S() {
  return engine::App::Current().Singleton<Statics>();
}

// Registers this object as the host for coroutines. PauseSoundLevel needs it to time the resume,
// so a pause before Start has run gets no timer.
void PlayerInfo::Start() {
  S().instance = engine::Ref<PlayerInfo>(this);
}

// ---- time terms ------------------------------------------------------------------------------

int64_t PlayerInfo::LocalSeconds() {
  // The result is UTC shifted by the local offset, so it must only be compared with other local
  // stamps such as TimeStamp, not with UtcSeconds. The offset is asked for in seconds and scaled
  // to milliseconds before the sum.
  auto& clock = engine::App::Current().clock();
  int64_t utcMs = clock.UtcMillis();
  int64_t ms = utcMs + clock.LocalOffsetSeconds(utcMs / 1000) * 1000;
  // Whole seconds, halves to even.
  int64_t q = ms / 1000, r = ms % 1000;
  // C++ division truncates toward zero, so a negative time is moved to floor form first: -1500 ms
  // gives q -1 and r -500, which become q -2 and r 500.
  if (r < 0) {
    r += 1000;
    --q;
  }
  // The tie goes to the even second: 2500 ms stays at 2, while 3500 ms goes from 3 up to 4.
  if (r > 500 || (r == 500 && (q & 1))) ++q;
  return q;
}

// Plain UTC, used for the lottery and exchange ticks. These are divided by 86400 to get a day,
// which would be wrong by the offset with local seconds.
int64_t PlayerInfo::UtcSeconds() {
  return engine::App::Current().clock().UtcSeconds();
}
int32_t PlayerInfo::UtcDayOfMonth() {
  return engine::App::Current().clock().Utc().day;
}
// Grows by one at each UTC midnight, unlike UtcDayOfMonth, which starts again each month; day
// comparisons such as the one in UpdateLoginInfo rest on this.
int64_t PlayerInfo::UtcDayNumber() {
  return engine::App::Current().clock().UtcDayNumber();
}

// ---- initialisations -------------------------------------------------------------------------

namespace {

// Returns true when the set-up has already been finished, in which case the caller must write
// nothing more. The missing play counter is added before that check, so an older finished save
// receives it too.
bool EnsureStage1PlayTimesAndCheckInitialised() {
  if (!StorageModule::HasStruct(StorageKey::Stage1PlayTimes)) WriteKey(K::Stage1PlayTimes, 0);
  // The marker is stored last, so an entry that is there but cannot be read still means a finished
  // set-up: running it again would overwrite the player's coins, heroes and progress.
  bool initialised = false;
  if (StorageModule::HasStruct(StorageKey::IsNewPlayer)) {
    if (StoredAs(K::IsNewPlayer)) {
      // A readable marker counts only when it is exactly 1; with another value, or with no marker,
      // the set-up runs.
      initialised = ReadKey(K::IsNewPlayer) == 1;
    } else {
      ReadKey(K::IsNewPlayer);  // reports the broken entry and keeps it aside
      initialised = true;
    }
  }
  if (initialised) {
    engine::Log::Debug("InitNewPlayer exist");
    return true;
  }
  return false;
}

// Puts the tutorial back to its first step. The index is stored before Init is called, and with no
// root module or no tutorial module the stored index is all that happens.
void StartTutorial() {
  WriteKey(K::InstructIndex, 0);
  if (auto* root = RootModule::Instance())
    if (auto* tutorial = root->GetModule<InstructModule>()) tutorial->Init();
}

// Steps 6 to 9 of the new-player set-up, shared by both initialisations.
void WriteTimesAndHeroPageState() {
  // Two clocks are used here: TimeStamp holds local seconds, because GetMixTimeStamp subtracts it
  // from local time, while the two ticks below hold UTC seconds.
  WriteKey(K::TimeStamp, PlayerInfo::LocalSeconds());
  WriteKey(K::curMap, PlayerInfo::S().currentMap);
  int64_t now = PlayerInfo::UtcSeconds();
  WriteKey(K::LotteryTick, now);
  WriteKey(K::FragmentExchangeTick, now);
  WriteKey(K::FragmentStartExchange, false);
  WriteKey(K::HeroSelectList, std::vector<int32_t>{1001});
  // Today's day number together with one ad award is the state UpdateLoginInfo would leave, so the
  // first visit on the same UTC day changes neither.
  WriteKey(K::LastLoginTime, static_cast<int32_t>(PlayerInfo::UtcDayNumber()));
  WriteKey(K::AdAwardTimes, 1);
  for (auto* key : {&K::Stage1Score, &K::Stage2Score, &K::Stage3Score, &K::Stage4Score}) WriteKey(*key, 0);
  WriteKey(K::Stage1Unlock, 0);
  WriteKey(K::Stage2Unlock, 0);
  WriteKey(K::Stage3Unlock, 0);
  // Chapter 4 differs from the three above: its flag starts at 1.
  WriteKey(K::Stage4Unlock, 1);
  WriteKey(K::FirstGamePlay, true);
  WriteKey(K::LangType, 0);
  for (auto* key : {&K::InstructSellPageUpgrade, &K::InstructSellPageExchange, &K::InstructAllHeroPageInfo,
                    &K::InstructHeroPageLevelup, &K::InstructHeroPageStarup})
    WriteKey(*key, true);
  WriteKey(K::PlayTimes, 0);
  WriteKey(K::Stage1PlayTimes, 0);
  // 600 seconds is the first step of the ladder in SetLotteryWaitTimeNextLevel, which compares
  // with this exact value to move on to 1800.
  WriteKey(K::LotteryWaitTime, int64_t{600});
  WriteKey(K::SceneUnlock, IntMap{{1, 1}, {2, 0}, {3, 0}, {4, 0}});
}

void WriteUnlockMaps() {
  WriteKey(K::UnlockGoods, SlotMap(-1));
  WriteKey(K::UnlockGoodsGarden, SlotMap(-1));
  WriteKey(K::UnlockGoodsPier, SlotMap(-1));
}

// A server value is taken only inside its range; otherwise it is logged and the local default used.
int32_t Checked(const char* what, int32_t value, int32_t lo, int32_t hi, int32_t fallback) {
  // Both bounds are inclusive. The fallback is returned as given, without a check against the
  // range.
  if (value >= lo && value <= hi) return value;
  engine::Log::Error("InitPlayerWithServerData: ", what, " ", value, " is out of range; using ", fallback);
  return fallback;
}

// Keeps slots 1 to 9 with an item of -1 or more and drops the rest one by one: of {3: -1, 10: 5}
// only slot 3 survives. The scene name serves the log line alone.
IntMap CheckedSlots(const char* scene, const IntMap& slots) {
  IntMap out;
  for (const auto& [slot, item] : slots) {
    if (slot < 1 || slot > 9 || item < -1) {
      engine::Log::Error("InitPlayerWithServerData: ", scene, " slot ", slot, " with item ", item,
                         " is not a decoration slot; left out");
      continue;
    }
    out[slot] = item;
  }
  return out;
}

// The ids in the key's fallback map are the list of known boosters. An archive with no props at
// all gives that whole map, whereas a props map that is present but empty stays empty; boosters
// the archive leaves out are not filled in.
IntMap CheckedProps(const std::optional<IntMap>& props) {
  IntMap fallback = K::propNum.fallback();
  if (!props) {
    engine::Log::Error("InitPlayerWithServerData: the archive has no props; using the empty boosters");
    return fallback;
  }
  // As received, less the entries that name no booster or a negative count: one bad entry costs
  // only itself.
  IntMap out;
  for (const auto& [id, count] : *props) {
    if (!fallback.contains(id) || count < 0) {
      engine::Log::Error("InitPlayerWithServerData: booster ", id, " with count ", count,
                         " is not valid; left out");
      continue;
    }
    out[id] = count;
  }
  return out;
}

}  // namespace

bool PlayerInfo::EnsureStage1PlayTimesAndCheckSetUp() {
  return EnsureStage1PlayTimesAndCheckInitialised();
}

// Writes the fixed starting values for a player built without the server. Repeated calls are
// harmless to progress, because the marker check returns before the first of these writes.
void PlayerInfo::InitNewPlayer() {
  if (EnsureStage1PlayTimesAndCheckInitialised()) return;
  // These lengths, 20 here and 100 below, become the limits for SaveUnlockAnima and
  // SaveLevelUnlockAnima, which refuse an index outside the stored list.
  WriteKey(K::animaLocked, std::vector<int32_t>(20, 0));
  WriteKey(K::animaLevelLocked, std::vector<bool>(100, false));
  WriteUnlockMaps();
  WriteKey(K::propNum, K::propNum.fallback());
  StartTutorial();
  WriteKey(K::CurrentMaxGameID, 1001);
  WriteKey(K::HeroInfoList, std::vector<HeroLocalInfo>{NewPlayerHero()});
  WriteKey(K::CoinNum, 150);
  WriteKey(K::DiamondNum, 0);
  WriteKey(K::MatchSpeed, 10);
  WriteKey(K::LifeNum, LIFENUM);
  // Taken from the run-time state, so a value placed in S() before the set-up is what gets saved.
  WriteKey(K::isLead, S().isLead);
  WriteKey(K::FragmentList, std::vector<int32_t>{0});
  WriteKey(K::FragmentNum, 200);
  WriteKey(K::RemoveAd, 0);
  WriteKey(K::HasBMG, 0);
  WriteKey(K::SoundLevel, 0);
  WriteKey(K::SceneNum, 1);
  WriteKey(K::HouseLevel, 0);
  WriteTimesAndHeroPageState();
  // The marker goes last: a set-up cut short is run again in full at the next start.
  WriteKey(K::IsNewPlayer, 1);
}

// Builds the save from what User holds, so User must have been filled from the reply beforehand.
// Bad single values are replaced or left out and the set-up goes on; only missing login data stops
// it.
void PlayerInfo::InitPlayerWithServerData() {
  engine::Log::Debug(" InitPlayerWithServerData!!!!!!! ");
  if (EnsureStage1PlayTimesAndCheckInitialised()) return;
  WriteUnlockMaps();
  User& user = User::GetInstance();
  WriteKey(K::UsedDecoraItem, CheckedSlots("home", user.usedHomeDecoraItem));
  WriteKey(K::UsedDecoraItemGarden, CheckedSlots("garden", user.usedGardenDecoraItem));
  WriteKey(K::UsedDecoraItemPier, CheckedSlots("pier", user.usedPierDecoraItem));
  // Leaving here skips the IsNewPlayer marker, so the set-up still counts as unfinished and a
  // later initialisation runs in full over the maps written above.
  if (!user.loginData) {
    engine::Log::Error("InitPlayerWithServerData: no login data");
    return;
  }
  const User::LoginData& data = *user.loginData;
  WriteKey(K::propNum, CheckedProps(data.props));
  StartTutorial();
  WriteKey(K::CurrentMaxGameID, 1001);
  WriteKey(K::HeroInfoList, std::vector<HeroLocalInfo>{NewPlayerHero()});
  // An archive that says nothing of juice leaves the new player's coins and juice, not 0 of each.
  bool juiceOk = data.juice && *data.juice >= 0;
  if (!data.juice)
    engine::Log::Error("InitPlayerWithServerData: the archive has no juice; using the new-player values");
  else if (!juiceOk)
    engine::Log::Error("InitPlayerWithServerData: juice ", *data.juice,
                       " is out of range; using the new-player values");
  // The one juice figure feeds both currencies: juice 80 gives 80 coins here and 80 in FragmentNum
  // below. With juice missing or at -5 they become 150 and 200.
  WriteKey(K::CoinNum, juiceOk ? *data.juice : 150);
  WriteKey(K::DiamondNum, Checked("diamond", data.diamond, 0, INT32_MAX, 0));
  WriteKey(K::MatchSpeed, 10);
  WriteKey(K::FragmentList, std::vector<int32_t>{0});
  WriteKey(K::FragmentNum, juiceOk ? *data.juice : 200);
  // The level goes to two places that must agree: the saved level map under game 1001 and the
  // plain "OpenLevel" preference. A level of 0 or 102 reaches neither.
  if (data.level >= 1 && data.level <= 101) {
    SetGameLv(1001, data.level);
    engine::io::Prefs::Current().SetInt("OpenLevel", data.level);
  } else {
    engine::Log::Error("InitPlayerWithServerData: level ", data.level,
                       " is out of range; the level stays unset");
  }
  WriteKey(K::RemoveAd, 0);
  WriteKey(K::HasBMG, 0);
  WriteKey(K::SoundLevel, 0);
  WriteKey(K::SceneNum, 1);
  WriteKey(K::HouseLevel, 0);
  WriteTimesAndHeroPageState();
  // Written last, as in InitNewPlayer, so an interrupted set-up is not taken for a finished one.
  WriteKey(K::IsNewPlayer, 1);
}

// ---- currencies, lives, boosters -------------------------------------------------------------

int32_t PlayerInfo::GetCoinNum() {
  return ReadKey(K::CoinNum);
}
void PlayerInfo::SetCoinNum(int32_t coin) {
  WriteKey(K::CoinNum, coin);
}
// Names the currencies whose broken entry was kept aside under the key name plus ".corrupt", in
// the order of the table. Each is handed out once, so the caller has to show what it receives: the
// next call will not repeat it.
std::vector<std::string> PlayerInfo::TakeUnreadableCurrencyNotices() {
  static const std::pair<StorageKey, const char*> kCurrencies[] = {{StorageKey::FragmentNum, "juice"},
                                                                   {StorageKey::DiamondNum, "diamonds"},
                                                                   {StorageKey::CoinNum, "coins"},
                                                                   {StorageKey::LifeNum, "lives"}};
  auto& prefs = engine::io::Prefs::Current();
  std::vector<std::string> words;
  for (const auto& [key, word] : kCurrencies) {
    const std::string aside = std::string(StorageKeyName(key)) + ".corrupt";
    // An entry is skipped when nothing was set aside or when its ".told" flag is already 1; the
    // flag is a preference of its own and so outlasts the run.
    if (!prefs.HasKey(aside) || prefs.GetInt(aside + ".told", 0) == 1) continue;
    prefs.SetInt(aside + ".told", 1);
    words.emplace_back(word);
  }
  return words;
}

int32_t PlayerInfo::GetFragmentNum() {
  return ReadKey(K::FragmentNum);
}
void PlayerInfo::SetFragmentNum(int32_t fragmentNum) {
  WriteKey(K::FragmentNum, fragmentNum);
}

// Reading can write: with no stored count, 0 goes through SetDiamondNum, which also brings the
// "Gems" preference and the match-3 side to 0.
int32_t PlayerInfo::GetDiamondNum() {
  if (!Stored(K::DiamondNum)) {
    SetDiamondNum(0);
    return 0;
  }
  return ReadKey(K::DiamondNum);
}

// The count lives in three places: the match-3 service when it is connected, the "Gems" preference
// and the save key. Changes should come through here so that the three stay equal.
void PlayerInfo::SetDiamondNum(int32_t diamondNum) {
  auto& services = PlayerServices::Get();
  if (services.setMatch3Gems) services.setMatch3Gems(diamondNum);
  auto& prefs = engine::io::Prefs::Current();
  prefs.SetInt("Gems", diamondNum);
  WriteKey(K::DiamondNum, diamondNum);
  // Flushed after the count itself is stored, so what reaches the disk holds the diamonds too.
  prefs.Save();
}

int32_t PlayerInfo::GetLifeNum() {
  return ReadKey(K::LifeNum);
}

// Lives never go below 0 in the save. Reaching 0 or less also restarts the recovery timer with ten
// intervals: at an interval of 300, a call with -2 passes 3000 to the timer and stores 0. No upper
// limit is applied here.
void PlayerInfo::SetLifeNum(int32_t lifeNum) {
  if (lifeNum <= 0) {
    auto& services = PlayerServices::Get();
    if (services.setBugRecoverTime)
      services.setBugRecoverTime(int64_t{10} * services.lifeRecoverInterval);
    else
      engine::Log::Error("PlayerInfo.SetLifeNum: no life timer to restart");
    lifeNum = 0;
  }
  WriteKey(K::LifeNum, lifeNum);
}

// Num is a difference, not a new total: with 2 lives, -5 gives -3, which SetLifeNum stores as 0
// while restarting the timer.
void PlayerInfo::ChangeLifeNum(int32_t Num) {
  SetLifeNum(AddClamped(Num, GetLifeNum()));
}
int64_t PlayerInfo::GetStampTime() {
  return ReadKey(K::TimeStamp);
}
void PlayerInfo::SetStampTime(int64_t Time) {
  WriteKey(K::TimeStamp, Time);
}
int64_t PlayerInfo::GetCurTimeStamp() {
  return LocalSeconds();
}

// Gives the local seconds passed since the saved stamp. A stamp of 0 means not set yet.
int64_t PlayerInfo::GetMixTimeStamp() {
  int64_t now = LocalSeconds();
  int64_t stamp = GetStampTime();
  engine::Log::Debug("GetStampTime=", stamp);
  // An unset stamp is moved to the present and read again below, so the first call answers about 0
  // and not the whole time since the epoch.
  if (GetStampTime() == 0) SetStampTime(GetCurTimeStamp());
  return now - GetStampTime();
}

IntMap PlayerInfo::GetPropInfo() {
  // A map with more than three entries is taken as invalid and replaced by the fallback; a shorter
  // one passes unchanged. Readers may therefore meet a map that lacks a booster and should not
  // assume every id is there.
  if (!Stored(K::propNum) || ReadKey(K::propNum).size() > 3) WriteKey(K::propNum, K::propNum.fallback());
  return ReadKey(K::propNum);
}

// The key should be a known booster id: a map that grows past three entries is reset by the next
// GetPropInfo, which loses the counts.
void PlayerInfo::SavePropInfo(int32_t key, int32_t value) {
  SetMapEntry(K::propNum, key, value);
}

void PlayerInfo::SaveUsedProp(const std::vector<int32_t>& props) {
  WriteKey(K::UsedProp, props);
}
std::vector<int32_t> PlayerInfo::GetUsedProp() {
  return ReadKey(K::UsedProp);
}

bool PlayerInfo::ContainsKeyProp(int32_t propID) {
  auto used = GetUsedProp();
  return std::find(used.begin(), used.end(), propID) != used.end();
}

// ---- levels, chapters, counters --------------------------------------------------------------

void PlayerInfo::SetGameLv(int32_t gameID, int32_t lv) {
  // The whole map is read and written back so that the levels of other games survive; an existing
  // entry for this game is replaced.
  LevelMap levels = ReadKey(K::GameLevelInfo);
  levels[gameID] = GameLevelInfo{lv};
  WriteKey(K::GameLevelInfo, levels);
}

// Empty both when no levels were ever stored and when this game has no entry, so a caller can tell
// an unset level from a real one.
std::optional<PlayerInfo::GameLevelInfo> PlayerInfo::GetGameLv(int32_t gameID) {
  if (!Stored(K::GameLevelInfo)) return std::nullopt;
  LevelMap levels = ReadKey(K::GameLevelInfo);
  auto it = levels.find(gameID);
  if (it == levels.end()) return std::nullopt;
  return it->second;
}

namespace {
// Turns chapters 1 to 4 into places 0 to 3 of the tables, for the score keys or the unlock keys.
// Another chapter gives nullptr, which the getters answer with 0 and the setters by writing
// nothing.
const SaveKeyDef<int32_t>* ChapterKey(int32_t chapterNum, bool score) {
  static const SaveKeyDef<int32_t>* scores[] = {&K::Stage1Score, &K::Stage2Score, &K::Stage3Score,
                                                &K::Stage4Score};
  static const SaveKeyDef<int32_t>* unlocks[] = {&K::Stage1Unlock, &K::Stage2Unlock, &K::Stage3Unlock,
                                                 &K::Stage4Unlock};
  if (chapterNum < 1 || chapterNum > 4) return nullptr;
  return score ? scores[chapterNum - 1] : unlocks[chapterNum - 1];
}

// Returns the rank beside the first score limit that is not below the score. With limits 100, 200,
// 300 and ranks 3, 2, 1, a score of 150 gives 2 and a score of 301 gives 0. The limits have to
// rise along the row for this to pick the nearest one.
int32_t RankOf(int32_t chapterNum, int32_t score) {
  auto row = StageRankData::GetData(1000 + chapterNum);
  if (!row) return 0;  // the table has logged the missing row
  // Only places present in both arrays are visited, so a row whose arrays differ in length is not
  // read past the shorter one.
  size_t n = std::min(row->ScoreArray.size(), row->RankArray.size());
  for (size_t i = 0; i < n; ++i)
    if (row->ScoreArray[i] >= score) return row->RankArray[i];
  return 0;
}
}  // namespace

int32_t PlayerInfo::GetStageScore(int32_t chapterNum) {
  auto* key = ChapterKey(chapterNum, true);
  return key ? ReadKey(*key) : 0;
}
void PlayerInfo::SetStageScore(int32_t chapterNum, int32_t score) {
  if (auto* key = ChapterKey(chapterNum, true)) WriteKey(*key, score);
}
int32_t PlayerInfo::GetStageUnlock(int32_t chapterNum) {
  auto* key = ChapterKey(chapterNum, false);
  return key ? ReadKey(*key) : 0;
}
void PlayerInfo::SetStageUnlock(int32_t chapterNum, int32_t unlock) {
  if (auto* key = ChapterKey(chapterNum, false)) WriteKey(*key, unlock);
}
int32_t PlayerInfo::GetStageScoreRank(int32_t chapterNum) {
  return RankOf(chapterNum, GetStageScore(chapterNum));
}
// Ranks a score handed in, such as that of the game just played, without reading or changing the
// saved best.
int32_t PlayerInfo::GetCurStageScoreRank(int32_t chapterNum, int32_t score) {
  return RankOf(chapterNum, score);
}

// Books the result of a finished game. The increments are added with saturation, and the diamonds
// go through SetDiamondNum so that its other two copies follow.
void PlayerInfo::UpdateGamePlayerInfo(const GameEndInfo& geInfo) {
  SetCoinNum(AddClamped(GetCoinNum(), geInfo.coinInc));
  SetFragmentNum(AddClamped(GetFragmentNum(), geInfo.fragmentInc));
  SetDiamondNum(AddClamped(GetDiamondNum(), geInfo.diamondInc));
  // The saved score is a best score and only rises. For a chapter outside 1 to 4 the comparison is
  // made with 0 and SetStageScore then stores nothing.
  if (geInfo.totalScore > GetStageScore(geInfo.chapterID)) SetStageScore(geInfo.chapterID, geInfo.totalScore);
}

int32_t PlayerInfo::GetConsecutiveWins() {
  return ReadKey(K::ConsecutiveWins);
}
void PlayerInfo::SetConsecutiveWins(int32_t count) {
  WriteKey(K::ConsecutiveWins, count);
}
int32_t PlayerInfo::GetPlayTimes() {
  return ReadKey(K::PlayTimes);
}
void PlayerInfo::SetPlayTimes(int32_t times) {
  WriteKey(K::PlayTimes, times);
}
bool PlayerInfo::GetFirstGamePlay() {
  return ReadKey(K::FirstGamePlay);
}
void PlayerInfo::SetFirstGamePlay(bool play) {
  WriteKey(K::FirstGamePlay, play);
}

// Starts the daily ad award anew: with 20000 stored and today 20001 the count returns to 1 and the
// day is saved, and further calls that day write nothing.
void PlayerInfo::UpdateLoginInfo() {
  // Days are counted from the epoch, so the turn of a month is a new day like any other.
  int32_t today = static_cast<int32_t>(UtcDayNumber());
  const int32_t last = GetLastLoginTime();
  if (last < today) SetAdAwardTimes(1);
  // Written only when it changes: the hub asks at every visit, and a write makes the next read decode.
  if (last != today) SetLastLoginTime(today);
}

int32_t PlayerInfo::GetLastLoginTime() {
  return ReadKey(K::LastLoginTime);
}
void PlayerInfo::SetLastLoginTime(int32_t day) {
  WriteKey(K::LastLoginTime, day);
}
int32_t PlayerInfo::GetAdAwardTimes() {
  return ReadKey(K::AdAwardTimes);
}
void PlayerInfo::SetAdAwardTimes(int32_t times) {
  WriteKey(K::AdAwardTimes, times);
}
int64_t PlayerInfo::GetLotteryTick() {
  return ReadKey(K::LotteryTick);
}

// The wait has to be worked out before the tick is written, because it compares the day of the old
// tick with today. In the other order a new day would never be noticed.
void PlayerInfo::SetLotteryTick(int64_t tick) {
  SetLotteryWaitTimeNextLevel();
  WriteKey(K::LotteryTick, tick);
}

// Within one UTC day the wait climbs from 600 to 1800, 3600 and 10800 seconds and then stays at
// 10800; the first draw of a new day starts again at 600.
void PlayerInfo::SetLotteryWaitTimeNextLevel() {
  // The division turns the tick into a day number: 864000 is day 10, so on day 11 this is true.
  bool newDay = GetLotteryTick() / 86400 < UtcDayNumber();
  int64_t next;
  if (newDay) {
    next = 600;
  } else {
    int64_t wait = GetLotteryWaitTime();
    // Only 600 and 1800 are matched by value; everything else, 3600 included, leads to 10800.
    next = wait == 600 ? 1800 : wait == 1800 ? 3600 : 10800;
  }
  SetLotteryWaitTime(next);
}

int64_t PlayerInfo::GetLotteryWaitTime() {
  return ReadKey(K::LotteryWaitTime);
}
void PlayerInfo::SetLotteryWaitTime(int64_t time) {
  WriteKey(K::LotteryWaitTime, time);
}
int64_t PlayerInfo::GetFragmentExchangeTick() {
  return ReadKey(K::FragmentExchangeTick);
}
void PlayerInfo::SetFragmentExchangeTick(int64_t tick) {
  WriteKey(K::FragmentExchangeTick, tick);
}
bool PlayerInfo::GetIsFragmentExchange() {
  return ReadKey(K::FragmentStartExchange);
}
void PlayerInfo::SetIsFragmentExchange(bool isExchange) {
  WriteKey(K::FragmentStartExchange, isExchange);
}
int32_t PlayerInfo::GetHouseLevel() {
  return ReadKey(K::HouseLevel);
}
void PlayerInfo::SetHouseLevel(int32_t level) {
  WriteKey(K::HouseLevel, level);
}

// ---- home decorations, scenes, animals -------------------------------------------------------

namespace {

// Bundles what differs between the home, garden and pier scenes, so one set of helpers serves all
// three. The keys are held by reference, and userMap is a pointer to a member that selects the
// scene's map inside User.
struct SceneKeys {
  const SaveKeyDef<IntMap>& used;
  const SaveKeyDef<IntListMap>& bought;
  const SaveKeyDef<IntMap>& unlock;
  IntMap User::*userMap;
};

const SceneKeys kHome{K::UsedDecoraItem, K::BuyedDecoraItem, K::UnlockGoods, &User::usedHomeDecoraItem};
const SceneKeys kGarden{K::UsedDecoraItemGarden, K::BuyedDecoraItemGarden, K::UnlockGoodsGarden,
                        &User::usedGardenDecoraItem};
const SceneKeys kPier{K::UsedDecoraItemPier, K::BuyedDecoraItemPier, K::UnlockGoodsPier,
                      &User::usedPierDecoraItem};

// Replaces a scene's whole map in the save and in User. LocalDec2ServerDec comes last, after
// User's copy has received the new map.
void SaveUsedMap(const SceneKeys& s, const IntMap& dict) {
  WriteKey(s.used, dict);
  User& user = User::GetInstance();
  user.*(s.userMap) = dict;
  user.LocalDec2ServerDec();
}

// Changes one slot in the save alone; unlike SaveUsedMap it does not touch the copy in User.
void SaveUsedSlot(const SceneKeys& s, int32_t key, int32_t id) {
  SetMapEntry(s.used, key, id);
}

// Asking for a type with no list creates an empty one and stores it. SaveBought depends on this,
// since it adds only to lists that exist.
std::vector<int32_t> BoughtByType(const SceneKeys& s, int32_t type) {
  IntListMap bought = ReadKey(s.bought);
  auto it = bought.find(type);
  if (it != bought.end()) return it->second;
  bought[type] = {};
  WriteKey(s.bought, bought);
  return {};
}

void SaveBought(const SceneKeys& s, int32_t key, int32_t id) {
  IntListMap bought = ReadKey(s.bought);
  auto it = bought.find(key);
  if (it == bought.end()) {
    // Types beyond 1 to 9 exist only once asked for; nothing is lost by saying so and going on.
    engine::Log::Error("PlayerInfo.SaveBuyedDecoraItem: no list of type ", key, " in ",
                       StorageKeyName(s.bought.key));
    return;
  }
  // An item already in the list is not added again, so buying the same id twice leaves one entry.
  if (std::find(it->second.begin(), it->second.end(), id) == it->second.end()) it->second.push_back(id);
  WriteKey(s.bought, bought);
}

void SaveUnlock(const SceneKeys& s, int32_t key, int32_t value) {
  if (!Stored(s.bought)) return;
  SetMapEntry(s.unlock, key, value);
}

// A list entry set only when the list exists and the index is inside it.
template <class T, class V>
void SaveListEntry(const SaveKeyDef<std::vector<T>>& def, int32_t key, V value) {
  if (!Stored(def)) return;
  auto list = ReadKey(def);
  // The sign is tested before the cast, because a negative index turned into size_t would become a
  // huge number. A list of 20 takes indexes 0 to 19.
  if (key < 0 || static_cast<size_t>(key) >= list.size()) {
    engine::Log::Error("PlayerInfo: index ", key, " is outside ", StorageKeyName(def.key), " of ",
                       list.size());
    return;
  }
  list[static_cast<size_t>(key)] = value;
  WriteKey(def, list);
}

}  // namespace

IntMap PlayerInfo::GetUsedDecoraItem() {
  return ReadKey(kHome.used);
}
IntMap PlayerInfo::GetUsedDecoraItemGarden() {
  return ReadKey(kGarden.used);
}
IntMap PlayerInfo::GetUsedDecoraItemPier() {
  return ReadKey(kPier.used);
}
// This overload replaces the whole map and updates User as well; the one taking a key and an id
// changes a single saved slot.
void PlayerInfo::SaveUsedDecoraItem(const IntMap& dict) {
  SaveUsedMap(kHome, dict);
}
void PlayerInfo::SaveUsedDecoraItemGarden(const IntMap& dict) {
  SaveUsedMap(kGarden, dict);
}
void PlayerInfo::SaveUsedDecoraItemPier(const IntMap& dict) {
  SaveUsedMap(kPier, dict);
}
void PlayerInfo::SaveUsedDecoraItem(int32_t key, int32_t id) {
  SaveUsedSlot(kHome, key, id);
}
void PlayerInfo::SaveUsedDecoraItemGarden(int32_t key, int32_t id) {
  SaveUsedSlot(kGarden, key, id);
}
void PlayerInfo::SaveUsedDecoraItemPier(int32_t key, int32_t id) {
  SaveUsedSlot(kPier, key, id);
}
IntListMap PlayerInfo::GetBuyedDecoraItem() {
  return ReadKey(kHome.bought);
}
IntListMap PlayerInfo::GetBuyedDecoraItemGarden() {
  return ReadKey(kGarden.bought);
}
IntListMap PlayerInfo::GetBuyedDecoraItemPier() {
  return ReadKey(kPier.bought);
}
// Not a pure read: the first request for a type stores an empty list for it, which
// SaveBuyedDecoraItem needs before it can add an item.
std::vector<int32_t> PlayerInfo::GetBuyedDecoraItemByType(int32_t type) {
  return BoughtByType(kHome, type);
}
std::vector<int32_t> PlayerInfo::GetBuyedDecoraItemByTypeGarden(int32_t type) {
  return BoughtByType(kGarden, type);
}
std::vector<int32_t> PlayerInfo::GetBuyedDecoraItemByTypePier(int32_t type) {
  return BoughtByType(kPier, type);
}
void PlayerInfo::SaveBuyedDecoraItem(int32_t key, int32_t id) {
  SaveBought(kHome, key, id);
}
void PlayerInfo::SaveBuyedDecoraItemGarden(int32_t key, int32_t id) {
  SaveBought(kGarden, key, id);
}
void PlayerInfo::SaveBuyedDecoraItemPier(int32_t key, int32_t id) {
  SaveBought(kPier, key, id);
}
IntMap PlayerInfo::GetUnlockGoods() {
  return ReadKey(kHome.unlock);
}
IntMap PlayerInfo::GetUnlockGoodsGarden() {
  return ReadKey(kGarden.unlock);
}
IntMap PlayerInfo::GetUnlockGoodsPier() {
  return ReadKey(kPier.unlock);
}
void PlayerInfo::SaveUnlockGoods(int32_t key, int32_t value) {
  SaveUnlock(kHome, key, value);
}
void PlayerInfo::SaveUnlockGoodsGarden(int32_t key, int32_t value) {
  SaveUnlock(kGarden, key, value);
}
void PlayerInfo::SaveUnlockGoodsPier(int32_t key, int32_t value) {
  SaveUnlock(kPier, key, value);
}

// Looks through every type of the home scene's bought lists; the garden and pier lists are not
// searched.
bool PlayerInfo::HasItem(int32_t id) {
  for (const auto& [type, items] : GetBuyedDecoraItem())
    if (std::find(items.begin(), items.end(), id) != items.end()) return true;
  return false;
}

IntMap PlayerInfo::GetSceneUnlcok() {
  return ReadKey(K::SceneUnlock);
}

void PlayerInfo::SaveSceneUnlock(int32_t key, int32_t value) {
  SetMapEntry(K::SceneUnlock, key, value);
}

std::string PlayerInfo::GetCurrentMapName() {
  return ReadKey(K::curMap);
}
void PlayerInfo::SetCurrentMapName(const std::string& Name) {
  WriteKey(K::curMap, Name);
}
int32_t PlayerInfo::GetSceneNum() {
  return ReadKey(K::SceneNum);
}

// A stage with no entry reads as 0, so the map needs no filling in advance.
int32_t PlayerInfo::GetFirstInStage(int32_t stage) {
  return MapEntry(K::FirstInStage, stage, 0);
}

void PlayerInfo::SetFirstInStage(int32_t stage, int32_t flag) {
  SetMapEntry(K::FirstInStage, stage, flag);
}

bool PlayerInfo::GetLead() {
  return ReadKey(K::isLead);
}
void PlayerInfo::SetLead(bool isLead) {
  WriteKey(K::isLead, isLead);
}
std::vector<int32_t> PlayerInfo::GetUnlockAnima() {
  return ReadKey(K::animaLocked);
}
void PlayerInfo::SaveUnlockAnima(int32_t key, int32_t value) {
  SaveListEntry(K::animaLocked, key, value);
}
std::vector<bool> PlayerInfo::GetLevelUnlockAnima() {
  return ReadKey(K::animaLevelLocked);
}
void PlayerInfo::SaveLevelUnlockAnima(int32_t key, bool value) {
  SaveListEntry(K::animaLevelLocked, key, value);
}

// ---- heroes, settings, run-time values -------------------------------------------------------

std::vector<HeroLocalInfo> PlayerInfo::GetHeroLocalInfos() {
  // Readers index per-level arrays with these values: they get them clamped (and logged).
  std::vector<HeroLocalInfo> heroes = ReadKey(K::HeroInfoList);
  // The correction touches this copy only; the records in the save stay as they were.
  for (auto& hero : heroes) HeroRules::CheckForUse(hero);
  return heroes;
}

// Searches the corrected list and returns a copy, so a change to the result is lost unless it goes
// back through SetCertainHeroLocalInfo.
std::optional<HeroLocalInfo> PlayerInfo::GetCertainHeroLocalInfo(int32_t heroID) {
  for (const auto& hero : GetHeroLocalInfos())
    if (hero.HeroID == heroID) return hero;
  return std::nullopt;
}

// Replaces the record with this id or appends it when there is none. The place is found by heroID
// and not by the id inside the new record, so the caller must pass the same id in both.
void PlayerInfo::SetCertainHeroLocalInfo(int32_t heroID, const HeroLocalInfo& heroLocalInfo) {
  // The other records are written back as saved, not as clamped for use.
  std::vector<HeroLocalInfo> heroes = ReadKey(K::HeroInfoList);
  bool found = false;
  // The loop runs on after a match, so if an id is present twice both records receive the new
  // values.
  for (auto& hero : heroes) {
    if (hero.HeroID == heroID) {
      hero = heroLocalInfo;
      found = true;
    }
  }
  if (!found) heroes.push_back(heroLocalInfo);
  WriteKey(K::HeroInfoList, heroes);
}

std::vector<int32_t> PlayerInfo::GetHeroSelectList() {
  return ReadKey(K::HeroSelectList);
}
void PlayerInfo::SetHeroSelectList(const std::vector<int32_t>& hsList) {
  WriteKey(K::HeroSelectList, hsList);
}
int32_t PlayerInfo::GetBGM() {
  return ReadKey(K::HasBMG);
}

// The value is stored before the broadcast, so a listener that asks GetBGM in response gets the
// new setting. SetSoundLevel keeps the same order.
void PlayerInfo::SetBGM(int32_t hasBGM) {
  engine::Log::Debug("*****", hasBGM);
  WriteKey(K::HasBMG, hasBGM);
  NoticeUI::Broadcast(NoticeID::AUDIOUPATE);
}

int32_t PlayerInfo::GetSoundLevel() {
  return ReadKey(K::SoundLevel);
}

void PlayerInfo::SetSoundLevel(int32_t soundLevel) {
  WriteKey(K::SoundLevel, soundLevel);
  NoticeUI::Broadcast(NoticeID::AUDIOUPATE);
}

// Puts the sound settings to their paused values for at most 30 seconds when a host object exists.
// The pause ends through the timer, through SetAdSucceed or through a direct ResumeSoundLevel,
// whichever comes first.
void PlayerInfo::PauseSoundLevel() {
  auto& s = S();
  // Only the first pause keeps the player's settings: a second one would keep the paused values.
  if (!s.isPauseBGM) {
    s.soundSave = GetSoundLevel();
    s.bgmSave = GetBGM();
  }
  // The setters overwrite the saved settings, which is why the player's own values had to be
  // copied into S() before this point.
  SetBGM(0);
  SetSoundLevel(2);
  s.isPauseBGM = true;
  // Every pause starts its own timer, so after pauses at 0 and 20 seconds the first timer restores
  // the sound at 30.
  if (PlayerInfo* host = s.instance.get())
    host->StartCoroutine(TimerResumeSoundLevel());
  else
    engine::Log::Error("PlayerInfo.PauseSoundLevel: no PlayerInfo object to time the resume");
}

engine::Step PlayerInfo::TimerResumeSoundLevel() {
  co_await engine::WaitSeconds{30};
  // The pause may have ended during the wait, so the flag is read again; restoring a second time
  // would undo a setting the player has changed since.
  if (S().isPauseBGM) ResumeSoundLevel();
}

// Writes the kept settings back and broadcasts them through the setters. It does not check the
// flag itself, so callers test isPauseBGM first.
void PlayerInfo::ResumeSoundLevel() {
  auto& s = S();
  SetBGM(s.bgmSave);
  SetSoundLevel(s.soundSave);
  s.isPauseBGM = false;
}

bool PlayerInfo::GetAdSucceed() {
  return S().adSucceed;
}

// Either result, true or false, ends a running pause early; the result itself stays in S() for
// GetAdSucceed.
void PlayerInfo::SetAdSucceed(bool succeed) {
  S().adSucceed = succeed;
  // With nothing paused the kept values are not the player's settings: leave the settings alone.
  if (S().isPauseBGM) ResumeSoundLevel();
}

// Hands the text manager three functions by position: the first-play flag, the language getter and
// the language setter. They read the save when called, so a later language change is seen without
// lending them again.
void PlayerInfo::LendLanguageToTexts() {
  Qz::TextManager::player = {[] { return GetFirstGamePlay(); }, [] { return GetLangType(); },
                             [](int32_t lang) { SetLangType(lang); }};
}

int32_t PlayerInfo::GetLangType() {
  return ReadKey(K::LangType);
}
void PlayerInfo::SetLangType(int32_t lang) {
  WriteKey(K::LangType, lang);
}
int32_t PlayerInfo::GetControlMode() {
  return ReadKey(K::ControlMode);
}
void PlayerInfo::SetControlMode(int32_t mode) {
  WriteKey(K::ControlMode, mode);
}
int32_t PlayerInfo::GetMatchSpeed() {
  return ReadKey(K::MatchSpeed);
}
void PlayerInfo::SetMatchSpeed(int32_t speed) {
  WriteKey(K::MatchSpeed, speed);
}
int32_t PlayerInfo::GetRemoveAd() {
  return ReadKey(K::RemoveAd);
}
// Takes no argument because it goes one way: it can set the flag to 1, and only the
// initialisations write 0.
void PlayerInfo::SetRemoveAd() {
  WriteKey(K::RemoveAd, 1);
}
// This flag and the four instruction flags after it are set to true by both initialisations and
// keep that until their setter is called.
bool PlayerInfo::GetInstructSellPageUpgrade() {
  return ReadKey(K::InstructSellPageUpgrade);
}
void PlayerInfo::SetInstructSellPageUpgrade(bool b) {
  WriteKey(K::InstructSellPageUpgrade, b);
}
bool PlayerInfo::GetInstructSellPageExchange() {
  return ReadKey(K::InstructSellPageExchange);
}
void PlayerInfo::SetInstructSellPageExchange(bool b) {
  WriteKey(K::InstructSellPageExchange, b);
}
bool PlayerInfo::GetInstructAllHeroPageInfo() {
  return ReadKey(K::InstructAllHeroPageInfo);
}
void PlayerInfo::SetInstructAllHeroPageInfo(bool b) {
  WriteKey(K::InstructAllHeroPageInfo, b);
}
bool PlayerInfo::GetInstructHeroPageLevelup() {
  return ReadKey(K::InstructHeroPageLevelup);
}
void PlayerInfo::SetInstructHeroPageLevelup(bool b) {
  WriteKey(K::InstructHeroPageLevelup, b);
}
bool PlayerInfo::GetInstructHeroPageStarup() {
  return ReadKey(K::InstructHeroPageStarup);
}
void PlayerInfo::SetInstructHeroPageStarup(bool b) {
  WriteKey(K::InstructHeroPageStarup, b);
}

// Before any SetGameArgs this returns a default record, which looks like a real one; HasGameArgs
// tells the two apart.
GameArgs PlayerInfo::GetGameArgs() {
  // Readers that find no zones in use take a fresh record with its own defaults.
  return S().gameArgs.value_or(GameArgs{});
}
bool PlayerInfo::HasGameArgs() {
  return S().gameArgs.has_value();
}
void PlayerInfo::SetGameArgs(const GameArgs& args) {
  S().gameArgs = args;
}
// From here down the values live in S() and are not written to the save, so they must be set again
// in each run. The setters store what they get without a range check.
int32_t PlayerInfo::GetHeroSpeed() {
  return S().heroMaxSpeed;
}
void PlayerInfo::SetHeroSpeed(int32_t times) {
  S().heroMaxSpeed = times;
}
int32_t PlayerInfo::GetFirePower() {
  return S().firePower;
}
void PlayerInfo::SetFirePower(int32_t times) {
  S().firePower = times;
}
int32_t PlayerInfo::GetFireInterval() {
  return S().fireInterval;
}
void PlayerInfo::SetFireInterval(int32_t times) {
  S().fireInterval = times;
}
float PlayerInfo::GetFireMoveDistance() {
  return S().fireMoveDistance;
}
void PlayerInfo::SetFireMoveDistance(float times) {
  S().fireMoveDistance = times;
}
int32_t PlayerInfo::GetHealth() {
  return S().health;
}
void PlayerInfo::SetHealth(int32_t times) {
  S().health = times;
}

}  // namespace Qz
