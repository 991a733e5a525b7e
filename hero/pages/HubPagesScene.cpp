// The scene components of the hub, the stage page and the hero pages (their files sit beside the
// hero scene's: resources/Hero/SellPage.json, StagePage.json, AllHeroPage.json, HeroPage.json,
// HeroLevelUpPage.json, HeroStarUpPage.json).
#include "engine/design/DesignComponents.h"
#include "engine/design/FieldTable.h"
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
using engine::design::FieldTable;
using engine::design::Register;

// Builds the hub page component on a scene object. The builders below share this shape: a table
// pairs the page class with the members the scene may fill, and the result of Build is handed back
// to the caller unchanged.
bool BuildSellPage(GameObject& obj, Fields& f) {
  using P = SellPage;
  // A function-local static, so the table is made at the first build and reused for every later
  // object of this type. A member that the scene should set has to be listed here as well as
  // declared in the page class.
  static const FieldTable<P> kFields = {
      KV_FIELD(heroButton),          KV_FIELD(gameButton),        KV_FIELD(shopButton),
      KV_FIELD(settingButton),       KV_FIELD(lotteryButton),     KV_FIELD(gmSettingButton),
      KV_FIELD(heroButtonBase),      KV_FIELD(gameButtonBase),    KV_FIELD(shopButtonBase),
      KV_FIELD(settingButtonBase),   KV_FIELD(buttonBase),        KV_FIELD(lotteryText),
      KV_FIELD(levelText),           KV_FIELD(topNumsPageObject), KV_FIELD(allStaticUI),
      KV_FIELD(allTemplate),         KV_FIELD(allFlyPoint),       KV_FIELD(coinFlyTemplate),
      KV_FIELD(houseEffectTemplate), KV_FIELD(animHouseLevelUps), KV_FIELD(fragmentExchangeImgAnimator)};
  return kFields.Build(obj, f);
}

bool BuildStagePage(GameObject& obj, Fields& f) {
  using P = StagePage;
  // Lists of objects or images, such as gameButtonList and playButtonImgs, are entered the same
  // way as single references.
  static const FieldTable<P> kFields = {
      KV_FIELD(gameButtonList), KV_FIELD(playButton),        KV_FIELD(backButton),  KV_FIELD(playButtonBase),
      KV_FIELD(backButtonBase), KV_FIELD(playerHead),        KV_FIELD(starWrapper), KV_FIELD(playButtonImgs),
      KV_FIELD(scrollView),     KV_FIELD(topNumsPageObject), KV_FIELD(utilPage)};
  return kFields.Build(obj, f);
}

bool BuildAllHeroPage(GameObject& obj, Fields& f) {
  using P = AllHeroPage;
  // The ordinary window and the one for too few coins have separate entries, as do the coloured
  // and gray level images, so the scene has to supply each of them.
  static const FieldTable<P> kFields = {KV_FIELD(backButton),
                                        KV_FIELD(battleButton),
                                        KV_FIELD(ownHeroTemplate),
                                        KV_FIELD(newHeroTemplate),
                                        KV_FIELD(ownHeroSelectNewTemplate),
                                        KV_FIELD(ownHeroNotSelectNewTemplate),
                                        KV_FIELD(newHeroNewTemplate),
                                        KV_FIELD(selectedHeroTemplate),
                                        KV_FIELD(emptyHeroTemplate),
                                        KV_FIELD(heroPositions),
                                        KV_FIELD(selectedHeroPositions),
                                        KV_FIELD(solidLevel),
                                        KV_FIELD(blankLevel),
                                        KV_FIELD(solidLevelGray),
                                        KV_FIELD(blankLevelGray),
                                        KV_FIELD(heroImgs),
                                        KV_FIELD(confirmWindow),
                                        KV_FIELD(confirmWindowNoMoney),
                                        KV_FIELD(windowBackButton),
                                        KV_FIELD(windowConfirmButton),
                                        KV_FIELD(windowBackButtonNoMoney),
                                        KV_FIELD(backButtonWrap),
                                        KV_FIELD(heroPurchaseEffectTemplate),
                                        KV_FIELD(topNumsPageObject),
                                        KV_FIELD(utilPage)};
  return kFields.Build(obj, f);
}

bool BuildHeroPage(GameObject& obj, Fields& f) {
  using P = HeroPage;
  // These entries resemble those of the upgrade pages but are written out here, because
  // UpgradeFields also names members such as upgradeButton and resultShade that belong to
  // HeroUpgradePage.
  static const FieldTable<P> kFields = {
      KV_FIELD(backButton),       KV_FIELD(levelUpButton), KV_FIELD(starUpButton), KV_FIELD(curHeroImg),
      KV_FIELD(solidLevel),       KV_FIELD(blankLevel),    KV_FIELD(heroInfoText), KV_FIELD(yellowBase),
      KV_FIELD(yellowBaseTop),    KV_FIELD(heroInfoWrap),  KV_FIELD(heroImgs),     KV_FIELD(allButtonGO),
      KV_FIELD(topNumsPageObject)};
  return kFields.Build(obj, f);
}

// The fields both upgrade pages have.
template <class P>
FieldTable<P> UpgradeFields() {
  // A template because a FieldTable is tied to one concrete class: the members are declared in
  // HeroUpgradePage, yet each page needs them in a table of its own type. The four animators and
  // curHeroID of that base are not listed, so they don't come from the scene through this table.
  return {KV_FIELD(backButton),       KV_FIELD(upgradeButton),
          KV_FIELD(confirmWindow),    KV_FIELD(windowConfirmButton),
          KV_FIELD(curHeroImg),       KV_FIELD(checkHeroImg),
          KV_FIELD(resultInfo),       KV_FIELD(yellowBase),
          KV_FIELD(yellowBaseTop),    KV_FIELD(heroInfoWrap),
          KV_FIELD(bottomButtonWrap), KV_FIELD(heroImgs),
          KV_FIELD(utilPage),         KV_FIELD(resultShade)};
}

bool BuildHeroLevelUpPage(GameObject& obj, Fields& f) {
  using P = HeroLevelUpPage;
  // With joins the page's own members to the shared ones, so a field common to both upgrade pages
  // is added once, in UpgradeFields. levelUpCost is not listed and keeps its default until code
  // changes it.
  static const FieldTable<P> kFields =
      UpgradeFields<P>().With({KV_FIELD(heroInfoText), KV_FIELD(checkHeroText)});
  return kFields.Build(obj, f);
}

bool BuildHeroStarUpPage(GameObject& obj, Fields& f) {
  using P = HeroStarUpPage;
  // The star page adds its two star images, the level texts and the two star wraps; starUpCost and
  // starUpCostDict are left to code.
  static const FieldTable<P> kFields = UpgradeFields<P>().With(
      {KV_FIELD(solidLevel), KV_FIELD(blankLevel), KV_FIELD(heroLevelText), KV_FIELD(levelSplitText),
       KV_FIELD(heroStarWrapCur), KV_FIELD(heroStarWrapNext)});
  return kFields.Build(obj, f);
}

}  // namespace

// The one function here visible to other files, as the builders sit in an unnamed namespace. It
// has to run before a scene that uses these components is built.
void RegisterHubPageComponents() {
  // The string is the type name a scene refers to, so renaming it means changing the scene files
  // too; the C++ class name plays no part in the match.
  Register("SellPage", BuildSellPage);
  Register("StagePage", BuildStagePage);
  Register("AllHeroPage", BuildAllHeroPage);
  Register("HeroPage", BuildHeroPage);
  Register("HeroLevelUpPage", BuildHeroLevelUpPage);
  Register("HeroStarUpPage", BuildHeroStarUpPage);
}

}  // namespace Qz
