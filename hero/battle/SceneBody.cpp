#include "hero/battle/SceneBody.h"

#include "engine/physics/Physics.h"
#include "engine/pool/ScenePools.h"

namespace Qz {

using engine::Vector2;

SceneBody::SceneBody(engine::GameObject* go, engine::physics::Body* body, engine::Transform* frame,
                     std::optional<Vector2> size, engine::pool::ScenePools* pools)
    : go_(go), body_(body), frame_(frame), size_(size), pools_(pools) {}

Vector2 SceneBody::position() const {
  const auto p = go_->transform()->position() - Origin();
  return {p.x, p.y};
}
void SceneBody::SetPosition(Vector2 p) {
  const auto o = Origin();
  go_->transform()->SetPosition({o.x + p.x, o.y + p.y, 0});
}
Vector2 SceneBody::velocity() const {
  return body_->velocity();
}
void SceneBody::SetVelocity(Vector2 v) {
  body_->SetVelocity(v);
}
int SceneBody::layer() const {
  return go_->layer();
}
void SceneBody::SetLayer(int l) {
  go_->SetLayer(l);
}
bool SceneBody::active() const {
  return !returned_ && go_->activeSelf();
}
void SceneBody::SetActive(bool a) {
  // Once back in its pool the object is the pool's: switched on again, the actor is handed another one
  // (the pool may already have given this one to someone else).
  if (returned_ || a == go_->activeSelf()) return;
  if (!a && pools_ && pools_->Despawn("GamePageObjPool", go_)) {
    returned_ = true;
    return;
  }
  go_->SetActive(a);
}
Vector2 SceneBody::size() const {
  return size_ ? *size_ : body_->size();
}

}  // namespace Qz
