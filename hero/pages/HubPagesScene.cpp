// The scene components of the hub, the stage page and the hero pages (their files sit beside the
// hero scene's: resources/Hero/SellPage.json, StagePage.json, AllHeroPage.json, HeroPage.json,
// HeroLevelUpPage.json, HeroStarUpPage.json).
#include "engine/design/DesignComponents.h"
#include "hero/pages/AllHeroPage.h"
#include "hero/pages/HeroPage.h"
#include "hero/pages/HeroUpgradePages.h"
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
using engine::design::LinkObjects;
using engine::design::Register;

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
  return LinkObjects(f, "gameButtonList", obj, p->gameButtonList) &&
         LinkObject(f, "playButton", obj, p->playButton) && LinkObject(f, "backButton", obj, p->backButton) &&
         LinkObject(f, "playButtonBase", obj, p->playButtonBase) &&
         LinkObject(f, "backButtonBase", obj, p->backButtonBase) &&
         LinkObject(f, "playerHead", obj, p->playerHead) &&
         LinkObject(f, "starWrapper", obj, p->starWrapper) &&
         LinkEach(f, "playButtonImgs", obj, p->playButtonImgs) && Link(f, "scrollView", obj, p->scrollView) &&
         Link(f, "topNumsPageObject", obj, p->topNumsPageObject) && Link(f, "utilPage", obj, p->utilPage);
}

bool BuildAllHeroPage(GameObject& obj, Fields& f) {
  if (!f.Only({"backButton",
               "battleButton",
               "ownHeroTemplate",
               "newHeroTemplate",
               "ownHeroSelectNewTemplate",
               "ownHeroNotSelectNewTemplate",
               "newHeroNewTemplate",
               "selectedHeroTemplate",
               "emptyHeroTemplate",
               "heroPositions",
               "selectedHeroPositions",
               "solidLevel",
               "blankLevel",
               "solidLevelGray",
               "blankLevelGray",
               "heroImgs",
               "confirmWindow",
               "confirmWindowNoMoney",
               "windowBackButton",
               "windowConfirmButton",
               "windowBackButtonNoMoney",
               "backButtonWrap",
               "heroPurchaseEffectTemplate",
               "topNumsPageObject",
               "utilPage"}))
    return false;
  auto* p = obj.AddComponent<AllHeroPage>();
  return LinkObject(f, "backButton", obj, p->backButton) &&
         LinkObject(f, "battleButton", obj, p->battleButton) &&
         LinkObject(f, "ownHeroTemplate", obj, p->ownHeroTemplate) &&
         LinkObject(f, "newHeroTemplate", obj, p->newHeroTemplate) &&
         LinkObject(f, "ownHeroSelectNewTemplate", obj, p->ownHeroSelectNewTemplate) &&
         LinkObject(f, "ownHeroNotSelectNewTemplate", obj, p->ownHeroNotSelectNewTemplate) &&
         LinkObject(f, "newHeroNewTemplate", obj, p->newHeroNewTemplate) &&
         LinkObject(f, "selectedHeroTemplate", obj, p->selectedHeroTemplate) &&
         LinkObject(f, "emptyHeroTemplate", obj, p->emptyHeroTemplate) &&
         LinkObjects(f, "heroPositions", obj, p->heroPositions) &&
         LinkObjects(f, "selectedHeroPositions", obj, p->selectedHeroPositions) &&
         Link(f, "solidLevel", obj, p->solidLevel) && Link(f, "blankLevel", obj, p->blankLevel) &&
         Link(f, "solidLevelGray", obj, p->solidLevelGray) &&
         Link(f, "blankLevelGray", obj, p->blankLevelGray) && LinkEach(f, "heroImgs", obj, p->heroImgs) &&
         LinkObject(f, "confirmWindow", obj, p->confirmWindow) &&
         LinkObject(f, "confirmWindowNoMoney", obj, p->confirmWindowNoMoney) &&
         LinkObject(f, "windowBackButton", obj, p->windowBackButton) &&
         LinkObject(f, "windowConfirmButton", obj, p->windowConfirmButton) &&
         LinkObject(f, "windowBackButtonNoMoney", obj, p->windowBackButtonNoMoney) &&
         LinkObject(f, "backButtonWrap", obj, p->backButtonWrap) &&
         Link(f, "heroPurchaseEffectTemplate", obj, p->heroPurchaseEffectTemplate) &&
         Link(f, "topNumsPageObject", obj, p->topNumsPageObject) && Link(f, "utilPage", obj, p->utilPage);
}

bool BuildHeroPage(GameObject& obj, Fields& f) {
  if (!f.Only({"backButton", "levelUpButton", "starUpButton", "curHeroImg", "solidLevel", "blankLevel",
               "heroInfoText", "yellowBase", "yellowBaseTop", "heroInfoWrap", "heroImgs", "allButtonGO",
               "topNumsPageObject"}))
    return false;
  auto* p = obj.AddComponent<HeroPage>();
  return LinkObject(f, "backButton", obj, p->backButton) &&
         LinkObject(f, "levelUpButton", obj, p->levelUpButton) &&
         LinkObject(f, "starUpButton", obj, p->starUpButton) && Link(f, "curHeroImg", obj, p->curHeroImg) &&
         Link(f, "solidLevel", obj, p->solidLevel) && Link(f, "blankLevel", obj, p->blankLevel) &&
         LinkEach(f, "heroInfoText", obj, p->heroInfoText) &&
         LinkObject(f, "yellowBase", obj, p->yellowBase) &&
         LinkObject(f, "yellowBaseTop", obj, p->yellowBaseTop) &&
         LinkObject(f, "heroInfoWrap", obj, p->heroInfoWrap) && LinkEach(f, "heroImgs", obj, p->heroImgs) &&
         LinkObject(f, "allButtonGO", obj, p->allButtonGO) &&
         Link(f, "topNumsPageObject", obj, p->topNumsPageObject);
}

// The fields both upgrade pages have.
bool UpgradeFields(GameObject& obj, Fields& f, HeroUpgradePage* p) {
  return LinkObject(f, "backButton", obj, p->backButton) &&
         LinkObject(f, "upgradeButton", obj, p->upgradeButton) &&
         LinkObject(f, "confirmWindow", obj, p->confirmWindow) &&
         LinkObject(f, "windowConfirmButton", obj, p->windowConfirmButton) &&
         Link(f, "curHeroImg", obj, p->curHeroImg) && Link(f, "checkHeroImg", obj, p->checkHeroImg) &&
         Link(f, "resultInfo", obj, p->resultInfo) && LinkObject(f, "yellowBase", obj, p->yellowBase) &&
         LinkObject(f, "yellowBaseTop", obj, p->yellowBaseTop) &&
         LinkObject(f, "heroInfoWrap", obj, p->heroInfoWrap) &&
         LinkObject(f, "bottomButtonWrap", obj, p->bottomButtonWrap) &&
         LinkEach(f, "heroImgs", obj, p->heroImgs) && Link(f, "utilPage", obj, p->utilPage);
}

#define KV_UPGRADE_FIELDS                                                                              \
  "backButton", "upgradeButton", "confirmWindow", "windowConfirmButton", "curHeroImg", "checkHeroImg", \
      "resultInfo", "yellowBase", "yellowBaseTop", "heroInfoWrap", "bottomButtonWrap", "heroImgs",     \
      "utilPage"

bool BuildHeroLevelUpPage(GameObject& obj, Fields& f) {
  if (!f.Only({KV_UPGRADE_FIELDS, "heroInfoText", "checkHeroText"})) return false;
  auto* p = obj.AddComponent<HeroLevelUpPage>();
  return UpgradeFields(obj, f, p) && LinkEach(f, "heroInfoText", obj, p->heroInfoText) &&
         Link(f, "checkHeroText", obj, p->checkHeroText);
}

bool BuildHeroStarUpPage(GameObject& obj, Fields& f) {
  if (!f.Only({KV_UPGRADE_FIELDS, "solidLevel", "blankLevel", "heroLevelText", "levelSplitText",
               "heroStarWrapCur", "heroStarWrapNext"}))
    return false;
  auto* p = obj.AddComponent<HeroStarUpPage>();
  return UpgradeFields(obj, f, p) && Link(f, "solidLevel", obj, p->solidLevel) &&
         Link(f, "blankLevel", obj, p->blankLevel) && Link(f, "heroLevelText", obj, p->heroLevelText) &&
         Link(f, "levelSplitText", obj, p->levelSplitText) &&
         LinkObject(f, "heroStarWrapCur", obj, p->heroStarWrapCur) &&
         LinkObject(f, "heroStarWrapNext", obj, p->heroStarWrapNext);
}

#undef KV_UPGRADE_FIELDS

}  // namespace

void RegisterHubPageComponents() {
  Register("SellPage", BuildSellPage);
  Register("StagePage", BuildStagePage);
  Register("AllHeroPage", BuildAllHeroPage);
  Register("HeroPage", BuildHeroPage);
  Register("HeroLevelUpPage", BuildHeroLevelUpPage);
  Register("HeroStarUpPage", BuildHeroStarUpPage);
}

}  // namespace Qz
