// The level screen's ad component: counts game-state changes against the configured ad events
// ("Scriptable/AdManagerScriptable", JSON: adsEvents and the ad unit ids, which stay inert settings)
// and shows a rewarded or plain video through the engine's ad placements, paying the reward kind
// InitScript holds. The continue of a failed level does not come here (the offer menu's own request).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "match3/core/LevelPorts.h"

namespace Fernlace::Scripts::Core {

enum class AdType { PrimaryInterstitial = 0, EngineAdsVideo = 1, SecondaryInterstitial = 2, MediatedAds = 3 };
enum class ShowResult { Finished, Skipped, Failed };

struct AdEvents {
  GameState gameEvent = GameState::Map;
  AdType adType = AdType::EngineAdsVideo;
  int everyLevel = 0;
  int calls = 0;
};

// The engine's ad service by placement name. The default has no placement ready.
class IAdPlacements {
 public:
  virtual ~IAdPlacements() = default;
  virtual bool IsReady(const std::string& placement) {
    (void)placement;
    return false;
  }
  virtual void Show(const std::string& placement, std::function<void(ShowResult)> done) {
    (void)placement;
    if (done) done(ShowResult::Failed);
  }
};

// The engine's ad service over the game's rewarded-video SDK: each placement is an ad unit of its own name,
// asked for when these are made (and when the SDK says it is ready) and again after each showing. A video
// watched to its reward and closed is Finished, closed without the reward Skipped, one that fails to play or
// expires Failed.
class SdkAdPlacements : public IAdPlacements {
 public:
  explicit SdkAdPlacements(std::vector<std::string> names = {"rewardedVideo", "rewardedVideoZone", "video",
                                                             "defaultZone"});
  ~SdkAdPlacements() override;
  bool IsReady(const std::string& placement) override;
  void Show(const std::string& placement, std::function<void(ShowResult)> done) override;

 private:
  bool Ours(const std::string& unit) const;
  void Request(const std::string& unit);
  void End(const std::string& unit, ShowResult result);
  std::vector<std::string> names_;
  std::vector<std::string> loaded_, rewarded_;
  std::vector<std::pair<std::string, std::function<void(ShowResult)>>> showing_;
  std::vector<int> subscriptions_;
};

class AdsManager : public engine::Behaviour, public ILevelAds {
 public:
  static AdsManager* THIS();
  static std::vector<std::function<void()>>& OnRewardedShown();

  std::vector<AdEvents> adsEvents;
  bool enableEngineAds = false, enablePrimaryAds = false, enableSecondaryAds = false;
  std::string rewardedVideoZone;
  std::string adUnitUIDAndroid, adRewardedUIDAndroid, adUnitUIDIOS, adRewardedUIDIOS;
  std::shared_ptr<IAdPlacements> placements = std::make_shared<IAdPlacements>();

  // Reads the configuration record's text; false (logged, nothing changed) when it does not read.
  bool ReadSettings(const std::string& text);

  void CheckAdsEvents(GameState state) override;
  void CacheRewarded() override {}
  bool GetRewardedUnityAdsReady();
  void ShowRewardedAds();
  void ShowVideo();
  void ShowAdByType(AdType) {}
  void ShowAds(bool) {}

  void Awake() override;
  void OnDestroy() override;
};

// A button that offers diamonds for a rewarded video.
class VideoButtonMap : public engine::Behaviour {
 public:
  bool interactable = false;
  bool shownTrigger = false;  // the animator's "show"
  void OnEnable() override;
  void Prepare() { ShowButton(); }
  void ShowButton() { shownTrigger = true; }
  void ShowVideoAds();
  void Hide() { interactable = false; }
};

}  // namespace Fernlace::Scripts::Core
