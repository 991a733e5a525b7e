/*
 * Turns game states and booster kinds into text names by using the enum's number as an index into
 * a table, so each table must list its names in the enum's numeric order; a number outside the
 * table gives "?".
 */
#include "match3/core/LevelPorts.h"

namespace Fernlace::Scripts::Core {

const char* NameOf(GameState state) {
  static const char* kNames[] = {
      "Map",     "PrepareGame",  "RegenLevel",     "Tutorial",       "Pause",
      "Playing", "PreFailed",    "GameOver",       "ChangeSubLevel", "PreWinAnimations",
      "Win",     "WaitForPopup", "WaitAfterClose", "BlockedGame",    "BombFailed"};
  int i = static_cast<int>(state);
  // The bound has to equal the table's length: GameState runs from 0 to 14, so a new state needs
  // both a name and a higher bound.
  return i >= 0 && i < 15 ? kNames[i] : "?";
}

const char* NameOf(BoostType type) {
  static const char* kNames[] = {"ExtraMoves",      "Packages", "Stripes",     "ExtraTime", "Bomb",
                                 "MulticolorCandy", "FreeMove", "ExplodeArea", "Marmalade", "None"};
  int i = static_cast<int>(type);
  return i >= 0 && i < 10 ? kNames[i] : "?";
}

}  // namespace Fernlace::Scripts::Core
