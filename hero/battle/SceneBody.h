// An actor's body on its scene object, as the hero's and enemies' sides of the battle scene hand it to
// the rules: places in the board's frame, the physics body's velocity, the object's layer; switched
// off, a pooled object goes back to "GamePageObjPool" and the body is done with it (only the pool switches
// a pooled object on: an actor switched on again gets a new body).
#pragma once

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "hero/battle/ActorBody.h"

namespace engine::pool {
class ScenePools;
}
namespace engine::physics {
class Body;
}

namespace Qz {

class SceneBody : public ActorBody {
 public:
  // `size`: the collider's size as the rules know it; without one, the physics body's own. `pools`:
  // where a switched-off object goes back to; without one, the object is only switched off.
  SceneBody(engine::GameObject* go, engine::physics::Body* body, engine::Transform* frame,
            std::optional<engine::Vector2> size, engine::pool::ScenePools* pools);
  engine::Vector2 position() const override;
  void SetPosition(engine::Vector2 p) override;
  engine::Vector2 velocity() const override;
  void SetVelocity(engine::Vector2 v) override;
  int layer() const override;
  void SetLayer(int l) override;
  bool active() const override;
  void SetActive(bool a) override;
  engine::Vector2 size() const override;
  engine::GameObject* object() const { return go_; }

 private:
  engine::Vector3 Origin() const { return frame_ ? frame_->position() : engine::Vector3{}; }
  engine::GameObject* go_;
  engine::physics::Body* body_;
  engine::Transform* frame_;
  std::optional<engine::Vector2> size_;
  engine::pool::ScenePools* pools_;
  bool returned_ = false;  // switched off into its pool
};

}  // namespace Qz
