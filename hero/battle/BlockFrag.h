// A debris piece of a removed block, from the pool "GameBlocks" (four templates): thrown up and to a
// side when spawned, it flickers three times after 3 s and goes back to its pool (about 3.6 s in all).
// Every contact it makes is reported as BLOCKFRAGITEMCOLL [piece, other object].
#pragma once

#include "engine/core/Step.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class BattleRandom;

class BlockFrag : public engine::Cloneable<BlockFrag, PauseObject> {
 public:
  BlockFrag() = default;
  BlockFrag(const BlockFrag& other)
      : Cloneable(other), initXSpeed(other.initXSpeed), initYSpeed(other.initYSpeed) {}
  int initXSpeed = 100;
  int initYSpeed = 300;

  // The throw: sideways below initXSpeed either way, upwards from initYSpeed / 10 to below initYSpeed.
  void SpawnInit(BattleRandom& random);

  void OnEnable() override;

 protected:
  virtual engine::Step blink();

 private:
  bool wired_ = false;
};

}  // namespace Qz
