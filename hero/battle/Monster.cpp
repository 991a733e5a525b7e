/*
 * Turns a table row into a monster and moves it frame by frame. InitFromInfo fills the fields; the
 * first Update runs Start, then each Update calls StepFrame before it counts the start wait.
 * StepFrame picks velocity and animation from flags that Jump, UpdateHitAnim and the battle page
 * set; the hit and shot kinds run it first, then step their own counters. In these counters 0 is
 * idle and 1 starts the count towards a limit.
 */
#include "hero/battle/Monster.h"

#include <cmath>

#include "engine/core/Log.h"
#include "hero/battle/Hero.h"

namespace Qz {

bool IsPlainResourceName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

void Monster::InitFromInfo(const MonsterInfo& row) {
  isStay = row.isStay != 0, isBomb = row.isBomb != 0, canWalk = row.canWalk != 0;
  canJump = row.canJump != 0, canFire = row.canFire != 0, canFind = row.canFind != 0;
  firePower = row.firePower, hitPower = row.hitPower, monLevel = row.monLevel, health = row.health;
  animationID = row.animationID, score = row.score, fallSpeed = row.fallSpeed, findScope = row.findScope;
  // A column out of range gives the construction value, with one line naming it.
  auto fallback = [&row](const char* column, auto value, auto def) {
    engine::Log::Error("MonsterInfo ", row.monsterID, ": ", column, " ", value, " is out of range; ", def,
                       " taken");
    return def;
  };
  if (health <= 0) health = fallback("health", row.health, 2);
  if (fallSpeed < 0) fallSpeed = fallback("fallSpeed", row.fallSpeed, 200);
  if (findScope < 1) findScope = fallback("findScope", row.findScope, 1);
  const float walk = row.walkSpeed >= 0 ? row.walkSpeed : fallback("walkSpeed", row.walkSpeed, 1.0f);
  moveSpeed = walk * static_cast<float>(MOVEUNIT);
  int att = row.attInterval;
  if (att < 0) {
    // 300 / (attInterval + 1) would divide by zero at -1 and go negative below it.
    engine::Log::Error("MonsterInfo ", row.monsterID, ": attInterval ", att, " is below 0; read as 0 (every ",
                       ATTACKUNIT, " frames)");
    att = 0;
  }
  // Whole-number division: attInterval 0 gives 300 frames, 2 gives 100, 4 gives 60.
  fireInterval = ATTACKUNIT / (att + 1);
  scale = row.animationScale > 0 ? row.animationScale : fallback("animationScale", row.animationScale, 1.0f);
  if (IsPlainResourceName(animationID)) {
    spritePath = "game/spritesheet/monster/Sprites/" + animationID;
    controllerPath = "game/spritesheet/monster/" + animationID;
  } else {
    engine::Log::Error("MonsterInfo ", row.monsterID, ": animationID \"", animationID,
                       "\" is not a plain name (letters, digits, _ and -); no picture");
    spritePath.clear(), controllerPath.clear();
  }
  // A 20 by 20 picture at scale 1 gives a 15 by 15 box lowered by 2.5, so its lower edge, at -10,
  // meets that of a centred picture.
  const float w = pictureW * scale, h = pictureH * scale;
  boxSize = {0.75f * w, 0.75f * h};
  boxOffset = {0, -0.125f * h};
}

void Monster::SetDirect(int d) {
  if (canJump && jumpCount > 0) return;  // no turning in the air
  direct = d;
}

void Monster::FindHero(float heroX) {
  if (!canFind) return;
  const float x = position().x;
  if (x + 20 < heroX) direct = faceRight;
  if (heroX < x - 20) direct = faceLeft;
}

// Near means closer than half of blockSize times findScope: 18 and 1 give 9 units. A near hero
// also switches the monster to INITWALK, and the hero leaving does not switch it back.
bool Monster::isNearHero() {
  if (!curHero) return false;
  const bool near =
      2 * std::fabs(curHero->position().x - position().x) < blockSize * static_cast<float>(findScope);
  if (near) initStayOrWalk = INITWALK;
  return near;
}

// Returns true only on the call that turns the flag on; while it is set, later calls return false.
bool Monster::UpdateHitAnim(float x, float y) {
  if (showHitting) return false;
  const engine::Vector2 p = position();
  showHitting = std::fabs(p.x - x) < 2 * width() && std::fabs(p.y - y) < 2 * height();
  return showHitting;
}

void Monster::Jump() {
  if (!canJump || jumpCount != 0) return;
  // Once the start hold is over, StepFrame leaves the velocity alone while this count runs and
  // atBottom holds. It ends after 99 frames, or sooner through SetAtBottom or SetNotJump.
  jumpCount = 1;
  const engine::Vector2 p = position();
  SetPosition({p.x, p.y + 5});
  // The push of the jump's force is folded into the velocity: the contact layer applies no forces.
  body->SetVelocity({moveSpeed * static_cast<float>(direct), 600});
}

void Monster::avoidStuck() {
  if (avoidStuckTick != 0) return;
  avoidStuckTick = 1;
  const engine::Vector2 p = position();
  SetPosition({p.x, p.y + 2});
}

int Monster::DecHealth(int power) {
  health -= power;
  PlayBeHitEffect();
  return health;
}

void Monster::PlayBeHitEffect() {
  beHitTick = 1;
  ++beHitEffects;
}

void Monster::Start() {
  started = true;
  // changeDir: the first facing is the other way round from the constructed one.
  direct = -direct;
  rotationY = direct == faceRight ? 0.0f : 180.0f;
  const engine::Vector2 p = position();
  // The anchor for the start hold and the pacing range, so the monster must be placed before its
  // first Update.
  startX = p.x, startY = p.y;
  initStayOrWalk = INITSTAY;
  startMoveWait_.Start(1.5);
}

void Monster::Update(double dt) {
  if (!started) Start();
  // The step runs before the wait is counted, so the frame that ends the wait still holds the
  // monster. A pause stops StepFrame but not the wait.
  StepFrame();
  if (startMoveWait_.Count(dt)) existLong = true;
}

void Monster::StepFrame() {
  if (isPause) return;
  if (!existLong) {
    body->SetVelocity({0, 0});
    SetPosition({startX, startY});
    anim = "idle";
    return;
  }
  if (beHitTick > 0) {
    beHitTick += 1;
    // Red comes on at ticks 5, 10, 15 and goes off at 7, 12, 17; at tick 50 the flash ends and the
    // colour is cleared.
    if (beHitTick % 5 == 0) tint = {1, 0, 0, 0.5f};
    if (beHitTick % 5 == 2) tint = {};
    if (beHitTick == beHitInterval) beHitTick = 0, tint = {};
  }
  const engine::Vector2 v = body->velocity();
  if (!atBottom) {
    body->SetVelocity({0, -static_cast<float>(fallSpeed)});
    anim = "idle";
  } else if (showHitting) {
    anim = "hit";
  } else if (jumpCount > 0) {
    anim = "jump";
  } else if (isNearHero() && canWalk && initStayOrWalk == INITWALK) {
    // The condition calls isNearHero before it reads initStayOrWalk, because that call sets
    // INITWALK. A monster just hit stands still while its flash runs but keeps its vertical speed.
    body->SetVelocity({beHitTick > 0 ? 0.0f : moveSpeed * static_cast<float>(direct), v.y});
    anim = "move";
  } else {
    anim = "idle";
  }
  rotationY = direct == faceRight ? 0.0f : 180.0f;
  if (avoidStuckTick > 0 && ++avoidStuckTick >= avoidStuckInternal) avoidStuckTick = 0;
  if (jumpCount > 0 && ++jumpCount >= JUMPCOUNT) jumpCount = 0;
  // With block size 18 and findScope 4 the range is 36 units either side of the start; past it the
  // monster turns back, whatever direction it was given.
  const float x = position().x, reach = blockSize * static_cast<float>(findScope) * 0.5f;
  if (x > startX + reach) direct = faceLeft;
  if (x < startX - reach) direct = faceRight;
}

// Call it after InitFromInfo: it reads the scaled size and animationID, and replaces the box and
// controller path set there.
void HitMonster::InitHitMonsterSize() {
  origX = width(), origY = height();
  boxSize = {0.6f * origX, origY};
  boxOffset = {-0.2f * origX, origY};
  controllerPath = IsPlainResourceName(animationID) ? "sorvel/monsterSheet/" + animationID : "";
}

void HitMonster::StepFrame() {
  Monster::StepFrame();
  if (isPause) return;
  if (fireTick > 0 && ++fireTick == fireInterval) {
    if (!isNearHero()) {
      fireTick = 1;
    } else if (isFiring) {
      shotAnim = "hit";
      fireTick = 1;
      if (events) events->OnMonsterFireNear(*this);
    } else {
      // 0 stops the counter until something sets it again; the other two cases restart it at 1.
      fireTick = 0;
    }
  }
  if (skillTick > 0 && ++skillTick == skillInterval) skillTick = 0;
}

void ShotMonster::StepFrame() {
  Monster::StepFrame();
  if (isPause) return;
  if (fireTick > 0 && ++fireTick == fireInterval) {
    if (!isNearHero()) {
      fireTick = 1;
    } else if (isFiring) {
      shotAnim = "hit";
      fireTick = 1;
      if (events) events->OnMonsterFireRemote(*this);
    }
  }
}

}  // namespace Qz
