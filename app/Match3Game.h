// The level's own pieces over a level scene: the store, server time, life timer, menus and the win
// sequence, and the menus' hooks to the home windows (GameMain.ShowPkgUI), the home's life timer and the
// ad module.
#pragma once

namespace kelvarrow {

// The level's own pieces over the level scene: store, server time, menus, the win sequence; the
// menus' hooks to the home, the ad module and the life timer.
void InstallLevelPieces();

// Whether the level side leaves the back key to the home: no level running (state Map) and no level
// menu shown (the menus close on it themselves).
bool LevelLeavesBackKey();

}  // namespace kelvarrow
