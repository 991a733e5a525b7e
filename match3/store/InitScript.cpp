/*
 * Holds the lives, gems, boost counts and level stars of the match-3 levels and writes them to the
 * preferences. Awake fills the per-App statics; the life methods then change the number in memory
 * and write it out, while gem changes made here run through SetGems to the player state. Boosts
 * and stars have no copy in memory and go straight to the preferences. The pause, quit and disable
 * hooks meet in SaveOnExit, which stores the remaining timer and the exit date from which
 * LIFESAddCounter works out the time away.
 */
#include "match3/store/InitScript.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/NoticeUI.h"
#include "match3/core/LevelManager.h"
#include "match3/levels/LevelLoader.h"
#include "match3/services/LocalizationManager.h"
#include "match3/services/SoundBase.h"
#include "match3/store/ServerTime.h"
#include "player/PlayerInfo.h"

namespace Fernlace::Scripts::Core {
namespace {

engine::io::Prefs& P() {
  return engine::io::Prefs::Current();
}

// A date text the life timer cannot count from: empty, the default date, or one that does not read.
bool IsUnsetDate(const std::string& text) {
  return text.empty() || text == "0001-01-01 00:00:00" || !ServerTime::Parse(text);
}

}  // namespace

InitScript::Statics& InitScript::S() {
  return engine::App::Current().Singleton<Statics>();
}

void InitScript::Awake() {
  engine::Time::SetTargetFrameRate(60);
  Statics& s = S();
  s.Instance = this;
  s.RestLifeTimer = P().GetFloat("RestLifeTimer", 0);
  s.DateOfExit = P().GetString("DateOfExit", "");
  // An empty text is replaced without a warning, as on a first run. The replacement stays in
  // memory until SaveOnExit writes it.
  if (IsUnsetDate(s.DateOfExit)) {
    if (!s.DateOfExit.empty())
      engine::Log::Warning("InitScript: \"DateOfExit\" does not read as a date; the current time stands in");
    s.DateOfExit = ServerTime::NowText();
  }
  s.Gems = Qz::PlayerInfo::GetDiamondNum();
  s.lifes = P().GetInt("Lifes", 0);
  // First run: full lives, sound and music on. The key's spelling is part of the saved data;
  // changing it would grant all this again to existing players.
  if (P().GetInt("Lauched", 0) == 0) {
    s.lifes = CapOfLife;
    P().SetInt("Lifes", s.lifes);
    FirstGems = s.Gems = Qz::PlayerInfo::GetDiamondNum();
    P().SetInt("Gems", s.Gems);
    P().SetInt("Music", 1);
    P().SetInt("Sound", 1);
    P().SetInt("Lauched", 1);
    P().Save();
  }
  // The player state tells the store of every change of the diamonds made elsewhere.
  Qz::PlayerServices::Get().setMatch3Gems = [](int32_t gems) { S().Gems = gems; };
  auto& data = CrosssceneData::Get();
  if (data.totalLevels == 0) data.totalLevels = LoadingManager::LoadDebugSettings().allLevel;
}

void InitScript::OnDestroy() {
  // A newer component may have registered itself already; its Instance and gem hook must survive
  // the end of the older one.
  if (S().Instance == this) {
    S().Instance = nullptr;
    Qz::PlayerServices::Get().setMatch3Gems = nullptr;
  }
}

// ---- lives ----

int InitScript::GetLife() {
  Statics& s = S();
  // The count can stand above the cap, since a level start sets it to 10: a held 9 comes back as 5
  // and is written back as 5.
  if (s.lifes > CapOfLife) {
    s.lifes = CapOfLife;
    P().SetInt("Lifes", s.lifes);
  }
  return s.lifes;
}

void InitScript::AddLife(int count) {
  Statics& s = S();
  // The cap applies to the sum, so with a cap of 5, 4 lives plus 3 give 5.
  s.lifes = std::min(CapOfLife, s.lifes + count);
  P().SetInt("Lifes", s.lifes);
  P().Save();
}

void InitScript::SpendLife(int count) {
  Statics& s = S();
  if (s.lifes >= 1) s.lifes -= count;
  P().SetInt("Lifes", s.lifes);
  P().Save();
}

void InitScript::RestoreLifes() {
  S().lifes = CapOfLife;
  P().SetInt("Lifes", CapOfLife);
  P().Save();
}

// ---- gems ----

void InitScript::Broadcast() {
  Qz::NoticeUI::Broadcast(Qz::NoticeID::UPDATEDIA);
}

void InitScript::SetGems(int count) {
  // The number held here changes first and the broadcast goes out last, so listeners that read the
  // gems find the new amount.
  S().Gems = count;
  Qz::PlayerInfo::SetDiamondNum(count);  // also "Gems" and the store's count
  Broadcast();
}

void InitScript::AddGems(int count) {
  SetGems(Qz::AddClamped(S().Gems, count));
}

bool InitScript::SpendGems(int count) {
  // A negative count is refused because subtracting it would add gems: -5 would turn 10 into 15.
  // Spending the exact balance is allowed and leaves 0.
  if (count < 0 || S().Gems < count) {
    engine::Log::Warning("InitScript: ", count, " gems asked, ", S().Gems, " held; nothing spent");
    return false;
  }
  if (auto* sound = SoundBase::Instance()) sound->PlayOneShot(sound->cash);
  SetGems(S().Gems - count);
  return true;
}

void InitScript::ShowReward() {
  RewardsType kind = currentReward;
  // The slot is cleared before paying, so a second call, even one made from closeGemsShop, pays
  // nothing more.
  currentReward = RewardsType::FreeAction;
  switch (kind) {
    case RewardsType::GetLifes:
      RestoreLifes();
      break;
    case RewardsType::GetGems:
      AddGems(rewardedGems);
      if (closeGemsShop) closeGemsShop();
      break;
    case RewardsType::GetGoOn:
      // The continue of a failed level comes through the ad module's own completion, never from here.
      engine::Log::Warning("InitScript: a continue reward outside its own request is ignored");
      break;
    case RewardsType::FreeAction:
      break;
  }
}

// ---- boosts ----

int InitScript::BoostCount(BoostType type) {
  return P().GetInt(NameOf(type), 0);
}

void InitScript::BuyBoost(BoostType type, int price, int count) {
  (void)price;  // charged by the caller
  P().SetInt(NameOf(type), Qz::AddClamped(BoostCount(type), count));
  P().Save();
}

void InitScript::SpendBoost(BoostType type) {
  P().SetInt(NameOf(type), BoostCount(type) - 1);
  P().Save();
}

// ---- stars ----

std::string InitScript::GetLevelKey(int number) {
  char buf[48];
  // Three digits are a minimum width: 7 gives "Level.007.StarsCount", 1234 gives
  // "Level.1234.StarsCount". The buffer has room for any int.
  std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", number);
  return buf;
}

void InitScript::SaveLevelStarsCount(int level, int starsCount) {
  engine::Log::Debug("Stars count ", starsCount, " of level ", level, " saved.");
  // Stores the count as given, without comparing it with the one held, and leaves Save to a later
  // call.
  P().SetInt(GetLevelKey(level), starsCount);
}

void InitScript::delayedCall(float sec, std::function<void()> action) {
  // The lambda captures nothing on purpose: its closure is gone once delayedCall returns, while
  // parameters are kept in the coroutine's own frame across the wait. On an inactive component the
  // action is dropped.
  auto step = [](float s, std::function<void()> a) -> engine::Step {
    co_await engine::WaitSeconds{s};
    if (a) a();
  };
  if (isActiveAndEnabled()) StartCoroutine(step(sec, std::move(action)));
}

// ---- exit ----

void InitScript::SaveOnExit() {
  Statics& s = S();
  // A timer at zero or below is not written, so the preference keeps its earlier value. Timer and
  // date belong together: 300 seconds left and 200 away leave 100.
  if (s.RestLifeTimer > 0) P().SetFloat("RestLifeTimer", s.RestLifeTimer);
  P().SetInt("Lifes", s.lifes);
  s.DateOfExit = ServerTime::NowText();
  P().SetString("DateOfExit", s.DateOfExit);
  P().Save();
}

void InitScript::OnApplicationPause(bool paused) {
  if (paused) SaveOnExit();
}

void InitScript::OnApplicationQuit() {
  SaveOnExit();
}

void InitScript::OnDisable() {
  SaveOnExit();
}

}  // namespace Fernlace::Scripts::Core
