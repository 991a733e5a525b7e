#include "hero/pages/SceneFile.h"

#include <memory>
#include <string>
#include <utility>

#include "config/texts/TextManager.h"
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
#include "hero/battle/FlyPoint.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/battle/TopNumsPage.h"
#include "hero/pages/GMSettingPage.h"
#include "hero/pages/GameEndPage.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/HideButton.h"
#include "hero/pages/HouseLevelUpPage.h"
#include "hero/pages/LoadingPage.h"
#include "hero/pages/LogoPage.h"
#include "hero/pages/LotteryPage.h"
#include "hero/pages/PausePage.h"
#include "hero/pages/SettingPages.h"
#include "hero/pages/ShopPage.h"
#include "hero/pages/UtilPage.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

using engine::GameObject;
using engine::design::Fields;
using engine::design::Link;
using engine::design::LinkEach;
using engine::design::LinkObject;
using engine::design::LinkObjects;
using engine::design::Register;
using engine::pool::Templates;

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
        if (ref) ref->LogoAnimationEnded();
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

bool BuildLogoPage(GameObject& obj, Fields& f) {
  if (!f.Only({"companyLogo", "chineseLogo", "englishLogo", "pageManager"})) return false;
  auto* page = obj.AddComponent<LogoPage>();
  return LinkObject(f, "companyLogo", obj, page->companyLogo) &&
         LinkObject(f, "chineseLogo", obj, page->chineseLogo) &&
         LinkObject(f, "englishLogo", obj, page->englishLogo) &&
         Link(f, "pageManager", obj, page->pageManager);
}

bool BuildLoadingPage(GameObject& obj, Fields& f) {
  if (!f.Only({"pages", "instructObjs", "instructPage", "instructLeftBtn", "instructRightBtn", "startBtn",
               "bgBtn", "pageManager"}))
    return false;
  auto* page = obj.AddComponent<LoadingPage>();
  // The switcher's hook for a run's picture.
  std::string pm;
  if (!f.Text("pageManager", pm)) return false;
  if (!pm.empty()) {
    GameObject* self = &obj;
    Templates::Defer([page, self, pm](std::string& error) {
      GameObject* found = engine::design::FindByPath(*self, pm);
      auto* manager = found ? found->GetComponent<PageManager>() : nullptr;
      if (!manager) return error = "pageManager \"" + pm + "\": no PageManager there", false;
      engine::Ref<LoadingPage> ref(page);
      manager->showLoadingPicture = [ref](int gameId) {
        if (ref) ref->ShowLoadingFor(gameId);
      };
      return true;
    });
  }
  return LinkObjects(f, "pages", obj, page->pages) &&
         LinkObjects(f, "instructObjs", obj, page->instructObjs) &&
         LinkObject(f, "instructPage", obj, page->instructPage) &&
         LinkObject(f, "instructLeftBtn", obj, page->instructLeftBtn) &&
         LinkObject(f, "instructRightBtn", obj, page->instructRightBtn) &&
         LinkObject(f, "startBtn", obj, page->startBtn) && LinkObject(f, "bgBtn", obj, page->bgBtn);
}

bool BuildGMSettingPage(GameObject& obj, Fields& f) {
  if (!f.Only({"SaveButton", "SavePropertyButton", "backButton", "SaveSpeedButton", "leftInput", "rightInput",
               "upInput", "goldInput", "speedInput", "offsetXInput", "offsetYInput", "intervalInput",
               "damageInput", "distanceInput", "healthInput", "pageHero", "pageOther", "gameCurLevel"}))
    return false;
  auto* page = obj.AddComponent<GMSettingPage>();
  return LinkObject(f, "SaveButton", obj, page->SaveButton) &&
         LinkObject(f, "SavePropertyButton", obj, page->SavePropertyButton) &&
         LinkObject(f, "backButton", obj, page->backButton) &&
         LinkObject(f, "SaveSpeedButton", obj, page->SaveSpeedButton) &&
         Link(f, "leftInput", obj, page->leftInput) && Link(f, "rightInput", obj, page->rightInput) &&
         Link(f, "upInput", obj, page->upInput) && Link(f, "goldInput", obj, page->goldInput) &&
         Link(f, "speedInput", obj, page->speedInput) && Link(f, "offsetXInput", obj, page->offsetXInput) &&
         Link(f, "offsetYInput", obj, page->offsetYInput) &&
         Link(f, "intervalInput", obj, page->intervalInput) &&
         Link(f, "damageInput", obj, page->damageInput) &&
         Link(f, "distanceInput", obj, page->distanceInput) &&
         Link(f, "healthInput", obj, page->healthInput) && LinkObject(f, "pageHero", obj, page->pageHero) &&
         LinkObject(f, "pageOther", obj, page->pageOther) && f.Int("gameCurLevel", page->gameCurLevel);
}

bool BuildShopPage(GameObject& obj, Fields& f) {
  if (!f.Only({"backButton", "coinButton0", "coinButton1", "coinButton2", "animBackBut", "animAllStatic",
               "animAllButton", "confirmWindow", "windowBackButton", "windowConfirmButton", "windowNumText",
               "windowDesText", "textManager", "allFlyPoint", "coinFlyTemplate", "diamondFlyTemplate",
               "effectGetCoinTemplate", "effectGetDiamondTemplate", "topNumsPageObject"}))
    return false;
  auto* page = obj.AddComponent<ShopPage>();
  return LinkObject(f, "backButton", obj, page->backButton) &&
         LinkObject(f, "coinButton0", obj, page->coinButton0) &&
         LinkObject(f, "coinButton1", obj, page->coinButton1) &&
         LinkObject(f, "coinButton2", obj, page->coinButton2) &&
         Link(f, "animBackBut", obj, page->animBackBut) &&
         Link(f, "animAllStatic", obj, page->animAllStatic) &&
         Link(f, "animAllButton", obj, page->animAllButton) &&
         LinkObject(f, "confirmWindow", obj, page->confirmWindow) &&
         LinkObject(f, "windowBackButton", obj, page->windowBackButton) &&
         LinkObject(f, "windowConfirmButton", obj, page->windowConfirmButton) &&
         Link(f, "windowNumText", obj, page->windowNumText) &&
         Link(f, "windowDesText", obj, page->windowDesText) &&
         Link(f, "textManager", obj, page->textManager) &&
         LinkObject(f, "allFlyPoint", obj, page->allFlyPoint) &&
         LinkObject(f, "coinFlyTemplate", obj, page->coinFlyTemplate) &&
         LinkObject(f, "diamondFlyTemplate", obj, page->diamondFlyTemplate) &&
         Link(f, "effectGetCoinTemplate", obj, page->effectGetCoinTemplate) &&
         Link(f, "effectGetDiamondTemplate", obj, page->effectGetDiamondTemplate) &&
         Link(f, "topNumsPageObject", obj, page->topNumsPageObject);
}

bool BuildSettingPage(GameObject& obj, Fields& f) {
  if (!f.Only({"BGMButton", "soundButton", "achievementButton", "langButton", "aboutButton", "recoverButton",
               "backButton", "singleHandButton", "twoHandButton", "singleSel", "twoSel", "BGMImages",
               "soundImages"}))
    return false;
  auto* page = obj.AddComponent<SettingPage>();
  return LinkObject(f, "BGMButton", obj, page->BGMButton) &&
         LinkObject(f, "soundButton", obj, page->soundButton) &&
         LinkObject(f, "achievementButton", obj, page->achievementButton) &&
         LinkObject(f, "langButton", obj, page->langButton) &&
         LinkObject(f, "aboutButton", obj, page->aboutButton) &&
         LinkObject(f, "recoverButton", obj, page->recoverButton) &&
         LinkObject(f, "backButton", obj, page->backButton) &&
         LinkObject(f, "singleHandButton", obj, page->singleHandButton) &&
         LinkObject(f, "twoHandButton", obj, page->twoHandButton) &&
         LinkObject(f, "singleSel", obj, page->singleSel) && LinkObject(f, "twoSel", obj, page->twoSel) &&
         LinkEach(f, "BGMImages", obj, page->BGMImages) && LinkEach(f, "soundImages", obj, page->soundImages);
}

bool BuildLangPage(GameObject& obj, Fields& f) {
  if (!f.Only({"backButton", "ChineseBtn", "EnglishBtn", "ChineseTaiWanBtn", "JapaneseBtn", "RussianBtn",
               "SpanishBtn", "textManager"}))
    return false;
  auto* page = obj.AddComponent<LangPage>();
  return LinkObject(f, "backButton", obj, page->backButton) &&
         LinkObject(f, "ChineseBtn", obj, page->ChineseBtn) &&
         LinkObject(f, "EnglishBtn", obj, page->EnglishBtn) &&
         LinkObject(f, "ChineseTaiWanBtn", obj, page->ChineseTaiWanBtn) &&
         LinkObject(f, "JapaneseBtn", obj, page->JapaneseBtn) &&
         LinkObject(f, "RussianBtn", obj, page->RussianBtn) &&
         LinkObject(f, "SpanishBtn", obj, page->SpanishBtn) && Link(f, "textManager", obj, page->textManager);
}

template <class Page>
bool BuildBackPage(GameObject& obj, Fields& f) {
  if (!f.Only({"backButton"})) return false;
  return LinkObject(f, "backButton", obj, obj.AddComponent<Page>()->backButton);
}

bool BuildHouseLevelUpPage(GameObject& obj, Fields& f) {
  if (!f.Only({"backButton", "levelUpButton", "levelUpDesText", "confirmWindow", "textManager"}))
    return false;
  auto* page = obj.AddComponent<HouseLevelUpPage>();
  return LinkObject(f, "backButton", obj, page->backButton) &&
         LinkObject(f, "levelUpButton", obj, page->levelUpButton) &&
         Link(f, "levelUpDesText", obj, page->levelUpDesText) &&
         LinkObject(f, "confirmWindow", obj, page->confirmWindow) &&
         Link(f, "textManager", obj, page->textManager);
}

bool BuildLotteryPage(GameObject& obj, Fields& f) {
  if (!f.Only({"backButton",          "lotteryButton",  "homeButton",         "adButton",     "confirmWindow",
               "colorBarParticleTem", "prizeText",      "prizeTopDesNumText", "prizeDesText", "adText",
               "lotteryHit",          "lotteryHitItem", "lotteryMiss",        "prizeImg",     "lotteryItems",
               "lotteryItemImgs",     "itemTemplates",  "pageAnimator",       "textManager",  "utilPage"}))
    return false;
  auto* page = obj.AddComponent<LotteryPage>();
  return LinkObject(f, "backButton", obj, page->backButton) &&
         LinkObject(f, "lotteryButton", obj, page->lotteryButton) &&
         LinkObject(f, "homeButton", obj, page->homeButton) &&
         LinkObject(f, "adButton", obj, page->adButton) &&
         LinkObject(f, "confirmWindow", obj, page->confirmWindow) &&
         LinkObject(f, "colorBarParticleTem", obj, page->colorBarParticleTem) &&
         Link(f, "prizeText", obj, page->prizeText) &&
         Link(f, "prizeTopDesNumText", obj, page->prizeTopDesNumText) &&
         Link(f, "prizeDesText", obj, page->prizeDesText) && Link(f, "adText", obj, page->adText) &&
         Link(f, "lotteryHit", obj, page->lotteryHit) &&
         Link(f, "lotteryHitItem", obj, page->lotteryHitItem) &&
         Link(f, "lotteryMiss", obj, page->lotteryMiss) && Link(f, "prizeImg", obj, page->prizeImg) &&
         LinkEach(f, "lotteryItems", obj, page->lotteryItems) &&
         LinkEach(f, "lotteryItemImgs", obj, page->lotteryItemImgs) &&
         LinkEach(f, "itemTemplates", obj, page->itemTemplates) &&
         Link(f, "pageAnimator", obj, page->pageAnimator) && Link(f, "textManager", obj, page->textManager) &&
         Link(f, "utilPage", obj, page->utilPage);
}

// Its fonts by name and its labels as {"<label>": path}, the names those of TextManager::Labels(). A label
// the file leaves out stays empty: the manager reports it once and its text stays as the scene has it.
bool BuildTextManager(GameObject& obj, Fields& f) {
  static const std::pair<const char*, TextManager::FontRef TextManager::*> kFonts[] = {
      {"chineseFont", &TextManager::chineseFont},
      {"englishFont", &TextManager::englishFont},
      {"systemFont", &TextManager::systemFont},
      {"otherFont", &TextManager::otherFont},
      {"numberFont", &TextManager::numberFont}};
  for (auto& [key, value] : f.raw().items()) {
    bool known = key == "type" || key == "labels";
    for (const auto& font : kFonts) known = known || key == font.first;
    if (!known) return f.Fail("unknown field \"" + key + "\"");
  }
  auto* tm = obj.AddComponent<TextManager>();
  tm->player = {[] { return Qz::PlayerInfo::GetFirstGamePlay(); },
                [] { return Qz::PlayerInfo::GetLangType(); },
                [](int32_t lang) { Qz::PlayerInfo::SetLangType(lang); }};
  for (const auto& [key, member] : kFonts) {
    std::string name;
    if (!f.Text(key, name)) return false;
    if (!name.empty()) tm->*member = std::make_shared<engine::canvas::Font>(engine::canvas::Font{name});
  }
  if (!f.Has("labels")) return true;
  const auto& labels = f.raw()["labels"];
  if (!labels.is_object()) return f.Fail("labels is not an object");
  for (auto& [name, path] : labels.items()) {
    const TextManager::Entry* entry = nullptr;
    for (const auto& e : TextManager::Labels())
      if (name == e.name) entry = &e;
    if (!entry) return f.Fail("labels: no label \"" + name + "\"");
    if (!path.is_string()) return f.Fail("labels." + name + " is not a text");
    TextManager::Label* slot = &(tm->*entry->label);
    GameObject* self = &obj;
    std::string field = "labels." + name, p = path.get<std::string>();
    Templates::Defer([slot, self, p, field](std::string& error) {
      GameObject* found = engine::design::FindByPath(*self, p);
      auto* text = found ? found->GetComponent<engine::canvas::Text>() : nullptr;
      if (!text) return error = field + " \"" + p + "\": no such object or not a Text", false;
      *slot = TextManager::Label(text);
      return true;
    });
  }
  return true;
}

bool BuildHideButton(GameObject& obj, Fields& f) {
  if (!f.Only({"instructButtons", "instructAlternates", "handButton", "handButton1", "nextBtn", "guideText",
               "coverImage", "shade", "diameter"}))
    return false;
  auto* mask = obj.AddComponent<HideButton>();
  // The cover is the mask's own image unless the file names another.
  mask->coverImage = engine::Ref<engine::canvas::Image>(obj.GetComponent<engine::canvas::Image>());
  return LinkObjects(f, "instructButtons", obj, mask->instructButtons) &&
         LinkObjects(f, "instructAlternates", obj, mask->instructAlternates) &&
         LinkObject(f, "handButton", obj, mask->handButton) &&
         LinkObject(f, "handButton1", obj, mask->handButton1) &&
         LinkObject(f, "nextBtn", obj, mask->nextBtn) && Link(f, "guideText", obj, mask->guideText) &&
         Link(f, "coverImage", obj, mask->coverImage) && LinkEach(f, "shade", obj, mask->shade) &&
         f.Number("diameter", mask->diameter);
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
    if (!f.Only({"fragment", "diamond", "coin", "JuiceNum", "DiamondNum", "CoinNum"})) return false;
    auto* top = obj.AddComponent<TopNumsPage>();
    return LinkObject(f, "fragment", obj, top->fragment) && LinkObject(f, "diamond", obj, top->diamond) &&
           LinkObject(f, "coin", obj, top->coin) && Link(f, "JuiceNum", obj, top->JuiceNum) &&
           Link(f, "DiamondNum", obj, top->DiamondNum) && Link(f, "CoinNum", obj, top->CoinNum);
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
  Register("LogoPage", BuildLogoPage);
  Register("LoadingPage", BuildLoadingPage);
  Register("GMSettingPage", BuildGMSettingPage);
  Register("ShopPage", BuildShopPage);
  Register("SettingPage", BuildSettingPage);
  Register("LangPage", BuildLangPage);
  Register("AchivPage", BuildBackPage<AchivPage>);
  Register("AboutPage", BuildBackPage<AboutPage>);
  Register("HouseLevelUpPage", BuildHouseLevelUpPage);
  Register("LotteryPage", BuildLotteryPage);
  Register("HideButton", BuildHideButton);
  Register("TextManager", BuildTextManager);
  Register("GameEndPage", [](GameObject& obj, Fields& f) {
    if (!f.Only({"colorBallObj"})) return false;
    return Link(f, "colorBallObj", obj, obj.AddComponent<GameEndPage>()->colorBallObj);
  });
  Register("PausePage", [](GameObject& obj, Fields& f) {
    if (!f.Only({})) return false;
    obj.AddComponent<PausePage>();
    return true;
  });
  RegisterHubPageComponents();
  RegisterAwardComponents();
  Register("FlyPoint", [](GameObject& obj, Fields& f) {
    if (!f.Only({})) return false;
    obj.AddComponent<FlyPoint>();
    return true;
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
  GameObject* scene = Templates::BuildScene(kHeroSceneFile);
  if (scene) HeroTutorial::Install(*scene);
  return scene;
}

}  // namespace Qz
