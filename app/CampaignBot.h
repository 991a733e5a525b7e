// --headless --bot-campaign --seed S [--data-dir D] [--frames N]: an automatic player plays the
// whole game from an empty data folder on the normal main scene, acting only as a player can: taps
// where the frame shows a touchable (the topmost there, checked by the root's hit test), the level
// bot's moves inside a level, the battle bot's joystick inside a battle. Its choices are seeded by S
// and simple: follow the tutorial, buy the cheapest slot the juice pays for, open the next scene on
// the map once the one before is furnished, play the next level while lives last, else wait for a
// life on the game clock (fast-forwarded, never the wall clock); short of juice or lives in the
// garden or the pier it looks at the offered slot's cards for the battle their settlement offers,
// plays it and leaves its result page; now and then after a win it spins the wheel. What the game
// keeps out of reach is said in one line, once. About every tenth saving step it ends the process
// state and starts again on the same folder.
//
// After every step the invariants are checked (currencies within 0 .. cap, a currency falling only
// by a price the bot paid, the saved level never falling, a bought slot never lost, the tap's target
// topmost at its point); a breach is one line naming the step and exit 1. No saved value changing
// for ten minutes of play is a stall: "stalled at <window> after <step>", a screenshot beside the
// data folder, exit 3. One line per milestone and a summary line go to stdout; the same seed gives
// the same lines. The campaign ends once its last level is won (the level counter stops there).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kelvarrow {

struct CampaignOptions {
  uint64_t seed = 1;
  std::string dataDir;        // empty: a fresh temporary folder, removed afterwards
  int64_t frames = -1;        // frame cap over the whole campaign; -1: the default
  int targetLevel = 100;      // the campaign ends once this level is won
  double stallSeconds = 600;  // play with no saved value changing that counts as a stall
  // Test hooks, never set by the binary: run after each step the bot made (a planted fault), and
  // at each start once the home stands (a planted trap).
  std::function<void(const std::string& step)> afterStep;
  std::function<void()> atStart;
  // Before each start, the process state gone (0 the first): bad input dropped between two starts.
  std::function<void(int start)> beforeStart;
  // Benchmarks: the bot looks at each frame as it would, but never taps or moves.
  bool lookOnly = false;
};

// The bot's look at the running game, frame by frame, on a game the caller steps (benchmarks of what
// the campaign adds to a frame): the saved values, the invariants, the stage walked for its targets.
class CampaignLooker {
 public:
  explicit CampaignLooker(const CampaignOptions& options);
  // After the frame's step of `dt` seconds.
  void Look(double dt);

 private:
  std::function<void(double)> look_;
};

// Plays the campaign; the process's exit code (0 done, 1 invariant breach, 3 stall or cap).
int RunCampaign(const CampaignOptions& options);

}  // namespace kelvarrow
