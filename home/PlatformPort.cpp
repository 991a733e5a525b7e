/*
 * Passes the home's video and analytics calls on to the player modules unless another port is
 * installed in the current App. The modules are looked up on each call; a missing one means no
 * video, or an event that is dropped.
 */
#include "home/PlatformPort.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "player/AdModule.h"
#include "player/Services.h"
#include "player/StatsModule.h"

namespace Qz {

namespace {

class ModulesPlatform : public IHomePlatform {
 public:
  bool CheckCanShowVideo() override {
    AdModule* ads = AdModule::Instance();
    return ads && ads->CheckCanShowVideo();
  }
  void ShowFreeActionVideo() override {
    // Set before the video is requested, so the reward kind is in place when the answer comes. It
    // is set even when there is no ad module.
    PlayerServices::Get().currentReward = RewardsType::FreeAction;
    if (AdModule* ads = AdModule::Instance())
      ads->ShowRewardBasedVideo();
    else
      engine::Log::Warning("home: no ad module; no video");
  }
  void OnGetADVideo(const std::string& scene, int32_t lv) override {
    if (StatsModule* stats = StatsModule::Instance()) stats->OnGetADVideo(scene, lv);
  }
  void OnGuideEvent(int32_t line, int32_t step) override {
    if (StatsModule* stats = StatsModule::Instance()) stats->OnGuideEvent(line, step);
  }
};

struct PlatformSlot {
  std::unique_ptr<IHomePlatform> port;
  ModulesPlatform modules;
};

}  // namespace

IHomePlatform& Platform() {
  auto& slot = engine::App::Current().Singleton<PlatformSlot>();
  if (slot.port) return *slot.port;
  return slot.modules;
}

void SetPlatformPort(std::unique_ptr<IHomePlatform> port) {
  // Null brings back the forwarding to the modules.
  engine::App::Current().Singleton<PlatformSlot>().port = std::move(port);
}

}  // namespace Qz
