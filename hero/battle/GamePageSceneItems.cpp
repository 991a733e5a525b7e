// The battle scene's pick-ups: an object for each of the rules' items (pooled from "GamePageObjPool",
// a copy of the template for the spawner's heal items), placed, thrown when the rules throw it, shown
// and hidden by its blink, and gone with the item; the five item handlers hand an item's contacts to
// the rules.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ScenePools.h"
#include "engine/render/Sprite.h"
#include "hero/battle/BattleLayers.h"
#include "hero/battle/BuffItem.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/SceneHero.h"

namespace Qz {

using engine::GameObject;

void GamePageScene::HealItemCollHandler(NoticeID, const NoticeArgs& items) {
  ItemContact(NoticeArg<HealItem*>(items, 0), NoticeArg<GameObject*>(items, 1));
}
void GamePageScene::WildItemCollHandler(NoticeID, const NoticeArgs& items) {
  ItemContact(NoticeArg<WildItem*>(items, 0), NoticeArg<GameObject*>(items, 1));
}
void GamePageScene::CoinItemCollHandler(NoticeID, const NoticeArgs& items) {
  ItemContact(NoticeArg<CoinItem*>(items, 0), NoticeArg<GameObject*>(items, 1));
}
void GamePageScene::DiamondItemCollHandler(NoticeID, const NoticeArgs& items) {
  ItemContact(NoticeArg<DiamondItem*>(items, 0), NoticeArg<GameObject*>(items, 1));
}
void GamePageScene::FragItemCollHandler(NoticeID, const NoticeArgs& items) {
  ItemContact(NoticeArg<FragItem*>(items, 0), NoticeArg<GameObject*>(items, 1));
}

void GamePageScene::ItemContact(BuffItem* item, GameObject* other) {
  if (!item || !other || !hero_) return;
  SpawnedItem* rule = core_->ItemById(item->itemId);
  if (!rule) return;  // a life already over: a late report of a returned object
  Touched t = hero_->TouchedOf(*other);
  t.hero = other == hero_->object();
  GameObject* go = item->gameObject();
  const engine::Vector3 p = go->transform()->localPosition();
  rule->x = p.x, rule->y = p.y;
  core_->ItemCollHandler(*rule, t);
  if (rule->active && rule->y != p.y) go->transform()->SetLocalPosition({rule->x, rule->y, 0});
  // Taken off now: a second report of the same step finds the object gone.
  ShowItems();
}

void GamePageScene::ShowItems() {
  // Lives that are over give their objects back (a copy goes away).
  for (auto it = itemViews_.begin(); it != itemViews_.end();) {
    const SpawnedItem* rule = core_->ItemById(it->first);
    if (rule && rule->active) {
      ++it;
      continue;
    }
    if (GameObject* go = it->second.object.get()) {
      if (auto* bi = go->GetComponent<BuffItem>()) bi->itemId = 0;
      if (it->second.copy) {
        go->transform()->SetParent(nullptr);
        engine::Object::Destroy(go);
      } else if (go->activeInHierarchy()) {
        pools_->Despawn("GamePageObjPool", go);
      }
    }
    it = itemViews_.erase(it);
  }
  engine::Transform* parent = Part("allItem");
  for (SpawnedItem& rule : core_->items) {
    if (!rule.active || rule.id == 0) continue;
    auto [it, made] = itemViews_.try_emplace(rule.id);
    ItemView& view = it->second;
    if (made) {
      GameObject* go = nullptr;
      if (rule.pooled) {
        go = SpawnPooled(rule.templateName);
      } else if (const GameObject* t =
                     pools_ ? pools_->Template("GamePageObjPool", rule.templateName) : nullptr) {
        go = GameObject::Instantiate(t, parent);
        go->SetActive(true);
        view.copy = true;
      }
      if (!go) continue;
      if (parent) go->transform()->SetParent(parent, false);
      go->SetLayer(kLayerItem);
      go->transform()->SetLocalPosition({rule.x, rule.y, 0});
      BuffItem* bi = AddItemComponent(*go, rule.templateName);
      if (!bi) {
        engine::Log::Error("GamePage: no pick-up kind for the template \"", rule.templateName, "\"");
        continue;
      }
      bi->itemId = rule.id;
      bi->setNum(rule.amount);
      if (auto* heal = dynamic_cast<HealItem*>(bi)) heal->healNum = rule.amount;
      if (auto* wild = dynamic_cast<WildItem*>(bi))
        wild->wildTime = rule.wildTime, wild->wildPower = rule.wildPower;
      view.object = engine::Ref<GameObject>(go);
    }
    GameObject* go = view.object.get();
    if (!go) continue;
    if (view.throws != rule.throws) {
      view.throws = rule.throws;
      if (auto* body = go->GetComponent<engine::physics::Body>()) body->SetVelocity({rule.vx, rule.vy});
    }
    // The rules follow the body; the blink switches the picture.
    const engine::Vector3 p = go->transform()->localPosition();
    rule.x = p.x, rule.y = p.y;
    if (auto* sprite = go->GetComponent<engine::render::SpriteRenderer>();
        sprite && sprite->enabled() != rule.shown)
      sprite->SetEnabled(rule.shown);
  }
}

}  // namespace Qz
