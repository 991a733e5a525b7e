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
  if (!pools_) {
    if (a != go_->activeSelf()) go_->SetActive(a);
    return;
  }
  // A pooled object is switched on by its pool's spawn alone: an actor switched on again is handed a new
  // body, and this object may already be someone else's. Switched off, it goes back once (unless the pool
  // has taken it back already) and the body is done with it.
  if (a || returned_) return;
  returned_ = true;
  if (go_->activeSelf() && !pools_->Despawn("GamePageObjPool", go_)) go_->SetActive(false);
}
Vector2 SceneBody::size() const {
  return size_ ? *size_ : body_->size();
}

}  // namespace Qz
