#include "match3/menus/AdsManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "match3/core/LevelManager.h"
#include "match3/store/InitScript.h"

namespace Fernlace::Scripts::Core {
namespace {

struct Slot {
  engine::Ref<AdsManager> instance;
  std::vector<std::function<void()>> onRewardedShown;
};
Slot& S() {
  return engine::App::Current().Singleton<Slot>();
}

std::optional<GameState> StateByName(const std::string& name) {
  for (int i = 0; i <= static_cast<int>(GameState::BombFailed); ++i)
    if (name == NameOf(static_cast<GameState>(i))) return static_cast<GameState>(i);
  return std::nullopt;
}

}  // namespace

AdsManager* AdsManager::THIS() {
  return engine::App::HasCurrent() ? S().instance.get() : nullptr;
}

std::vector<std::function<void()>>& AdsManager::OnRewardedShown() {
  return S().onRewardedShown;
}

void AdsManager::Awake() {
  if (THIS() && THIS() != this) {
    Destroy(gameObject());
    return;
  }
  S().instance = this;
  DontDestroyOnLoad(gameObject());
  if (auto asset = engine::io::Resources::Load("Scriptable/AdManagerScriptable"))
    ReadSettings(asset->text());
  else
    engine::Log::Debug("AdsManager: no Scriptable/AdManagerScriptable; no ad events");
  enableEngineAds = true;
  enablePrimaryAds = enableSecondaryAds = false;
}

void AdsManager::OnDestroy() {
  if (S().instance.get() == this) S().instance.reset();
}

bool AdsManager::ReadSettings(const std::string& text) {
  using nlohmann::json;
  json doc = json::parse(text, nullptr, false);
  std::vector<AdEvents> events;
  try {
    if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("not a JSON object");
    for (const json& e : doc.value("adsEvents", json::array())) {
      AdEvents ev;
      auto state = StateByName(e.at("gameEvent").get<std::string>());
      if (!state)
        throw std::runtime_error("gameEvent \"" + e.at("gameEvent").get<std::string>() + "\" is no state");
      ev.gameEvent = *state;
      ev.adType = static_cast<AdType>(std::clamp(e.value("adType", 1), 0, 3));
      ev.everyLevel = e.value("everyLevel", 0);
      events.push_back(ev);
    }
    adUnitUIDAndroid = doc.value("adUnitUIDAndroid", "");
    adUnitUIDIOS = doc.value("adUnitUIDIOS", "");
    adRewardedUIDAndroid = doc.value("adRewardedUIDAndroid", "");
    adRewardedUIDIOS = doc.value("adRewardedUIDIOS", "");
  } catch (const std::exception& e) {
    engine::Log::Error("AdManagerScriptable: ", e.what(), "; no ad events");
    return false;
  }
  adsEvents = std::move(events);
  return true;
}

void AdsManager::CheckAdsEvents(GameState state) {
  for (AdEvents& e : adsEvents)
    if (e.gameEvent == state) ++e.calls;
}

bool AdsManager::GetRewardedUnityAdsReady() {
  rewardedVideoZone = "rewardedVideo";
  if (placements->IsReady(rewardedVideoZone)) return true;
  rewardedVideoZone = "rewardedVideoZone";
  return placements->IsReady(rewardedVideoZone);
}

void AdsManager::ShowRewardedAds() {
  engine::Log::Debug("AdsManager: rewarded video in ", NameOf(LevelManager::GetGameStatus()));
  if (!GetRewardedUnityAdsReady()) return;
  placements->Show(rewardedVideoZone, [](ShowResult result) {
    if (result != ShowResult::Finished) return;
    auto listeners = OnRewardedShown();
    for (auto& fn : listeners)
      if (fn) fn();
    if (InitScript* store = InitScript::Instance()) store->ShowReward();
  });
}

void AdsManager::ShowVideo() {
  engine::Log::Debug("AdsManager: video in ", NameOf(LevelManager::GetGameStatus()));
  for (const char* p : {"video", "defaultZone"})
    if (placements->IsReady(p)) {
      placements->Show(p, {});
      return;
    }
}

void VideoButtonMap::OnEnable() {
  interactable = true;
  RegisterMethod("Prepare", [this] { Prepare(); });
  Invoke("Prepare", 2);
}

void VideoButtonMap::ShowVideoAds() {
  AdsManager* ads = AdsManager::THIS();
  if (!ads || !ads->GetRewardedUnityAdsReady()) return;
  if (InitScript* store = InitScript::Instance()) store->currentReward = RewardsType::GetGems;
  ads->ShowRewardedAds();
}

}  // namespace Fernlace::Scripts::Core
