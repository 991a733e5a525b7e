// The rewarded-video SDK: the game registers ad units, asks for videos and shows them; the SDK
// answers with events, each carrying the unit id. Events may be raised on any thread; subscribers
// always hear them on the main thread, in a later frame, in the order raised.
//
// Two SDKs ship:
//   SimulatedAdSdk (the default): a stand-in that plays a pretend video. It initialises itself when
//     made. Settings: "adFill" (the chance, 0 to 1, that a request is filled, drawn from the App's seeded
//     random source; default 1), "adLoadDelay" (seconds until a request is answered; default 2),
//     "adVideoLength" (seconds a video plays; default 5) and "adOutcome" (how a shown video ends:
//     "reward-close" shown, then after its length the reward and the close; "close" shown, then the close
//     without a reward; "fail" failed to play; "expire" expired before it showed). Delays count unscaled
//     App time. Its events are raised on the SDK stand-ins' thread (SdkThread).
//   ScriptedAdSdk (tests): writes down every call and raises exactly the events the test sends, in any
//     order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

enum class AdEvent {
  SdkInitialized,
  Loaded,
  LoadFailed,
  Shown,
  FailedToPlay,
  Clicked,
  ReceivedReward,
  Closed,
  Expired,
};
const char* NameOf(AdEvent event);

struct AdEventArgs {
  AdEventArgs() = default;
  AdEventArgs(AdEvent e, std::string unit = {}, std::string why = {})  // NOLINT: braces build events
      : event(e), adUnitId(std::move(unit)), error(std::move(why)) {}

  AdEvent event = AdEvent::SdkInitialized;
  std::string adUnitId;
  std::string label;  // the reward's label
  double amount = 0;  // the reward's amount
  std::string error;  // why a load or a show failed
};

// What a video request carries besides the unit.
struct AdRequest {
  std::string mediationSettings;
  std::vector<std::string> keywords;
  std::vector<std::string> userDataKeywords;
  std::string customerId;
  double latitude = 99999;  // 99999: no location
  double longitude = 99999;
};

class AdSdk {
 public:
  using Handler = std::function<void(const AdEventArgs&)>;

  AdSdk();
  virtual ~AdSdk();
  AdSdk(const AdSdk&) = delete;
  AdSdk& operator=(const AdSdk&) = delete;

  // The SDK of the current App: the simulated one unless a test installed another.
  static AdSdk& Current();
  static void Install(std::unique_ptr<AdSdk> sdk);
  // The SDK of the current App when one was made, else null (makes none).
  static AdSdk* IfMade();

  // Returns an id for Unsubscribe.
  int Subscribe(AdEvent event, Handler handler);
  void Unsubscribe(int id);

  virtual void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;
  virtual void RequestRewardedVideo(const std::string& adUnitId, const AdRequest& request) = 0;
  virtual void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData) = 0;

 protected:
  // Hands the event to the main thread, where the subscribers of its kind hear it.
  void Raise(AdEventArgs args);
  // The same for the events in order, from the SDK stand-ins' thread when onSdkThread.
  void RaiseFromSdkThread(std::vector<AdEventArgs> events, bool onSdkThread);

 private:
  void Dispatch(const AdEventArgs& args);

  struct Subscription {
    int id;
    AdEvent event;
    Handler handler;
  };
  std::vector<Subscription> subscriptions_;
  int nextId_ = 1;
  std::shared_ptr<char> life_;
};

class SimulatedAdSdk : public AdSdk {
 public:
  SimulatedAdSdk();
  ~SimulatedAdSdk() override;

  void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
  void RequestRewardedVideo(const std::string& adUnitId, const AdRequest& request) override;
  void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData) override;

 private:
  struct Timer {
    double at;
    std::vector<AdEventArgs> events;
    bool loads = false;  // a filled request: the unit holds a video from then on
  };
  void After(double seconds, std::vector<AdEventArgs> events, bool loads = false);
  void Tick();
  void RaiseOnSdkThread(std::vector<AdEventArgs> events);

  double now_ = 0;
  std::vector<Timer> timers_;
  std::vector<std::string> loaded_;
  int hook_ = 0;
};

class ScriptedAdSdk : public AdSdk {
 public:
  void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
  void RequestRewardedVideo(const std::string& adUnitId, const AdRequest& request) override;
  void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData) override;

  // Raises the event from the SDK stand-ins' thread.
  void Send(AdEvent event, const std::string& adUnitId = "");

  // "plugins a,b", "request a", "show a".
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
};

}  // namespace engine::platform
