// The blast area of an explosion, made anew (not pooled) from the blast template of the bomb's kind.
// Blocks and monsters it overlaps report it; the battle page knows it by the template's tag
// ("TrueBombHurt", "TrueLaserBombHurt"), which it keeps only until its first frame update, so only the
// contacts of the physics steps before that frame count. It goes 1 s after that frame, paused or not.
#pragma once

#include "engine/core/Step.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class TrueBombHurt : public engine::Cloneable<TrueBombHurt, PauseObject> {
 public:
  int power = 10;
  int bombType = 0;  // 0 a true bomb's blast, 1 the bomb or bonus blast
  bool shouldDestroy = true;

  int GetPower() const { return power; }
  void SetBombType(int type) { bombType = type; }
  int GetBombType() const { return bombType; }

  void Update() override;

 protected:
  virtual engine::Step SelfDestroyFunc();
};

}  // namespace Qz
