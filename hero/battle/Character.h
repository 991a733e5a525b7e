// The hero's skeletal figure: turns the hero's animation requests into fades between "idle", "run",
// "jump", "attack", "be_injured" and "die", holds the blocking states (jumping, injured, dead,
// attacking) during which run and idle changes wait, and swaps the feet for shoes.
//
// It drives a CharacterDisplay: the skeletal runtime's display component as this figure needs it (fade
// in by name on a layer and group, a horizontal mirror, slot display swaps, and the events
// "fadeInComplete", "fadeOutComplete" and "complete" naming their animation). ArmatureDisplay serves it
// on the engine's skeletal stand-in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Snapshots.h"

namespace engine::anim {
class ArmatureComponent;
}

namespace Qz {

// One faded-in animation.
struct AnimState {
  std::string name;
  float timeScale = 1;
  bool resetToPose = true;
  float fadeTotalTime = 0;
  float autoFadeOutTime = -1;  // seconds after it has played; -1 never
  int playTimes = -1;
  int layer = 0;
  std::string group;
};
using AnimStateRef = std::shared_ptr<AnimState>;

class CharacterDisplay {
 public:
  using Listener = std::function<void(const std::string& type, const AnimStateRef& state)>;
  virtual ~CharacterDisplay() = default;
  // Fades the animation in (fadeInTime -1: the data's time; playTimes -1 loops) and fades out the others
  // of the same layer and group. None for an animation the data does not have.
  virtual AnimStateRef FadeIn(const std::string& name, float fadeInTime, int playTimes, int layer,
                              const std::string& group) = 0;
  virtual bool flipX() const = 0;
  virtual void SetFlipX(bool flip) = 0;
  // Replaces a slot's display with a display of the skeleton data.
  virtual void ReplaceSlotDisplay(const std::string& dragonBonesName, const std::string& armatureName,
                                  const std::string& slotName, const std::string& displayName,
                                  int displayIndex) = 0;
  virtual float localX() const = 0;
  virtual void SetLocalPosition(engine::Vector3 p) = 0;
  virtual void InvalidUpdate() {}
  virtual void AddEventListener(const std::string& type, Listener listener) = 0;
};

class Character {
 public:
  static constexpr float JUMP_SPEED = -0.2f;
  static constexpr float NORMALIZE_MOVE_SPEED = 0.03f;
  static constexpr float MAX_MOVE_SPEED_FRONT = 0.042f;
  static constexpr float MAX_MOVE_SPEED_BACK = 0.03f;
  static constexpr const char* NORMAL_ANIMATION_GROUP = "normal";
  static constexpr const char* AIM_ANIMATION_GROUP = "aim";
  static constexpr const char* ATTACK_ANIMATION_GROUP = "attack";
  static constexpr const char* INJURED_ANIMATION_GROUP = "be_injured";
  static constexpr const char* DIE_ANIMATION_GROUP = "die";

  explicit Character(CharacterDisplay* display);
  Character(const Character&) = delete;
  Character& operator=(const Character&) = delete;

  void Reset();
  void Move(int dir);
  void Jump();
  void BeInjured();
  void Die();
  void Attack(bool isAttacking);
  void Update();
  void DressShoes();
  void UnDressShoes();
  void Squat(bool isSquating);
  void Aim(float x, float y) { target_ = {x, y}; }
  void SwitchWeaponL() {}
  void SwitchWeaponR() {}
  void SwitchSkin() {}

  // For tests and the scene.
  int faceDir() const { return faceDir_; }
  int moveDir() const { return moveDir_; }
  bool isDead() const { return isDead_; }
  bool isInjured() const { return isInjured_; }
  bool isJumping() const { return isJumpingA_; }
  bool isAttacking() const { return isAttackingA_; }
  const AnimStateRef& walkState() const { return walkState_; }
  const AnimStateRef& attackState() const { return attackState_; }

 private:
  void OnAnimationEvent(const std::string& type, const AnimStateRef& state);
  void UpdateAnimation();
  void UpdateAim();
  void UpdateAttack();
  AnimStateRef Fade(const std::string& name, int playTimes, int layer, const char* group);

  bool isJumpingA_ = false, isJumpingB_ = false, isInjured_ = false, isDead_ = false, isSquating_ = false;
  bool isAttackingA_ = false, isAttackingB_ = false;
  int faceDir_ = 1;
  int moveDir_ = 0;
  CharacterDisplay* display_;
  AnimStateRef walkState_, attackState_;
  engine::Vector2 target_;
};

// CharacterDisplay on the engine's skeletal stand-in: the armature plays the faded-in animation of
// layer 0 group "normal" (its "complete" passes through); the fades themselves are timed here on the
// game seconds handed to Advance, fadeInComplete once the fade-in time has passed and fadeOutComplete
// once a faded-out animation's fade time has.
class ArmatureDisplay : public CharacterDisplay {
 public:
  static constexpr float kDataFadeTime = 0.1f;  // the skeleton data's fade time of every animation
  explicit ArmatureDisplay(engine::anim::ArmatureComponent* armature);
  AnimStateRef FadeIn(const std::string& name, float fadeInTime, int playTimes, int layer,
                      const std::string& group) override;
  bool flipX() const override { return flipX_; }
  void SetFlipX(bool flip) override { flipX_ = flip; }
  void ReplaceSlotDisplay(const std::string& dragonBonesName, const std::string& armatureName,
                          const std::string& slotName, const std::string& displayName,
                          int displayIndex) override;
  float localX() const override { return local_.x; }
  void SetLocalPosition(engine::Vector3 p) override { local_ = p; }
  void AddEventListener(const std::string& type, Listener listener) override;
  void Advance(double dt);
  // Slot name -> display shown.
  std::vector<std::pair<std::string, std::string>> slotDisplays;

 private:
  void Dispatch(const std::string& type, const AnimStateRef& s);
  struct Fading {
    AnimStateRef state;
    double left;
    bool in;        // fading in (else out)
    double played;  // seconds played, for the automatic fade-out
  };
  engine::anim::ArmatureComponent* armature_;
  std::vector<Fading> fading_;
  // States no one holds any more, taken again by the next fade: a fade in a steady frame allocates
  // nothing.
  std::vector<AnimStateRef> spareStates_, retiredStates_;
  engine::Snapshots<std::pair<std::string, AnimStateRef>> frameEvents_;  // one frame's events
  std::vector<std::pair<std::string, Listener>> listeners_;
  bool flipX_ = false;
  engine::Vector3 local_;
};

}  // namespace Qz
