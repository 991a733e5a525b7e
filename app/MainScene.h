// The main scene "Main": the scene object "GameMain" with the start object, room for the framework's
// managers and for the home game's three decoration lists; the logo page under its scaled root; the
// match-3 objects that the hand-over switches on.
#pragma once

namespace Qz {
class GameMain;
}

namespace kelvarrow {

// Fills the scene being loaded; the start object on "GameMain".
Qz::GameMain* BuildMainScene();

}  // namespace kelvarrow
