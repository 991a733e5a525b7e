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
  // The first listed set holding a pool of that name (or the pools of a template table of that name,
  // "<name>/<template>"), or null.
  static PoolSet* SetOf(const std::string& poolName);
  // Returns the object to the named pool. An object that pool does not hold (or an unknown pool), or
  // one that is back in it already, is logged and left as it is (false).
  static bool Despawn(const std::string& poolName, GameObject* obj);

 private:
  std::vector<PoolSet*> sets_;
  static PoolRegistry& Current();
};

}  // namespace engine::pool
