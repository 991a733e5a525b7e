// --headless --page GAMEPAGE,GAMEID[,STAGE]: plays the battle's rules core for --frames frames (2000 by
// default) with the hero standing, and prints one line: "battle <game>-<stage> tick T patterns P blocks
// [per-column counts] score S hash H". The same seed gives the same hash.
#pragma once

#include <cstdint>

#include "app/HeroScene.h"

namespace engine {
class App;
}

namespace kelvarrow {

int RunBattleHeadless(engine::App& app, const HeroPageOption& page, int64_t frames);

}  // namespace kelvarrow
