/*
 * Keeps a boss's health by kind and runs its walk and counters each unpaused frame, reporting
 * shots and skills through events. setType reads the table that InitBoss fills, so InitBoss comes
 * first.
 */
#include "hero/battle/Boss.h"

#include "engine/core/Log.h"

namespace Qz {

void Boss::InitBoss() {
  for (int h : {1, 3, 4, 5}) healthList.push_back(h);
}

void Boss::setType(int t) {
  type = t;
  if (t < 0 || t >= static_cast<int>(healthList.size())) {
    engine::Log::Error("Boss: kind ", t, " has no health entry; health stays ", health);
    return;
  }
  // Kind 2 reads entry 2 of 1, 3, 4, 5 and gets health 4.
  health = healthList[static_cast<size_t>(t)];
  engine::Log::Debug("setType in Boss ", t, " ", health);
}

void Boss::TryHurt(const std::vector<Block*>& blocks) {
  int count = 0;
  for (const Block* b : blocks)
    if (b->GetColor() == type) ++count;
  // Kind 2 loses one health to a group with two or more blocks of its colour, however many there
  // are.
  if (type >= 1 && type <= 3 && count >= type) health -= 1;
}

void Boss::Update() {
  if (isPause) return;
  const engine::Vector2 p = position();
  SetPosition({p.x + moveSpeed * static_cast<float>(direct), static_cast<float>(bossStartY)});
  anim = direct == faceLeft ? "left" : "right";
  // Counting from 1 to 120 takes 119 unpaused frames; a shot restarts the count at 1 because 0
  // means stopped.
  if (fireTick > 0 && ++fireTick == fireInterval && isFiring) {
    anim = "hit";
    fireTick = 1;
    if (events) events->OnBossFireBullet(*this);
  }
  if (skillTick > 0 && ++skillTick == skillInterval) {
    skillTick = 0;
    if (events) events->OnBossFireSkill(*this);
  }
}

}  // namespace Qz
