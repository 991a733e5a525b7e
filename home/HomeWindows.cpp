#include "home/HomeWindows.h"

#include "engine/ui/WindowTypes.h"
#include "home/HomeWindow.h"
#include "home/StartGameWindow.h"

void RegisterHomeWindows() {
  engine::ui::WindowTypes::Register<HomeWindow>("HomeWindow");
  engine::ui::WindowTypes::Register<StartGameWindow>("StartGameWindow");
}
