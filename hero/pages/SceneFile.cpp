#include "hero/pages/SceneFile.h"

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/design/DesignComponents.h"
#include "engine/render/Sprite.h"
#include "framework/widgets/QzScaleRoot.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/BattleSceneParts.h"
#include "hero/battle/CoinHalo.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/battle/TopNumsPage.h"
#include "hero/pages/UtilPage.h"

namespace Qz {
namespace {

using engine::GameObject;
using engine::design::Fields;
using engine::design::Link;
using engine::design::LinkEach;
using engine::design::LinkObject;
using engine::pool::Templates;

void Register(const char* type, bool (*build)(GameObject&, Fields&)) {
  Templates::RegisterComponent(type, [build](GameObject& obj, const nlohmann::json& j, std::string& error) {
    Fields f(j, error);
    return build(obj, f) && f.ok();
  });
}

bool BuildPageManager(GameObject& obj, Fields& f) {
  if (!f.Only({"pages", "camera", "ColorBall", "LotteryBall", "GuidePage", "decorations", "logo"}))
    return false;
  auto* pm = obj.AddComponent<PageManager>();
  // The logo's animator: its event "OnLogoEnd" (at the end of its "start" state) runs OnLogoEnd.
  std::string logo;
  if (!f.Text("logo", logo)) return false;
  if (!logo.empty()) {
    GameObject* self = &obj;
    Templates::Defer([pm, self, logo](std::string& error) {
      GameObject* found = engine::design::FindByPath(*self, logo);
      auto* animator = found ? found->GetComponent<engine::anim::Animator>() : nullptr;
      if (!animator) return error = "logo \"" + logo + "\": no animator there", false;
      engine::Ref<PageManager> ref(pm);
      animator->On("OnLogoEnd", [ref] {
        if (ref) ref->OnLogoEnd();
      });
      return true;
    });
  }
  std::string pages;
  if (!f.Text("pages", pages) || !Link(f, "camera", obj, pm->battleCamera) ||
      !Link(f, "scaleRoot", obj, pm->scaleRoot) || !LinkObject(f, "ColorBall", obj, pm->ColorBall) ||
      !LinkObject(f, "LotteryBall", obj, pm->LotteryBall) || !LinkObject(f, "GuidePage", obj, pm->GuidePage))
    return false;
  if (f.Has("decorations")) {
    const auto& d = f.raw()["decorations"];
    if (!d.is_object()) return f.Fail("decorations is not an object");
    for (auto& [page, path] : d.items()) {
      auto type = PageTypeByName(page);
      if (!type) return f.Fail("decorations: no page \"" + page + "\"");
      if (!path.is_string()) return f.Fail("decorations." + page + " is not a text");
      engine::Ref<GameObject>* slot = &pm->catBackDict[static_cast<int>(*type)];
      GameObject* self = &obj;
      std::string p = path.get<std::string>();
      Templates::Defer([slot, self, p, page](std::string& error) {
        GameObject* found = engine::design::FindByPath(*self, p);
        if (!found) return error = "decorations." + page + " \"" + p + "\": no such object", false;
        *slot = engine::Ref<GameObject>(found);
        return true;
      });
    }
  }
  GameObject* self = &obj;
  Templates::Defer([pm, self, pages](std::string& error) {
    GameObject* holder = engine::design::FindByPath(*self, pages);
    if (!holder) return error = "pages \"" + pages + "\": no such object", false;
    for (int i = 0; i < kPageCount; ++i) {
      const char* name = PageTypeName(static_cast<PageType>(i));
      engine::Transform* t = holder->transform()->Find(name);
      auto* page = t ? t->gameObject()->GetComponent<PageAnimation>() : nullptr;
      if (!page) return error = std::string("pages: no page \"") + name + "\" with a PageAnimation", false;
      pm->pageDict[i] = engine::Ref<PageAnimation>(page);
    }
    return true;
  });
  return true;
}

}  // namespace

void RegisterHeroSceneComponents() {
  engine::design::RegisterEngineComponents();
  RegisterBattleSceneComponents();  // the battle page's file is placed into the hero scene's
  Register("PageAnimation", [](GameObject& obj, Fields& f) {
    if (!f.Only({})) return false;
    obj.AddComponent<PageAnimation>();
    return true;
  });
  Register("PageManager", BuildPageManager);
  Register("TopNumsPage", [](GameObject& obj, Fields& f) {
    if (!f.Only({"fragment", "diamond", "coin", "JuiceNum"})) return false;
    auto* top = obj.AddComponent<TopNumsPage>();
    return LinkObject(f, "fragment", obj, top->fragment) && LinkObject(f, "diamond", obj, top->diamond) &&
           LinkObject(f, "coin", obj, top->coin) && Link(f, "JuiceNum", obj, top->JuiceNum);
  });
  Register("UtilPage", [](GameObject& obj, Fields& f) {
    if (!f.Only({"CoinNums", "FragNums", "DiamondNums", "topNumsPageObject"})) return false;
    auto* util = obj.AddComponent<UtilPage>();
    return LinkEach(f, "CoinNums", obj, util->CoinNums) && LinkEach(f, "FragNums", obj, util->FragNums) &&
           LinkEach(f, "DiamondNums", obj, util->DiamondNums) &&
           Link(f, "topNumsPageObject", obj, util->topNumsPageObject);
  });
  Register("AudioManager", [](GameObject& obj, Fields& f) {
    if (!f.Only({})) return false;
    obj.AddComponent<AudioManager>();
    return true;
  });
  Register("CoinHalo", [](GameObject& obj, Fields& f) {
    if (!f.Only({"Lights", "Lights2"})) return false;
    auto* halo = obj.AddComponent<CoinHalo>();
    return LinkEach(f, "Lights", obj, halo->Lights) && LinkEach(f, "Lights2", obj, halo->Lights2);
  });
  Register("SelfDestroy", [](GameObject& obj, Fields& f) {
    if (!f.Only({"poolName"})) return false;
    return f.Text("poolName", obj.AddComponent<SelfDestroy>()->poolName);
  });
}

const std::vector<std::string>& HeroSceneLookups() {
  static const std::vector<std::string> names = {"HeroCamera", "Canvas", "PageManager", "AudioManager",
                                                 "UtilPage"};
  return names;
}

GameObject* BuildHeroSceneFile() {
  RegisterHeroSceneComponents();
  return Templates::BuildScene(kHeroSceneFile);
}

}  // namespace Qz
