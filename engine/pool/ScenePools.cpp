/*
 * Maps a scene's pool tables onto one PoolSet, where each template is a pool of its own.
 * DefinePool has to come before AddTemplate, which builds the "<pool>/<template>" key that Spawn
 * and DespawnAll use later. Despawn checks ownership here and then goes through the PoolRegistry
 * by the bare pool name. Awake enters the behaviour in a list kept by the App, which SpawnFrom
 * searches.
 */
#include "engine/pool/ScenePools.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/pool/PoolRegistry.h"

namespace engine::pool {
namespace {

struct ScenePoolsList {
  std::vector<ScenePools*> all;
};

ScenePoolsList& List() {
  return App::Current().Singleton<ScenePoolsList>();
}

std::string Key(const std::string& pool, const std::string& name) {
  return pool + "/" + name;
}

}  // namespace

// Repeats the removals of OnDestroy, which do no harm a second time. They come before set_ is
// freed, so no list keeps a pointer to it; with no current App there is no list to reach.
ScenePools::~ScenePools() {
  if (!App::HasCurrent()) return;
  if (set_) PoolRegistry::Remove(set_.get());
  std::erase(List().all, this);
}

void ScenePools::Awake() {
  Set();
  if (std::find(List().all.begin(), List().all.end(), this) == List().all.end()) List().all.push_back(this);
}

void ScenePools::OnDestroy() {
  if (set_) PoolRegistry::Remove(set_.get());
  std::erase(List().all, this);
}

PoolSet& ScenePools::Set() {
  if (!set_) {
    set_ = std::make_unique<PoolSet>(gameObject()->name(), transform());
    PoolRegistry::Add(set_.get());
  }
  return *set_;
}

const ScenePools::Table* ScenePools::Find(const std::string& pool) const {
  for (const Table& t : tables_)
    if (t.pool == pool) return &t;
  return nullptr;
}

void ScenePools::DefinePool(const std::string& pool, ReturnMode mode) {
  // A second definition changes nothing: the first mode and its templates stay.
  if (Find(pool)) return;
  tables_.push_back({pool, mode, {}});
}

bool ScenePools::AddTemplate(const std::string& pool, const std::string& name, const GameObject* prototype,
                             int prewarm, bool expand) {
  // Searched by hand because Find gives a const table, and this one is added to below.
  auto it = std::find_if(tables_.begin(), tables_.end(), [&](const Table& t) { return t.pool == pool; });
  if (it == tables_.end() || !prototype ||
      std::find(it->templates.begin(), it->templates.end(), name) != it->templates.end()) {
    Log::Error("pool '", pool, "': template '", name,
               "' refused (unknown pool, no object or a second of the name)");
    return false;
  }
  PoolDef def;
  def.name = Key(pool, name);
  def.prototype = prototype;
  // All templates of a pool share one holder; left empty, each would get a holder named by its
  // full key.
  def.holder = pool;
  def.prewarm = prewarm;
  def.expand = expand;
  def.returnMode = it->mode;
  // Defined first, so a name the set refuses does not enter the table.
  if (!Set().Define(def)) return false;
  it->templates.push_back(name);
  prototypes_[def.name] = Ref<GameObject>(const_cast<GameObject*>(prototype));
  return true;
}

bool ScenePools::HasPool(const std::string& pool) const {
  return Find(pool) != nullptr;
}

const GameObject* ScenePools::Template(const std::string& pool, const std::string& name) const {
  const Table* t = Find(pool);
  if (!t || std::find(t->templates.begin(), t->templates.end(), name) == t->templates.end()) return nullptr;
  auto it = prototypes_.find(Key(pool, name));
  return it == prototypes_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ScenePools::TemplateNames(const std::string& pool) const {
  const Table* t = Find(pool);
  return t ? t->templates : std::vector<std::string>{};
}

GameObject* ScenePools::Spawn(const std::string& pool, const std::string& templateName) {
  if (!Template(pool, templateName)) {
    Log::Error("pool '", pool, "' has no template '", templateName, "'");
    return nullptr;
  }
  return Set().Spawn(Key(pool, templateName));
}

bool ScenePools::Despawn(const std::string& pool, GameObject* obj) {
  if (!obj) return false;
  std::string of = set_ ? set_->PoolOf(obj) : "";
  // The slash is part of the test: for pool "A", an object of "A/x" passes and one of "AB/x" does
  // not. With no set yet, the empty name fails too.
  if (of.rfind(pool + "/", 0) != 0) {
    Log::Error("'", obj->name(), "' is not an object of the pool '", pool, "'; left as it is");
    return false;
  }
  return PoolRegistry::Despawn(pool, obj);
}

void ScenePools::DespawnAll(const std::string& pool) {
  if (const Table* t = Find(pool))
    for (const std::string& name : t->templates) Set().ReturnAll(Key(pool, name));
}

std::vector<GameObject*> ScenePools::Objects(const std::string& pool) const {
  std::vector<GameObject*> out;
  if (const Table* t = Find(pool); t && set_)
    for (const std::string& name : t->templates)
      for (GameObject* o : set_->Objects(Key(pool, name))) out.push_back(o);
  return out;
}

GameObject* ScenePools::SpawnFrom(const std::string& pool, const std::string& templateName) {
  for (ScenePools* p : List().all)
    if (p->HasPool(pool)) return p->Spawn(pool, templateName);
  Log::Error("no pool '", pool, "' to spawn '", templateName, "' from");
  return nullptr;
}

}  // namespace engine::pool
