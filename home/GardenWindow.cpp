/*
 * Supplies the garden's data to the shared scene window: Params fills in the save accessors,
 * unlock order, tutorial lines and effect places, and the constructor passes them to the base.
 * Beyond that data, the class overrides only the confirmation step.
 */
#include "home/GardenWindow.h"

#include "home/HomeUI.h"
#include "player/PlayerInfo.h"

using Qz::PlayerInfo;
using namespace Qz::HomeUI;

SceneParams GardenWindow::Params() {
  SceneParams s;
  s.pkgName = "Home";
  s.objName = "GardenWindow";
  s.slotCount = 7;
  s.decorationTypeOffset = DecorationTypeCOUNT;
  s.saves.getUsed = [] { return PlayerInfo::GetUsedDecoraItemGarden(); };
  s.saves.saveUsed = [](const Qz::IntMap& map) { PlayerInfo::SaveUsedDecoraItemGarden(map); };
  s.saves.saveBought = [](int32_t slot, int32_t id) { PlayerInfo::SaveBuyedDecoraItemGarden(slot, id); };
  s.saves.boughtByType = [](int32_t slot) { return PlayerInfo::GetBuyedDecoraItemByTypeGarden(slot); };
  s.saves.getUnlock = [] { return PlayerInfo::GetUnlockGoodsGarden(); };
  s.saves.saveUnlock = [](int32_t slot, int32_t value) { PlayerInfo::SaveUnlockGoodsGarden(slot, value); };
  // Builds the pairs 1-2 up to 6-7; slot 7 has no successor.
  for (int k = 1; k < 7; ++k) s.unlockChain.push_back({k, k + 1});
  s.lockGoodListInit = {true, false, false, false, false, false, false};
  s.drawerFreeSlot = 1;
  s.silentDrawerButtons = {"Btn_441", "Btn_661", "Btn_771"};
  s.ignoredSlotKeys = {8, 9};
  s.bubblingPaySlots = {2};
  s.t5Times = 1;
  s.t5Reverse = false;
  s.cardKeepLines = {2, 12};
  s.bgNoBlockLines = {2, 3, 9, 10};
  s.cardIcon = [](int32_t itemId, bool available) {
    return "ui://Home/" + std::to_string(itemId) + (available ? "g" : "u");
  };
  // Each entry reads dy, scale, dx, in slot order: slot 1's effect sits 50 in y and 30 in x from
  // its place, at scale 70.
  s.effects = {{50, 70, 30},  {100, 150, -100}, {50, 70, 0}, {80, 150, 0},
               {50, 70, 120}, {80, 70, 30},     {120, 70, 0}};
  s.pulse = {1.05f, 0.95f, false, {}};
  return s;
}

// Params must stay static, because it runs before the base object exists.
GardenWindow::GardenWindow() : BattleSceneWindow(Params()) {}

void GardenWindow::OnConfirm(engine::ui::GObject* button) {
  SetBtnEnable(button);
  ClickYes([this] {
    PlayClick();
    playAnimation("jump");
    ShowEffect();
    SetPage(contentPane(), "Decoration", 0);
  });
}
