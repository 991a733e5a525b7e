// The device's back key (Escape on the desktop). It closes the top window or dialog as its close
// button does, by pressing that button where a tap would (so a tutorial mask over it keeps the key
// from it, and the button's own handler decides what the close pays or changes); on a hero page it is
// that page's back (in a running battle: pause); it quits the game only from a bare scene window.
// In a match-3 level, and while a level menu is up, the level's menus have the key.
#pragma once

namespace kelvarrow {

enum class BackKeyResult {
  Quit,     // a bare scene window: the game ends
  Pressed,  // a close or back was pressed
  Blocked,  // the close is covered (a tutorial line points elsewhere): nothing happens
  Ignored,  // nothing here takes the key
};

// What one press of the back key does now; it does it, except quitting, which the caller does.
BackKeyResult PressBackKey();

}  // namespace kelvarrow
