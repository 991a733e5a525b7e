// The testers' tuning page: the joystick zones (stored under GameArgs), the coin count, and, when
// opened from a battle, the fighting hero's live values (then the battle resumes). Every form is
// taken whole or not at all: one field that is no number (as FieldText reads it) changes nothing.
#pragma once

#include "engine/canvas/Canvas.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PauseObject.h"
#include "player/PlayerRecords.h"

namespace Qz {

class Hero;

class GMSettingPage : public engine::Cloneable<GMSettingPage, PauseObject> {
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> SaveButton, SavePropertyButton, backButton, SaveSpeedButton;
  engine::Ref<engine::canvas::InputField> leftInput, rightInput, upInput, goldInput, speedInput, offsetXInput,
      offsetYInput, intervalInput, damageInput, distanceInput, healthInput;
  engine::Ref<engine::GameObject> pageHero, pageOther;

  int gameCurLevel = 1001;
  // The battle's hero while the battle page lives under this one (the battle page owns it).
  Hero* hero = nullptr;

  void OnEnable() override;
  void OnDisable() override;

  // INITGMPAGE: none, or [game id, Hero*].
  void InitHandler(NoticeID id, const NoticeArgs& args);
  void InitButton();
  void InitInfo();
  // The five zone fields: all numbers, stored under GameArgs and used from the next run; else nothing.
  // Whether the record was stored.
  bool checkArgs();
  // The coin field: a count 0 to 2^31-1, stored; else nothing. Whether it was stored.
  bool SaveCoins();
  // The five hero fields: all valid, assigned to the hero and the battle resumes; else nothing.
  // Whether they were taken.
  bool SaveHero();
  void ResumeGame();
};

}  // namespace Qz
