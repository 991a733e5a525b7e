// Named pools of a scene, each with a table of templates by name ("WholeObjPool" holds
// "starParticle", "BlockDetroySmokePool" holds "bombeffect", "MagicSmoke", ...). One behaviour holds
// them; its objects hang below it, a holder per pool, in the order they were made, and a spawn hands
// out the first free one of the template. Inside, each template is a pool of the object pools
// (engine/pool/Pool.h) named "<pool>/<template>", listed in the PoolRegistry, so returning an object
// by the pool's name works from anywhere; returning an object the pool does not hold is logged and
// leaves the object as it is.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/pool/Pool.h"

namespace engine::pool {

class ScenePools : public Behaviour {
 public:
  ScenePools() = default;
  ~ScenePools() override;

  // A pool and how it takes objects back (a parking pool moves them far away and leaves them active).
  void DefinePool(const std::string& pool, ReturnMode mode = ReturnMode::Deactivate);
  // A template of the pool's table; `prototype` must outlive the pools. False (logged) for an unknown
  // pool or a name the table has already.
  bool AddTemplate(const std::string& pool, const std::string& name, const GameObject* prototype,
                   int prewarm = 0, bool expand = true);

  bool HasPool(const std::string& pool) const;
  // The table: the template of that name, or none.
  const GameObject* Template(const std::string& pool, const std::string& name) const;
  std::vector<std::string> TemplateNames(const std::string& pool) const;

  // An active copy of the template (a pooled one when free); none, logged, for an unknown pool or
  // template.
  GameObject* Spawn(const std::string& pool, const std::string& templateName);
  // False (logged, nothing done) when the object is not one of this pool's.
  bool Despawn(const std::string& pool, GameObject* obj);
  void DespawnAll(const std::string& pool);
  // The pool's objects, template by template in table order, each in the order made.
  std::vector<GameObject*> Objects(const std::string& pool) const;

  // The first ScenePools of the App that has the pool spawns; none (logged) when no one has it.
  static GameObject* SpawnFrom(const std::string& pool, const std::string& templateName);

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Table {
    std::string pool;
    ReturnMode mode = ReturnMode::Deactivate;
    std::vector<std::string> templates;
  };
  const Table* Find(const std::string& pool) const;
  PoolSet& Set();

  std::unique_ptr<PoolSet> set_;
  std::vector<Table> tables_;
  std::map<std::string, Ref<GameObject>> prototypes_;
};

}  // namespace engine::pool
