// The hero on the battle page: what its contacts cost it, keeping it out of landed blocks and below the
// top, the joystick's control events and the control step, the control mode, the buttons the hero
// set-up binds, the keyboard, and the hero's shots (ranged, melee, their contacts and the jolt).
#include <algorithm>
#include <cmath>

#include "config/BlockInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Input.h"
#include "hero/battle/BattleLayers.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/PageType.h"
#include "hero/battle/PauseObject.h"
#include "hero/battle/Qzstick.h"
#include "player/PlayerInfo.h"

namespace Qz {

namespace {
// Connects the hero with the page: contacts become damage, pushes and death checks, stick notices
// and buttons become moves, jumps and fire, and the hero's fire becomes pooled shots. Stick
// notices just store a direction and a jump flag; AdvanceShots later applies them through
// HandleUIControl at a limited rate while the stick is held. Damage paths pass the health left to
// a death check that reports through the gameEndAndDelHero callback, provided the hero is not
// already dying. InitHero has to run first, since it wires the hero to the page and binds the
// buttons.
constexpr double kControlPeriod = 1.0 / 120.0;  // 0.008333334 s of game time
}

void BattleButton::Click() const {
  // Looping over the member itself would break if a listener cleared or refilled it, as InitHero's
  // bindings do.
  const auto copy = clicks;  // a listener may rebind the button
  for (const auto& fn : copy) fn();
}
void BattleButton::PointerDown() const {
  const auto copy = entries;
  for (const auto& e : copy)
    if (e.down) e.action();
}
void BattleButton::PointerUp() const {
  const auto copy = entries;
  for (const auto& e : copy)
    if (!e.down) e.action();
}

void GamePage::HeroDeath() {
  ++heroDeathChecks;
  if (gameEndAndDelHero) gameEndAndDelHero();
}

// Takes the health that DecHealth returned. The dying test keeps further hits on a hero already
// going down from reporting the death again.
void GamePage::HeroDeathCheck(int healthAfter) {
  if (healthAfter <= 0 && !hero.GetHeroIsDie()) HeroDeath();
}

// ---- Contacts ----

void GamePage::HeroCollHandler(Hero& h, const Touched& t) {
  stick().upShown = false;
  if (h.GetHeroIsDie()) return;
  const float fruitDamage = gcInit.gc ? gcInit.gc->fruitDamage : 1.0f;
  const engine::Vector2 heroSize = h.body->size();
  // A true result means the contact was an item's, and none of the block, wall or enemy cases
  // below are tried.
  if (HeroItemContact(h, t)) return;

  if (t.tag == blockTag && t.block) {
    // This may lift the hero and cost health, so the position is read after it, not before.
    avoidHeroInsideBlock();
    engine::Vector2 p = h.position();
    const float qx = t.x, qy = t.y, w = t.w, bh = t.h;
    // The hero counts as under the block when its centre is below the block's centre plus a third
    // of the height and within half a width sideways. With a height of 24 at y 100, that is a hero
    // below 108.
    if (p.y < qy + bh / 3 && std::fabs(p.x - qx) < w / 2) {
      // The block has come down on the hero: squeezed onto a block below, or pushed down without one.
      int c = 0;
      // Finds the hero's column by a band of 8 units either side of the column's x. If no band
      // holds the hero, c stays 0 and the first column is searched.
      for (int i = 0; i < numCol && i < static_cast<int>(blockXVals.size()); ++i)
        if (blockXVals[i] - 8 <= p.x && p.x < blockXVals[i] + 8) {
          c = i;
          break;
        }
      const std::vector<Block*>& col = blocks[static_cast<size_t>(c)];
      Block* support = nullptr;
      // Looks for a block close beneath the hero. A block less than 25.5 below counts as support:
      // a hero at 20 over a block at 0 is squeezed. The scan gives up when it reaches a block near
      // or above the hero's height with nothing before it, or with the previous block more than 5
      // below the hero.
      for (size_t j = 0; j < col.size(); ++j) {
        const float yj = col[j]->y;
        if (yj > p.y - bh / 3 && (j == 0 || col[j - 1]->y + 5 < p.y)) break;
        if (p.y - yj < 25.5f) {
          support = col[j];
          break;
        }
      }
      if (support) {
        // Squeezed: the hero is put above the hit block, and the damage comes from the supporting
        // block's pressPower, with the fraction dropped by the cast.
        h.SetPosition({p.x, qy + 1.5f * bh});
        HeroDeathCheck(
            h.DecHealth(static_cast<int>(fruitDamage * static_cast<float>(support->pressPower)), false));
      } else {
        // Field units per frame over the frame's game seconds, then into physics units.
        const double perSecond = t.block->fallSpeed / lastFrameDt_;
        engine::Vector2 v = h.GetVelocity();
        // The hero is driven down at three times the block's rate to get clear of it. A fallSpeed
        // of 0.5 in a frame of 0.02 s is 25 per second, so -75 before the change to physics units.
        v.y = static_cast<float>(perSecond * -3.0 * engine::physics::kPhysicsUnitsPerFieldUnit);
        h.body->SetVelocity(v);
        h.SetPosition({p.x, qy - 5});
        h.SetCannotJump();
      }
    } else if (p.y > qy + bh / 3) {
      h.RestoreSpeed();
    }
    // The position is read again because the branches above may have moved the hero, and the jump
    // tests must use the new place.
    p = h.position();
    // A jump into the block's side or underside loses its sideways speed but keeps its vertical
    // speed.
    if (h.isJump && p.y - qy < bh / 3) {
      engine::Vector2 v = h.GetVelocity();
      h.body->SetVelocity({0, v.y});
    }
    // A jump ends on top of the block, not at its side: the hero must be above the upper third and
    // within half a width.
    if (p.y > qy + bh / 3 && std::fabs(p.x - qx) < w / 2) h.SetJump(false);
  }
  if (t.tag == blockThornTag && t.thorn) {
    const engine::Vector2 p = h.position();
    h.SetPosition({p.x, p.y + 1.5f * heroSize.y});
    auto thornRow = BlockInfo::GetData(9);
    // Without the table row the press power is 0, yet the hero is still lifted off the thorn.
    const int press = thornRow ? thornRow->pressPower : 0;
    HeroDeathCheck(h.DecHealth(static_cast<int>(fruitDamage * static_cast<float>(press)), false));
  }
  if (t.tag == blockMireTag && t.mire) h.SetHeroSlow();
  if (t.tag == blockGasTag && t.gas) h.SetHeroPoison();
  if (t.tag == bottomWallTag && t.image) {
    h.SetJump(false);
    h.RestoreSpeed();
    // A thorny floor kills outright, whatever health is left, so it calls PlayDie and HeroDeath
    // without going through DecHealth.
    if (gcInit.hasBottomThorn() && !h.GetHeroIsDie()) {
      h.PlayDie();
      HeroDeath();
    }
  }
  if (t.tag == monsterTag && t.monster) {
    const int before = h.GetHealth();
    const int left = h.DecHealth(t.monster->getHurtPower(), false);
    const engine::Vector2 p = h.position();
    // The throw upward depends on health really lost; a hit that leaves the health unchanged
    // leaves the hero in place.
    if (left < before) h.SetPosition({p.x, p.y + 4 * t.monster->height()});
    HeroDeathCheck(left);
  }
  // A spent shot is on a layer that meets nothing of the hero's; a second report of it hurts no more.
  if (t.tag == enemyBulletTag && t.enemyBullet && !t.enemyBullet->spent) {
    const int before = h.GetHealth();
    const int left = h.DecHealth(t.enemyBullet->GetPower(), false);
    // Marked as spent even when the hit cost no health, so that a repeated report of the same shot
    // is ignored.
    t.enemyBullet->spent = true;
    t.enemyBullet->body->SetLayer(kLayerSpentEnemyShot);
    const engine::Vector2 p = h.position();
    if (left < before) h.SetPosition({p.x, p.y + heroSize.y});
    HeroDeathCheck(left);
  }
  if (t.tag == bossTag && t.boss) HeroDeathCheck(h.DecHealth(t.boss->GetFirePower(), false));
  if ((t.tag == trueBombHurtTag || t.tag == trueLaserBombHurtTag) && t.blast)
    HeroDeathCheck(h.DecHealth(static_cast<int>(fruitDamage * static_cast<float>(t.blastPower)), false));
  // The top wall hurts and never ends the run by itself.
  if (t.tag == topWallTag && t.block) h.DecHealth(h.GetMaxHealth() / 10, false);
}

// Lifts the hero out of landed blocks it overlaps and charges each such block's pressPower. The
// first blockStopIndex entries of a column count as landed; falling blocks above them are left to
// the contact handler.
void GamePage::avoidHeroInsideBlock() {
  const float fruitDamage = gcInit.gc ? gcInit.gc->fruitDamage : 1.0f;
  const engine::Vector2 size = hero.body->size();
  for (size_t i = 0; i < blocks.size(); ++i) {
    const int landed = i < blockStopIndex.size() ? blockStopIndex[i] : 0;
    for (size_t j = 0; j < blocks[i].size() && static_cast<int>(j) < landed; ++j) {
      const Block* b = blocks[i][j];
      // Read inside the loop because a lift of two hero heights changes which of the remaining
      // blocks still overlap. Landing in another one costs health again.
      const engine::Vector2 p = hero.position();
      if (std::fabs(b->x - p.x) < size.x / 2 && std::fabs(b->y - p.y) < size.y / 2) {
        hero.SetPosition({p.x, p.y + 2 * size.y});
        const int left =
            hero.DecHealth(static_cast<int>(fruitDamage * static_cast<float>(b->pressPower)), false);
        if (left <= 0 && !hero.GetHeroIsDie()) HeroDeath();
      }
    }
  }
}

void GamePage::avoidHeroOutsideGame() {
  const double w = screenWidthPx > 0 ? screenWidthPx : 720, hpx = screenHeightPx;
  // The screen height is scaled to a width of 720 and the excess over 1280 is split between top
  // and bottom, then turned into field units. At 720 by 1280 the limit is gameTop - 20; at 720 by
  // 1600 it is about gameTop + 18.2.
  const double limit = gameTop + ((hpx / (w / 720.0)) / 2.0 - 640.0) / (720.0 / 172.0) - 20.0;
  const engine::Vector2 p = hero.position();
  if (p.y <= limit) return;
  const engine::Vector2 size = hero.body->size();
  // One call moves the hero down by a fifth of its height, so a hero far above the limit needs
  // several calls to come back. Sideways speed is kept.
  hero.SetPosition({p.x, p.y - size.y / 5});
  hero.body->SetVelocity({hero.GetVelocity().x, 0});
  if (hero.GetHealth() <= 0 && !hero.GetHeroIsDie()) HeroDeath();
}

// The squeeze without a search for support: the hero goes above the block and the damage is the
// pressPower of the block itself.
void GamePage::HeroSqueezed(Hero& h, const Touched& t) {
  if (h.GetHeroIsDie() || t.tag != blockTag || !t.block) return;
  const float fruitDamage = gcInit.gc ? gcInit.gc->fruitDamage : 1.0f;
  h.SetPosition({h.position().x, t.y + 1.5f * t.h});
  HeroDeathCheck(h.DecHealth(static_cast<int>(fruitDamage * static_cast<float>(t.block->pressPower)), false));
}

void GamePage::keepHeroInsideField() {
  // Once the goal's bonus has begun the hero is hidden and out of play, and a dead hero falls as it dies:
  // the field holds only a hero in play.
  if (bonusStarts > 0 || hero.GetHeroIsDie()) return;
  const engine::Vector2 p = hero.position();
  // Half the width serves as the margin on both axes, so the hero's edge, not its centre, stops at
  // the side walls.
  const float r = hero.body->size().x / 2;
  const engine::Vector2 in{std::clamp(p.x, -fieldHalfWidth + r, fieldHalfWidth - r),
                           std::clamp(p.y, fieldFloor + r, static_cast<float>(gameTop) - r)};
  if (in.x == p.x && in.y == p.y) return;
  // Every correction is counted, but just the first is logged, as this could otherwise repeat each
  // frame.
  if (heroFieldRestores++ == 0)
    engine::Log::Warning("GamePage: the hero was outside the field at (", p.x, ", ", p.y, "); put back at (",
                         in.x, ", ", in.y, ")");
  engine::Vector2 v = hero.GetVelocity();
  // Speed is cleared on the corrected axis alone, so a hero held at a side wall still falls.
  if (in.x != p.x) v.x = 0;
  if (in.y != p.y) v.y = 0;
  hero.SetPosition(in);
  hero.body->SetVelocity(v);
}

// ---- Controls ----

void GamePage::HandleControlHandler(NoticeID, const NoticeArgs& objects) {
  if (!pageActive) return;
  // The run's end hides the stick until the next set-up: a finger held through the end tells nothing
  // (else its next move would start the ended run again, and neither result nor hub would follow).
  if (runEnded) return;
  // The form is checked whole before anything acts: the new-player stick's two-item form is not ours.
  if (objects.size() == 2) {
    if (controlWarnings++ == 0)
      engine::Log::Warning(
          "GamePage: HANDLE_CONTROL with two items (the new-player stick's form) is ignored");
    return;
  }
  const ControlAction* action = objects.size() == 3 ? std::any_cast<ControlAction>(&objects[0]) : nullptr;
  const float* angle = objects.size() == 3 ? std::any_cast<float>(&objects[1]) : nullptr;
  const engine::Vector3* offset = objects.size() == 3 ? std::any_cast<engine::Vector3>(&objects[2]) : nullptr;
  if (!action || !angle || !offset) {
    engine::Log::Error("GamePage: HANDLE_CONTROL needs [ControlAction, float, Vector3], got ", objects.size(),
                       " items of other kinds; ignored");
    return;
  }
  // A pause button that cannot be used marks a run waiting for its start. This notice then starts
  // the run and its direction is dropped; a later notice steers.
  if (!pauseBtn.interactable) {
    if (previousStage >= 3) PlayerInfo::SetFirstGamePlay(false);
    if (removeGameInstruct) removeGameInstruct(previousStage);
    StartByTouch();
    return;
  }
  // Unlike the case above, the notice goes on to be handled after the start, so the same touch
  // already moves the hero.
  if (!isPageRunning) {
    PlayerInfo::SetFirstGamePlay(false);
    StartByTouch();
  }
  if (*action == ControlAction::Begin) {
    if (PlayerInfo::GetControlMode() == 0) isAutoShoot = true;
    controlRepeating = true;
    // Makes the next AdvanceShots act on the touch at once instead of waiting for a full control
    // period.
    controlDue_ = true;
    controlAccum_ = 0;
  } else if (*action == ControlAction::End) {
    controlRepeating = false;
    // Stopped here directly, because with repeating off HandleUIControl no longer runs to do it.
    hero.StopMove();
    if (PlayerInfo::GetControlMode() == 0) {
      isAutoShoot = false;
      hero.StopFire();
    }
  }
  // Brings negative angles into 0 to 360, so -90 becomes 270, the middle of the right sector.
  float a = *angle;
  if (a < 0) a += 360;
  // The up sector straddles 0, hence two tests joined by "or": an upOffset of 45 accepts angles
  // above 315 or below 45. The offset test keeps small movements from jumping. The flag is set but
  // not cleared here; HandleUIControl clears it once the jump is made.
  if ((a > 360 - args.upOffset || a < args.upOffset) && offset->y > args.offsetY) isJump = true;
  // Left is centred on 90 and right on 270. A finger in a sector but not past its offset gives 0,
  // which stops the hero.
  if (90 - args.leftOffset < a && a < 90 + args.leftOffset)
    controlDir = offset->x < -args.offsetX ? -1 : 0;
  else if (270 - args.rightOffset < a && a < 270 + args.rightOffset && offset->x > args.offsetX)
    controlDir = 1;
  else
    controlDir = 0;
}

void GamePage::HandleUIControl() {
  Qzstick& marks = stick();
  if (controlDir == 1) {
    marks.rightShown = true, marks.leftShown = false;
    hero.MoveRight();
    hero.KeepMove();
  } else if (controlDir == -1) {
    marks.rightShown = false, marks.leftShown = true;
    hero.MoveLeft();
    hero.KeepMove();
  } else {
    marks.rightShown = marks.leftShown = false;
    hero.StopMove();
  }
  if (isJump) {
    marks.upShown = true;
    hero.Jump();
    // Cleared after use, so one upward push gives one jump even though this step repeats while the
    // stick is held.
    isJump = false;
  }
  if (isAutoShoot) {
    hero.Fire();
    hero.StartFire();
  }
}

void GamePage::HandleChangeControlHandler(NoticeID, const NoticeArgs& objects) {
  const int* mode = objects.size() == 1 ? std::any_cast<int>(&objects[0]) : nullptr;
  if (!mode) {
    engine::Log::Error("GamePage: CHANGECONTROLMODE needs [int mode], got ", objects.size(),
                       " items; ignored");
    return;
  }
  // Mode 0 is the single-hand layout with automatic fire; other values show the two-hand layout,
  // stop the fire and shift the stick by -40. The stick is centred last, after its offset has been
  // set.
  if (*mode != 0) {
    isAutoShoot = false;
    hero.StopFire();
    twoHandShown = true, singleHandShown = false;
    if (stickController) stickController->SetOffset(-40);
  } else {
    singleHandShown = true, twoHandShown = false;
    isAutoShoot = true;
    if (stickController) stickController->SetOffset(0);
  }
  if (stickController) stickController->UpdateStickPosToCenter();
}

void GamePage::GetHeroInfo() {
  NoticeUI::Broadcast(NoticeID::INITGMPAGE, {gameLevel, &hero});
}

// Freezes game time, the pausable objects, the page and the hero together. resumeAll undoes these
// four and sets the time scale to 1.5, not to the value it had before.
void GamePage::PauseForPage() {
  engine::Time::SetTimeScale(0);
  PauseObject::PauseEvery();
  isPause = true;
  hero.isPause = true;
}

void GamePage::InitHero() {
  hero.vignetteOn = false;
  // The hero gets its links to the page before its states are loaded; the start position is read
  // after that load.
  hero.gcInit = &gcInit;
  hero.random = &random;
  hero.events = this;
  hero.initStatesFromFile(1001);
  hero.SetPosition({static_cast<float>(hero.heroStartX), static_cast<float>(hero.heroStartY)});
  hero.body->SetVelocity({0, 10});
  hero.Reset();
  hero.MoveLeft();

  // Each set-up replaces the bindings: the click listeners, and the one trigger's entries.
  auto click = [](BattleButton& b, std::function<void()> fn) {
    b.clicks.clear();
    // An empty function leaves the button with no click listener, which is how gmBtn is bound
    // below.
    if (fn) b.clicks.push_back(std::move(fn));
  };
  auto trigger = [](BattleButton& b, std::vector<BattleButton::Entry> entries) {
    b.hasTrigger = true;
    b.entries = std::move(entries);
  };
  click(leftBtn, [this] { hero.MoveLeft(); });
  // The press moves and keeps moving, the release stops. Both entries are needed, or the hero
  // would run on after the finger is lifted.
  trigger(leftBtn,
          {{true, [this] { hero.MoveLeft(), hero.KeepMove(); }}, {false, [this] { hero.StopMove(); }}});
  click(rightBtn, [this] { hero.MoveRight(); });
  trigger(rightBtn,
          {{true, [this] { hero.MoveRight(), hero.KeepMove(); }}, {false, [this] { hero.StopMove(); }}});
  trigger(jumpBtn, {{true, [this] { hero.Jump(); }}});
  trigger(fireBtn, {{true, [this] { hero.Fire(), hero.StartFire(); }}, {false, [this] { hero.StopFire(); }}});
  click(skillBtn, [this] { hero.FireSkill(); });
  trigger(autoFireBtn, {{true, [this] {
                           WaitSecond(
                               0.2,
                               [this] {
                                 Audio("NOR_SET_BTN");
                                 // The state is read when the 0.2 s wait ends, not at the press,
                                 // so the toggle acts on whatever auto fire is by then.
                                 if (isAutoShoot) {
                                   isAutoShoot = false;
                                   hero.StopFire();
                                   autoFireBtn.sprite = fireImages[1];
                                 } else {
                                   isAutoShoot = true;
                                   hero.Fire();
                                   hero.StartFire();
                                   autoFireBtn.sprite = fireImages[0];
                                 }
                               },
                               "buttonDelay");
                         }}});
  auto guide = [this] {
    // Only a run still waiting for its start: a tap in play would restart it, the hero invincible anew.
    if (pauseBtn.interactable) return;
    if (previousStage >= 3) PlayerInfo::SetFirstGamePlay(false);
    if (removeGameInstruct) removeGameInstruct(previousStage);
    StartByTouch();
  };
  trigger(guideBtn, {{true, guide}});
  trigger(guide3Btn, {{true, guide}});
  click(pauseBtn, [this] {
    PauseForPage();
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::PAUSEPAGE});
    NoticeUI::Broadcast(NoticeID::INITPAUSEPAGE, {gameLevel, runStage});
  });
  // The game-master page opens once per touch, on the press, with the hero; its click opens nothing.
  click(gmBtn, nullptr);
  trigger(gmBtn, {{true, [this] {
                     PauseForPage();
                     Audio("SP_NORMALBUTTON");
                     NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GMSETTINGPAGE});
                     NoticeUI::Broadcast(NoticeID::INITGMPAGE, {gameLevel, &hero});
                   }}});
  // Leaving goes through the same death callback as a lost hero, with no look at the health.
  click(exitBtn, [this] { HeroDeath(); });
}

// Held keys are handled before releases. With A and D both held, D has the last word; releasing A
// while D is held stops the hero for that step, and the next step moves it right again.
void GamePage::KeyboardStep() {
  using engine::render::Input;
  if (Input::GetKey("A")) hero.MoveLeft(), hero.KeepMove();
  if (Input::GetKey("D")) hero.MoveRight(), hero.KeepMove();
  if (Input::GetKeyUp("A")) hero.StopMove();
  if (Input::GetKeyUp("D")) hero.StopMove();
  if (Input::GetKey("K")) hero.StartFire();
  if (Input::GetKeyUp("K")) hero.StopFire();
  if (Input::GetKeyDown("J")) hero.Jump();
}

// ---- Shots ----

Bullet* GamePage::SpawnShot(const std::string& templateName) {
  // A resting shot of the same template is reused before a new one is made. Its power, place and
  // direction may be those of its last use, so callers set them again.
  for (auto& s : shots_)
    if (!s->active() && s->templateName() == templateName) {
      s->SetActive(true);
      if (onShotSpawned) onShotSpawned(*s);
      return s.get();
    }
  shots_.push_back(std::make_unique<Bullet>(templateName));
  // The pool holds unique_ptr, so this pointer stays valid when the vector grows.
  Bullet* b = shots_.back().get();
  b->despawn = [this](Bullet& shot) { DespawnShot(shot); };
  if (onShotSpawned) onShotSpawned(*b);
  return b;
}

void GamePage::DespawnShot(Bullet& b) {
  // The shot is switched off but stays in the pool, so pointers kept in hitSteps_ remain valid.
  b.SetActive(false);
}

int GamePage::ActiveShots() const {
  return static_cast<int>(
      std::count_if(shots_.begin(), shots_.end(), [](const auto& s) { return s->active(); }));
}

Bullet* GamePage::GenerateBulletObjAddSelfShow(Hero& heroInput) {
  const char* name = nullptr;
  switch (hero.heroID) {
    case 1001:
      name = "bulletPrefab1";
      break;
    case 2001:
      name = "bulletPrefab2";
      break;
    case 3001:
      name = "bulletPrefab3";
      break;
    case 4001:
      name = "bulletPrefab4";
      break;
    default:
      engine::Log::Error("GenerateBulletObjAddSelfShow wrong hero ID");
      // Returned before anything is spawned; HeroFireHandler then gives up without the jolt.
      return nullptr;
  }
  Bullet* b = SpawnShot(name);
  b->power = heroInput.firePower;
  b->SetSpeedAndTime(heroInput.bulletSpeed, heroInput.bulletMaxSpeed, heroInput.bulletAccSpeed,
                     heroInput.bulletTime);
  return b;
}

Bullet* GamePage::GenerateBulletObj(int level) {
  Bullet* b = SpawnShot("bulletPrefab4");
  b->power = level;
  return b;
}

void GamePage::HeroFireHandler(Hero& h) {
  Bullet* b = GenerateBulletObjAddSelfShow(h);
  if (!b) return;
  const engine::Vector2 p = h.position();
  if (h.direct == h.faceLeft) {
    // The shot starts 16 units ahead of the hero on the side it faces; the mirrored scale is used
    // for the right.
    b->body->SetPosition({p.x - 16, p.y - 2});
    b->scaleX = 1, b->scaleY = 1;
    b->MoveLeft();
  } else {
    b->body->SetPosition({p.x + 16, p.y - 2});
    b->scaleX = -1, b->scaleY = 1;
    b->MoveRight();
  }
  HeroFireScreenShock();
}

void GamePage::HeroHitFireHandler(Hero& h) {
  Bullet* b = GenerateBulletObj(h.firePower);
  const engine::Vector2 p = h.position();
  // Holds briefly: DelayDeleteHitBullet calls PlaceHit, which sets the final place before this
  // method returns.
  b->body->SetPosition({h.direct == h.faceLeft ? p.x + 10 : p.x - 10, p.y + 6});
  b->colliderW = b->rectWidth, b->colliderH = 2;
  b->imageShown = false;
  DelayDeleteHitBullet(b, h.direct);
  HeroFireScreenShock();
}

// A melee hit lives for ten waits of 0.02 s, about 0.2 s. It is placed now and again after each of
// the first nine waits, and AdvanceShots despawns it after the tenth.
void GamePage::DelayDeleteHitBullet(Bullet* newBullet, int dir) {
  HitStep s{newBullet, dir, 0, {}};
  PlaceHit(s);
  s.wait.Start(0.02);
  hitSteps_.push_back(s);
}

void GamePage::PlaceHit(const HitStep& s) {
  // The hero's current position is used with the direction stored at the strike, so the hit
  // follows a moving hero but does not switch sides if the hero turns. For a hero at x 100 and a
  // width of 30, left gives 80 and right gives 120.
  const engine::Vector2 p = hero.position();
  const float w = s.shot->rectWidth;
  if (s.dir == hero.faceLeft)
    s.shot->body->SetPosition({p.x + 10 - w, p.y + 11});
  else
    s.shot->body->SetPosition({p.x - 10 + w, p.y + 11});
}

void GamePage::HeroFireScreenShock() {
  // An offset from the rest place: overlapping jolts end where the container rests.
  ++jolts;
  containerX = containerRestX + 0.5f;
  GameWait w;
  w.Start(0.05);
  joltWaits_.push_back(w);
}

void GamePage::BulletCollHandler(Bullet& shot, const Touched& other) {
  if (other.tag == blockTag && other.block) {
    const float shotX = shot.body->position().x;
    // The lean direction is 1 for a block left of the shot and -1 otherwise. Contact with
    // something other than a block skips this but still spends the shot.
    BlockCollShow(other.block, other.block->x < shotX ? 1 : -1);
  }
  if (shot.active()) DespawnShot(shot);
}

void GamePage::AdvanceShots(double dt) {
  for (auto& s : shots_)
    if (s->active()) s->Step();
  for (auto it = hitSteps_.begin(); it != hitSteps_.end();) {
    if (!it->wait.Count(dt)) {
      ++it;
      continue;
    }
    if (++it->step < 10) {
      PlaceHit(*it);
      it->wait.Restart(0.02);
      ++it;
      continue;
    }
    // A contact may already have despawned the shot, so this is checked before doing it again.
    if (it->shot->active()) DespawnShot(*it->shot);
    it = hitSteps_.erase(it);
  }
  for (auto& w : joltWaits_) w.Count(dt);
  std::erase_if(joltWaits_, [](const GameWait& w) { return !w.running; });
  // The container returns once no jolt is running, so a second jolt begun during the first extends
  // the shift.
  if (joltWaits_.empty()) containerX = containerRestX;
  if (controlRepeating) {
    controlAccum_ += dt;
    if (controlDue_ || controlAccum_ >= kControlPeriod) {
      controlDue_ = false;
      // At most one control step runs per call, and the part of a period left over is kept. A
      // frame of 0.02 s is 2.4 periods: one step runs and about 0.0033 s carries over.
      controlAccum_ = std::fmod(controlAccum_, kControlPeriod);
      HandleUIControl();
    }
  }
}

}  // namespace Qz
