/*
 * Wires a pick-up's contacts to its own notice and chooses the component class that a template's
 * object gets.
 */
#include "hero/battle/BuffItem.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace Qz {

void BuffItem::OnEnable() {
  if (wired_) return;
  if (auto* body = gameObject()->GetComponent<engine::physics::Body>()) {
    // Set only once a body is found, so an object enabled without one tries again next time.
    wired_ = true;
    body->AddContactHandler(
        [this](engine::physics::Body&, engine::physics::Body& other) { Report(other.gameObject()); });
  }
}

BuffItem* AddItemComponent(engine::GameObject& go, const std::string& templateName) {
  // An object keeps the component it already has, whatever templateName says.
  if (auto* have = go.GetComponent<BuffItem>()) return have;
  if (templateName == "coin") return go.AddComponent<CoinItem>();
  if (templateName == "diamond") return go.AddComponent<DiamondItem>();
  if (templateName == "frag") return go.AddComponent<FragItem>();
  if (templateName == "healItem") return go.AddComponent<HealItem>();
  if (templateName == "wildItem") return go.AddComponent<WildItem>();
  return nullptr;
}

}  // namespace Qz
