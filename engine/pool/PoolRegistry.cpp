#include "engine/pool/PoolRegistry.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine::pool {

PoolRegistry& PoolRegistry::Current() {
  return App::Current().Singleton<PoolRegistry>();
}

void PoolRegistry::Add(PoolSet* set) {
  auto& sets = Current().sets_;
  if (set && std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
}

void PoolRegistry::Remove(PoolSet* set) {
  std::erase(Current().sets_, set);
}

namespace {

// A pool with a table of templates keeps one pool per template, named "<pool>/<template>".
bool InGroup(const std::string& pool, const std::string& name) {
  return pool == name ||
         (pool.size() > name.size() && pool.compare(0, name.size(), name) == 0 && pool[name.size()] == '/');
}

}  // namespace

PoolSet* PoolRegistry::SetOf(const std::string& poolName) {
  for (PoolSet* set : Current().sets_)
    if (set->Has(poolName) || set->HasGroup(poolName)) return set;
  return nullptr;
}

bool PoolRegistry::Despawn(const std::string& poolName, GameObject* obj) {
  if (!obj) return false;
  PoolSet* set = SetOf(poolName);
  if (!set) {
    Log::Error("despawn of '", obj->name(), "' into the unknown pool '", poolName, "'; left as it is");
    return false;
  }
  if (!InGroup(set->PoolOf(obj), poolName)) {
    Log::Error("'", obj->name(), "' is not an object of the pool '", poolName, "'; left as it is");
    return false;
  }
  // Back already: a second return would park it again or hand the pool one object twice.
  if (!set->IsHandedOut(obj)) {
    Log::Error("'", obj->name(), "' is back in the pool '", poolName, "' already");
    return false;
  }
  return set->Return(obj);
}

}  // namespace engine::pool
