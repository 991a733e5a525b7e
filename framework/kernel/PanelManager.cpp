/*
 * Searches for the UI root only while no transform is held, and otherwise returns the kept one.
 */
#include "framework/kernel/PanelManager.h"

#include "engine/core/GameObject.h"

namespace BaseFramework {

engine::Transform* PanelManager::Parent() {
  if (!parent) {
    if (engine::GameObject* canvas = engine::GameObject::FindWithTag("UICanvas"))
      parent = canvas->transform();
  }
  return parent.get();
}

}  // namespace BaseFramework
