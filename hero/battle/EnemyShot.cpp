/*
 * Drives enemy shots by velocity and ages melee boxes by frame count; the sideways moves also
 * store dir, from which Update rebuilds the flight.
 */
#include "hero/battle/EnemyShot.h"

#include "engine/core/Log.h"

namespace Qz {

void EnemyBullet::MoveLeft() {
  body->SetVelocity({-static_cast<float>(speed), 0});
  dir = -1;
}

void EnemyBullet::MoveRight() {
  body->SetVelocity({static_cast<float>(speed), 0});
  dir = 1;
}

// Leaves dir alone, so the next unpaused Update of an active shot turns it back to its last
// sideways direction.
void EnemyBullet::MoveUp() {
  body->SetVelocity({0, static_cast<float>(speed)});
}

void EnemyBullet::MoveDown() {
  // Renewed to horizontal flight by the next frame, as turrets' shots are.
  body->SetVelocity({0, -2.0f * static_cast<float>(speed)});
}

void EnemyBullet::SetPower(int p) {
  engine::Log::Debug("EnemyBullet Set Power:", p);
  power = p;
}

void EnemyBullet::Update() {
  if (isPause || !active) return;
  body->SetVelocity({static_cast<float>(speed * dir), 0});
}

void EnemyHit::Update() {
  if (isPause || removed) return;
  if (++startTick >= endTick) removed = true;
}

}  // namespace Qz
