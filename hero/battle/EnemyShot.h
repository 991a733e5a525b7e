// The enemies' attacks as plain objects. EnemyBullet is the pooled shot of turrets, ranged monsters and
// the boss: it flies straight at a constant speed until the battle page takes it back. EnemyHit is a hit
// monster's melee box: a short-lived copy that drifts beside the monster and goes after 15 frames.
// Neither decides damage; their contacts go to the battle page (ENEMYBULLETCOLL, ENEMYHITCOLL).
#pragma once

#include <string>

#include "hero/battle/ActorBody.h"

namespace Qz {

class EnemyBullet {
 public:
  EnemyBullet() { stubBody.radius = 0, stubBody.pos = {0, 0}; }
  EnemyBullet(const EnemyBullet&) = delete;
  EnemyBullet& operator=(const EnemyBullet&) = delete;

  int speed = 600;
  int power = 10;
  int dir = 1;
  bool isPause = false;
  float scaleX = 1;    // -1 mirrored
  float width = 8;     // the layout rectangle's width
  bool active = true;  // out of the pool
  bool spent = false;  // on the spent layer: it has hit the hero
  int shooterId = -1;  // the bId of the turret that fired it (its start overlaps the turret)
  StubBody stubBody;
  ActorBody* body = &stubBody;

  void MoveLeft();
  void MoveRight();
  void MoveUp();
  void MoveDown();
  void SetPower(int p);
  int GetPower() const { return power; }
  // One frame: the horizontal flight renewed (a push from a contact does not turn it).
  void Update();
};

class EnemyHit {
 public:
  EnemyHit() { stubBody.radius = 0, stubBody.pos = {0, 0}; }
  EnemyHit(const EnemyHit&) = delete;
  EnemyHit& operator=(const EnemyHit&) = delete;

  int speed = 50;
  int power = 1;
  int startTick = 0, endTick = 15;
  float width = 10;  // the layout rectangle's width
  bool isPause = false;
  bool removed = false;  // detached and destroyed
  StubBody stubBody;
  ActorBody* body = &stubBody;

  void MoveLeft() { body->SetVelocity({-static_cast<float>(speed), 0}); }
  void MoveRight() { body->SetVelocity({static_cast<float>(speed), 0}); }
  void MoveUp() { body->SetVelocity({0, static_cast<float>(speed)}); }
  void MoveDown() { body->SetVelocity({0, -2.0f * static_cast<float>(speed)}); }
  void SetPower(int p) { power = p; }
  int GetPower() const { return power; }
  // One frame: the box removes itself on its 15th unpaused frame.
  void Update();
};

}  // namespace Qz
