/*
 * Gives active enemy shots a pooled object and points the shot's body at it, so moving the body
 * moves the object. One map owns the bodies by shot, the other leads from an object back to its
 * shot for contacts and lookups. The destructor returns each shot to its own stub body before the
 * owned ones go.
 */
#include "hero/battle/SceneEnemies.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ScenePools.h"
#include "framework/kernel/NoticeUI.h"

namespace Qz {

using engine::GameObject;
using engine::Vector2;

SceneEnemies::SceneEnemies(GamePage& page, engine::Transform* frame, engine::pool::ScenePools* pools)
    : page_(page), frame_(frame), pools_(pools) {
  page_.onEnemyShotSpawned = [this](EnemyBullet& b) { GiveShotObject(b); };
  // The hook reports only later spawns; shots already flying get their objects here.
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
  bodies_[&shot] = std::make_unique<SceneBody>(go, body, frame_, std::nullopt, pools_);
  shotOf_[go] = &shot;
  shot.body = bodies_[&shot].get();
  if (!wired_.insert(go).second) return;  // one report binding per pooled object
  // Pooled objects are reused, so the handler looks up the current shot at contact time instead of
  // capturing one.
  body->AddContactHandler([this](engine::physics::Body& self, engine::physics::Body& other) {
    if (EnemyBullet* s = ShotOf(self.gameObject()))
      NoticeUI::Broadcast(NoticeID::ENEMYBULLETCOLL, {s, other.gameObject()});
  });
}

EnemyBullet* SceneEnemies::ShotOf(const GameObject* go) const {
  auto it = shotOf_.find(go);
  // Entries outlast their shots, so an ended shot is filtered out here.
  if (it == shotOf_.end() || !it->second->active) return nullptr;
  return it->second;
}

void SceneEnemies::Complete(const GameObject& other, Touched& t) const {
  if (EnemyBullet* s = ShotOf(&other)) t.enemyBullet = s;
}

}  // namespace Qz
