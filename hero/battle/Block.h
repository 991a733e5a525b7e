// The battle's falling blocks as plain objects: the battle page (GamePage) moves, lands, hits and
// removes them; a block decides nothing about the game. It keeps its own looks as state (skin, health
// stage, blink, press, lean, overlays) that the scene layer draws, and it reports fire, fuse and mire
// moments to its BlockEvents. Timed looks run on game seconds handed to Tick, so a test drives them
// with fixed frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "config/BlockInfo.h"
#include "hero/battle/BlockType.h"

namespace Qz {

class Block;

// What blocks report; the battle page implements it (the event bus stands behind it in the scene).
class BlockEvents {
 public:
  virtual ~BlockEvents() = default;
  virtual void OnBlockFire(Block& turret) = 0;   // BLOCKFIRE / TWOSIDEBLOCKFIRE
  virtual void OnTrueBombBomb(Block& bomb) = 0;  // TRUEBOMBBOMB
  virtual void OnBlockMire(Block& banana) = 0;   // BLOCKMIRE
  virtual void OnBombFuseAudio() = 0;            // TRUEBOMBBOMBAUDIO
  virtual bool AutoBomb() const = 0;             // the cached "AutoBomb" flag
  virtual double Now() const = 0;                // game clock seconds (the bonus bomb's age)
};

// A wait in game seconds: counts from the frame after it began, done on the first frame the count
// reaches the target (as the engine's WaitSeconds).
struct GameWait {
  double target = 0;
  double counted = 0;
  bool fresh = true;
  bool running = false;
  void Start(double seconds) { target = seconds, counted = 0, fresh = true, running = true; }
  // Again from inside the frame's count (the wait that just ended): counts from the next frame.
  void Restart(double seconds) { target = seconds, counted = 0, fresh = false, running = true; }
  void Stop() { running = false; }
  // True once, on the frame the wait ends.
  bool Count(double dt);
};

struct FaceState {  // the face sprite (spriteImg)
  float scaleY = 1.0f;
  float offsetY = 0.0f;
  float rotationZ = 0.0f;
};

class Block {
 public:
  static constexpr int COLORNUMS = 5;
  static constexpr float kHeight = 18.0f;  // every template's layout rectangle

  explicit Block(std::string templateName) : templateName_(std::move(templateName)) {}
  virtual ~Block() = default;

  // Fields in declaration order.
  int bId = 0;
  int blockColor = 0;
  int blockType = 0;
  int health = 3;
  int showNum = 3;
  int animationID = 0;
  int pressPower = 0;
  int firePower = 0;
  int score = 0;
  bool isStop = false;
  double fallSpeed = 0.6;
  double maxFallSpeed = 14.0;
  double speedScale = 1.0;
  bool isBlink = false;
  bool isPress = false;
  bool existLong = false;
  double FallSpeedScale = 1.0;
  bool isPause = false;

  // Scene state the scene layer shows.
  float x = 0.0f, y = 0.0f;  // local position on the board
  bool active = false;       // spawned from the pool and not returned
  bool started = false;      // the once-per-object start has run
  std::string skin;          // BlockShow sprite name ("blueSpr" ...)
  std::string controller;    // animator controller path of the face, empty for none
  std::string healthState;   // "health1".."health3" while the face has an animator
  bool blinkOn = false;
  bool shadowShown = true;
  bool mireShown = false;
  bool gasShown = false;
  bool otherGasShown = false;
  bool downIdle = false;  // "downIdle" played on the landing mark
  bool hasGas = false;    // the template carries a gas cloud
  FaceState face;
  int blinkRuns = 0;  // blinks started (a blink asked for while one runs adds none)

  const std::string& templateName() const { return templateName_; }
  float pressDepth() const { return pressDepth_; }
  float height() const { return kHeight; }

  // Start, once per object before its first frame.
  virtual void Start() { started = true; }
  virtual void InitFromInfo(const BlockInfo& bi, int chapterID);
  virtual void SetColor(int bc, int chapterID);
  virtual int GetColor() const { return blockColor; }
  int DecHealth() {
    DecHealth(1);
    return health;
  }
  virtual int DecHealth(int power);
  // The frame update (fall speed and health stage); nothing while paused.
  virtual void Update();
  // Game seconds of this frame for the timed looks; after Update.
  virtual void Advance(double dt);
  void Tick(double dt) {
    if (!started) Start();
    Update();
    Advance(dt);
  }

  void MoveDown();
  bool IsAtBottom(int bottomY);
  void SetIsStop(bool iStop);
  bool GetIsStop() const { return isStop; }
  void SetShadowShow(bool show) { shadowShown = show; }
  void SetMireActive(bool show) { mireShown = show; }
  void SetGasActive(bool show);
  int GetBlockType() const { return blockColor; }
  int GetBlockRealType() const { return blockType; }

  void lean(int dir);
  virtual void blink();
  virtual void press(float deltaY);
  // Returned to the pool: every timed step of this life ends.
  virtual void Despawn();

  BlockEvents* events = nullptr;

 protected:
  void StartCountToMove();
  std::string templateName_;
  GameWait moveWait_, leanWait_, mireWait_, gasWait_;
  GameWait blinkWait_;
  int blinkPhase_ = 0;  // 0 idle; 1..4 the four halves of two flashes
  GameWait pressWait_;
  int pressPhase_ = 0;  // 0 idle; 1..4 the four frames
  float pressDepth_ = 0.0f;
  virtual void ShowPressFrame(int phase);
  virtual void EndPress();
};

// HARD: reports as HARDBLOCKCOLL; updates only while not paused (as Block).
class HardBlock : public Block {
 public:
  using Block::Block;
};

// USUAL: joins every colour; its health goes to its face animator's "health" parameter.
class UsualBlock : public Block {
 public:
  using Block::Block;
  int animHealth = 0;
  int DecHealth(int power) override;
};

// AWL: drills down its column; its start sets health 100.
class AWLBlock : public Block {
 public:
  using Block::Block;
  void Start() override;
};

class ThornBlock : public Block {
 public:
  using Block::Block;
  bool thornHeadShown = true;
  float thornHeadOffsetY = 0.0f;
  void InitFromInfo(const BlockInfo& bi, int chapterID) override;
  void SetColor(int bc, int chapterID) override;
  int GetColor() const override;

 protected:
  void ShowPressFrame(int phase) override;
  void EndPress() override;
};

// The turret gun's animator as the turret uses it (states "idle" and "cube_shot"); the scene binds its
// gun object's animator.
class GunAnimator {
 public:
  virtual ~GunAnimator() = default;
  virtual void SetSpeed(float speed) = 0;
  virtual void Play(const char* state) = 0;  // from its start
  virtual double NormalizedTime() const = 0;
  virtual double CurrentLength() const = 0;
};

// The turrets. Without a bound gun animator the gun is stood in for by a clock over two states of known
// length ("idle" and "cube_shot"); either way the firing frame is read at 12 frames per second.
class FortBlock : public Block {
 public:
  // The gun's animator from now on (none: the clock); it enters "idle" with the turret's gun speed.
  void BindGun(GunAnimator* animator);
  GunAnimator* gun() const { return gun_; }
  FortBlock(std::string name, bool twoSided) : Block(std::move(name)), twoSided_(twoSided) {}
  int faceLeft = -1, faceRight = 1;
  int fireTick = 1, skillTick = 0, fireInterval = 120, skillInterval = 100;
  int direct = -1;
  bool isFiring = true, isAniming = false;
  int animFrameLen = 0;
  std::string faceSprite;  // health1..health3 (one-sided turret)
  float rotationY = 0.0f;
  // Gun animator stand-in.
  double idleLength = 1.0, shotLength = 1.0;
  double gunTime = 0.0;
  float gunSpeed = 0.0f;
  bool gunShooting = false;
  int fires = 0;

  void Start() override;
  void InitFromInfo(const BlockInfo& bi, int chapterID) override;
  void SetColor(int bc, int) override { blockColor = bc; }
  int GetColor() const override { return twoSided_ ? blockColor : FORT; }
  void Update() override;
  void Advance(double dt) override;
  void SetDirect(int d);
  int GetDirect() const { return direct; }
  int GetLevel() const { return firePower; }

 private:
  bool twoSided_;
  GunAnimator* gun_ = nullptr;
};

// The exploding kinds: TRUEBOMB, and the templates "bombBlock" and "BonusBombBlock" carry it too.
class TrueBombBlock : public Block {
 public:
  using Block::Block;
  float timeToBomb = 5.0f;
  bool isAutoBomb = true;
  double spawnTime = 0.0;  // game clock at a spawn without a fuse (0 for a new object)
  float fuseSpeed = 0.0f;  // animMain speed

  void InitFromInfo(const BlockInfo& bi, int chapterID) override;
  void Advance(double dt) override;
  // BOMBSTART: the bonus bomb goes off 6 s after its spawn.
  void OnBombStart();
  void Despawn() override;

 private:
  int fusePhase_ = 0;  // 0 none, 1 waiting to land, 2 burning
  GameWait fuseWait_, delayWait_;
  int delayId_ = -1;  // bId the delayed blast was armed for
};

// The second bomb class: no template in the battle carries it; kept for the scene's use.
class BombBlock : public Block {
 public:
  using Block::Block;
  float timeToBomb = 5.0f;
  float fuseSpeed = 0.0f;
  void InitFromInfo(const BlockInfo& bi, int chapterID) override;
  void Advance(double dt) override;
  void Despawn() override;

 private:
  int fusePhase_ = 0;
  GameWait fuseWait_;
};

// A new object for a "GameBlocks" template name (blocks only).
std::unique_ptr<Block> MakeBlockForTemplate(const std::string& templateName);

}  // namespace Qz
