// --save-preset new|mid|furnished|won: the saves of a player at three points of the game, written by
// the game's own save calls once the start-up road has handed over, for pictures of the home at each
// (scripts/gallery.sh), and a level's win over the saves at hand (scripts/tutorial-walk.sh):
//   new        a new player's saves, as the start-up wrote them: level 1
//   mid        level 20, the lead-in seen, half the tree house furnished
//   furnished  level 60, every slot of the tree house, the garden and the pier furnished, both open
//   won        the level the counter stands at won, as its win saves it: the open level and the
//              counter one on; the fourth level's win also hands its gift, a MULTICOLOR booster (103)
// The run ends once they are written ("save preset NAME written"); the next start on the same data
// folder plays from them.
#pragma once

#include <string>

namespace engine {
class App;
}

namespace kelvarrow {

enum class SavePreset { None, New, Mid, Furnished, Won };

// False with a one-line reason for a name that is none of the four.
bool ParseSavePreset(const std::string& text, SavePreset& out, std::string& error);

void WriteSavePresetAtHandOver(engine::App& app, SavePreset preset);

}  // namespace kelvarrow
