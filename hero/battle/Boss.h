// The score boss: it walks to and fro at a fixed height, drops a shot every `fireInterval` frames and
// loses health when the hero breaks groups of its colour. It only reports (BOSSFIREBULLET, BOSSCOLL);
// the battle page makes the shots and turns it at the walls. Nothing in a run brings a boss in.
#pragma once

#include <vector>

#include "hero/battle/ActorBody.h"
#include "hero/battle/Block.h"

namespace Qz {

class Boss;

class BossEvents {
 public:
  virtual ~BossEvents() = default;
  virtual void OnBossFireBullet(Boss&) {}  // BOSSFIREBULLET
  virtual void OnBossFireSkill(Boss&) {}   // BOSSFIRESKILL (nothing starts the skill counter)
};

class Boss {
 public:
  Boss() { stubBody.radius = 0, stubBody.pos = {0, 80}; }
  Boss(const Boss&) = delete;
  Boss& operator=(const Boss&) = delete;

  int type = 1;
  std::vector<int> healthList;
  int health = 1;
  int bossStartX = 0, bossStartY = 80;
  int faceLeft = -1, faceRight = 1;
  float moveSpeed = 0.1f;
  int hurtPower = 1;
  int direct = -1;
  int firePower = 1;
  int hitPower = 1;
  int fireInterval = 120;
  int skillInterval = 100;
  int fireTick = 1;
  int skillTick = 0;
  bool isFiring = true, isAniming = true;
  bool isPause = false;
  std::string anim = "idle";
  float width = 30, height = 30;  // the layout rectangle
  StubBody stubBody;
  ActorBody* body = &stubBody;
  BossEvents* events = nullptr;

  void InitBoss();
  // Kinds 1 to 3 have a health entry; another kind keeps its health (logged).
  void setType(int t);
  // One health off when the group holds enough blocks of the boss's colour (1, 2 or 3 of them).
  void TryHurt(const std::vector<Block*>& blocks);
  int GetHealth() const { return health; }
  int getStartX() const { return bossStartX; }
  int getStartY() const { return bossStartY; }
  void SetDirect(int d) { direct = d; }
  int GetDirect() const { return direct; }
  int GetFirePower() const { return firePower; }
  engine::Vector2 position() const { return body->position(); }
  void SetPosition(engine::Vector2 p) { body->SetPosition(p); }
  // One frame: the walk, the shot counter, the skill counter.
  void Update();
};

}  // namespace Qz
