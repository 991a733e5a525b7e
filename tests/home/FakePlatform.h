// A scriptable stand-in for the platform services of the home: what a rewarded video does when it
// is asked for, and every analytics event the home sends.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/kernel/NoticeUI.h"
#include "home/PlatformPort.h"

namespace kvtest {

class FakePlatform : public Qz::IHomePlatform {
 public:
  // What a video does: none loaded; paid, then closed; closed without pay; closed, then paid.
  enum class Video { None, PaysThenCloses, ClosesUnpaid, ClosesBeforePay };

  bool CheckCanShowVideo() override { return video != Video::None; }
  void ShowFreeActionVideo() override {
    ++videosAsked;
    using Qz::NoticeID;
    switch (video) {
      case Video::None:
        break;
      case Video::PaysThenCloses:
        Qz::NoticeUI::Broadcast(NoticeID::GETADREWARD);
        Qz::NoticeUI::Broadcast(NoticeID::CLOSEREWARDAD);
        break;
      case Video::ClosesUnpaid:
        Qz::NoticeUI::Broadcast(NoticeID::CLOSEREWARDAD);
        break;
      case Video::ClosesBeforePay:
        Qz::NoticeUI::Broadcast(NoticeID::CLOSEREWARDAD);
        Qz::NoticeUI::Broadcast(NoticeID::GETADREWARD);
        break;
    }
  }
  void OnGetADVideo(const std::string& scene, int32_t lv) override { adEvents.emplace_back(scene, lv); }
  void OnGuideEvent(int32_t line, int32_t step) override { guideEvents.emplace_back(line, step); }

  Video video = Video::PaysThenCloses;
  int videosAsked = 0;
  std::vector<std::pair<std::string, int32_t>> adEvents;
  std::vector<std::pair<int32_t, int32_t>> guideEvents;
};

}  // namespace kvtest
