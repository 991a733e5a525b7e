// Command line of the kelvarrow binary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/BattleBot.h"
#include "app/HeroScene.h"
#include "app/SavePreset.h"

namespace engine {
class App;
}

namespace kelvarrow {

// A scripted click (--tap PATH@SECONDS): the object GetCompByPath finds, at that time.
struct TapOption {
  std::string path;
  double seconds = 0;
};

struct Options {
  bool headless = false;
  bool help = false;
  int64_t frames = -1;  // -1: until quit (headless: a default run)
  std::string dataDir;
  uint64_t seed = 1;
  std::string screenshot;      // PNG of the last frame
  std::string input;           // scripted taps, drags and keys (JSON)
  bool checkLevels = false;    // check the level files and exit
  std::string checkLevelsDir;  // their folder; "" the shipped ones
  std::vector<TapOption> taps;
  HeroPageOption heroPage;    // --page: page name empty when not given
  int level = 0;              // --level N: play match-3 level N (0: the game from its start)
  int botLevel = 0;           // --bot-level N: a bot plays level N headless (0: none)
  bool botHint = false;       // --bot hint: the bot plays the level's own hints (automatic play)
  BattleBotOption botBattle;  // --bot-battle GAME[:STAGE]: a bot plays one battle headless (gameId 0: none)
  std::string record;         // --record FILE: the bot's touches written as an input script
  std::string show;           // --show TYPE: this window shown over the home once it stands
  bool botCampaign = false;   // --bot-campaign: a bot plays the whole game from a new player
  SavePreset savePreset = SavePreset::None;  // --save-preset NAME: those saves written, then the run ends
};

// False with a one-line reason on a bad option.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

// Registers the scenes and opens the first one.
void BuildGame(engine::App& app);

// Checks a folder of level files (the shipped ones for ""): "<n> levels valid" on stdout and 0, or one
// line per bad file on stderr and 1.
int CheckLevels(const std::string& dir);

// Runs the built game as the options say: a window when one opens (headless otherwise, or when asked),
// scripted input, the screenshot at the end. The process's exit code.
int RunGame(engine::App& app, const Options& options);

// --level N: the level's scene in place of the start-up road; the level starts at once.
void BuildLevelGame(engine::App& app, int level);
// --headless --bot-level N: the bot plays level N (app/LevelHeadless.cpp); prints the result line and
// the run's summary; 0 with a result, 3 with "no result", 1 when the level cannot start.
int RunLevelBot(engine::App& app, int level, uint64_t seed, int64_t frames, bool hint = false);

}  // namespace kelvarrow
