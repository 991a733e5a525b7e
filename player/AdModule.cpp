/*
 * Keeps rewarded videos loaded and sends their outcome to the match-3 level or to the notice
 * broadcasts. RequestADUnits reads the units and subscribes to the SDK; once the SDK is
 * initialized, a video is requested for each unit, and again whenever one is shown or expires.
 * ShowRewardBasedVideo moves the caller's reward kind into shownReward, which OnReward reads and
 * OnClosed clears. The flag isReward links those two, so that a rewarded video's close has no
 * further effect. The Handle methods at the end work on separate state.
 */
#include "player/AdModule.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Settings.h"
#include "engine/platform/Actions.h"
#include "engine/platform/Ads.h"
#include "framework/kernel/NoticeUI.h"
#include "player/StatsModule.h"

namespace Qz {

using engine::platform::AdEvent;
using engine::platform::AdEventArgs;
using engine::platform::AdSdk;

namespace {

StatsModule* Stats() {
  return StatsModule::Instance();
}

// The slots are functions that the match-3 side puts into PlayerServices. An empty one is logged
// and the call does nothing.
void CallSlot(const std::function<void()>& slot, const char* name) {
  if (slot)
    slot();
  else
    engine::Log::Error("AdModule: no match-3 menu to ", name);
}

}  // namespace

// Null without a module host, so callers have to check.
AdModule* AdModule::Instance() {
  RootModule* host = RootModule::Instance();
  return host ? host->GetModule<AdModule>() : nullptr;
}

void AdModule::Notify(RootModule::ModuleEvent ev, int) {
  if (ev == RootModule::ModuleEvent::InitModule) RequestADUnits();
}

void AdModule::Init() {
  RequestADUnits();
}

void AdModule::OnDestroy() {
  // The handlers hold a pointer to this module, so they must be taken off the SDK before it goes.
  // Without an App or an SDK there is nothing to take off.
  AdSdk* sdk = engine::App::HasCurrent() ? AdSdk::IfMade() : nullptr;
  if (sdk)
    for (int id : subscriptions_) sdk->Unsubscribe(id);
  subscriptions_.clear();
}

// Meant to run once per module: units, ids and subscriptions are appended, so a second run would
// list each unit twice and handle each event twice. The units are read before subscribing because
// OnSdkInitialized works from those lists.
void AdModule::RequestADUnits() {
  appId = engine::io::Settings::Get("adAppId");
  InterstitialId = engine::io::Settings::Get("adInterstitialId");
  for (const auto& id : engine::io::Settings::GetList("adRewardedUnits")) AdUnits.push_back({id, false});
  if (!AdUnits.empty()) rewardId = AdUnits.front().adUnitId;
  for (const auto& unit : AdUnits) _rewardedAdUnits.push_back(unit.adUnitId);
  auto& sdk = AdSdk::Current();
  // Keeps the id of each subscription, which OnDestroy needs to end it.
  auto on = [&](AdEvent e, std::function<void(const AdEventArgs&)> f) {
    subscriptions_.push_back(sdk.Subscribe(e, std::move(f)));
  };
  on(AdEvent::SdkInitialized, [this](const AdEventArgs&) { OnSdkInitialized(); });
  on(AdEvent::Shown, [this](const AdEventArgs& a) {
    engine::Log::Debug("----------OnRewardedVideoShown-----------");
    OnShownOrExpired(a.adUnitId);
  });
  on(AdEvent::FailedToPlay,
     [](const AdEventArgs&) { engine::Log::Debug("----------OnRewardedVideoFailedToPlayEvent-----------"); });
  on(AdEvent::Closed, [this](const AdEventArgs&) {
    engine::Log::Debug("----------OnRewardedVideoClosedEvent--------------");
    OnClosed();
  });
  on(AdEvent::Clicked,
     [](const AdEventArgs&) { engine::Log::Debug("----------OnRewardedVideoClicked-----------"); });
  on(AdEvent::ReceivedReward, [this](const AdEventArgs&) {
    engine::Log::Debug("----------OnRewardedVideoReceivedReward-----------");
    OnReward();
  });
  on(AdEvent::Expired, [this](const AdEventArgs& a) { OnShownOrExpired(a.adUnitId); });
}

void AdModule::OnSdkInitialized() {
  auto& sdk = AdSdk::Current();
  // Subscribed before the requests below go out, so that no load event can be missed. Its id joins
  // the others for OnDestroy.
  subscriptions_.push_back(
      sdk.Subscribe(AdEvent::Loaded, [this](const AdEventArgs& a) { OnLoaded(a.adUnitId); }));
  sdk.LoadRewardedVideoPluginsForAdUnits(_rewardedAdUnits);
  RequestRewardBasedVideo();
}

void AdModule::RequestRewardBasedVideo() {
  for (const auto& unit : AdUnits) RequestFor(unit.adUnitId);
}

void AdModule::RequestFor(const std::string& adUnitId) {
  AdSdk::Current().RequestRewardedVideo(adUnitId, engine::platform::AdRequest{});
}

void AdModule::OnLoaded(const std::string& adUnitId) {
  engine::Log::Debug(adUnitId, "<<<<<OnRewardedVideoLoadedEvent");
  // An id that is not in the list changes nothing.
  for (auto& unit : AdUnits)
    if (unit.adUnitId == adUnitId) unit.isLoaded = true;
}

void AdModule::OnShownOrExpired(const std::string& adUnitId) {
  for (auto& unit : AdUnits) {
    if (unit.adUnitId != adUnitId) continue;
    // Cleared before the request: if the load were reported during the call, clearing afterwards
    // would wipe out the new video's flag. The replacement is requested as soon as the current
    // video is shown, not at its close.
    unit.isLoaded = false;
    RequestFor(unit.adUnitId);
    return;
  }
}

bool AdModule::CheckCanShowVideo() const {
  for (const auto& unit : AdUnits)
    if (unit.isLoaded) return true;
  return false;
}

void AdModule::ShowRewardBasedVideo() {
  // The kind is this show's: taken now, whether or not a video is ready, so none is left over.
  auto& services = PlayerServices::Get();
  // When no video is ready the kind is dropped with the attempt, so a caller that tries again must
  // set it again.
  std::optional<RewardsType> kind = services.currentReward;
  services.currentReward.reset();
  for (const auto& unit : AdUnits) {
    // A unit with an empty id is passed over even when it is marked as loaded.
    if (!unit.isLoaded || unit.adUnitId.empty()) continue;
    // Set before the SDK call, so the kind is in place for any event raised during it.
    shownReward = kind;
    // A reward whose close never came must not swallow this video's close.
    isReward = false;
    AdSdk::Current().ShowRewardedVideo(unit.adUnitId, "");
    return;
  }
  // Reached when no unit was ready; after a show the method has already returned.
  engine::Log::Error("没有可加载的视频广告ID!!!");
  engine::platform::ShowToast("Video is still loading, please try later",
                              engine::platform::ToastLength::Short);
}

void AdModule::OnReward() {
  // Tells OnClosed that this video has been paid, so the reward has to arrive before the close.
  isReward = true;
  auto& services = PlayerServices::Get();
  // A show without a kind compares unequal here and takes the broadcast route below.
  if (shownReward == RewardsType::GetGoOn) {
    // Level 0 is reported when no level function is set; the continue is still called.
    int32_t level = 0;
    if (services.match3Level)
      level = services.match3Level();
    else
      engine::Log::Error("AdModule: no match-3 level to report");
    if (auto* stats = Stats()) stats->OnGetAdReward("Match3Game", level);
    CallSlot(services.goOnFailed, "continue");
    return;
  }
  if (auto* stats = Stats()) stats->OnGetAdReward("LotteryView", 0);
  NoticeUI::Broadcast(NoticeID::GETADREWARD, {});
}

void AdModule::OnClosed() {
  // Taken and cleared before any slot or listener runs, so a new show started from one of them
  // keeps its own kind.
  std::optional<RewardsType> kind = shownReward;
  shownReward.reset();
  // The reward has already been handled in OnReward. For a GetGoOn video, reward then close calls
  // goOnFailed alone, while a close without a reward calls giveUp.
  if (isReward) {
    isReward = false;
    return;
  }
  if (kind == RewardsType::GetGoOn) {
    CallSlot(PlayerServices::Get().giveUp, "give up");
    return;
  }
  NoticeUI::Broadcast(NoticeID::CLOSEREWARDAD, {});
}

void AdModule::ShowRewardBasedVideo(const std::string&, std::function<void(const std::string&, bool)>) {}

// ---- the second handler set ----

void AdModule::HandleInterstitialLoaded() {
  engine::Log::Debug("HandleInterstitialLoaded event received");
}
void AdModule::HandleInterstitialOpened() {
  engine::Log::Debug("HandleInterstitialOpened event received");
}
void AdModule::HandleInterstitialClosed() {
  engine::Log::Debug("HandleInterstitialClosed event received");
  if (interstitialaction) {
    // Moved out and emptied before the call, so the action runs once and may store a new one for
    // the next close. The explicit nullptr is needed because a moved-from std::function has no
    // defined content.
    auto action = std::move(interstitialaction);
    interstitialaction = nullptr;
    action(interstitialtype, true);
  }
}
void AdModule::HandleInterstitialLeftApplication() {
  engine::Log::Debug("HandleInterstitialLeftApplication event received");
}
void AdModule::HandleRewardBasedVideoLoaded() {
  engine::Log::Debug("HandleRewardBasedVideoLoaded event received");
}
void AdModule::HandleRewardBasedVideoOpened() {
  engine::Log::Debug("HandleRewardBasedVideoOpened event received");
  rewardState = 1;
}
void AdModule::HandleRewardBasedVideoStarted() {
  engine::Log::Debug("HandleRewardBasedVideoStarted event received");
}
void AdModule::HandleRewardBasedVideoLeftApplication() {
  engine::Log::Debug("HandleRewardBasedVideoLeftApplication event received");
}
void AdModule::HandleRewardBasedVideoClosed() {
  engine::Log::Debug("HandleRewardBasedVideoClosed event received");
  // A close in state 2 moves to 3 and sends the delayed notice; from any other state it returns to
  // -1, the starting value, without one.
  if (rewardState == 2) {
    rewardState = 3;
    engine::Log::Debug("HandleRewardBasedVideoClosed event received NoticeUI");
    StartCoroutine(SendClosed());
  } else {
    rewardState = -1;
  }
}

// Being static, the coroutine holds no pointer to the module during its one-second wait.
engine::Step AdModule::SendClosed() {
  co_await engine::WaitSeconds{1};
  NoticeUI::Broadcast(NoticeID::SUCCESSCLOSEREWARD, {});
}

}  // namespace Qz
