// A bot that plays one match-3 level frame by frame through the whole level: the level scene with its
// real level manager and timed board, the level started as the game starts it, and each move picked
// (from its own stream seeded by the run's seed) among the board core's legal moves and made through
// the pointer path (a press on the item, a drag onto the partner, a release), as a finger would. On a
// tutorial level it makes the move the tutorial shows.
//
// The run's result is the level manager's: won when the level enters its win sequence, lost when it
// enters the fail offer (the bot gives up there), or none after the frame cap. The same App seed, level
// and cap give the same result, frame for frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Random.h"
#include "engine/ui/UITypes.h"

namespace Fernlace::Scripts::Core {

struct LevelScene;
class LevelManager;

struct LevelBotOptions {
  int level = 1;
  uint64_t seed = 1;                // the bot's own picks; the level's draws come from the App's seed
  int64_t frameCap = 60 * 60 * 30;  // half an hour of play at 60 frames a second
  bool draw = false;                // the boards' placeholder sprites (for a screenshot)
  // The level's hint routine plays (the debug settings' automatic play) in place of the bot's picks.
  bool hint = false;
  // Runs on the level scene once it is built, before its first frame (the game puts its menus, store
  // and ads in); without it the scene's stand-ins serve.
  std::function<void(LevelScene&)> setUp;
};

struct LevelBotResult {
  bool decided = false;  // won or lost before the cap
  bool won = false;
  bool started = false;  // the level's record loaded and its board was built
  int score = 0;
  int stars = 0;
  int limit = 0;  // moves or seconds left
  int moves = 0;  // moves made (the level manager's moveID)
  int64_t frames = 0;
  uint64_t boardHash = 0;  // the board's state at the end
  // The level manager's result line ("win  score 1230 stars 1 moves/time rest 4"), or "no result".
  std::string line;
  // The run in one line: level, seed, moves, frames and the board's hash.
  std::string summary;
};

// The bot's next move on the running level as two design points (a press on the first, a drag onto
// the second): the move a tutorial shows, else one of the board core's legal moves picked from
// `picks`. False when no move is to be made this frame: the level is not taking moves, the board is
// busy, or it had no legal move (the level's own reshuffle is asked for).
bool PickLevelMove(LevelManager& lm, engine::Random& picks, engine::ui::Vec2& from, engine::ui::Vec2& to);

// Plays in the current App (a fresh one: the bot builds the level scene in its active scene).
LevelBotResult PlayLevelBot(const LevelBotOptions& options);

}  // namespace Fernlace::Scripts::Core
