// The main scene "Main": the scene object "GameMain" with the start object, room for the framework's
// managers, the home game's three decoration lists and its life timer; the logo page under its scaled
// root; the match-3 objects that the hand-over switches on; the rating prompt's start counter.
#pragma once

namespace Qz {
class GameMain;
}

namespace kelvarrow {

// Fills the scene being loaded; the start object on "GameMain".
Qz::GameMain* BuildMainScene();

}  // namespace kelvarrow
