// The rotating halo behind coin rewards: two sets of light images that turn by degrees per frame
// (not per second) while the object is not paused, and a grow-in from nothing to full size over about
// 0.3 seconds that confirm windows with a coin reward start.
#pragma once

#include <vector>

#include "engine/canvas/Canvas.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class CoinHalo : public PauseObject {
 public:
  std::vector<engine::Ref<engine::canvas::Image>> Lights;
  std::vector<engine::Ref<engine::canvas::Image>> Lights2;
  float tick = 0;  // frames in which the halo turned
  static constexpr float pOneSec = 0.1f;

  void Init() {}
  void Update() override;
  // Starts a grow-in; one started while another runs overlaps it.
  void DelayShowUp();

 private:
  engine::Step GrowIn();
};

}  // namespace Qz
