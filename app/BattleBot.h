// --headless --bot-battle GAME[:STAGE]: an automatic player plays one battle run on the battle page's
// scene (as --headless --page GAMEPAGE does), through the pointer path only: one finger held on the
// joystick from the first frame, moved as a careful thumb would. It sees a falling block a person's
// reaction time (0.2 s) after it shows and keeps out of the columns something lands in soon; it takes
// a stand whose shot (along its own line, to the first taller column) meets the largest group of a
// wanted colour (any block when none is wanted; a bomb only from two columns off), faces it and
// fires (the joystick fires while held); it walks to heal items when hurt and to wild items close by,
// and climbs a taller column straight up, then across. At the continue offer it gives up, as the
// offer's give-up button does. Two lines go out:
//   battle <game>-<stage> outcome goal|dead|cap tick T patterns P blocks [...] score S hash H broken B
//   result win|loss coins C juice J diamonds D hash H   (or "result none" when the frame cap ends it)
// The first at the first of: the bonus phase starts (goal), the hero's health reaches 0 (dead), the
// frame cap; the second once the run has ended and a won run's gains are written. Exit 0 with a
// result, 3 without. --record FILE writes the finger's path as an input script; --input FILE replays
// one in place of the bot, with the same lines.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class App;
namespace render {
class InputState;
}
}  // namespace engine
namespace Qz {
class Block;
class GamePage;
}  // namespace Qz

namespace kelvarrow {

struct BattleBotOption {
  int gameId = 0;          // 0: no bot of its own battle
  int stage = -1;          // absent: the run's first stage
  bool mainScene = false;  // "main": the bot plays the battles of the whole game
};

// GAME[:STAGE] or "main"; false with a one-line reason.
bool ParseBotBattle(const std::string& text, BattleBotOption& out, std::string& error);

// Where the bot's finger is in a frame, in the UI root's design units (720 x 1280, y down).
struct BotFinger {
  bool down = false;
  float x = 0, y = 0;
  bool operator==(const BotFinger&) const = default;
};

// The finger of this frame on the input: down where it was up, moved while down, lifted.
void PutFinger(engine::render::InputState& in, const BotFinger& f);

class BattleBot {
 public:
  // The joystick's home on the design screen: the lower middle.
  static constexpr float kStickX = 360, kStickY = 1150;
  static constexpr float kPush = 30;  // how far the thumb pushes from where it went down

  // The finger for this frame from the run's state. The first frame puts it down at the stick's home;
  // later frames move it around that point.
  BotFinger Decide(const Qz::GamePage& page);

  // What the bot aims at (tests): the column it wants to stand in, -1 for none.
  int target = -1;

 private:
  struct Seen {
    int first;  // the frame it was first seen falling
    float y;    // where it was last seen
  };
  static float FramesToFall(const Qz::Block& b, float d);
  static constexpr int kReactFrames = 9;   // a person's reaction time, 0.2 s
  static constexpr float kStandSlack = 6;  // how far off a column's middle still stands on it
  // Frames of warning the hero wants: to leave a column, and to take a stand in one.
  static constexpr float kFleeFrames = 24, kStandFrames = 40;
  bool started_ = false;
  int frame_ = 0;
  std::unordered_map<const Qz::Block*, Seen> seen_;  // the falling blocks seen so far
};

// Records a finger's frames as an input script: one drag per touch (a touch of one frame is a tap).
class FingerRecorder {
 public:
  void Add(double now, const BotFinger& f);
  // The script's JSON text; a touch still down at the end is closed where it is.
  std::string Json() const;

 private:
  struct Touch {
    double at;
    std::vector<BotFinger> points;
  };
  std::vector<Touch> touches_;
  bool down_ = false;
};

// --bot-battle main: the whole game runs as without it, and the bot holds the joystick in each battle
// the game itself starts (the garden's and the pier's Go): from the first frame the battle page shows
// uncovered (a first battle's hint is the player's to tap) to the run's end, and lets go while another
// page is over the battle. Everything else (the taps that reach the battle and leave its result, the
// continue offer) is the player's: --input. Once a run is settled (a win's gains written, a loss's page
// left) one line: "bot battle 1020-20 win coins 0 juice 132 diamonds 0" (a loss: all 0).
void PlayBattlesOnTheMainScene();

// With a screenshot file every frame is drawn by the software back end and the last one written.
int RunBattleBot(engine::App& app, const BattleBotOption& option, int64_t frames, const std::string& record,
                 const std::string& input, const std::string& screenshot = "");

}  // namespace kelvarrow
