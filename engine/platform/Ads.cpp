/*
 * Brings ad events from an SDK object to its subscribers and supplies two sources of such events,
 * one run by timers and one by explicit sends. Events go through RaiseFromSdkThread, which posts
 * them to the App's main thread, by way of SdkThread if asked, and Dispatch then calls the
 * handlers of that kind. The SDK sits in a per-App slot and is made when first needed. In the
 * simulated one a filled request starts a timer, Tick marks the unit loaded when it is due, and
 * only then can a show succeed.
 */
#include "engine/platform/Ads.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "engine/platform/SdkThread.h"

namespace engine::platform {
namespace {

struct AdSdkSlot {
  std::unique_ptr<AdSdk> sdk;
};

}  // namespace

const char* NameOf(AdEvent event) {
  switch (event) {
    case AdEvent::SdkInitialized:
      return "SdkInitialized";
    case AdEvent::Loaded:
      return "Loaded";
    case AdEvent::LoadFailed:
      return "LoadFailed";
    case AdEvent::Shown:
      return "Shown";
    case AdEvent::FailedToPlay:
      return "FailedToPlay";
    case AdEvent::Clicked:
      return "Clicked";
    case AdEvent::ReceivedReward:
      return "ReceivedReward";
    case AdEvent::Closed:
      return "Closed";
    case AdEvent::Expired:
      return "Expired";
  }
  return "?";
}

// ---- the interface --------------------------------------------------------------------------

AdSdk::AdSdk() : life_(std::make_shared<char>(0)) {}
// Releasing life_ is what makes the weak pointers held by events still on their way expire.
AdSdk::~AdSdk() = default;

AdSdk& AdSdk::Current() {
  auto& slot = App::Current().Singleton<AdSdkSlot>();
  if (!slot.sdk) slot.sdk = std::make_unique<SimulatedAdSdk>();
  return *slot.sdk;
}

AdSdk* AdSdk::IfMade() {
  // Asked first because Singleton may make the slot. A slot can also exist with no SDK in it,
  // which gives null too.
  if (!App::Current().HasSingleton<AdSdkSlot>()) return nullptr;
  return App::Current().Singleton<AdSdkSlot>().sdk.get();
}

// Subscriptions belong to the SDK object, so those made on the previous one go with it and must be
// made again.
void AdSdk::Install(std::unique_ptr<AdSdk> sdk) {
  App::Current().Singleton<AdSdkSlot>().sdk = std::move(sdk);
}

int AdSdk::Subscribe(AdEvent event, Handler handler) {
  int id = nextId_++;
  subscriptions_.push_back({id, event, std::move(handler)});
  return id;
}

void AdSdk::Unsubscribe(int id) {
  std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

void AdSdk::Raise(AdEventArgs args) {
  RaiseFromSdkThread({std::move(args)}, false);
}

void AdSdk::RaiseFromSdkThread(std::vector<AdEventArgs> events, bool onSdkThread) {
  // Nothing here touches the SDK off the main thread; an SDK replaced or gone meanwhile drops the events.
  std::weak_ptr<char> life = life_;
  // Looked up here, on the caller's thread, because the lambda below may run on the SDK thread.
  App* app = &App::Current();
  auto hand = [this, life, app, events = std::move(events)] {
    for (const auto& e : events)
      app->PostToMainThread([this, life, e] {
        if (life.lock()) Dispatch(e);
      });
  };
  if (onSdkThread)
    SdkThread::Current().Post(std::move(hand));
  else
    hand();
}

void AdSdk::Dispatch(const AdEventArgs& args) {
  // A copy: handlers subscribe and unsubscribe while they run.
  auto subs = subscriptions_;
  for (const auto& s : subs) {
    if (s.event != args.event) continue;
    // A handler unsubscribed by an earlier one during this event is skipped; one subscribed during
    // it first hears the next event. Ids are not reused, so a match means the same subscription.
    bool stillThere = std::any_of(subscriptions_.begin(), subscriptions_.end(),
                                  [&](const Subscription& live) { return live.id == s.id; });
    if (stillThere && s.handler) s.handler(args);
  }
}

// ---- the simulated SDK ----------------------------------------------------------------------

SimulatedAdSdk::SimulatedAdSdk() {
  // The hook holds `this`, so the destructor has to remove it.
  hook_ = App::Current().AddPhaseHook(FramePhase::AfterSteps, [this] { Tick(); });
  // The SDK sets itself up when the scene starts.
  RaiseOnSdkThread({{AdEvent::SdkInitialized}});
}

SimulatedAdSdk::~SimulatedAdSdk() {
  if (App::HasCurrent()) App::Current().RemovePhaseHook(hook_);
}

void SimulatedAdSdk::RaiseOnSdkThread(std::vector<AdEventArgs> events) {
  RaiseFromSdkThread(std::move(events), true);
}

void SimulatedAdSdk::After(double seconds, std::vector<AdEventArgs> events, bool loads) {
  // Times are on this object's own clock, which starts at 0: a delay of 2 asked for at 3.0 is due
  // in the first Tick that reaches 5.0.
  timers_.push_back({now_ + seconds, std::move(events), loads});
}

void SimulatedAdSdk::Tick() {
  now_ += App::Current().time().unscaledDeltaTime;
  // Timers due in the same Tick fire in the order they were added, even when a later one had the
  // earlier time.
  std::vector<Timer> due;
  std::erase_if(timers_, [&](Timer& t) {
    if (t.at > now_) return false;
    due.push_back(std::move(t));
    return true;
  });
  for (auto& t : due) {
    // The unit is marked before Loaded is raised, so a handler of that event can show the video at
    // once. A unit is listed once however many requests were filled, and one show uses it up.
    if (t.loads) {
      for (const auto& e : t.events)
        if (std::find(loaded_.begin(), loaded_.end(), e.adUnitId) == loaded_.end())
          loaded_.push_back(e.adUnitId);
    }
    RaiseOnSdkThread(std::move(t.events));
  }
}

void SimulatedAdSdk::LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
  std::string ids;
  for (const auto& id : adUnitIds) ids += (ids.empty() ? "" : ",") + id;
  Log::Debug("Ads: plug-ins for ", ids);
}

void SimulatedAdSdk::RequestRewardedVideo(const std::string& adUnitId, const AdRequest&) {
  double fill = io::Settings::GetDouble("adFill", 1.0);
  double delay = io::Settings::GetDouble("adLoadDelay", 2.0);
  // The draw comes first, so each request takes one random value whatever the setting. With a fill
  // of 0.25 a draw of 0.2 is filled and 0.3 is not; the second test makes a setting of 1 certain.
  bool filled = App::Current().random().value() < fill || fill >= 1.0;
  if (filled)
    After(delay, {{AdEvent::Loaded, adUnitId}}, true);
  else
    After(delay, {{AdEvent::LoadFailed, adUnitId, "no fill"}});
}

void SimulatedAdSdk::ShowRewardedVideo(const std::string& adUnitId, const std::string&) {
  auto it = std::find(loaded_.begin(), loaded_.end(), adUnitId);
  if (it == loaded_.end()) {
    RaiseOnSdkThread({{AdEvent::FailedToPlay, adUnitId, "no video is loaded for the unit"}});
    return;
  }
  std::string outcome = io::Settings::Get("adOutcome", "reward-close");
  double length = io::Settings::GetDouble("adVideoLength", 5.0);
  // Returns before the unit is taken from loaded_, so after this failure the same video can be
  // shown again.
  if (outcome == "fail") {
    RaiseOnSdkThread({{AdEvent::FailedToPlay, adUnitId, "the video failed to play"}});
    return;
  }
  loaded_.erase(it);
  if (outcome == "expire") {
    RaiseOnSdkThread({{AdEvent::Expired, adUnitId}});
    return;
  }
  RaiseOnSdkThread({{AdEvent::Shown, adUnitId}});
  if (outcome == "close") {
    After(length, {{AdEvent::Closed, adUnitId}});
    return;
  }
  if (outcome != "reward-close")
    Log::Error("Ads: the setting adOutcome \"", outcome, "\" is unknown; reward-close");
  AdEventArgs reward{AdEvent::ReceivedReward, adUnitId};
  reward.label = "Reward";
  reward.amount = 1;
  // Both events share one timer, which keeps the reward ahead of the close.
  After(length, {reward, {AdEvent::Closed, adUnitId}});
}

// ---- the scripted SDK -----------------------------------------------------------------------

void ScriptedAdSdk::LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
  std::string ids;
  for (const auto& id : adUnitIds) ids += (ids.empty() ? "" : ",") + id;
  calls_.push_back("plugins " + ids);
}

void ScriptedAdSdk::RequestRewardedVideo(const std::string& adUnitId, const AdRequest& request) {
  // The " at" suffix marks a request with a location: it appears when either coordinate differs
  // from the 99999 default.
  calls_.push_back("request " + adUnitId +
                   (request.latitude == 99999 && request.longitude == 99999 ? "" : " at"));
}

void ScriptedAdSdk::ShowRewardedVideo(const std::string& adUnitId, const std::string&) {
  calls_.push_back("show " + adUnitId);
}

// Nothing is checked against earlier calls, so a test can send Closed for a unit that was never
// requested or shown.
void ScriptedAdSdk::Send(AdEvent event, const std::string& adUnitId) {
  RaiseFromSdkThread({{event, adUnitId}}, true);
}

}  // namespace engine::platform
