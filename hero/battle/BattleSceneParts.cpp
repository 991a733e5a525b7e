/*
 * Registers the battle's components by name with the object templates, each with a reader that
 * checks the field names before it adds the component and fills it. Beside that stand a lookup
 * that keeps the main camera between calls and the contact handler of a gas cloud, which turns a
 * shot's touch into a BLOCKCOLL notice for the block that owns the cloud.
 */
#include "hero/battle/BattleSceneParts.h"

#include "config/texts/TextManager.h"
#include "engine/design/DesignComponents.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/Block.h"
#include "hero/battle/BlockFrag.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/battle/TrueBombHurt.h"
#include "player/PlayerInfo.h"

namespace Qz {

engine::render::Camera* MainCameraKept(engine::Ref<engine::render::Camera>& kept) {
  engine::render::Camera* cam = kept.get();
  // The kept camera serves only while it is still active, enabled and tagged; otherwise a new
  // search replaces it. When the search finds none, the empty result is kept and the next call
  // searches again.
  if (cam && cam->isActiveAndEnabled() && cam->gameObject()->CompareTag("MainCamera")) return cam;
  cam = engine::render::Camera::main();
  kept = engine::Ref<engine::render::Camera>(cam);
  return cam;
}

void BlockGas::OnEnable() {
  // OnEnable can run many times on one object, and each pass would add another handler: after
  // three, one shot would be broadcast three times. The flag is set only once a body is found, so
  // a cloud enabled without one tries again at the next enabling.
  if (wired_) return;
  auto* body = gameObject()->GetComponent<engine::physics::Body>();
  if (!body) return;
  wired_ = true;
  body->AddContactHandler([this](engine::physics::Body&, engine::physics::Body& other) {
    engine::GameObject* shot = other.gameObject();
    if (!shot->CompareTag("Bullet")) return;
    // The view is looked for two levels up, on the parent of this object's parent. If either
    // parent, the view or its block is absent, the touch is ignored.
    engine::Transform* cloud = transform()->parent();
    engine::Transform* owner = cloud ? cloud->parent() : nullptr;
    auto* view = owner ? owner->gameObject()->GetComponent<BlockView>() : nullptr;
    if (!view || !view->block) return;
    // This position is relative to the shot's own parent, not to the cloud or the block.
    const engine::Vector3 p = shot->transform()->localPosition();
    shotArgs_.Broadcast(NoticeID::BLOCKCOLL, view->block, shot, p.x, p.y);
  });
}

void RegisterBattleSceneComponents() {
  using engine::design::Fields;
  using engine::pool::Templates;
  engine::design::RegisterEngineComponents();
  // The texts and captions of every hero scene read and store the player's language here.
  PlayerInfo::LendLanguageToTexts();
  Templates::RegisterComponent("BlockView",
                               [](engine::GameObject& obj, const nlohmann::json& j, std::string& error) {
                                 Fields f(j, error);
                                 if (!f.Only({})) return false;
                                 auto* view = obj.AddComponent<BlockView>();
                                 // A view tagged topWall gets a block of its own: own keeps it
                                 // alive for as long as block points to it. The tag must be on the
                                 // object before this reader runs, or no block is made here.
                                 if (obj.CompareTag("topWall")) {
                                   view->own = std::make_shared<Block>("topWall");
                                   view->block = view->own.get();
                                 }
                                 return true;
                               });
  Templates::RegisterComponent(
      "BlockFrag", [](engine::GameObject& obj, const nlohmann::json& j, std::string& error) {
        Fields f(j, error);
        if (!f.Only({"initXSpeed", "initYSpeed"})) return false;
        auto* frag = obj.AddComponent<BlockFrag>();
        return f.Int("initXSpeed", frag->initXSpeed) && f.Int("initYSpeed", frag->initYSpeed) && f.ok();
      });
  // As the hero scene's (the same fields): the battle's file is also built on its own.
  Templates::RegisterComponent(
      "SelfDestroy", [](engine::GameObject& obj, const nlohmann::json& j, std::string& error) {
        Fields f(j, error);
        if (!f.Only({"poolName"})) return false;
        return f.Text("poolName", obj.AddComponent<SelfDestroy>()->poolName) && f.ok();
      });
  // Builds the reader for components that have no fields. It captures add by copy because the
  // reader is called later, when marker's own parameter no longer exists.
  auto marker = [](auto add) {
    return [add](engine::GameObject& obj, const nlohmann::json& j, std::string& error) {
      Fields f(j, error);
      if (!f.Only({})) return false;
      add(obj);
      return true;
    };
  };
  Templates::RegisterComponent("BlockThorn",
                               marker([](engine::GameObject& o) { o.AddComponent<BlockThorn>(); }));
  Templates::RegisterComponent("BlockMire",
                               marker([](engine::GameObject& o) { o.AddComponent<BlockMire>(); }));
  Templates::RegisterComponent("BlockGas", marker([](engine::GameObject& o) { o.AddComponent<BlockGas>(); }));
  Templates::RegisterComponent("TrueBombHurt",
                               [](engine::GameObject& obj, const nlohmann::json& j, std::string& error) {
                                 Fields f(j, error);
                                 if (!f.Only({"power", "bombType"})) return false;
                                 auto* b = obj.AddComponent<TrueBombHurt>();
                                 if (!f.Int("power", b->power) || !f.Int("bombType", b->bombType))
                                   return false;
                                 // Only 0 and 1 pass; a 2 makes the reader fail with this message.
                                 if (b->bombType != 0 && b->bombType != 1)
                                   return f.Fail("bombType is not 0 or 1");
                                 return f.ok();
                               });
}

}  // namespace Qz
