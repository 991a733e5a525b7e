// The hero's side of the battle scene: the hero's object (tag "Player", a circle body on the hero layer,
// a placeholder figure) under the board's container, the hero's shots as pooled objects of
// "GamePageObjPool" (bullet1 to bullet4), the joystick under the finger, and the contact reports of
// both on the bus: HEROCOLL [hero object, other] and BULLETCOLL [shot, other]. The page's handlers turn
// the other object into what the rules see (its tag, components, place and size).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/Qzstick.h"
#include "hero/battle/SceneBody.h"

namespace engine::pool {
class ScenePools;
}
namespace engine::physics {
class Body;
}
namespace engine::anim {
class ArmatureComponent;
}
namespace engine::render {
class SpriteRenderer;
class Camera;
}  // namespace engine::render

namespace Qz {

class SceneHero {
 public:
  static constexpr float kRadius = 7.0f;
  static constexpr float kFloorTop = -46.0f;  // the floor's top: the lowest block line's bottom
  // The joystick's home on the design screen (720 x 1280, y down) and the part of the screen it takes.
  static constexpr float kStickX = 360, kStickY = 1150, kStickTop = 760;
  static constexpr float kHpBarWidth = 14, kHpBarY = 10;  // the health bar above the hero

  // `part` finds the page's objects by name (its buttons).
  SceneHero(GamePage& page, engine::Transform* parent, engine::pool::ScenePools* pools,
            std::function<engine::Transform*(const std::string&)> part = {});
  ~SceneHero();
  SceneHero(const SceneHero&) = delete;
  SceneHero& operator=(const SceneHero&) = delete;

  // Before the rules' frame: the finger presses the page's buttons (their pictures), or else, on the
  // lower screen, becomes the joystick's pointer events.
  void ReadPointer();
  // The button whose picture holds the design point, or none.
  BattleButton* ButtonAt(engine::Vector2 design) const;
  // After it: the figure shows the hero's facing, its animation and its hurt flash.
  void Show(double dt = 0);
  // What the rules see of the other object of a contact.
  Touched TouchedOf(engine::GameObject& other) const;
  // The shot that touched through an object: the one it shows, or the one it showed when that shot's own
  // report of a touch returned it in this physics step (the other side's report of the same touch comes
  // after it and still meets the shot); none else.
  Bullet* ShotOf(const engine::GameObject* go) const;

  engine::GameObject* object() const { return hero_.get(); }
  Qzstick stick;

 private:
  void GiveShotObject(Bullet& shot);
  GamePage& page_;
  engine::pool::ScenePools* pools_;
  engine::Transform* parent_;
  engine::Ref<engine::GameObject> hero_;
  std::unique_ptr<SceneBody> heroBody_;
  engine::anim::ArmatureComponent* armature_ = nullptr;
  std::unique_ptr<ArmatureDisplay> display_;
  void MuzzleFlash(engine::Vector2 at);
  // The joystick's base and knob where the stick has them (the page's "joystick").
  void ShowStick();
  engine::Ref<engine::render::SpriteRenderer> hpFill_;
  mutable engine::Ref<engine::render::Camera> camera_;
  std::map<const Bullet*, std::unique_ptr<SceneBody>> shotBodies_;
  std::map<const engine::GameObject*, Bullet*> shotOf_;
  // The live shot an object shows, or none: a shot gone back reports no more touches of its own.
  Bullet* LiveShotOf(const engine::GameObject* go) const;
  // The objects whose shot went back in its own report, with that physics step.
  std::map<const engine::GameObject*, int64_t> returnedInStep_;
  std::set<const engine::GameObject*> wired_;
  KeptNoticeArgs heroContactArgs_, shotContactArgs_;  // the contact reports made every frame
  std::function<engine::Transform*(const std::string&)> part_;
  BattleButton* pressed_ = nullptr;
  bool vignetteShown_ = false;
};

}  // namespace Qz
