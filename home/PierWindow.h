// The pier, the third home scene: eight decoration slots unlocked one after another (1 to 8), their
// lists with the pier's own pictures, and a juice shortage that leads into the hero battle.
// Package "Pier", component "PierWindow" (the children DecorSceneWindow.h lists, with slot 1's lock
// button usable before it is offered, and "ItemCtrl_9" for the ninth key of the saved map).
#pragma once

#include "home/BattleSceneWindow.h"

class PierWindow : public BattleSceneWindow<DecorationPier> {
 public:
  PierWindow();
  static SceneParams Params();

  // Slot k's row in DecorationType is this offset + k.
  static constexpr int DecorationTypeCOUNT = 16;
};
