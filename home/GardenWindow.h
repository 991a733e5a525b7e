// The garden, the second home scene: seven decoration slots unlocked one after another (1 to 7),
// their lists, and a juice shortage that leads into the hero battle. Package "Home", component
// "GardenWindow" (the children DecorSceneWindow.h lists, with slot 1's lock button usable before it
// is offered); the saved map's keys 8 and 9 have no slot here.
#pragma once

#include "home/BattleSceneWindow.h"

class GardenWindow : public BattleSceneWindow<DecorationGarden> {
 public:
  GardenWindow();
  static SceneParams Params();

  // Slot k's row in DecorationType is this offset + k.
  static constexpr int DecorationTypeCOUNT = 9;

 protected:
  // The confirmation: saved, synced, then the click sound, the jump and the effect.
  void OnConfirm(engine::ui::GObject* button) override;
};
