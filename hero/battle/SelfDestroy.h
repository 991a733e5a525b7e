// Removes an effect a while after it is asked to: destroyed 5 s later (StartDestroy) or returned to a
// named pool 2 s later (StartDespawn). Requests are read by the frame step, paused or not; one made
// while the matching removal is under way is dropped.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Step.h"

namespace Qz {

class SelfDestroy : public engine::Cloneable<SelfDestroy, engine::Behaviour> {
 public:
  bool shouldDestroy = false;
  bool shouldDespawn = false;
  bool hasCallDestroy = false;
  bool hasCallDespawn = false;
  std::string poolName;

  void StartDestroy() { shouldDestroy = true; }
  void StartDespawn(const std::string& name) {
    poolName = name;
    shouldDespawn = true;
  }
  // Detached and destroyed at once.
  void InstantDestroy();
  // Every effect whose destruction is pending goes at once (the page switcher's clean-up).
  static void DeleteAllSelfDestroy();

  void Update() override;
  void OnDisable() override;

 protected:
  virtual engine::Step SelfDestroyFunc();
  virtual engine::Step SelfDespawnFunc();
};

}  // namespace Qz
