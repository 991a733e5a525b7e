#include "hero/battle/SceneEnemies.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ScenePools.h"
#include "framework/kernel/NoticeUI.h"

namespace Qz {

using engine::GameObject;
using engine::Vector2;

// A shot's body on its pooled object: places in the board's frame; switched off, it goes back to the
// pool.
class SceneEnemies::Body : public ActorBody {
 public:
  Body(GameObject* go, engine::physics::Body* body, engine::Transform* frame, engine::pool::ScenePools* pools)
      : go_(go), body_(body), frame_(frame), pools_(pools) {}
  Vector2 position() const override {
    const auto p = go_->transform()->position() - Origin();
    return {p.x, p.y};
  }
  void SetPosition(Vector2 p) override {
    const auto o = Origin();
    go_->transform()->SetPosition({o.x + p.x, o.y + p.y, 0});
  }
  Vector2 velocity() const override { return body_->velocity(); }
  void SetVelocity(Vector2 v) override { body_->SetVelocity(v); }
  int layer() const override { return go_->layer(); }
  void SetLayer(int l) override { go_->SetLayer(l); }
  bool active() const override { return go_->activeSelf(); }
  void SetActive(bool a) override {
    if (a == go_->activeSelf()) return;
    if (!a && pools_->Despawn("GamePageObjPool", go_)) return;
    go_->SetActive(a);
  }
  Vector2 size() const override { return body_->size(); }
  GameObject* object() const { return go_; }

 private:
  engine::Vector3 Origin() const { return frame_ ? frame_->position() : engine::Vector3{}; }
  GameObject* go_;
  engine::physics::Body* body_;
  engine::Transform* frame_;
  engine::pool::ScenePools* pools_;
};

SceneEnemies::SceneEnemies(GamePage& page, engine::Transform* frame, engine::pool::ScenePools* pools)
    : page_(page), frame_(frame), pools_(pools) {
  page_.onEnemyShotSpawned = [this](EnemyBullet& b) { GiveShotObject(b); };
  for (const auto& s : page_.EnemyShots())
    if (s->active) GiveShotObject(*s);
}

SceneEnemies::~SceneEnemies() {
  page_.onEnemyShotSpawned = nullptr;
  for (const auto& s : page_.EnemyShots()) s->body = &s->stubBody;
}

void SceneEnemies::GiveShotObject(EnemyBullet& shot) {
  if (!pools_) return;
  GameObject* go = pools_->Template("GamePageObjPool", "enemy bullet")
                       ? pools_->Spawn("GamePageObjPool", "enemy bullet")
                       : nullptr;
  auto* body = go ? go->GetComponent<engine::physics::Body>() : nullptr;
  if (!body) {
    engine::Log::Error("GamePage: the pool has no \"enemy bullet\" with a body; the enemy shot flies unseen");
    return;
  }
  bodies_[&shot] = std::make_unique<Body>(go, body, frame_, pools_);
  shotOf_[go] = &shot;
  shot.body = bodies_[&shot].get();
  if (!wired_.insert(go).second) return;  // one report binding per pooled object
  body->AddContactHandler([this](engine::physics::Body& self, engine::physics::Body& other) {
    if (EnemyBullet* s = ShotOf(self.gameObject()))
      NoticeUI::Broadcast(NoticeID::ENEMYBULLETCOLL, {s, other.gameObject()});
  });
}

EnemyBullet* SceneEnemies::ShotOf(const GameObject* go) const {
  auto it = shotOf_.find(go);
  if (it == shotOf_.end() || !it->second->active) return nullptr;
  return it->second;
}

void SceneEnemies::Complete(const GameObject& other, Touched& t) const {
  if (EnemyBullet* s = ShotOf(&other)) t.enemyBullet = s;
}

}  // namespace Qz
