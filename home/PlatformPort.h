// What the home windows need of the platform services: the rewarded video and the analytics events
// they send. By default it goes to the player layer's ad and statistics modules; tests install a
// scriptable fake (SetPlatformPort).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Qz {

class IHomePlatform {
 public:
  virtual ~IHomePlatform() = default;
  virtual bool CheckCanShowVideo() = 0;
  // Asks for a rewarded video for the match-3 side's FreeAction reward; the answer comes back on
  // the event bus (GETADREWARD paid, CLOSEREWARDAD closed unpaid).
  virtual void ShowFreeActionVideo() = 0;
  // The analytics event "GetADVideo" (a video was asked for).
  virtual void OnGetADVideo(const std::string& scene, int32_t lv) = 0;
  // The analytics event "GuideStep" with "line" (the chapter) and "step" (the story line).
  virtual void OnGuideEvent(int32_t line, int32_t step) = 0;
};

// The port of the current App: the installed one, else the player layer's modules.
IHomePlatform& Platform();
void SetPlatformPort(std::unique_ptr<IHomePlatform> port);

}  // namespace Qz
