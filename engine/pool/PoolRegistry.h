// The App's pool sets, found by the name of a pool they hold ("GamePageObjPool"), so a behaviour can
// send an object back to a pool by name. A set is listed by its owner and taken off before it goes.
#pragma once

#include <string>
#include <vector>

#include "engine/pool/Pool.h"

namespace engine::pool {

class PoolRegistry {
 public:
  static void Add(PoolSet* set);
  static void Remove(PoolSet* set);
  // The first listed set holding a pool of that name or a group of pools of that name (pools sharing
  // a holder of that name), or null. A despawn into a group's name takes an object of any of its pools.
  static PoolSet* SetOf(const std::string& poolName);
  // Returns the object to the named pool. An object that pool does not hold (or an unknown pool) is
  // logged and left as it is.
  static bool Despawn(const std::string& poolName, GameObject* obj);

 private:
  std::vector<PoolSet*> sets_;
  static PoolRegistry& Current();
};

}  // namespace engine::pool
