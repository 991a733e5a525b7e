/*
 * Turns a hero's table row, saved levels and overrides into battle stats, then advances the hero
 * one frame at a time. Input calls such as MoveLeft, Jump and StartFire set facing, counters and
 * flags, which UpdateFrame turns into velocity, repeated shots and a choice of animation.
 * Cooldowns are mostly frame counters where 0 means idle and 1 starts the count, while recoil,
 * vignette and smoke use waits in seconds. Shots and flashes leave through the optional events
 * sink. The body must be set before Start, which reads its layer, and animation requests pass
 * through PlayHeroAnim, where death takes precedence.
 */
#include "hero/battle/Hero.h"

#include <algorithm>
#include <cmath>

#include "config/HeroInfo.h"
#include "engine/core/Log.h"
#include "hero/battle/GameConfInit.h"
#include "player/PlayerInfo.h"

namespace Qz {

namespace {
// A stand-in display for a hero whose scene gives it no skeleton: it plays nothing and raises nothing.
class NoDisplay : public CharacterDisplay {
 public:
  // Returns a filled-in state rather than null, so a caller can hold and read it as it would a
  // real one.
  AnimStateRef FadeIn(const std::string& name, float, int playTimes, int layer,
                      const std::string& group) override {
    auto s = std::make_shared<AnimState>();
    s->name = name, s->playTimes = playTimes, s->layer = layer, s->group = group;
    return s;
  }
  bool flipX() const override { return flip_; }
  void SetFlipX(bool f) override { flip_ = f; }
  void ReplaceSlotDisplay(const std::string&, const std::string&, const std::string&, const std::string&,
                          int) override {}
  float localX() const override { return 0; }
  void SetLocalPosition(engine::Vector3) override {}
  void AddEventListener(const std::string&, Listener) override {}

 private:
  bool flip_ = false;
};
// One static instance serves all heroes without a display; it outlives them, so the raw pointer
// given to Character stays valid, but they share its flip flag.
NoDisplay& SharedNoDisplay() {
  static NoDisplay d;
  return d;
}

int Truncate(float v) {
  return static_cast<int>(v);
}

// Clamps the index to the table: in one of 25 entries, -1 reads the first and 30 the last.
template <size_t N, typename T>
T At(const std::array<T, N>& a, int i) {
  return a[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(N) - 1))];
}
}  // namespace

Hero::Hero() = default;

// The body must be on its normal layer at this point, because origLayer is what the end of
// invincibility puts back.
void Hero::Start(CharacterDisplay* display) {
  direct = faceLeft;
  origLayer = body->layer();
  model = std::make_unique<Character>(display ? display : &SharedNoDisplay());
}

// Stats are built in stages: table value at the saved level, then a nonzero override in its place,
// then the scaling from gcInit. A missing table row leaves before any stat is changed.
void Hero::initStatesFromFile(int heroId) {
  if (!model) Start(nullptr);
  auto info = HeroInfo::GetData(heroId);
  if (!info) return;  // the table has logged the missing row; the hero keeps its last stats
  std::optional<HeroLocalInfo> saved = PlayerInfo::GetCertainHeroLocalInfo(heroId);
  HeroLocalInfo local;
  if (saved) {
    local = *saved;
  } else {
    engine::Log::Error("Hero: no saved record of hero ", heroId, "; its stats are taken at level 0");
    local.HeroID = heroId;
  }
  // A level outside the 25 entries takes the nearest one (the record check has logged it).
  heroID = info->HeroID;
  baseFirePower = At(info->firePower, local.firePowerLevel);
  maxHealth = At(info->health, local.healthLevel);
  jumpForce = At(info->jumpPower, local.jumpPowerLevel);
  bulletTimes = At(info->bulletTimes, local.bulletTimeLevel);
  const int speedOverride = PlayerInfo::GetHeroSpeed();
  heroMaxSpeed = speedOverride != 0 ? speedOverride : At(info->maxSpeed, local.maxSpeedLevel);
  const float distOverride = PlayerInfo::GetFireMoveDistance();
  fireMoveDistance = distOverride != 0 ? distOverride : info->fireMoveDistance;
  const int intervalOverride = PlayerInfo::GetFireInterval();
  // The table value is rescaled from 60 frames a second to frameRate: 11 at a frameRate of 30
  // gives 12 * 30 / 60 = 6. An override skips this step, but the halving further down applies to
  // both.
  fireInterval = intervalOverride != 0
                     ? intervalOverride
                     : (At(info->fireInterval, local.fireIntervalLevel) + 1) * frameRate / 60;
  const int powerOverride = PlayerInfo::GetFirePower();
  firePower = powerOverride != 0 ? powerOverride : At(info->firePower, local.firePowerLevel);
  const int healthOverride = PlayerInfo::GetHealth();
  health = healthOverride != 0 ? healthOverride : At(info->health, local.healthLevel);
  bulletSpeed = info->bulletSpeed;
  bulletMaxSpeed = info->bulletMaxSpeed;
  bulletAccSpeed = info->bulletAccSpeed;
  bulletTime = bulletTimes;
  gunType = info->gunType;
  isHitHero = info->isHit == 1;
  // The play count is written back only for a hero with a saved record; the level 0 fallback is
  // not stored.
  if (saved) {
    local.playTime += 1;
    PlayerInfo::SetCertainHeroLocalInfo(heroId, local);
  }
  const float speedPer = gcInit ? gcInit->HeroSpeedPer : 1.0f;
  const float firePer = gcInit ? gcInit->HeroFirePer : 1.0f;
  const float invPer = gcInit ? gcInit->InvinciblePer : 1.0f;
  // The doubling comes before the truncation and covers overrides too: a speed of 50 with a factor
  // of 1.5 becomes 150.
  heroMaxSpeed = Truncate(speedPer * static_cast<float>(2 * heroMaxSpeed));
  // Keeps the full speed, since UpdateFrame overwrites heroMaxSpeed with the halved value on mire.
  cacheHeroSpeed = heroMaxSpeed;
  fireInterval = Truncate(firePer * static_cast<float>(fireInterval / 2));
  originFireInterval = fireInterval;
  invincibleInterval = Truncate(invPer * 100.0f);
  engine::Log::Debug("heroMaxSpeed=", heroMaxSpeed);
  engine::Log::Debug("fireMoveDistance=", fireMoveDistance);
  engine::Log::Debug("fireInterval=", fireInterval);
  engine::Log::Debug("firePower=", firePower);
  engine::Log::Debug("health=", health);
  isGameRunning = isGame = true;
  skillTick = invincibleTick = awardTick = avoidStuckTick = awardCount = wildTimer = 0;
  isJump = isMoving = isFiring = isDie = isConfirmDie = false;
  direct = faceLeft;
  body->SetLayer(origLayer);
  PlayHeroAnim("idle");
  Audio(AudioType::GP_HEROSHOW);
  UpdateHealthBar();
  hpText = std::to_string(health);
  CheckPropUse(101, true);
  SetShoes();
}

void Hero::initStates() {
  isGameRunning = isGame = true;
  fireTick = 60;
  skillTick = invincibleTick = awardTick = avoidStuckTick = awardCount = 0;
  firePower = 1;
  isJump = false;
  health = initHealth;
  isMoving = isFiring = false;
  jumpCount = 0;
  direct = faceLeft;
}

void Hero::Reset() {
  if (model) model->Reset();
}

void Hero::Reborn() {
  health = maxHealth;
  PlayHeroAnim("idle");
}

// Sets the facing alone. UpdateFrame turns it into velocity while isMoving is set.
void Hero::MoveLeft() {
  direct = faceLeft;
  wrapperTurned = true;
}

void Hero::MoveRight() {
  direct = faceRight;
  wrapperTurned = false;
}

void Hero::Update(double dt) {
  if (!body->active()) return;  // an inactive object neither updates nor runs its timed steps
  UpdateFrame();
  // The timed steps resume after the frame's updates; one started in this frame counts from the next.
  if (recoilWait_.Count(dt)) shouldFireMove = true;
  if (vignetteWait_.Count(dt)) vignetteOn = false;
  smokeWait_.Count(dt);
  smoke2Wait_.Count(dt);
}

// The order of the exits matters: a pause stops everything, and death is tested before
// isGameRunning so the die animation plays even when the run has stopped. A pause halts the frame
// counters here but not the waits in seconds, which Update still counts.
void Hero::UpdateFrame() {
  shadowShown = !isJump;
  if (isPause) return;
  if (isDie || health <= 0) {
    hpText = "0";
    PlayDie();
    return;
  }
  if (!isGameRunning) return;
  if (health > maxHealth) health = maxHealth;
  if (isOnPoison) {
    // Poison strikes once after frameRate frames and then clears itself, so it has to be set again
    // to go on. The damage is whole-number: a maxHealth of 5 loses 1 at 20 percent, but 50 / 100
    // gives 0 at 10 percent. It passes through invincibility.
    poisonTick += 1;
    if (poisonTick == frameRate) {
      isOnPoison = false;
      poisonTick = 0;
      const int per = gcInit && gcInit->gc ? gcInit->gc->poisonDamagePer : 0;
      DecHealth(maxHealth * per / 100, true);
      if (health < 1 && !(isDie && isConfirmDie)) {
        if (events) events->OnHeroPoisonDeath(*this);
        return;
      }
      hpText = health <= 0 ? "0" : std::to_string(health);
    }
  }
  // Repeats the shot while the trigger is held. If Fire refuses because of a recent injury, the
  // tick stays past the interval and the next frame tries again.
  if (fireTick >= 1) {
    fireTick += 1;
    if (fireTick >= fireInterval && isFiring) Fire();
  }
  if (skillTick >= 1 && ++skillTick >= skillInterval) skillTick = 0;
  if (invincibleTick >= 1) {
    invincibleTick += 1;
    if (invincibleTick == invincibleInterval) {
      invincibleTick = 0;
      body->SetLayer(origLayer);
    }
  }
  if (awardTick >= 1 && ++awardTick >= awardInterval) awardTick = 0;
  if (avoidStuckTick >= 1 && ++avoidStuckTick >= avoidStuckInternal) avoidStuckTick = 0;
  // Outside wild time the interval is put back every frame, so any other change to fireInterval
  // lasts no longer than the next update.
  if (wildTimer >= 1) {
    wildTimer -= 1;
    addSpeedBulletShown = true;
  } else {
    addSpeedBulletShown = false;
    fireInterval = originFireInterval;
  }
  engine::Vector2 v = body->velocity();
  // Halving starts from cacheHeroSpeed each frame, so mire doesn't compound: 100 stays 50 however
  // long the hero stands in it.
  if (isMoving) {
    int speed = cacheHeroSpeed;
    if (isOnMire) speed /= 2;
    heroMaxSpeed = speed;
    v.x = direct == faceLeft ? static_cast<float>(-speed) : static_cast<float>(speed);
  } else {
    v.x = 0;
  }
  v.y = std::clamp(v.y, static_cast<float>(-heroMaxYSpeed), static_cast<float>(heroMaxYSpeed));
  body->SetVelocity(v);

  // Jump bookkeeping, the vertical speed read afresh at each test.
  if (jumpCount >= 1 && jumpCount < JUMPCOUNT1) {
    // A first jump counts up to JUMPCOUNT1 and returns to 0 instead of running into the second
    // range. That range is entered by the jump to 110, and locks jumping until JUMPCOUNT2 or a
    // landing.
    if (++jumpCount >= JUMPCOUNT1) jumpCount = 0;
  } else if (jumpCount >= JUMPCOUNT1) {
    if (++jumpCount >= JUMPCOUNT2) jumpCount = 0;
  }
  auto vy = [this] { return std::fabs(body->velocity().y); };
  if (vy() < SPEEDTHRES && !isJump) jumpCount = 0;
  // A landing needs several slow frames, not one, since vertical speed is also near zero at the
  // top of a jump. Once SetJump has started the count at 1, five slow frames bring it to 6 and the
  // sixth clears the jump.
  if (vy() < SPEEDTHRES && setJumpCount >= 1) {
    if (setJumpCount >= 6) {
      setJumpCount = 0;
      isJump = false;
      jumpCount = 0;
    }
    setJumpCount += 1;
  }
  if (vy() > SPEEDTHRES) setJumpCount = 0;
  // A second way to land that needs no contact report: sixteen frames in a row below a speed of 2
  // clear the jump, and one faster frame restarts the count.
  if (vy() < 2) {
    if (++jumpCountZeroAcc >= 16) {
      jumpCountZeroAcc = 0;
      isJump = false;
      jumpCount = 0;
    }
  } else {
    jumpCountZeroAcc = 0;
  }
  tailCount = (tailCount + 1) % 3;

  // Picks one animation by priority. With an interval of 100, 100 / 30 gives 3, so the injured
  // pose holds while the tick is below 3. A hero moving vertically without isJump falls into the
  // empty branch and keeps its last animation.
  if (invincibleTick >= 1 && invincibleTick < invincibleInterval / 30)
    PlayHeroAnim("be_injured");
  else if (isJump)
    PlayHeroAnim("jump");
  else if (isMoving)
    PlayHeroAnim("run");
  else if (vy() >= SPEEDTHRES)
    ;
  else if (std::fabs(body->velocity().x) < SPEEDTHRES)
    PlayHeroAnim("idle");
}

// A count of 0 allows the first jump and 6 up to JUMPCOUNT1 the second. The upward speed replaces
// the current one rather than adding to it, and is left alone when isJump is already set.
void Hero::Jump() {
  int next = jumpCount;
  if (jumpCount == 0) {
    smokeWait_.Start(0.3);
    ++jumpSmokes;
    next = 1;
  } else if (jumpCount >= 6 && jumpCount < JUMPCOUNT1) {
    smoke2Wait_.Start(0.3);
    ++jumpSmokes2;
    next = 110;
  } else {
    return;  // 1 to 5, or the lockout of 100 and above: no jump
  }
  Audio(AudioType::GP_HEROJUMP);
  jumpCount = next;
  if (!isJump) {
    engine::Vector2 v = body->velocity();
    v.y = static_cast<float>(jumpForce) * 2.0f / JUMPPAR;
    body->SetVelocity(v);
  }
  isJump = true;
}

// True marks the hero airborne at once and restarts the landing count; false adds one step to the
// count that UpdateFrame also advances, so reports and frames together reach 6.
void Hero::SetJump(bool ij) {
  if (ij) {
    setJumpCount = 0;
    isJump = true;
    return;
  }
  if (std::fabs(body->velocity().y) < SPEEDTHRES) {
    setJumpCount += 1;
    if (setJumpCount == 6) {
      setJumpCount = 0;
      isJump = false;
    }
  }
}

// Uses up the second jump by moving a first jump straight into the lockout range.
void Hero::SetCannotJump() {
  if (jumpCount >= 1 && jumpCount < JUMPCOUNT1) {
    engine::Log::Debug("SetCannotJump 2");
    isJump = true;
    jumpCount = 110;
  }
}

// Checks the cooldown itself because StartFire calls it unconditionally. Shots are also refused in
// the first quarter of invincibility: with an interval of 100, ticks 1 to 25.
void Hero::Fire() {
  if (fireTick < fireInterval) return;
  if (invincibleTick != 0 && invincibleTick <= invincibleInterval / 4) return;
  CheckPropUse(103, true);
  PlayHeroAnim("attack");
  const bool left = direct == faceLeft;
  playFiringOnce = true;
  fireTick = 1;
  // Recoil pushes the hero against its facing, then waits at least 0.1 seconds before another shot
  // may push again; shots in between fire without moving it.
  if (shouldFireMove) {
    engine::Vector2 p = body->position();
    p.x += left ? fireMoveDistance : -fireMoveDistance;
    // Keeps the whole body inside the field: a half width of 100 and a body 20 wide allow -90 to
    // 90. A half width of 0 means no limit.
    if (const float room = fieldHalfWidth - body->size().x / 2; fieldHalfWidth > 0)
      p.x = std::clamp(p.x, -room, room);
    body->SetPosition(p);
    shouldFireMove = false;
    const int hundredths = random ? random->Range(10, 50) : 10;
    recoilWait_.Start(hundredths / 100.0);
  }
  if (events) {
    const engine::Vector2 p = body->position();
    events->OnMuzzleFlash({p.x + (left ? -11.5f : 11.5f), p.y - 4.0f});
  }
  if (isHitHero) {
    if (events) events->OnHeroHitFire(*this);
    Audio(AudioType::GP_HERO4FIRE);
  } else {
    if (events) events->OnHeroFire(*this);
    if (heroID == 2001) Audio(AudioType::GP_HERO2FIRE);
    if (heroID == 3001) Audio(AudioType::GP_HERO3FIRE);
  }
}

void Hero::StartFire() {
  isFiring = true;
  Fire();
}

void Hero::StopFire() {
  isFiring = false;
  if (model) model->Attack(false);
}

void Hero::FireSkill() {
  if (skillTick != 0) return;
  if (events) events->OnHeroFireSkill(*this);
  skillTick = 1;
}

// A second call during wild time shortens the interval again but restarts the timer instead of
// extending it. A wildTime of 5 lasts 150 updates.
void Hero::StartWild(int wildTime, int wildPower) {
  const int minInterval = gcInit && gcInit->gc ? gcInit->gc->minFireInterval : 0;
  if (fireInterval > minInterval) fireInterval -= wildPower;
  wildTimer = wildTime * 30;
}

// Returns the health unchanged when the hit is blocked by invincibility or an inactive body. A hit
// that counts also halves firePower, though not below baseFirePower: 8 with a base of 3 goes to 4,
// then 3. Damage is truncated after scaling, so 3 at 1.5 costs 4.
int Hero::DecHealth(int power, bool ignoreInv) {
  if (!body->active() || (invincibleTick >= 1 && !ignoreInv)) return health;
  Invincible();
  firePower = std::max(baseFirePower, firePower / 2);
  const float damagePer = gcInit ? gcInit->DamagePer : 1.0f;
  health -= Truncate(damagePer * static_cast<float>(power));
  hpText = health <= 0 ? "0" : std::to_string(health);
  if (events) events->OnVibrate(vibrator);
  vignetteOn = true;
  vignetteWait_.Start(0.5);
  if (health <= 0) {
    health = 0;
    PlayHeroAnim("die");
  } else {
    PlayHeroAnim("be_injured");
  }
  UpdateHealthBar();
  return health;
}

void Hero::AddHealth(int healNum) {
  health = std::min(health + healNum, maxHealth);
  hpText = std::to_string(health);
  addHpShown = true;
  UpdateHealthBar();
}

void Hero::SetHealth(int h) {
  health = h;
  UpdateHealthBar();
}

// The bar holds the missing share of health, not the remaining one: 3 of 4 gives 0.25, and an
// empty hero's 1 is capped at 0.99.
void Hero::SetHealthProgress(float percent) {
  hpBar = percent == 1.0f ? 0.99f : percent;
}

void Hero::UpdateHealthBar() {
  // No health to measure against: the bar shows empty rather than dividing by zero.
  if (maxHealth <= 0) {
    SetHealthProgress(1.0f);
    return;
  }
  SetHealthProgress(static_cast<float>(maxHealth - health) / static_cast<float>(maxHealth));
}

// A count already running is not restarted, so poison damage during invincibility doesn't prolong
// it.
void Hero::Invincible() {
  if (invincibleTick == 0) invincibleTick = 1;
  body->SetLayer(invLayer);
}

void Hero::PlayDie() {
  health = 0;
  PlayHeroAnim("die");
}

void Hero::PlayHeroAnim(const std::string& anim) {
  if (!model) Start(nullptr);
  if (anim == "die") {
    // The first request just marks the death and plays its sounds; the model's die animation
    // starts on the next call, which UpdateFrame makes through PlayDie.
    if (!isDie) {
      isDie = true;
      Audio(AudioType::GP_HEROINJURE, 2);
      Audio(AudioType::GP_HERODIE, 1);
      return;
    }
    model->Die();
    return;
  }
  if (isDie || health <= 0) {
    model->Die();
    return;
  }
  if (anim == "be_injured") Audio(AudioType::GP_HEROINJURE);
  if (isHitHero && (playFiringOnce || isFiring)) model->Attack(true);
  if (anim == "run") {
    CheckPropUse(102, true);
    // The model's sign is opposite to the velocity's: left is 1 here but negative in UpdateFrame.
    model->Move(direct == faceLeft ? 1 : -1);
  } else {
    CheckPropUse(102, false);
  }
  if (anim == "jump" && isJump) model->Jump();
  if (anim == "attack") model->Attack(true);
  if (anim == "idle") model->Move(0);
  if (anim == "be_injured") model->BeInjured();
  model->Update();
}

// isShow matters for 102 alone, whose trail shows during a run; 101 and 103 depend just on whether
// the prop is owned.
void Hero::CheckPropUse(int id, bool isShow) {
  if (!isGame) return;
  if (id == 103) bulletSpeedEffectShown = PlayerInfo::ContainsKeyProp(103);
  if (id == 102) trailEffectShown = isShow && PlayerInfo::ContainsKeyProp(102);
  if (id == 101) shieldEffectShown = PlayerInfo::ContainsKeyProp(101);
}

void Hero::SetShoes() {
  if (!model) return;
  if (PlayerInfo::ContainsKeyProp(102))
    model->DressShoes();
  else
    model->UnDressShoes();
}

// Lifts the hero by one unit, then refuses further nudges until UpdateFrame has counted
// avoidStuckTick through its interval.
void Hero::avoidStuck() {
  if (avoidStuckTick != 0) return;
  engine::Log::Debug("hero avoid stuck");
  engine::Vector2 p = body->position();
  p.y += 1;
  body->SetPosition(p);
  avoidStuckTick = 1;
}

}  // namespace Qz
