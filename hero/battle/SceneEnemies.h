// The enemies' side of the battle scene: each enemy shot the rules make is a pooled "enemy bullet" of
// "GamePageObjPool" (a sensor box on the enemy-shot layer) placed in the board's frame, and it reports
// its contacts on the bus as ENEMYBULLETCOLL [shot, other]. Monsters, the boss and the melee boxes have
// no objects here: nothing in a run makes them.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "engine/core/GameObject.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/SceneBody.h"

namespace engine::pool {
class ScenePools;
}

namespace Qz {

class SceneEnemies {
 public:
  SceneEnemies(GamePage& page, engine::Transform* frame, engine::pool::ScenePools* pools);
  ~SceneEnemies();
  SceneEnemies(const SceneEnemies&) = delete;
  SceneEnemies& operator=(const SceneEnemies&) = delete;

  // The live enemy shot an object shows, or none.
  EnemyBullet* ShotOf(const engine::GameObject* go) const;
  // What the rules see of an enemy shot among a contact's objects: its component.
  void Complete(const engine::GameObject& other, Touched& t) const;

 private:
  void GiveShotObject(EnemyBullet& shot);
  GamePage& page_;
  engine::Transform* frame_;
  engine::pool::ScenePools* pools_;
  std::map<const EnemyBullet*, std::unique_ptr<SceneBody>> bodies_;
  std::map<const engine::GameObject*, EnemyBullet*> shotOf_;
  std::set<const engine::GameObject*> wired_;
};

}  // namespace Qz
