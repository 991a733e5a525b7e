// Scripted clicks of --tap PATH@SECONDS: once SECONDS of unscaled play time have passed, the object
// the window manager finds at PATH (GetCompByPath) is clicked through the UI harness, as a
// player's tap on it would be (hidden or untouchable objects take none, the click bubbles). A path
// that leads nowhere is logged and the run goes on.
#pragma once

#include <vector>

#include "app/Options.h"

namespace engine {
class App;
}

namespace kelvarrow {

void ScheduleTaps(engine::App& app, std::vector<TapOption> taps);

}  // namespace kelvarrow
