// --show TYPE: one window of the game shown over the home once the start-up road has handed over, the
// way its own button would open it; the decoration windows get their lists from the start object.
#pragma once

#include <string>

namespace engine {
class App;
namespace ui {
class Window;
}
}  // namespace engine

namespace kelvarrow {

// Shows the window now (the window manager must be there); none, logged, when it cannot.
engine::ui::Window* ShowGameWindow(const std::string& type);

// Whether the home's windows stand: the tree house is showing.
bool HomeHandedOver();

// Shows the window at the first frame the home stands. A type not registered by then gives one line on
// stderr and ends the run; ShowAskedForNoWindow() tells so afterwards.
void ShowWindowAtHandOver(engine::App& app, const std::string& type);
bool ShowAskedForNoWindow();

}  // namespace kelvarrow
