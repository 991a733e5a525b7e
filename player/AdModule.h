// The rewarded videos. The module registers the ad units of the setting "adRewardedUnits" with the ad
// SDK (engine/platform/Ads.h), keeps whether each has a video ready, shows the first ready one and
// routes the outcome: a reward either continues the failed match-3 level or is broadcast
// (GETADREWARD); a close without a reward either gives the match-3 level up or is broadcast
// (CLOSEREWARDAD). A module of the module host.
//
// The reward kind: the caller sets PlayerServices::currentReward just before ShowRewardBasedVideo; the
// show takes it (clearing the slot) and the close spends it. A show that set none (the hero continue
// page) therefore takes the broadcast route, whatever an earlier match-3 continue left behind.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Step.h"
#include "framework/kernel/RootModule.h"
#include "player/Services.h"

namespace Qz {

class AdModule : public BaseModule {
 public:
  struct AdUnit {
    std::string adUnitId;
    bool isLoaded = false;
  };

  static AdModule* Instance();

  // Event 0 (the host's creation) runs RequestADUnits; others are ignored.
  void Notify(RootModule::ModuleEvent ev, int data) override;
  void OnDestroy() override;
  void Init();

  void RequestADUnits();
  bool CheckCanShowVideo() const;
  // Shows the first ready video, or logs "没有可加载的视频广告ID!!!" and shows the toast
  // "Video is still loading, please try later".
  void ShowRewardBasedVideo();

  // Kept as they are: they do nothing (the hero result page's double award is never paid).
  void RequestInterstitial() {}
  void ShowInterstitial(const std::string&, std::function<void(const std::string&, bool)>) {}
  void ShowRewardBasedVideo(const std::string& rtype, std::function<void(const std::string&, bool)> raction);
  bool ReadyInterstitial() const { return true; }
  bool ReadyReward() const { return true; }

  // The second handler set: nothing subscribes it.
  void HandleInterstitialLoaded();
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoLeftApplication();
  void HandleRewardBasedVideoClosed();
  // Waits a second, then broadcasts SUCCESSCLOSEREWARD.
  static engine::Step SendClosed();

  std::string appId;
  std::string InterstitialId;
  std::string rewardId;
  std::vector<std::string> _rewardedAdUnits;
  std::vector<AdUnit> AdUnits;
  int32_t rewardState = -1;
  bool isReward = false;
  std::string interstitialtype;
  std::function<void(const std::string&, bool)> interstitialaction;
  std::string rewardtype;
  std::function<void(const std::string&, bool)> rewardaction;
  // The kind the video on screen was shown for; none after its close.
  std::optional<RewardsType> shownReward;

 private:
  void OnSdkInitialized();
  void RequestRewardBasedVideo();
  void RequestFor(const std::string& adUnitId);
  void OnLoaded(const std::string& adUnitId);
  void OnShownOrExpired(const std::string& adUnitId);
  void OnReward();
  void OnClosed();

  std::vector<int> subscriptions_;
};

}  // namespace Qz
