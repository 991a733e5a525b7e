// The house level-up window: the next level's coin cost, confirmed while the player can pay and the
// house is below the top level (4); a level-up keeps the juice exchange's end time and returns to the
// hub with the new level. Nothing in the program opens it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class TextManager;

class HouseLevelUpPage : public engine::Cloneable<HouseLevelUpPage, PauseObject> {
 public:
  static constexpr int32_t kTopLevel = 4;
  static constexpr std::array<int32_t, 5> levelCosts{200, 300, 500, 800, 1000};

  engine::Ref<engine::GameObject> backButton, levelUpButton, confirmWindow;
  engine::Ref<engine::canvas::Text> levelUpDesText;
  engine::Ref<TextManager> textManager;
  int32_t levelCost = 200;

  void OnEnable() override;
  void OnDisable() override;
  void InitHandler(NoticeID id, const NoticeArgs& args);
  void InitInfo();
  void InitButton();
  void Confirm();

  // The saved house level for use: one outside 0-4 is logged and clamped (it indexes the costs).
  static int32_t HouseLevel();

 private:
  int32_t coins_ = 0;  // the count taken when the buttons were bound
  bool CanLevelUp(int32_t coins) const { return coins >= levelCost && HouseLevel() != kTopLevel; }
};

}  // namespace Qz
