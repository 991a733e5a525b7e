/*
 * Supplies the values and save functions that make the shared battle scene window the pier; the
 * behaviour itself comes from the base class. Params() is static because its result is an argument
 * to the base constructor, at which point no member of this window exists yet.
 */
#include "home/PierWindow.h"

#include "player/PlayerInfo.h"

using Qz::PlayerInfo;

SceneParams PierWindow::Params() {
  SceneParams s;
  s.pkgName = "Pier";
  s.objName = "PierWindow";
  s.slotCount = 8;
  // With the offset of 16, slot 3 uses row 19.
  s.decorationTypeOffset = DecorationTypeCOUNT;
  s.saves.getUsed = [] { return PlayerInfo::GetUsedDecoraItemPier(); };
  s.saves.saveUsed = [](const Qz::IntMap& map) { PlayerInfo::SaveUsedDecoraItemPier(map); };
  s.saves.saveBought = [](int32_t slot, int32_t id) { PlayerInfo::SaveBuyedDecoraItemPier(slot, id); };
  s.saves.boughtByType = [](int32_t slot) { return PlayerInfo::GetBuyedDecoraItemByTypePier(slot); };
  s.saves.getUnlock = [] { return PlayerInfo::GetUnlockGoodsPier(); };
  s.saves.saveUnlock = [](int32_t slot, int32_t value) { PlayerInfo::SaveUnlockGoodsPier(slot, value); };
  // Gives the pairs 1-2, 2-3 up to 7-8. The loop ends at 7 because slot 8 has no successor.
  for (int k = 1; k < 8; ++k) s.unlockChain.push_back({k, k + 1});
  s.lockGoodListInit = {true, false, false, false, false, false, false, false};
  s.drawerFreeSlot = 1;
  s.silentDrawerButtons = {"Btn_441", "Btn_661", "Btn_771", "Btn_881"};
  s.bubblingPaySlots = {2};
  s.t5Times = 1;
  s.t5Reverse = false;
  s.cardKeepLines = {2, 12};
  s.bgNoBlockLines = {2, 3, 9, 10};
  s.cardIcon = [](int32_t itemId, bool) { return "ui://Pier/p" + std::to_string(itemId); };
  s.effects = {{20, 70}, {50, 100}, {0, 70}, {50, 80}, {50, 120}, {30, 70}, {0, 70}, {0, 50}};
  s.pulse = {1.05f, 0.95f, true, {}};
  return s;
}

PierWindow::PierWindow() : BattleSceneWindow(Params()) {}
