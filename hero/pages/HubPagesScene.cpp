// The scene components of the hub, the stage page and the hero pages (their files sit beside the
// hero scene's: resources/Hero/SellPage.json, StagePage.json, AllHeroPage.json, HeroPage.json,
// HeroLevelUpPage.json, HeroStarUpPage.json).
#include "engine/design/DesignComponents.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/SellPage.h"
#include "hero/pages/StagePage.h"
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

bool Objects(Fields& f, const char* key, GameObject& from, std::vector<engine::Ref<GameObject>>& out) {
  std::vector<std::string> paths;
  if (!f.Texts(key, paths)) return false;
  if (paths.empty()) return true;
  auto* target = &out;
  GameObject* self = &from;
  std::string field = key;
  Templates::Defer([target, self, paths, field](std::string& error) {
    target->clear();
    for (const std::string& path : paths) {
      GameObject* found = engine::design::FindByPath(*self, path);
      if (!found) return error = field + " \"" + path + "\": no such object", false;
      target->emplace_back(found);
    }
    return true;
  });
  return true;
}

bool BuildSellPage(GameObject& obj, Fields& f) {
  if (!f.Only({"heroButton",          "gameButton",        "shopButton",
               "settingButton",       "lotteryButton",     "gmSettingButton",
               "heroButtonBase",      "gameButtonBase",    "shopButtonBase",
               "settingButtonBase",   "buttonBase",        "lotteryText",
               "levelText",           "topNumsPageObject", "allStaticUI",
               "allTemplate",         "allFlyPoint",       "coinFlyTemplate",
               "houseEffectTemplate", "animHouseLevelUps", "fragmentExchangeImgAnimator"}))
    return false;
  auto* p = obj.AddComponent<SellPage>();
  return LinkObject(f, "heroButton", obj, p->heroButton) && LinkObject(f, "gameButton", obj, p->gameButton) &&
         LinkObject(f, "shopButton", obj, p->shopButton) &&
         LinkObject(f, "settingButton", obj, p->settingButton) &&
         LinkObject(f, "lotteryButton", obj, p->lotteryButton) &&
         LinkObject(f, "gmSettingButton", obj, p->gmSettingButton) &&
         LinkObject(f, "heroButtonBase", obj, p->heroButtonBase) &&
         LinkObject(f, "gameButtonBase", obj, p->gameButtonBase) &&
         LinkObject(f, "shopButtonBase", obj, p->shopButtonBase) &&
         LinkObject(f, "settingButtonBase", obj, p->settingButtonBase) &&
         LinkObject(f, "buttonBase", obj, p->buttonBase) && Link(f, "lotteryText", obj, p->lotteryText) &&
         Link(f, "levelText", obj, p->levelText) && Link(f, "topNumsPageObject", obj, p->topNumsPageObject) &&
         LinkObject(f, "allStaticUI", obj, p->allStaticUI) &&
         LinkObject(f, "allTemplate", obj, p->allTemplate) &&
         LinkObject(f, "allFlyPoint", obj, p->allFlyPoint) &&
         LinkObject(f, "coinFlyTemplate", obj, p->coinFlyTemplate) &&
         Link(f, "houseEffectTemplate", obj, p->houseEffectTemplate) &&
         LinkEach(f, "animHouseLevelUps", obj, p->animHouseLevelUps) &&
         Link(f, "fragmentExchangeImgAnimator", obj, p->fragmentExchangeImgAnimator);
}

bool BuildStagePage(GameObject& obj, Fields& f) {
  if (!f.Only({"gameButtonList", "playButton", "backButton", "playButtonBase", "backButtonBase", "playerHead",
               "starWrapper", "playButtonImgs", "scrollView", "topNumsPageObject", "utilPage"}))
    return false;
  auto* p = obj.AddComponent<StagePage>();
  return Objects(f, "gameButtonList", obj, p->gameButtonList) &&
         LinkObject(f, "playButton", obj, p->playButton) && LinkObject(f, "backButton", obj, p->backButton) &&
         LinkObject(f, "playButtonBase", obj, p->playButtonBase) &&
         LinkObject(f, "backButtonBase", obj, p->backButtonBase) &&
         LinkObject(f, "playerHead", obj, p->playerHead) &&
         LinkObject(f, "starWrapper", obj, p->starWrapper) &&
         LinkEach(f, "playButtonImgs", obj, p->playButtonImgs) && Link(f, "scrollView", obj, p->scrollView) &&
         Link(f, "topNumsPageObject", obj, p->topNumsPageObject) && Link(f, "utilPage", obj, p->utilPage);
}

}  // namespace

void RegisterHubPageComponents() {
  Register("SellPage", BuildSellPage);
  Register("StagePage", BuildStagePage);
}

}  // namespace Qz
