// The battle's monsters as plain objects: they stand on the blocks, pace around their start point, walk
// to the hero once it comes near, jump up steps and flash when hit. A monster decides no outcome: the
// battle page steers it each frame (direction, jumps, ground) and handles its contacts and attacks.
// Its body is an ActorBody (the physics body in a scene, a stub in tests); its timers count frames and
// its timed steps game seconds handed to Update, so a test drives it with fixed frames.
//
// The run configuration makes no monster; only code that places one by hand (a test, a debug tool)
// brings monsters into a run.
#pragma once

#include <memory>
#include <string>

#include "config/MonsterInfo.h"
#include "hero/battle/ActorBody.h"
#include "hero/battle/Block.h"

namespace Qz {

class Hero;
class Monster;

// What a monster reports on its own (the event bus stands behind it in a scene).
class MonsterEvents {
 public:
  virtual ~MonsterEvents() = default;
  virtual void OnMonsterFireNear(Monster&) {}    // MONSTERFIRENEAR, a hit monster's swing
  virtual void OnMonsterFireRemote(Monster&) {}  // MONSTERFIREREMOTE, a ranged monster's shot
};

class Monster {
 public:
  static constexpr int MOVEUNIT = 40;
  static constexpr int ATTACKUNIT = 300;
  static constexpr int JUMPCOUNT = 100;
  static constexpr int INITSTAY = 0;
  static constexpr int INITWALK = 1;

  Monster() { stubBody.radius = 0, stubBody.pos = {0, 0}; }
  virtual ~Monster() = default;
  Monster(const Monster&) = delete;
  Monster& operator=(const Monster&) = delete;

  // ---- Fields (declared order; construction values) ----
  int faceLeft = -1, faceRight = 1;
  bool atBottom = false;
  int beHitTick = 0, beHitInterval = 50;
  int monLevel = 1;
  int fallSpeed = 200;
  float moveSpeed = 40;
  int hurtPower = 1;
  int findScope = 1;
  int direct = -1;
  int health = 2;
  int score = 1;
  bool showHitting = false;
  std::string animationID = "lv01-01";
  int avoidStuckTick = 0, avoidStuckInternal = 20;
  bool isStay = false, isBomb = false, canWalk = false, canJump = false, canFire = false, canFind = false;
  int firePower = 1, hitPower = 1;
  int fireInterval = 120;
  int skillInterval = 100;
  int jumpCount = 0;
  bool existLong = false;
  float startX = 0, startY = 0;
  int initStayOrWalk = INITSTAY;
  Hero* curHero = nullptr;
  float blockSize = 18;
  bool isPause = false;

  // ---- What the scene shows ----
  std::string spritePath;              // the picture; empty: none (no row, or a name unfit for a path)
  std::string controllerPath;          // the animation controller; empty: none
  float pictureW = 20, pictureH = 20;  // the picture's natural size (the stand-in's when there is none)
  float scale = 1;                     // the row's animationScale
  engine::Vector2 boxSize{15, 15}, boxOffset{0, -2.5f};  // the body box
  std::string anim = "idle";                             // the animator's state
  float rotationY = 0;                                   // 0 facing right, 180 facing left
  struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Tint&) const = default;
  };
  Tint tint;
  int beHitEffects = 0;  // hit effects placed under the wrapper
  bool started = false;

  // ---- Wiring ----
  StubBody stubBody;
  ActorBody* body = &stubBody;
  MonsterEvents* events = nullptr;

  // The picture's size on the board (its layout rectangle).
  float width() const { return pictureW * scale; }
  float height() const { return pictureH * scale; }
  engine::Vector2 position() const { return body->position(); }
  void SetPosition(engine::Vector2 p) { body->SetPosition(p); }

  // Set-up from the row. `attInterval` below 0 reads as 0 (logged); an animationID that is not a plain
  // name gives no picture (logged).
  virtual void InitFromInfo(const MonsterInfo& row);
  void SetCurHero(Hero* h) { curHero = h; }
  void SetBlockSize(float s) { blockSize = s; }
  void SetAtBottom(bool b) { atBottom = b, jumpCount = 0; }
  bool GetAtBottom() const { return atBottom; }
  void SetNotJump() { jumpCount = 0; }
  void SetDirect(int d);
  int GetDirect() const { return direct; }
  void FindHero(float heroX);
  bool isNearHero();
  bool UpdateHitAnim(float x, float y);
  bool GetShowHitting() const { return showHitting; }
  void Jump();
  void avoidStuck();
  int DecHealth() { return DecHealth(1); }
  int DecHealth(int power);
  void PlayBeHitEffect();
  int GetHealth() const { return health; }
  int GetScore() const { return score; }
  void SetScore(int s) { score = s; }
  int GetMonsterLevel() const { return monLevel; }
  int getHurtPower() const { return hurtPower; }
  bool canJumpMonster() const { return canJump; }
  bool isStayMonster() const { return isStay; }
  bool isBombMonster() const { return isBomb; }
  int GetFirePower() const { return firePower; }

  // The first frame of the monster's object: the start step (once).
  virtual void Start();
  // One frame of dt game seconds: the per-frame step, then its timed steps.
  virtual void Update(double dt);

 protected:
  virtual void StepFrame();
  GameWait startMoveWait_, changeDirWait_;
};

// A plain walker.
class MoveMonster : public Monster {};

// A melee monster: a swing every `fireInterval` frames while the hero is near (MONSTERFIRENEAR).
class HitMonster : public Monster {
 public:
  int fireTick = 1, skillTick = 0;
  bool isFiring = true, isAniming = true;
  std::string shotAnim;  // animShot's state
  int animFrameLen = 0;
  float origX = 0, origY = 0;
  void InitHitMonsterSize();

 protected:
  void StepFrame() override;
};

// A ranged monster: a shot every `fireInterval` frames while the hero is near (MONSTERFIREREMOTE).
class ShotMonster : public Monster {
 public:
  int fireTick = 1, skillTick = 0;
  bool isFiring = true, isAniming = true;
  std::string shotAnim;
  int animFrameLen = 0;

 protected:
  void StepFrame() override;
};

// True for a name fit to enter a resource path: letters, digits, "_" and "-", at least one.
bool IsPlainResourceName(const std::string& name);

}  // namespace Qz
