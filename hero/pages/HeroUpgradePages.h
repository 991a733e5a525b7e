// The two upgrade pages of an owned hero, both opened from the detail page and returning to it with
// a freshly loaded record:
// - HeroLevelUpPage (HEROLEVELUP, INITHEROLEVELUPPAGE [hero id]): the level and six stat levels + 1
//   for level x 10 + 90 coins, up to the cap of the hero's stars (25 at five stars);
// - HeroStarUpPage (HEROSTARUP, INITHEROSTARUPPAGE [hero id]): one star for 500, 800, 1100 or 1500
//   coins by the current count, up to five.
// A success shows the result window; a refusal writes "已经满级" or "金币不足" in resultInfo (in the
// player's language: they are captions). While the window is up a shade under it keeps the page's own
// buttons from a press, and resultInfo welcomes again, so the card never stands beside a refusal.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PauseObject.h"
#include "player/PlayerRecords.h"

namespace Qz {

class UtilPage;

// What both pages share: the panels and their animators, the picture, the result window.
class HeroUpgradePage : public PauseObject {
 public:
  static constexpr engine::canvas::Color kShortTint{53.0f / 255, 52.0f / 255, 40.0f / 255, 1};
  static constexpr const char* kWelcome = "欢迎升级";
  static constexpr const char* kAtTop = "已经满级";
  static constexpr const char* kShort = "金币不足";

  // Set in the scene.
  engine::Ref<engine::GameObject> backButton, upgradeButton, confirmWindow, windowConfirmButton;
  engine::Ref<engine::GameObject> resultShade;  // the full-screen shade under the result window
  engine::Ref<engine::canvas::Image> curHeroImg, checkHeroImg;
  engine::Ref<engine::canvas::Text> resultInfo;
  engine::Ref<engine::GameObject> yellowBase, yellowBaseTop, heroInfoWrap, bottomButtonWrap;
  std::vector<engine::Ref<engine::canvas::Image>> heroImgs;
  engine::Ref<UtilPage> utilPage;
  engine::Ref<engine::anim::Animator> animYellowBase, animYellowBaseTop, animHeroInfoWrap,
      animBottomButtonWrap;

  int32_t curHeroID = 1001;

  void Start() override;
  void InitAnimator();
  void InitHandler(NoticeID id, const NoticeArgs& args);
  void InitButton();
  // The detail page again, with the record as saved now.
  void ReturnToDetail();

  virtual void InitHeroInfo(const HeroLocalInfo& record) = 0;
  virtual void Upgrade() = 0;
  virtual void StartAni() = 0;

 protected:
  // The hero's saved record through the record check; none (logged) when the hero is not owned.
  std::optional<HeroLocalInfo> Record() const;
  void SetPicture(engine::canvas::Image* image, int32_t heroID) const;
  // The window shown with its entry animation, its sound, the hero's picture, the halo and a star.
  void ShowWindow(const HeroLocalInfo& record);
  // The window moved off to `parked`, its shade gone with it.
  void HideWindow(const engine::Vector3& parked);
  // The upgrade button's look: dark with no click listeners when `off`, white else; its pointer
  // entry stays either way.
  void ButtonLook(bool off);
  void PlayCommon(float heroInfoSpeed);
  virtual void WindowConfirm() = 0;
};

class HeroLevelUpPage : public engine::Cloneable<HeroLevelUpPage, HeroUpgradePage> {
 public:
  static constexpr int32_t Cost(int32_t level) { return level * 10 + 90; }

  std::vector<engine::Ref<engine::canvas::Text>> heroInfoText;
  engine::Ref<engine::canvas::Text> checkHeroText;
  int32_t levelUpCost = 100;
  // The tutorial's grant of the next level's cost at index 7 is given once per player; this plain
  // preference (outside the save keys) marks it given.
  static constexpr const char* kTutorialGrantKey = "HeroTutorialGrant";

  void OnEnable() override;
  void OnDisable() override;
  void InitHeroInfo(const HeroLocalInfo& record) override;
  void Upgrade() override;
  void StartAni() override;
  void ShowCheckWindow(const HeroLocalInfo& record);

 protected:
  void WindowConfirm() override;
};

class HeroStarUpPage : public engine::Cloneable<HeroStarUpPage, HeroUpgradePage> {
 public:
  engine::Ref<engine::canvas::Image> solidLevel, blankLevel;
  engine::Ref<engine::canvas::Text> heroLevelText, levelSplitText;
  engine::Ref<engine::GameObject> heroStarWrapCur, heroStarWrapNext;
  int32_t starUpCost = 1000;
  std::map<int32_t, int32_t> starUpCostDict;

  void OnEnable() override;
  void OnDisable() override;
  void InitHeroInfo(const HeroLocalInfo& record) override;
  void Upgrade() override;
  void StartAni() override;
  void ShowCheckWindow(const HeroLocalInfo& record);
  void UpdateLevelStars(int32_t starLevel, engine::GameObject* starWrap);
  void UpdateCheckWindowLevelStars(int32_t starLevel);

 protected:
  void WindowConfirm() override;
};

}  // namespace Qz
