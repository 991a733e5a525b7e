// A reward token flying on a randomly bent arc from where it was earned to a counter board; it
// reports every contact (FLYPOINTCOLL with itself and the other object).
#pragma once

#include "engine/core/Math.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class FlyPoint : public engine::Cloneable<FlyPoint, PauseObject> {
 public:
  float startX = -10000, startY = -10000, endX = -10000, endY = -10000;  // parent's local space
  int point = 1;
  bool startUpdate = false;
  bool isSellPagePause = false;
  float mF1 = 0, mF2 = 0, mF3 = 0;  // the bend
  float mFloat = 0;                 // 0 at the start, 1 or more at the end
  float property = 1;               // rate of mFloat per second
  engine::Vector3 fromP, toP;

  void initFly(float x1, float y1, float x2, float y2, int p);
  int GetPoint() const { return point; }
  void OnPauseSellPage() { isSellPagePause = true; }
  void OnResumeSellPage() { isSellPagePause = false; }

  void Start() override;
  void Update() override;
};

}  // namespace Qz
