// Command line of the kelvarrow binary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/HeroScene.h"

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
  HeroPageOption heroPage;  // --page: page name empty when not given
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

}  // namespace kelvarrow
