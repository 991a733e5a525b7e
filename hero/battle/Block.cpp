/*
 * Holds the state of the falling blocks and advances it one frame at a time. InitFromInfo sets up
 * a life, Tick runs Update (fall speed, health stage, turret firing) and then Advance (timed
 * looks, fuses), and Despawn ends the life. Blocks are reused, so whatever one life changes has to
 * be reset by InitFromInfo or Despawn. Timed steps are GameWait counters read in Advance, and
 * moments that concern the game go out through the events pointer, which may be null.
 */
#include "hero/battle/Block.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Qz {

namespace {
constexpr const char* kControllerBase = "sorvel/blockAse/chart01";
}

// Several types share one template, so the name alone does not give the type back. An unlisted
// type yields an empty name.
const char* BlockTemplateName(int32_t type) {
  switch (type) {
    case BLUE:
    case GREEN:
    case RED:
    case GRAY:
    case BANANA:
    case GAS:
      return "block";
    case BOMB:
      return "bombBlock";
    case HARD:
      return "hardBlock";
    case USUAL:
      return "usualBlock";
    case FORT:
    case LEFTFORT:
    case RIGHTFORT:
      return "fortNewBlock";
    case TWOSIDEFORT:
      return "fortNewTwoSideBlock";
    case THORN:
    case BLUETHORN:
    case GREENTHORN:
    case REDTHORN:
      return "thornBlock";
    case TRUEBOMB:
      return "TrueBombBlock";
    case AWL:
      return "awlBlock";
    case BONUSBOMB:
      return "BonusBombBlock";
    default:
      return "";
  }
}

// The name picks the class, and with it the overrides a block runs. A name not listed here still
// yields a plain Block carrying that name.
std::unique_ptr<Block> MakeBlockForTemplate(const std::string& name) {
  if (name == "hardBlock") return std::make_unique<HardBlock>(name);
  if (name == "usualBlock") return std::make_unique<UsualBlock>(name);
  if (name == "awlBlock") return std::make_unique<AWLBlock>(name);
  if (name == "thornBlock") return std::make_unique<ThornBlock>(name);
  if (name == "fortNewBlock") return std::make_unique<FortBlock>(name, false);
  if (name == "fortNewTwoSideBlock") return std::make_unique<FortBlock>(name, true);
  // Every bomb template carries a TrueBombBlock, or its blast would never be accepted.
  if (name == "bombBlock" || name == "TrueBombBlock" || name == "BonusBombBlock")
    return std::make_unique<TrueBombBlock>(name);
  auto b = std::make_unique<Block>(name);
  // The flag belongs to the template, so a block of any colour made from it can show a neighbour's
  // cloud, and InitFromInfo clears both clouds when it is not GAS.
  if (name == "block") b->hasGas = true;
  return b;
}

bool GameWait::Count(double dt) {
  if (!running) return false;
  // The frame in which Start was called adds nothing. With frames of 1/45 s, Start(0.1) ends on
  // the sixth call: one skipped, then five that sum to 0.111.
  if (fresh) {
    fresh = false;
    return false;
  }
  counted += dt;
  if (!engine::Time::Reached(counted, target)) return false;
  // Cleared before returning, so the caller may call Restart at once and have the wait run on.
  running = false;
  return true;
}

void Block::StartCountToMove() {
  if (existLong) return;
  moveWait_.Start(1.5);
}

void Block::InitFromInfo(const BlockInfo& bi, int chapterID) {
  // existLong must be cleared before StartCountToMove at the end, which does nothing while it is
  // set; a reused block would otherwise fall without its 1.5 s wait.
  isStop = existLong = isPress = false;
  face = FaceState{};
  pressPhase_ = 0;
  pressWait_.Stop();
  leanWait_.Stop();
  blockType = bi.type;
  // Every battle plays chapter 0; the index is kept inside the table's four entries.
  const int chapter = std::clamp(chapterID, 0, 0);
  // Virtual: a derived SetColor runs in the middle of this setup, so fields it writes must not be
  // reset by the derived class after calling this method.
  SetColor(bi.type, chapter);
  // The fraction is cut off: health 5 at scale 1.5 gives 7.
  health = static_cast<int>(bi.chapHealthScale[chapter] * static_cast<float>(bi.health));
  animationID = bi.animationID;
  pressPower = bi.pressPower;
  firePower = bi.firePower;
  score = bi.score;
  fallSpeed = 2 * bi.fallSpeed;
  maxFallSpeed = 2 * bi.maxFallSpeed;
  isBlink = false;
  blinkOn = false;
  blinkPhase_ = 0;
  blinkWait_.Stop();
  downIdle = false;
  mireWait_.Stop();
  gasWait_.Stop();
  if (bi.type == BANANA) {
    mireShown = true;
    mireWait_.Start(4.5);
  } else {
    mireShown = false;
  }
  if (bi.type == GAS) {
    // The cloud appears 0.1 s into the life, when Advance sees this wait end.
    gasWait_.Start(0.1);
  } else if (hasGas) {
    gasShown = otherGasShown = false;
  }
  StartCountToMove();
}

void Block::SetColor(int bc, int) {
  blockColor = bc;
  auto set = [this](const char* spr, const char* suffix) {
    skin = spr;
    // A null suffix empties the controller, which makes Update leave healthState alone.
    controller = suffix ? std::string(kControllerBase) + suffix : std::string();
  };
  switch (bc) {
    case BLUE:
      set("blueSpr", "_anim_cube_blue");
      break;
    case GREEN:
      set("greenSpr", "_anim_cube_green");
      break;
    case RED:
      set("redSpr", "_anim_cube_red");
      break;
    case GRAY:
      set("brownSpr", "_anim_cube_brown");
      break;
    case BANANA:
      set("bananaSpr", "_anim_cube_banana");
      break;
    case GAS:
      set("gasSpr", "_anim_cube_gas");
      break;
    case HARD:
      set("hardSpr", nullptr);
      break;
    case AWL:
      set("awlSpr", nullptr);
      break;
    // These kinds keep whatever skin and controller they had.
    case BOMB:
    case USUAL:
    case TRUEBOMB:
    case BONUSBOMB:
      break;
    default:
      engine::Log::Debug("unkonw color ", bc);
      break;
  }
}

int Block::DecHealth(int power) {
  health -= power;
  return health;
}

void Block::Update() {
  if (isPause) return;
  if (existLong) {
    // Speed grows per call, not per second, so the fall depends on the frame rate. At speedScale 1
    // it gains 0.09 a frame from zero, up to three times maxFallSpeed.
    fallSpeed += speedScale * static_cast<double>(0.09f);
    fallSpeed = std::min(fallSpeed, speedScale * 3 * maxFallSpeed);
  } else {
    fallSpeed = 0;
  }
  const int t = blockColor;
  const bool staged = t < 5 || t == BOMB || t == THORN || t == BLUETHORN || t == GREENTHORN ||
                      t == REDTHORN || t == BANANA || t == GAS;
  if (staged && !controller.empty())
    healthState = health >= 21 ? "health3" : health >= 11 ? "health2" : "health1";
}

// Does not look at isPause: a paused block's waits go on for as long as this is called. Since
// Update runs first in Tick, a block whose move wait ends here gains speed from the next frame.
void Block::Advance(double dt) {
  if (moveWait_.Count(dt)) existLong = true;
  if (leanWait_.Count(dt) && active) face.rotationZ = 0.0f;
  if (mireWait_.Count(dt) && active && events) events->OnBlockMire(*this);
  if (gasWait_.Count(dt) && active) gasShown = true;
  if (blinkWait_.Count(dt)) {
    // Four halves: on, off, on, off; a half whose block left the board ends the blink.
    ++blinkPhase_;
    if (blinkPhase_ > 4 || !active) {
      blinkPhase_ = 0;
      isBlink = false;
      blinkOn = false;
    } else {
      blinkOn = blinkPhase_ % 2 == 1;
      blinkWait_.Restart(0.1);
    }
  }
  if (pressWait_.Count(dt)) {
    ++pressPhase_;
    if (pressPhase_ > 4 || !active) {
      EndPress();
    } else {
      ShowPressFrame(pressPhase_);
      pressWait_.Restart(0.1);
    }
  }
}

void Block::MoveDown() {
  if (!existLong) return;
  // fallSpeed is the distance for one call.
  y = y - static_cast<float>(fallSpeed);
}

bool Block::IsAtBottom(int bottomY) {
  // The cast cuts toward zero: with bottomY 10, a y of 10.7 already counts as down and snaps to
  // 10, but with bottomY -46, a y of -45.5 does not.
  if (static_cast<int>(y) > bottomY) return false;
  y = static_cast<float>(bottomY);
  return true;
}

void Block::SetIsStop(bool iStop) {
  // Releasing the block leaves downIdle set; InitFromInfo clears it.
  if (iStop) downIdle = true;
  isStop = iStop;
}

void Block::SetGasActive(bool show) {
  if (!hasGas) return;
  otherGasShown = show != gasShown;
}

void Block::lean(int dir) {
  if (!active) return;
  // Any dir other than 1 leans the other way. A second lean within the 0.2 s starts the wait
  // again.
  face.rotationZ = dir == 1 ? 3.0f : -3.0f;
  leanWait_.Start(0.2);
}

void Block::blink() {
  if (isBlink) return;
  isBlink = true;
  // Counted before the active check, so a request on an inactive block counts too.
  ++blinkRuns;
  if (!active) {
    isBlink = false;
    return;
  }
  blinkOn = true;
  blinkPhase_ = 1;
  blinkWait_.Start(0.1);
}

void Block::press(float deltaY) {
  if (isPress || !active) return;
  isPress = true;
  pressDepth_ = deltaY;
  pressPhase_ = 1;
  ShowPressFrame(1);
  pressWait_.Start(0.1);
}

// Phases 1 to 4 index the tables. With a depth of -4 the face stands at -2, -4, -2 and 0, so the
// last frame is already the rest pose.
void Block::ShowPressFrame(int phase) {
  static constexpr float kScale[] = {1.0f, 0.95f, 0.9f, 0.95f, 1.0f};
  static constexpr float kDepth[] = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f};
  face.scaleY = kScale[phase];
  face.offsetY = pressDepth_ * kDepth[phase];
}

void Block::EndPress() {
  pressPhase_ = 0;
  if (isPress) {
    face.scaleY = 1.0f;
    face.offsetY = 0.0f;
    isPress = false;
  }
}

// The face keeps its pose here; the next InitFromInfo resets it.
void Block::Despawn() {
  active = false;
  moveWait_.Stop();
  leanWait_.Stop();
  mireWait_.Stop();
  gasWait_.Stop();
  blinkWait_.Stop();
  pressWait_.Stop();
  blinkPhase_ = pressPhase_ = 0;
  isBlink = isPress = blinkOn = false;
}

int UsualBlock::DecHealth(int power) {
  Block::DecHealth(power);
  animHealth = health;
  return health;
}

void AWLBlock::Start() {
  Block::Start();
  // When Start comes with the first Tick, this replaces the health computed by InitFromInfo.
  health = 100;
}

void ThornBlock::InitFromInfo(const BlockInfo& bi, int chapterID) {
  // Set before the base call, because that calls SetColor, which hides the head for a plain thorn.
  thornHeadShown = true;
  thornHeadOffsetY = 0.0f;
  Block::InitFromInfo(bi, chapterID);
}

void ThornBlock::SetColor(int bc, int chapterID) {
  blockColor = bc;
  skin = "thornSpr";
  engine::Log::Debug("ThornBlock SetColor ", bc);
  // The chapter index counts from 0 and the path from 1: chapter 0 gives "chart01".
  const std::string base = "sorvel/blockAse/chart0" + std::to_string(chapterID + 1);
  if (bc == REDTHORN) {
    skin = "redSpr", controller = base + "_anim_cube_red";
  } else if (bc == GREENTHORN) {
    skin = "greenSpr", controller = base + "_anim_cube_green";
  } else if (bc == BLUETHORN) {
    skin = "blueSpr", controller = base + "_anim_cube_blue";
  } else {
    controller = "sorvel/blockAse/chart01_anim_cube_gray";
    thornHeadShown = false;
  }
}

int ThornBlock::GetColor() const {
  // The type set at spawn decides the first case, so recolouring a THORN does not change its
  // answer. Otherwise the result depends on the numeric values in BlockType.h.
  return blockType == THORN ? THORN : blockColor - 15;
}

void ThornBlock::ShowPressFrame(int phase) {
  // Moves relative to where the face stands: down twice, back up twice.
  static constexpr float kScale[] = {1.0f, 0.95f, 0.9f, 0.95f, 1.0f};
  // With a depth of -4 the steps are -2, -2, +2 and +2, which add up to zero. The head takes the
  // same steps and so stays on the face.
  const float step = pressDepth_ * 0.5f * (phase <= 2 ? 1.0f : -1.0f);
  face.scaleY = kScale[phase];
  face.offsetY += step;
  thornHeadOffsetY += step;
}

// Resets no offsets, since the four steps have already cancelled out.
void ThornBlock::EndPress() {
  pressPhase_ = 0;
  isPress = false;
}

void FortBlock::BindGun(GunAnimator* animator) {
  gun_ = animator;
  // Null hands the gun back to the clock in Advance.
  if (!gun_) return;
  gun_->Play(gunShooting ? "cube_shot" : "idle");
  gun_->SetSpeed(gunSpeed);
  animFrameLen = static_cast<int>(gun_->CurrentLength() * 12);
}

void FortBlock::Start() {
  Block::Start();
  gunSpeed = 0.0f;
  if (gun_) gun_->SetSpeed(0.0f);
  animFrameLen = static_cast<int>((gun_ ? gun_->CurrentLength() : idleLength) * 12);
}

void FortBlock::InitFromInfo(const BlockInfo& bi, int chapterID) {
  Block::InitFromInfo(bi, chapterID);
  isFiring = true;
  isAniming = false;
  // Fire ticks start at 1 and grow only while the turret has landed, so with fireInterval 120 a
  // shot starts on the 119th such Update.
  fireTick = 1;
  gunShooting = false;
  gunTime = 0.0;
  gunSpeed = 0.0f;
  if (gun_) {
    gun_->Play("idle");
    gun_->SetSpeed(0.0f);
  }
  animFrameLen = static_cast<int>((gun_ ? gun_->CurrentLength() : idleLength) * 12);
}

void FortBlock::Update() {
  Block::Update();
  if (isPause) return;
  if (fireTick > 0 && isStop) {
    gunSpeed = 1.0f;
    if (gun_) gun_->SetSpeed(1.0f);
    fireTick += 1;
    const double length = gunShooting ? shotLength : idleLength;
    const double norm = gun_ ? gun_->NormalizedTime() : gunTime / length;
    // Dropping the whole part folds loops: 2.5 at 12 frames gives frame 6. Frames 6 and 7 both
    // count, and clearing isAniming limits each shot to one report.
    const int frame = static_cast<int>((norm - std::floor(norm)) * animFrameLen);
    if (isAniming && (frame == 6 || frame == 7)) {
      isAniming = false;
      ++fires;
      if (events && active) events->OnBlockFire(*this);
    }
    // Comes after the frame check, so a new shot is first examined in the next Update, not with
    // the position read from the old state.
    if (fireTick >= fireInterval && isFiring) {
      gunShooting = true;
      gunTime = 0.0;
      if (gun_) gun_->Play("cube_shot");
      fireTick = 1;
      isAniming = true;
    }
  }
  if (!twoSided_) {
    // The top stage starts at 20 here, not at 21 as in Block::Update.
    faceSprite = health >= 20 ? "health3" : health >= 11 ? "health2" : "health1";
    // Applied again each frame so that a direct write to the field also turns the turret.
    SetDirect(direct);
  }
}

void FortBlock::Advance(double dt) {
  Block::Advance(dt);
  if (!active) return;
  gunTime += dt * gunSpeed;
  if (gunShooting && gunTime >= shotLength) {  // the shot state returns to idle
    gunShooting = false;
    // The time past the shot's end is kept as idle time.
    gunTime -= shotLength;
  }
}

void FortBlock::SetDirect(int d) {
  rotationY = d == faceLeft ? 180.0f : 0.0f;
  direct = d;
}

void TrueBombBlock::InitFromInfo(const BlockInfo& bi, int chapterID) {
  Block::InitFromInfo(bi, chapterID);
  fuseSpeed = 0.0f;
  fusePhase_ = 0;
  fuseWait_.Stop();
  delayWait_.Stop();
  // With no listener the bomb arms its own fuse. Otherwise a bomb without a fuse notes its spawn
  // time for OnBombStart.
  isAutoBomb = events ? events->AutoBomb() : true;
  if (isAutoBomb) {
    fusePhase_ = 1;
    fuseWait_.Start(1.0);
  } else {
    spawnTime = events ? events->Now() : 0.0;
  }
}

void TrueBombBlock::Advance(double dt) {
  Block::Advance(dt);
  if (fuseWait_.Count(dt) && active) {
    // Landing is checked once a second. A bomb that lands at 1.3 s starts burning at about 2 s, at
    // fuse speed 2, and blows 4.5 s later with timeToBomb 5.
    if (fusePhase_ == 1 && !isStop) {
      fuseWait_.Restart(1.0);
    } else if (fusePhase_ == 1) {
      fuseSpeed = 10.0f / timeToBomb;
      fusePhase_ = 2;
      fuseWait_.Restart(timeToBomb * 0.9f);
    } else if (fusePhase_ == 2) {
      // Cleared before the report, so nothing the handler sets on this bomb is overwritten
      // afterwards.
      fusePhase_ = 0;
      if (events) events->OnTrueBombBomb(*this);
    }
  }
  // The delayed blast belongs to the life it was armed in.
  if (delayWait_.Count(dt) && active && delayId_ == bId && events) events->OnTrueBombBomb(*this);
}

void TrueBombBlock::OnBombStart() {
  if (!active) return;
  const double age = (events ? events->Now() : 0.0) - spawnTime;
  // Spawned at 10 and started at 12.5, the bomb waits another 3.5 s; at an age of 6 s or more it
  // blows at once.
  const double delay = 6.0 - static_cast<float>(age);
  delayId_ = bId;
  if (delay <= 0) {
    if (events) events->OnTrueBombBomb(*this);
    return;
  }
  delayWait_.Start(delay);
}

void TrueBombBlock::Despawn() {
  Block::Despawn();
  fuseWait_.Stop();
  delayWait_.Stop();
  fusePhase_ = 0;
  delayId_ = -1;
}

void BombBlock::InitFromInfo(const BlockInfo& bi, int chapterID) {
  Block::InitFromInfo(bi, chapterID);
  fuseSpeed = 0.0f;
  fusePhase_ = 1;
  fuseWait_.Start(0.1);
  if (events) events->OnBombFuseAudio();
}

void BombBlock::Advance(double dt) {
  Block::Advance(dt);
  // Count comes first in the test because it is what moves the fuse on.
  if (!fuseWait_.Count(dt) || !active) return;
  // While the bomb falls, each 0.1 s check reports the fuse sound again; the first check after
  // landing starts the burn.
  if (fusePhase_ == 1 && !isStop) {
    if (events) events->OnBombFuseAudio();
    fuseWait_.Restart(0.1);
  } else if (fusePhase_ == 1) {
    fuseSpeed = 10.0f / timeToBomb;
    fusePhase_ = 2;
    fuseWait_.Restart(timeToBomb * 0.9f);
  } else if (fusePhase_ == 2) {
    fusePhase_ = 0;
    if (events) events->OnTrueBombBomb(*this);
  }
}

void BombBlock::Despawn() {
  Block::Despawn();
  fuseWait_.Stop();
  fusePhase_ = 0;
}

}  // namespace Qz
