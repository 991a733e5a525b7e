// The battle background's parallax: two layers shift against the hero's position.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class Background : public engine::Cloneable<Background, PauseObject> {
 public:
  std::vector<engine::Ref<engine::GameObject>> layers;  // at least three; layer 0 stays
  int faceLeft = -1, faceRight = 1, direct = 0;
  bool isMoving = false;

  // The hero's local position: layer 1 goes to -1/7 of it, layer 2 to -1/10.
  void UpdatePosition(float x, float y);
};

}  // namespace Qz
