// --headless --page GAMEPAGE,GAMEID[,STAGE]: plays the battle page's scene (the window's own) for
// --frames frames (2000 by default) and prints one line: "battle <game>-<stage> tick T patterns P blocks
// [per-column counts] score S hash H". With --input FILE the script's keys (A, D, K, J) and its finger
// (the joystick, at the lower middle of the screen) play the hero. The same seed and script give the same
// hash. With --screenshot FILE the last frame is drawn in memory and written as a PNG.
#pragma once

#include <cstdint>
#include <string>

#include "app/HeroScene.h"

namespace engine {
class App;
}
namespace Qz {
class GamePageScene;
}

namespace kelvarrow {

// The battle page's own scene as the window shows it inside the hero scene (the same component, bodies
// and handlers on the bus), on a "GAMEPAGE" object under a "Canvas" beside a main camera, on the battle's
// physics step, with the stage figures wired; none (said on stderr) when it does not build.
Qz::GamePageScene* BuildHeadlessBattle();

int RunBattleHeadless(engine::App& app, const HeroPageOption& page, int64_t frames,
                      const std::string& input = "", const std::string& screenshot = "");

}  // namespace kelvarrow
