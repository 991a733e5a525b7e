// The hero detail page (HEROPAGE): one owned hero's picture, level, stars, level cap and stat values,
// with buttons to the level-up page (off while the level stands at the cap of the stars), to the
// star-up page (off at five stars) and back to the roster. Opened by CHANGEPAGE [HEROPAGE] and
// INITHEROPAGE [the hero's HeroLocalInfo]; the record is read through the hero record check, so a
// damaged record shows clamped values instead of reading past the hero's tables.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PauseObject.h"
#include "hero/battle/TopNumsPage.h"
#include "player/PlayerRecords.h"

namespace Qz {

// The stat texts the detail and level-up pages share: entry 0 the level, 1 fire power x 10, 2 the
// fire interval, 5 health, 7 speed, 8 jump / 1000, 9 the bullet time (shortest decimal); entries 3, 4
// and 6 are labels and stay.
namespace HeroStatText {
inline constexpr int kEntries = 10;
// The value of entry `entry` at stat level `level` (clamped to the table) of the hero's row.
std::string Value(int32_t heroID, int entry, int32_t level);
// What a stat entry shows: its name in the player's language, then the value text.
std::string Named(int entry, const std::string& value);
// Entries 3, 4 and 6 name stats the heroes have no value for ("skill", "skill time", "defence"): a
// page hides them rather than show a label with nothing after it.
void HideUnvalued(const std::vector<engine::Ref<engine::canvas::Text>>& texts);
}  // namespace HeroStatText

class HeroPage : public engine::Cloneable<HeroPage, PauseObject> {
 public:
  static constexpr engine::canvas::Color kCapTint{120.0f / 255, 150.0f / 255, 40.0f / 255, 1};

  // Set in the scene.
  engine::Ref<engine::GameObject> backButton, levelUpButton, starUpButton;
  engine::Ref<engine::canvas::Image> curHeroImg, solidLevel, blankLevel;
  std::vector<engine::Ref<engine::canvas::Text>> heroInfoText;
  engine::Ref<engine::GameObject> yellowBase, yellowBaseTop, heroInfoWrap, allButtonGO;
  std::vector<engine::Ref<engine::canvas::Image>> heroImgs;
  engine::Ref<TopNumsPage> topNumsPageObject;
  engine::Ref<engine::anim::Animator> animYellowBase, animYellowBaseTop, animHeroInfoWrap;

  int32_t starUpCost = 1000;
  int32_t curHeroID = 1001;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void InitHandler(NoticeID id, const NoticeArgs& args);
  void InitAnimator();
  void InitButton();
  void InitHeroInfo(HeroLocalInfo record);
  void StartAni();
  void InitInfo();
  void UpdateLevelStars(int32_t starLevel);

 private:
  static void TurnOff(engine::GameObject* button);
  static void TurnOn(engine::GameObject* button);
};

}  // namespace Qz
