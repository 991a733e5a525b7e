/*
 * Enters the home layer's window classes in the window-type registry, each under the string by
 * which other code asks for it, as MapWindow does with ShowWnd("CollectWindow") and
 * ShowLayer("GuideView"). The single function holds no state of its own, and it has to run before
 * the first of these names is asked for.
 */
#include "home/HomeWindows.h"

#include "engine/ui/WindowTypes.h"
#include "home/CollectWindows.h"
#include "home/GameGuideWindow.h"
#include "home/GardenWindow.h"
#include "home/GotoGameWindow.h"
#include "home/GuideView.h"
#include "home/HomeWindow.h"
#include "home/LeadWindow.h"
#include "home/LotteryView.h"
#include "home/MapWindow.h"
#include "home/PierWindow.h"
#include "home/SettingWindows.h"
#include "home/StartGameWindow.h"
#include "home/TipWindows.h"
#include "player/PlayerInfo.h"

void RegisterHomeWindows() {
  // The home names its decorations in the player's language, read as the hero pages read it.
  Qz::PlayerInfo::LendLanguageToTexts();
  // The string is the lookup key and has to match the callers' spelling exactly. It need not match
  // the component's name: "LotteryView" is the key of a window built from the component
  // "LotteryWindow".
  engine::ui::WindowTypes::Register<HomeWindow>("HomeWindow");
  engine::ui::WindowTypes::Register<StartGameWindow>("StartGameWindow");
  engine::ui::WindowTypes::Register<GardenWindow>("GardenWindow");
  engine::ui::WindowTypes::Register<PierWindow>("PierWindow");
  engine::ui::WindowTypes::Register<GotoGameWindow>("GotoGameWindow");
  engine::ui::WindowTypes::Register<GameGuideWindow>("GameGuideWindow");
  engine::ui::WindowTypes::Register<MapWindow>("MapWindow");
  engine::ui::WindowTypes::Register<CollectWindow>("CollectWindow");
  engine::ui::WindowTypes::Register<AnimaWindow>("AnimaWindow");
  engine::ui::WindowTypes::Register<TipGetWindow>("TipGetWindow");
  engine::ui::WindowTypes::Register<TipWindow>("TipWindow");
  engine::ui::WindowTypes::Register<LotteryView>("LotteryView");
  engine::ui::WindowTypes::Register<SceneWindow>("SceneWindow");
  engine::ui::WindowTypes::Register<SettingView>("SettingView");
  engine::ui::WindowTypes::Register<GMWindow>("GMWindow");
  engine::ui::WindowTypes::Register<GuideView>("GuideView");
  engine::ui::WindowTypes::Register<LeadWindow>("LeadWindow");
}
