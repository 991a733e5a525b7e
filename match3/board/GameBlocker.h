// A fall stopper: while one lives on an item's object, the level manager's StopFall holds and no item
// falls. It joins the level manager's stoppers when it starts and leaves them when its object is
// switched off or it is removed. An effect adds one for as long as it plays (two bonus items swapped, a
// package going off).
//
// A stopper that outlives `cap` seconds of game time (its effect never ended) leaves with an error, so a
// lost effect cannot hold the board's falls for good.
#pragma once

#include "engine/core/Behaviour.h"

namespace Fernlace::Scripts::Core {

class GameBlocker : public engine::Behaviour {
 public:
  static constexpr float kDefaultCap = 5.0f;
  float cap = kDefaultCap;
  bool holding() const { return holding_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Leave();
  bool holding_ = false;
  float held_ = 0;
};

}  // namespace Fernlace::Scripts::Core
