/*
 * Supplies the four built-in places; garden and juice shop carry level 99, the others 0.
 */
#include "config/SceneInfo.h"

std::vector<SceneInfo> SceneInfo::BuiltInRows() {
  return {
      {1, "Tree House", "icon_home", 0},
      {2, "Garden", "icon_garden", 99},
      {3, "Pier", "icon_ter", 0},
      {4, "Juice Shop", "icon_store", 99},
  };
}
