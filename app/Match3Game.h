// The match-3 levels as the home sees them: the home's port filled by the real level. The level's
// objects (camera with the level manager, boards, the store, server time, menus) are built in the
// scene the first time the home asks, and stay; a level started from the home runs in that scene and
// its menus lead back to the home windows (GameMain.ShowPkgUI).
#pragma once

#include <memory>

#include "home/Match3Port.h"

namespace kelvarrow {

// The level's own pieces over the level scene: store, server time, menus, the win sequence; the
// menus' hooks to the home, the ad module and the life timer.
void InstallLevelPieces();

std::unique_ptr<Qz::IMatch3Port> MakeMatch3Game();

}  // namespace kelvarrow
