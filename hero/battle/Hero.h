// The player's character in a battle: a circle body that runs along the bottom of the board, jumps onto
// and between blocks, fires, takes damage and dies. It owns its stats for the run, its frame timers, its
// health display and its skeletal model; it decides nothing about the board. Shots and deaths go to its
// HeroEvents (the event bus stands behind them in the scene: HEROFIRE, HEROHITFIRE, HEROFIRESKILL); the
// battle page handles them and calls back (damage, healing, slowing, poison, wild power-up, jump state).
//
// Like the blocks it is a plain object: its body is an ActorBody (the physics body in the scene, a stub in
// tests), its timed steps are GameWaits counted on the game seconds handed to Update, so a test drives
// it with fixed frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "hero/battle/ActorBody.h"
#include "hero/battle/AudioType.h"
#include "hero/battle/BattleRandom.h"
#include "hero/battle/Block.h"
#include "hero/battle/Character.h"

namespace Qz {

class GameConfInit;
class Hero;

// What the hero reports and asks of the scene. Defaults do nothing.
class HeroEvents {
 public:
  virtual ~HeroEvents() = default;
  virtual void OnHeroFire(Hero&) {}       // HEROFIRE 1
  virtual void OnHeroHitFire(Hero&) {}    // HEROHITFIRE 2
  virtual void OnHeroFireSkill(Hero&) {}  // HEROFIRESKILL 4
  // Poison took the last health: the page ends the run (gameEnd(1), then delHero).
  virtual void OnHeroPoisonDeath(Hero&) {}
  // The sound player: kind 0 plain, 1 the injure channel, 2 the die channel (each limited by the other).
  virtual void OnHeroAudio(AudioType, int /*kind*/) {}
  // The muzzle flash from "HeroObjPool" at the hero plus this offset, handed to its SelfDestroy.
  virtual void OnMuzzleFlash(engine::Vector2 /*at*/) {}
  // The hurt vibration through the platform bridge (StartVibrator with the pattern, repeat -1).
  virtual void OnVibrate(const std::vector<int64_t>& /*pattern*/) {}
};

class Hero {
 public:
  static constexpr float JUMPPAR = 35.0f;
  static constexpr int initHealth = 5;
  static constexpr int JUMPCOUNT1 = 100;
  static constexpr int JUMPCOUNT2 = 500;
  static constexpr int SPEEDTHRES = 50;
  static constexpr int TailInterval = 3;

  Hero();
  Hero(const Hero&) = delete;
  Hero& operator=(const Hero&) = delete;

  // ---- Fields (declared order where they matter) ----
  int faceLeft = 0, faceRight = 1;
  int heroMaxSpeed = 200, heroMaxYSpeed = 2000;
  bool isHitHero = false;
  int fireInterval = 30, skillInterval = 100, invincibleInterval = 100, avoidStuckInternal = 60;
  int awardInterval = 210, wildTimer = 0, originFireInterval = 30;
  int heroID = 1001;
  int fireTick = 60, skillTick = 0, invincibleTick = 0;
  int firePower = 1, baseFirePower = 1;
  int awardTick = 0, avoidStuckTick = 0, awardCount = 0;
  int heroStartX = 0, heroStartY = -30;
  int jumpForce = 30000;
  float bulletTimes = 5.0f, bulletSpeed = 600, bulletMaxSpeed = 1500, bulletAccSpeed = 10, bulletTime = 5.0f;
  int gunType = 0;
  bool isJump = false;
  int jumpCount = 0;
  int direct = 0;
  float fireMoveDistance = 1.0f;
  // The recoil keeps the hero's circle between walls this far either side of the field's middle (0: none).
  float fieldHalfWidth = 0;
  int health = 5, maxHealth = 5;
  bool isMoving = false, isFiring = false, isDie = false, isConfirmDie = false, playFiringOnce = false,
       shouldFireMove = true;
  int tailCount = 0;
  int origLayer = 8, invLayer = 9;
  int setJumpCount = 0, jumpCountZeroAcc = 0;
  bool isGameRunning = true, isGame = false;
  bool isOnMire = false;
  int cacheHeroSpeed = 200;
  bool isOnPoison = false;
  int poisonTick = 0;
  std::vector<int64_t> vibrator = {0, 0};
  int frameRate = 45;  // the hero mode's target frame rate

  // ---- What the scene shows ----
  bool shadowShown = true;
  bool wrapperTurned = false;  // goWrap at (0, 180, 0): facing left
  std::string hpText = "5";
  float hpBar = 0;  // the "progress" state's normalized time: 0 full, 0.99 empty
  bool vignetteOn = false;
  bool addSpeedBulletShown = false, addHpShown = false;
  bool bulletSpeedEffectShown = false, trailEffectShown = false, shieldEffectShown = false;
  bool shown = true;

  // ---- Wiring ----
  StubBody stubBody;
  ActorBody* body = &stubBody;  // the stub until a scene hands its own
  HeroEvents* events = nullptr;
  GameConfInit* gcInit = nullptr;  // the run's factors and level rules
  BattleRandom* random = nullptr;  // the recoil re-arm draw
  std::unique_ptr<Character> model;

  // ---- Lifecycle ----
  // The first start of the hero's object: model built, facing left, layers taken.
  void Start(CharacterDisplay* display);
  // The run set-up from the hero table, the saved record and the overrides.
  void initStatesFromFile(int heroId);
  void initStates();
  void HeroGameEnd() { isGameRunning = isGame = false; }
  void GameInstantEnd() { isGameRunning = isGame = false; }
  void Reset();
  void Reborn();
  // One frame; dt is the frame's game seconds (the timed steps count them).
  void Update(double dt);
  bool isPause = false;

  // ---- Movement ----
  void MoveLeft();
  void MoveRight();
  void KeepMove() { isMoving = true; }
  void StopMove() { isMoving = false; }
  void SetVelocity(float x, float y) { body->SetVelocity({x, y}); }
  engine::Vector2 GetVelocity() const { return body->velocity(); }
  int GetDirect() const { return direct; }
  void SetHeroSlow() { isOnMire = true; }
  void RestoreSpeed() { isOnMire = false; }
  void SetHeroMaxSpeed(int s) { heroMaxSpeed = s; }
  int GetHeroMaxSpeed() const { return heroMaxSpeed; }
  engine::Vector2 position() const { return body->position(); }
  void SetPosition(engine::Vector2 p) { body->SetPosition(p); }

  // ---- Jumping ----
  void Jump();
  void SetJump(bool ij);
  bool GetJump() const { return isJump; }
  void SetCannotJump();

  // ---- Firing ----
  void Fire();
  void StartFire();
  void StopFire();
  void FireSkill();
  void StartWild(int wildTime, int wildPower);
  void LevelUp() { firePower += 1; }
  int GetLevel() const { return firePower; }
  int GetHeroDamage() const { return firePower; }
  void SetHeroDamage(int d) { firePower = d; }
  int GetHeroFireInterval() const { return fireInterval; }
  void SetHeroFireInterval(int i) { fireInterval = i; }
  float GetHeroDistance() const { return fireMoveDistance; }
  void SetHeroDistance(float d) { fireMoveDistance = d; }
  float GetBulletSpeed() const { return bulletSpeed; }
  float GetMaxBulletSpeed() const { return bulletMaxSpeed; }
  float GetBulletAccSpeed() const { return bulletAccSpeed; }
  float GetBulletTime() const { return bulletTime; }
  int GetHeroID() const { return heroID; }
  bool IsHitHero() const { return isHitHero; }

  // ---- Health ----
  int DecHealth(int power, bool ignoreInv);
  int DecHealth() { return DecHealth(1, false); }
  void AddHealth(int healNum);
  void SetHealth(int h);
  int GetHealth() const { return health; }
  int GetMaxHealth() const { return maxHealth; }
  void SetHealthProgress(float percent);
  void Invincible();
  bool isInvincible() const { return invincibleTick > 0; }
  void SetHeroPoison() { isOnPoison = true; }
  void RestoreHealth() { isOnPoison = false; }
  void PlayDie();
  bool GetHeroIsDie() const { return isDie && isConfirmDie; }
  void SetHeroIsConfirmDie(bool c) { isConfirmDie = c; }

  // ---- Awards and props ----
  void startAward() { awardTick = 1; }
  bool isAward() const { return awardTick > 0; }
  void CheckPropUse(int id, bool isShow);
  void SetShoes();
  void GetCoin(float, float) {}
  void avoidStuck();

  // Timed steps running (for tests and the state hash).
  bool recoilPending() const { return recoilWait_.running; }
  int jumpSmokes = 0, jumpSmokes2 = 0;  // smoke steps started

 private:
  void UpdateFrame();
  void PlayHeroAnim(const std::string& anim);
  void UpdateHealthBar();
  void Audio(AudioType t, int kind = 0) {
    if (events) events->OnHeroAudio(t, kind);
  }
  GameWait recoilWait_, vignetteWait_;
  GameWait smokeWait_, smoke2Wait_;
};

}  // namespace Qz
