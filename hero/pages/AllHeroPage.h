// The hero roster (ALLHEROPAGE): one card per hero in the order 1001, 2001, 3001, 4001 (an owned
// hero's level, stars, detail button and, when not chosen, a choose button; an unowned hero's price
// with a buy button, or the no-money button when the coins fall short), three slots of the heroes
// chosen for battle (HeroSelectList, at most 3) with remove buttons, the buy confirm window, the
// back button (hub) and the battle button (stage page). Opened by CHANGEPAGE [ALLHEROPAGE] and
// INITALLHEROPAGE []. Card parts are found by tag: "HeroStar", "HeroName", "heroLevelStars",
// "HeroButton", "HeroButtonNoMoney", "heroDetailButton", "HeroImg", "heroNewLogo", "HeroRemoveButton".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PauseObject.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/battle/TopNumsPage.h"
#include "player/PlayerRecords.h"

namespace Qz {

class UtilPage;

class AllHeroPage : public engine::Cloneable<AllHeroPage, PauseObject> {
 public:
  static constexpr const char* heroStarTag = "HeroStar";
  static constexpr const char* heroInfoTag = "HeroButton";
  static constexpr const char* heroInfoNoMoneyTag = "HeroButtonNoMoney";
  static constexpr const char* heroDetailTag = "heroDetailButton";
  static constexpr const char* heroImageTag = "HeroImg";
  static constexpr const char* heroSelectedTag = "HeroSelectedButton";
  static constexpr const char* heroChooseTag = "HeroChooseButton";
  static constexpr const char* heroRemoveTag = "HeroRemoveButton";
  static constexpr const char* heroNameTag = "HeroName";
  // Tutorial markers: objects with a GuideObj; an older file's markers carry only this tag.
  static constexpr const char* guideMarkerTag = "GuideObj";
  static constexpr size_t kSlots = 3;

  // Set in the scene.
  engine::Ref<engine::GameObject> backButton, battleButton;
  engine::Ref<engine::GameObject> ownHeroTemplate, newHeroTemplate, ownHeroSelectNewTemplate,
      ownHeroNotSelectNewTemplate, newHeroNewTemplate, selectedHeroTemplate, emptyHeroTemplate;
  std::vector<engine::Ref<engine::GameObject>> heroPositions, selectedHeroPositions;
  engine::Ref<engine::canvas::Image> solidLevel, blankLevel, solidLevelGray, blankLevelGray;
  std::vector<engine::Ref<engine::canvas::Image>> heroImgs;
  engine::Ref<engine::GameObject> confirmWindow, confirmWindowNoMoney, windowBackButton, windowConfirmButton,
      windowBackButtonNoMoney, backButtonWrap;
  engine::Ref<engine::anim::Animator> animButtonWrap;
  engine::Ref<SelfDestroy> heroPurchaseEffectTemplate;
  engine::Ref<TopNumsPage> topNumsPageObject;
  engine::Ref<UtilPage> utilPage;

  std::array<int32_t, 4> heroList{1001, 2001, 3001, 4001};
  int32_t curCostNum = 0;
  int32_t curBuyHeroID = 0;
  std::map<int, int> selectedHeroX;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void InitHandler(NoticeID id, const NoticeArgs& args);
  void StartAni();
  void InitInfo();
  void InitAnimator();
  void InitButton();
  void InitHeroInfo();
  void clearAllGenerate();
  void InitOwnHeroInfoNew(const HeroLocalInfo& info, int index);
  void InitNewHeroInfo(int32_t heroID, int index);
  void InitSelectedHeros();
  void InitSelectedHero(int32_t heroID, int index);
  void InitEmptyHero(int index);

  // The actions, after the button's delay.
  void Choose(int32_t heroID);
  void Remove(int32_t heroID);
  void Offer(int32_t heroID);
  void Buy();
  void CloseWindow();
  void ShowHeroPurchaseEffect(int32_t heroID);

 private:
  engine::GameObject* MakeCard(const engine::Ref<engine::GameObject>& templ,
                               const engine::Ref<engine::GameObject>& layerOf,
                               const engine::Ref<engine::GameObject>& tagOf,
                               const engine::Ref<engine::GameObject>& parent);
  void SetPicture(engine::GameObject* card, int imageIndex, float factor);
  void DropGuideMarkers(engine::GameObject* card, int index);
};

}  // namespace Qz
