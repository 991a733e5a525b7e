/*
 * Flattens the root canvases into one back-to-front list of graphics, and resolves a hit object to
 * the one that handles the pointer. GraphicsInPaintersOrder picks and sorts the roots, then
 * Collect appends each subtree to the same vector, so one canvas's graphics stay together.
 */
#include "engine/canvas/CanvasWalk.h"

#include <algorithm>

namespace engine::canvas {
namespace {

void Collect(Transform* t, std::vector<Graphic*>& out, const std::function<bool(Transform*)>& enter) {
  GameObject* go = t->gameObject();
  // The object's own flag is enough: the root passed isActiveAndEnabled(), and the descent stops
  // at the first inactive object.
  if (!go->activeSelf()) return;
  for (Graphic* g : go->GetComponents<Graphic>())
    if (g->enabled()) out.push_back(g);
  for (Transform* child : t->children())
    if (!enter || enter(child)) Collect(child, out, enter);
}

bool IsRootCanvas(const Canvas* c) {
  for (Transform* t = c->transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

}  // namespace

std::vector<Graphic*> GraphicsInPaintersOrder(const std::function<bool(Transform*)>& enter) {
  std::vector<Canvas*> roots;
  for (Canvas* c : Canvas::Enabled())
    if (c->isActiveAndEnabled() && IsRootCanvas(c)) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    // Equal sorting orders fall back to the instance id, so ties do not depend on how Enabled()
    // lists them.
    return a->GetInstanceID() < b->GetInstanceID();
  });
  std::vector<Graphic*> out;
  for (Canvas* c : roots) Collect(c->transform(), out, enter);
  return out;
}

GameObject* PointerTargetOf(GameObject* hit) {
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    auto* button = go->GetComponent<Button>();
    auto* trigger = go->GetComponent<EventTrigger>();
    if ((button && button->enabled()) || (trigger && trigger->enabled())) return go;
  }
  return nullptr;
}

}  // namespace engine::canvas
