/*
 * Runs the game's video ads: it reads the ad settings, counts ad events per game state, and shows
 * videos through named placements. A button or caller asks AdsManager for a rewarded video,
 * SdkAdPlacements hands it to the ad SDK, and the SDK's events come back through End, which calls
 * the waiting callback with the result. The current manager and the reward listeners live in a
 * slot held by the App, not in the manager. A placement must be loaded before it can be shown, and
 * is requested again after each showing.
 */
#include "match3/menus/AdsManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/platform/Ads.h"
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

// Compares with the name of each state from 0 up to BombFailed, so a state numbered after
// BombFailed would not be found.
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
  // A second manager destroys its own object and leaves the first registered. It returns before
  // the slot is written, so the first one's settings stay in use.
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
  // A duplicate destroyed in Awake also gets here; the comparison keeps it from clearing the slot
  // of the manager in use.
  if (S().instance.get() == this) S().instance.reset();
}

bool AdsManager::ReadSettings(const std::string& text) {
  using nlohmann::json;
  // With exceptions turned off, bad text yields a discarded value, which is thrown below so that
  // syntax faults and wrong fields end in the same handler.
  json doc = json::parse(text, nullptr, false);
  std::vector<AdEvents> events;
  try {
    if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("not a JSON object");
    for (const json& e : doc.value("adsEvents", json::array())) {
      AdEvents ev;
      auto state = StateByName(e.at("gameEvent").get<std::string>());
      // One unknown state name refuses the whole list, not just its own entry.
      if (!state)
        throw std::runtime_error("gameEvent \"" + e.at("gameEvent").get<std::string>() + "\" is no state");
      ev.gameEvent = *state;
      // The number is clamped before the cast, so 7 becomes 3 and -2 becomes 0; a missing adType
      // counts as 1.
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
  // The events are gathered in a local list and moved in here, so a failure halfway leaves the
  // earlier adsEvents whole.
  adsEvents = std::move(events);
  return true;
}

void AdsManager::CheckAdsEvents(GameState state) {
  for (AdEvents& e : adsEvents)
    if (e.gameEvent == state) ++e.calls;
}

// Besides answering, this leaves rewardedVideoZone on the placement that is ready, the first name
// being preferred. ShowRewardedAds shows that zone, so it has to call this first.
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
    // The listeners are copied because one of them may add or remove entries while it runs, which
    // would invalidate a loop over the shared list. The callback captures nothing, so it does not
    // depend on the manager that started the video.
    auto listeners = OnRewardedShown();
    for (auto& fn : listeners)
      if (fn) fn();
    if (InitScript* store = InitScript::Instance()) store->ShowReward();
  });
}

void AdsManager::ShowVideo() {
  engine::Log::Debug("AdsManager: video in ", NameOf(LevelManager::GetGameStatus()));
  // The placements are tried in this order and at most one video is shown; no callback is passed,
  // so the result goes unused.
  for (const char* p : {"video", "defaultZone"})
    if (placements->IsReady(p)) {
      placements->Show(p, {});
      return;
    }
}

// ---- the placements over the SDK ----

namespace {
void Drop(std::vector<std::string>& list, const std::string& unit) {
  list.erase(std::remove(list.begin(), list.end(), unit), list.end());
}
bool Has(const std::vector<std::string>& list, const std::string& unit) {
  return std::find(list.begin(), list.end(), unit) != list.end();
}
}  // namespace

// Subscribes before the first requests, so events raised during those calls are not missed. The
// handlers keep a pointer to this object, so it must stay at its address until the destructor
// unsubscribes them. Placement names serve directly as ad unit ids.
SdkAdPlacements::SdkAdPlacements(std::vector<std::string> names) : names_(std::move(names)) {
  using engine::platform::AdEvent;
  auto& sdk = engine::platform::AdSdk::Current();
  auto on = [&](AdEvent event, std::function<void(const std::string&)> fn) {
    subscriptions_.push_back(sdk.Subscribe(event, [this, fn](const engine::platform::AdEventArgs& a) {
      // Events for ad units outside names_ are ignored.
      if (Ours(a.adUnitId)) fn(a.adUnitId);
    }));
  };
  subscriptions_.push_back(
      sdk.Subscribe(AdEvent::SdkInitialized, [this](const engine::platform::AdEventArgs&) {
        for (const auto& n : names_)
          if (!Has(loaded_, n)) Request(n);
      }));
  on(AdEvent::Loaded, [this](const std::string& u) {
    if (!Has(loaded_, u)) loaded_.push_back(u);
  });
  on(AdEvent::ReceivedReward, [this](const std::string& u) {
    if (!Has(rewarded_, u)) rewarded_.push_back(u);
  });
  // The result rests on event order: a reward received before the close makes it Finished, a close
  // without one is Skipped.
  on(AdEvent::Closed, [this](const std::string& u) {
    End(u, Has(rewarded_, u) ? ShowResult::Finished : ShowResult::Skipped);
  });
  on(AdEvent::FailedToPlay, [this](const std::string& u) { End(u, ShowResult::Failed); });
  on(AdEvent::Expired, [this](const std::string& u) {
    Drop(loaded_, u);
    const bool shown =
        std::any_of(showing_.begin(), showing_.end(), [&](const auto& s) { return s.first == u; });
    // End already requests the unit again, so the other branch requests it just when nobody is
    // waiting for a showing.
    if (shown)
      End(u, ShowResult::Failed);
    else
      Request(u);
  });
  sdk.LoadRewardedVideoPluginsForAdUnits(names_);
  for (const auto& n : names_) Request(n);
}

SdkAdPlacements::~SdkAdPlacements() {
  // There may be no SDK any more at this point, in which case there is nothing to unsubscribe
  // from.
  if (auto* sdk = engine::platform::AdSdk::IfMade())
    for (int id : subscriptions_) sdk->Unsubscribe(id);
}

bool SdkAdPlacements::Ours(const std::string& unit) const {
  return Has(names_, unit);
}

void SdkAdPlacements::Request(const std::string& unit) {
  engine::platform::AdSdk::Current().RequestRewardedVideo(unit, {});
}

bool SdkAdPlacements::IsReady(const std::string& placement) {
  return Has(loaded_, placement);
}

void SdkAdPlacements::Show(const std::string& placement, std::function<void(ShowResult)> done) {
  // The callback is called at once, inside Show, when nothing is loaded.
  if (!IsReady(placement)) {
    if (done) done(ShowResult::Failed);
    return;
  }
  // One video per placement: it is used up once shown.
  Drop(loaded_, placement);
  // A reward left from an earlier showing would make a skipped video count as Finished.
  Drop(rewarded_, placement);
  // The waiting entry is stored before the SDK call, so an event raised inside that call already
  // finds it.
  showing_.emplace_back(placement, std::move(done));
  engine::platform::AdSdk::Current().ShowRewardedVideo(placement, "");
}

void SdkAdPlacements::End(const std::string& unit, ShowResult result) {
  auto it = std::find_if(showing_.begin(), showing_.end(), [&](const auto& s) { return s.first == unit; });
  if (it == showing_.end()) return;  // a close nobody waits for (or a second one)
  // The callback is taken out and its entry erased before it is called, because it may call Show
  // for the same placement and change showing_.
  auto done = std::move(it->second);
  showing_.erase(it);
  Drop(rewarded_, unit);
  Request(unit);
  if (done) done(result);
}

void VideoButtonMap::OnEnable() {
  interactable = true;
  // The method has to be registered first, because Invoke refers to it by this name.
  RegisterMethod("Prepare", [this] { Prepare(); });
  Invoke("Prepare", 2);
}

void VideoButtonMap::ShowVideoAds() {
  AdsManager* ads = AdsManager::THIS();
  if (!ads || !ads->GetRewardedUnityAdsReady()) return;
  // The reward is set once a video is known to be ready and before it starts, since the Finished
  // callback calls ShowReward on the same store.
  if (InitScript* store = InitScript::Instance()) store->currentReward = RewardsType::GetGems;
  ads->ShowRewardedAds();
}

}  // namespace Fernlace::Scripts::Core
