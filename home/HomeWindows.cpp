#include "home/HomeWindows.h"

#include "engine/ui/WindowTypes.h"
#include "home/GameGuideWindow.h"
#include "home/GardenWindow.h"
#include "home/GotoGameWindow.h"
#include "home/HomeWindow.h"
#include "home/PierWindow.h"
#include "home/StartGameWindow.h"

void RegisterHomeWindows() {
  engine::ui::WindowTypes::Register<HomeWindow>("HomeWindow");
  engine::ui::WindowTypes::Register<StartGameWindow>("StartGameWindow");
  engine::ui::WindowTypes::Register<GardenWindow>("GardenWindow");
  engine::ui::WindowTypes::Register<PierWindow>("PierWindow");
  engine::ui::WindowTypes::Register<GotoGameWindow>("GotoGameWindow");
  engine::ui::WindowTypes::Register<GameGuideWindow>("GameGuideWindow");
}
