/*
 * Connects the menu pages and the battle page to the tutorial module through replaceable calls, so
 * the pages need not know the module. Install fills the hooks kept in the App's singleton, hands
 * the mask and the battle start to InstructSlots, and gives the page manager its calls; WireBattle
 * does the same for one battle page. Calls that need the module look it up each time they run and
 * do nothing when it is absent.
 */
#include "hero/pages/HeroTutorial.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/CanvasDraw.h"
#include "framework/kernel/RootModule.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/HideButton.h"
#include "player/InstructModule.h"

namespace Qz {
namespace {

InstructModule* Module() {
  RootModule* root = RootModule::Instance();
  return root ? root->GetModule<InstructModule>() : nullptr;
}

}  // namespace

HeroTutorial& HeroTutorial::Get() {
  return engine::App::Current().Singleton<HeroTutorial>();
}

int32_t HeroTutorial::Index() {
  InstructModule* module = Module();
  return module ? module->instructIndex : 0;
}

void HeroTutorial::SaveIndex(int32_t index) {
  if (InstructModule* module = Module()) module->SaveInstructIndex(index);
}

bool HeroTutorial::FirstShow(int step) {
  auto& call = Get().firstShowInstruct;
  return call ? call(step) : false;
}

void HeroTutorial::SecondRemove(int step) {
  if (auto& call = Get().secondRemoveInstruct) call(step);
}

// Needs the mask that Install puts into InstructSlots. Before that, or when the mask object has no
// HideButton, the target is logged and dropped.
void HeroTutorial::SetTarget(int step, engine::GameObject* button) {
  engine::GameObject* maskObject = InstructSlots::Get().maskObject.get();
  auto* mask = maskObject ? maskObject->GetComponent<HideButton>() : nullptr;
  if (!mask) return engine::Log::Error("HeroTutorial: no mask to take target ", step);
  mask->SetButton(step, button);
}

void HeroTutorial::Install(engine::GameObject& heroScene) {
  HeroTutorial& hooks = Get();
  // The hooks capture nothing and ask Module() when they run, so they hold no pointer that could
  // outlive the module or the scene.
  hooks.firstShowInstruct = [](int step) {
    InstructModule* module = Module();
    return module && module->FirstShowInstruct(step);
  };
  hooks.secondRemoveInstruct = [](int step) {
    if (InstructModule* module = Module()) module->SecondRemoveInstruct(step);
  };
  if (engine::Transform* t = heroScene.transform()->Find("PageManager"))
    if (auto* pm = t->gameObject()->GetComponent<PageManager>()) {
      // Goes through FirstShow rather than straight to the module, so a hook replaced later also
      // counts for the page manager.
      pm->firstShowInstruct = [](int step) { HeroTutorial::FirstShow(step); };
      // A first battle's hint still waiting for its touch goes with the battle page.
      pm->pageLeft = [](PageType left) {
        if (InstructModule* module = Module(); module && left == PageType::GAMEPAGE) module->DropBattleHint();
      };
    }
  if (engine::Transform* t = heroScene.transform()->Find("Canvas/HideButton")) {
    InstructSlots::Get().maskObject = t->gameObject();
  } else {
    engine::Log::Error("hero scene: no Canvas/HideButton; the tutorial has no mask");
  }
  InstructSlots::Get().startBattleRun = [] {
    // The battle page is looked up at the call, not at Install; false tells the caller that no run
    // was started.
    engine::GameObject* page = engine::GameObject::Find("GamePage");
    auto* battle = page ? page->GetComponent<GamePageScene>() : nullptr;
    if (!battle) return false;
    battle->page().StartByTouch();
    return true;
  };
}

void HeroTutorial::WireBattle(GamePage& battle) {
  battle.showInstructAtGame = [](int stage) {
    if (InstructModule* module = Module()) module->ShowInstructAtGame(stage);
  };
  battle.removeGameInstruct = [](int stage) {
    if (InstructModule* module = Module()) module->RemoveGameInstruct(stage);
  };
  // The cover takes what it covers; the object lifted into its hole lies above it and takes its own.
  battle.touchCovered = [](engine::Vector2 at) {
    engine::GameObject* cover = InstructSlots::Get().maskObject.get();
    // An inactive cover takes no touch, whatever lies at the point. With an active one the graphic
    // found by the hit test decides: the cover itself gives true, while a lifted button or no
    // graphic at all gives false.
    if (!cover || !cover->activeInHierarchy()) return false;
    engine::canvas::Graphic* hit = engine::render::CanvasHitTest({at.x, at.y});
    return hit && hit->gameObject() == cover;
  };
}

}  // namespace Qz
