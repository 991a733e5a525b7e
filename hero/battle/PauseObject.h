// The pause-aware base of the hero pages and battle actors: one flag that the battle's pause sets on
// every such object at once and its resume clears; derived per-frame work returns early while set.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Qz {

class PauseObject : public engine::Cloneable<PauseObject, engine::Behaviour> {
 public:
  bool isPause = false;
  engine::Vector3 pausePos;  // local position at the last pause (nothing reads it back)
  engine::Vector3 pauseVel;  // the 2D body's velocity at the last pause; kept when there is none

  void OnPauseGame();
  void OnResumeGame();
  void PauseUpdate() {}

  // Time scale 0, then OnPauseGame on every PauseObject of the active objects.
  static void PauseAll();
  // Time scale 1.5, then OnResumeGame on every PauseObject of the active objects.
  static void ResumeAll();
  // The flags alone, for callers that set the time scale themselves.
  static void PauseEvery();
  static void ResumeEvery();
};

}  // namespace Qz
