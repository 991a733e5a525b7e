/*
 * Turns movement, attack and injury requests into named fades and times those fades. Character's
 * calls set flags, UpdateAnimation picks squat, run or idle when no flag blocks it, and the
 * display's events clear most flags again. In ArmatureDisplay, FadeIn records a fade, and Advance
 * counts it down and dispatches its completion to OnAnimationEvent. Without regular Advance calls
 * no fade completes, so an injury would go on blocking until Reset.
 */
#include "hero/battle/Character.h"

#include <algorithm>

#include "engine/anim/Armature.h"

namespace Qz {

Character::Character(CharacterDisplay* display) : display_(display) {
  faceDir_ = 1;
  target_ = {0, 0};
  display_->SetLocalPosition({0, 0, 0});
  for (const char* type : {"fadeInComplete", "fadeOutComplete", "complete"})
    display_->AddEventListener(
        type, [this](const std::string& t, const AnimStateRef& s) { OnAnimationEvent(t, s); });
  UpdateAnimation();
}

// Null when the display refuses the animation, so callers that use the result check it first.
AnimStateRef Character::Fade(const std::string& name, int playTimes, int layer, const char* group) {
  AnimStateRef s = display_->FadeIn(name, -1, playTimes, layer, group);
  if (s) s->resetToPose = false;
  return s;
}

void Character::Reset() {
  isAttackingB_ = isSquating_ = isAttackingA_ = isJumpingA_ = isJumpingB_ = isInjured_ = isDead_ = false;
  faceDir_ = 1;
  moveDir_ = 0;
  walkState_ = attackState_ = nullptr;
  UpdateAnimation();
}

void Character::Move(int dir) {
  if (moveDir_ == dir) return;
  moveDir_ = dir;
  UpdateAnimation();
}

void Character::Jump() {
  if (isJumpingA_) return;
  // Holds back run and idle until the jump's fade-in ends, 0.1 s on ArmatureDisplay, or another
  // event clears it.
  isJumpingA_ = true;
  Fade("jump", -1, 0, NORMAL_ANIMATION_GROUP);
  walkState_ = nullptr;
}

void Character::BeInjured() {
  if (isInjured_) return;
  isInjured_ = true;
  Fade("be_injured", 1, 0, NORMAL_ANIMATION_GROUP);
  walkState_ = nullptr;
}

void Character::Die() {
  if (isDead_) return;
  // No event clears this flag, only Reset, so a dead figure does not fall back to idle.
  isDead_ = true;
  Fade("die", 1, 0, NORMAL_ANIMATION_GROUP);
  walkState_ = nullptr;
}

// Only records the request: Update starts the swing, and after a false the next Update lets run or
// idle return.
void Character::Attack(bool isAttacking) {
  if (isAttackingA_ == isAttacking) return;
  isAttackingA_ = isAttacking;
}

void Character::Update() {
  UpdateAim();
  UpdateAttack();
}

void Character::Squat(bool isSquating) {
  if (isSquating_ == isSquating) return;
  isSquating_ = isSquating;
  UpdateAnimation();
}

void Character::DressShoes() {
  display_->ReplaceSlotDisplay("monkey_01", "armatureName", "left_foot", "left_shoes", -1);
  display_->ReplaceSlotDisplay("monkey_01", "armatureName", "right_foot", "right_shoes", -1);
}

void Character::UnDressShoes() {
  display_->ReplaceSlotDisplay("monkey_01", "armatureName", "left_foot", "left_foot", -1);
  display_->ReplaceSlotDisplay("monkey_01", "armatureName", "right_foot", "right_foot", -1);
}

void Character::UpdateAnimation() {
  if (isJumpingA_ || isInjured_ || isDead_ || isAttackingA_) return;
  if (isSquating_) {
    Fade("squat", -1, 0, NORMAL_ANIMATION_GROUP);
    walkState_ = nullptr;
  } else if (moveDir_ != 0) {
    // A run is faded in once and kept, so a turn changes only its timeScale. The other branches
    // clear walkState_ so that the next run fades in afresh.
    if (!walkState_) walkState_ = Fade("run", -1, 0, NORMAL_ANIMATION_GROUP);
    // Moving the way it faces gives 0.042 / 0.03 = 1.4. With faceDir_ -1, a move of 1 makes the
    // product -1 and the run plays backwards.
    if (walkState_)
      walkState_->timeScale = moveDir_ * faceDir_ > 0 ? MAX_MOVE_SPEED_FRONT / NORMALIZE_MOVE_SPEED : -1.0f;
  } else {
    Fade("idle", -1, 0, NORMAL_ANIMATION_GROUP);
    walkState_ = nullptr;
  }
}

void Character::UpdateAim() {
  // The target never moves from (0, 0) and the display sits at x 0: the figure faces -1 throughout,
  // and the hero's own facing is its wrapper's turn.
  faceDir_ = target_.x > display_->localX() ? 1 : -1;
  const bool mirror = faceDir_ == -1;
  if (display_->flipX() != mirror) display_->SetFlipX(mirror);
  UpdateAnimation();
  display_->InvalidUpdate();
}

void Character::UpdateAttack() {
  // isAttackingA_ is the request and isAttackingB_ the swing in progress: while the request stays
  // set, a new swing starts once the last has faded out.
  if (!isAttackingA_ || isAttackingB_) return;
  isAttackingB_ = true;
  attackState_ = Fade("attack", 1, 0, ATTACK_ANIMATION_GROUP);
  // On ArmatureDisplay a swing takes about 0.3 s: 0.1 fading in, 0.1 playing and 0.1 fading out.
  if (attackState_) attackState_->autoFadeOutTime = attackState_->fadeTotalTime;
}

void Character::OnAnimationEvent(const std::string& type, const AnimStateRef& state) {
  if (!state) return;
  const std::string& name = state->name;
  if (type == "fadeInComplete") {
    if (name == "jump") {
      // Move ignores an unchanged direction; clearing it lets a repeated Move in the same
      // direction start the run again.
      moveDir_ = 0;
      isJumpingA_ = isJumpingB_ = false;
      UpdateAnimation();
    } else if (name == "be_injured") {
      // An injury that cuts a jump's fade-in short also stops that jump's fadeInComplete, so the
      // jump has to end here.
      isInjured_ = isJumpingA_ = isAttackingA_ = false;
      moveDir_ = 0;
      UpdateAnimation();
    } else if (name == "die") {
      moveDir_ = 0;
    }
  } else if (type == "fadeOutComplete") {
    if (name == "attack") {
      attackState_ = nullptr;
      isAttackingB_ = false;
    }
  } else if (type == "complete") {
    if (name == "jump") {
      moveDir_ = 0;
      isJumpingA_ = isJumpingB_ = false;
      UpdateAnimation();
    }
  }
}

// ---- ArmatureDisplay ----

ArmatureDisplay::ArmatureDisplay(engine::anim::ArmatureComponent* armature) : armature_(armature) {
  if (armature_)
    armature_->AddEventListener("complete", [this](const std::string& type, const std::string& animation) {
      for (const Fading& f : fading_)
        if (f.state->name == animation && f.in) return Dispatch(type, f.state);
      // With no matching fade under way, a state carrying just the name still tells listeners
      // which animation completed.
      auto s = std::make_shared<AnimState>();
      s->name = animation;
      Dispatch(type, s);
    });
}

AnimStateRef ArmatureDisplay::FadeIn(const std::string& name, float fadeInTime, int playTimes, int layer,
                                     const std::string& group) {
  // A name is refused only if the armature has a filled table of lengths; without one, every name
  // is accepted.
  if (armature_ && armature_->animation().Length(name) < 0 && !armature_->animation().lengths.empty())
    return nullptr;
  const double t = fadeInTime < 0 ? kDataFadeTime : fadeInTime;
  // A fade-in caught here becomes a fade-out lasting the new animation's time, and its
  // fadeInComplete is not sent.
  for (Fading& f : fading_)
    if (f.in && f.state->layer == layer && f.state->group == group) f.in = false, f.left = t;
  AnimStateRef s;
  if (!spareStates_.empty()) {
    s = std::move(spareStates_.back());
    spareStates_.pop_back();
    *s = AnimState{};
  } else {
    s = std::make_shared<AnimState>();
  }
  s->name = name;
  s->fadeTotalTime = static_cast<float>(t);
  s->playTimes = playTimes;
  s->layer = layer;
  s->group = group;
  fading_.push_back({s, t, true, 0});
  if (armature_ && layer == 0 && group == "normal")
    armature_->animation().Play(name, playTimes < 0 ? 0 : playTimes);
  return s;
}

void ArmatureDisplay::ReplaceSlotDisplay(const std::string&, const std::string&, const std::string& slotName,
                                         const std::string& displayName, int) {
  for (auto& [slot, display] : slotDisplays)
    if (slot == slotName) {
      display = displayName;
      return;
    }
  slotDisplays.emplace_back(slotName, displayName);
}

void ArmatureDisplay::AddEventListener(const std::string& type, Listener listener) {
  listeners_.emplace_back(type, std::move(listener));
}

void ArmatureDisplay::Dispatch(const std::string& type, const AnimStateRef& s) {
  for (size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i].first == type) listeners_[i].second(type, s);
}

void ArmatureDisplay::Advance(double dt) {
  // The states that ended last frame and that no one took since are used again.
  for (AnimStateRef& s : retiredStates_)
    if (s.use_count() == 1) spareStates_.push_back(std::move(s));
  // States still held elsewhere, for example by walkState_, are let go rather than reused, so a
  // later fade cannot overwrite them under their holder.
  retiredStates_.clear();
  // Events of this frame are gathered first: a handler may fade another animation in.
  auto lease = frameEvents_.Take();
  std::vector<std::pair<std::string, AnimStateRef>>& events = lease.list();
  for (Fading& f : fading_) {
    if (f.left > 0) {
      f.left -= dt;
      if (f.left <= 0) events.emplace_back(f.in ? "fadeInComplete" : "fadeOutComplete", f.state);
      // Playing time, and with it the automatic fade-out, starts counting after the fade-in.
      continue;
    }
    if (!f.in) continue;
    f.played += dt;
    if (f.state->autoFadeOutTime >= 0 && f.played >= f.state->autoFadeOutTime) {
      f.in = false;
      f.left = f.state->fadeTotalTime;
    }
  }
  // Finished fades leave before the dispatch; events holds its own reference to each state, so the
  // move does not empty it.
  std::erase_if(fading_, [this](Fading& f) {
    if (f.in || f.left > 0) return false;
    retiredStates_.push_back(std::move(f.state));
    return true;
  });
  for (auto& [type, s] : events) Dispatch(type, s);
}

}  // namespace Qz
