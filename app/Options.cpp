/*
 * Turns the command line into an Options record. ParseOptions walks the words once, left to right;
 * an option that needs a value takes the next word through the local `value` helper, which also
 * moves the loop index on, and plain numbers go through ParseNumber. The values of --page,
 * --bot-battle and --save-preset are left to their own parsers, which get the same error string.
 * The first bad word ends the walk, and whatever came before it is already stored in `out`.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "app/Drivers.h"

namespace kelvarrow {
namespace {

// Succeeds only when the whole text is a number: from_chars stops at the first character it cannot
// use, so "12x" leaves ptr short of end and fails. Leading spaces and a plus sign are refused too,
// and a value too large for T comes back as an error instead of wrapping.
template <class T>
bool ParseNumber(const char* text, T& out) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end && ptr != text;
}

}  // namespace

// Adjacent literals joined into one, so the pointer stays valid for the whole run and is not to be
// freed. The text is kept by hand: an option added to ParseOptions must be written here as well.
const char* UsageText() {
  return "usage: kelvarrow [options]\n"
         "  --headless         run without a window or sound device\n"
         "  --frames N         stop after N frames\n"
         "  --data-dir DIR     persistent data folder (saves, downloads)\n"
         "  --seed N           seed of the random source\n"
         "  --screenshot FILE  write the last frame as a PNG (drawn in memory when headless); FILE.json:\n"
         "                     its draw list instead\n"
         "  --input FILE       replay scripted taps, drags and keys (JSON)\n"
         "  --check-levels [DIR]  check the level files (of DIR, else the shipped ones) and exit\n"
         "  --tap PATH@SECONDS click the window object at PATH (\"HomeWindow/Btn_20/lockBtn\") after\n"
         "                     SECONDS of play; repeatable\n"
         "  --page NAME[,GAMEID[,STAGE]]  open a hero-mode page (\"SHOPPAGE\") once its hub has shown\n"
         "                     (PAUSEPAGE and GAMEENDPAGE: for GAMEID 1001 and STAGE 1 unless given;\n"
         "                     with --headless, GAMEPAGE plays the battle alone for --frames frames)\n"
         "  --level N          play match-3 level N at once (drag an item onto a neighbour to swap)\n"
         "  --bot-level N      with --headless: a bot plays match-3 level N, picks seeded by --seed;\n"
         "                     prints the result line (exit 0) or \"no result\" after --frames (exit 3)\n"
         "  --bot random|hint  the bot's moves: random legal moves (the default) or the level's hints\n"
         "  --bot-battle GAME[:STAGE]  headless: a bot plays one hero battle (\"1001\", \"1007:7\") to its\n"
         "                     end; prints the battle line (outcome goal, dead or cap, and the hash) and\n"
         "                     \"result win|loss\" with the run's gains (exit 0), or \"result none\" (exit "
         "3)\n"
         "  --bot-battle main  the game as without it, the bot holding the joystick in every battle the\n"
         "                     game starts (the rest from --input); prints \"bot battle GAME-STAGE "
         "win|loss\"\n"
         "  --record FILE      with --bot-battle: write the bot's touches as an input script (for --input)\n"
         "  --bot-campaign     headless: a bot plays the whole game from a new player (seeded by --seed,\n"
         "                     on --data-dir, else a fresh folder), restarting now and then; prints its\n"
         "                     milestones and a summary (exit 0), an invariant line (exit 1) or\n"
         "                     \"stalled at ...\" (exit 3)\n"
         "  --show TYPE        show the game window TYPE (\"MapWindow\") over the home once it stands\n"
         "  --save-preset new|mid|furnished|won  write the saves of a new player, of level 20 with half\n"
         "                     the tree house, or of level 60 with every scene furnished, or the current\n"
         "                     level's win over the saves at hand, then exit\n"
         "  --help             this text\n";
}

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Captures by reference, so taking a value moves the loop past it: in "--frames 10 --headless"
    // i goes from 1 to 2 here and the loop goes on at 3. A word with a leading dash is taken too,
    // which lets "--frames -5" reach the range check.
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only a flag: the walk goes on, so a bad word after --help still fails the parse.
      out.help = true;
    } else if (arg == "--frames") {
      if (!value(v)) return false;
      // Zero passes; a negative count is refused because -1 in Options means that no count was
      // given.
      if (!ParseNumber(v, out.frames) || out.frames < 0) {
        error = "--frames wants a count of frames, not '" + std::string(v) + "'";
        return false;
      }
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      // The seed is unsigned, and from_chars takes no minus sign for such a type, so "-1" fails
      // here rather than becoming a huge seed.
      if (!ParseNumber(v, out.seed)) {
        error = "--seed wants a non-negative number, not '" + std::string(v) + "'";
        return false;
      }
    } else if (arg == "--data-dir") {
      if (!value(v)) return false;
      // An empty quoted word still counts as a value to the helper, so it has to be refused here.
      if (!*v) {
        error = "--data-dir wants a folder";
        return false;
      }
      out.dataDir = v;
    } else if (arg == "--screenshot" || arg == "--input") {
      if (!value(v)) return false;
      if (!*v) {
        error = arg + " wants a file";
        return false;
      }
      (arg == "--screenshot" ? out.screenshot : out.input) = v;
    } else if (arg == "--tap") {
      if (!value(v)) return false;
      std::string tap = v;
      size_t at = tap.rfind('@');
      TapOption t;
      // With nothing after the '@' the number text is empty and fails. The finite test is needed
      // because from_chars reads "inf" and "nan" as doubles, and nan would pass the test for a
      // negative time.
      if (at == std::string::npos || at == 0 || !ParseNumber(tap.c_str() + at + 1, t.seconds) ||
          !std::isfinite(t.seconds) || t.seconds < 0) {
        error = "--tap wants PATH@SECONDS, not '" + tap + "'";
        return false;
      }
      t.path = tap.substr(0, at);
      out.taps.push_back(std::move(t));
    } else if (arg == "--page") {
      if (!value(v)) return false;
      if (!ParseHeroPage(v, out.heroPage, error)) return false;
    } else if (arg == "--level" || arg == "--bot-level") {
      if (!value(v)) return false;
      int n = 0;
      // Zero is refused because a level of 0 in Options means that none was asked for.
      if (!ParseNumber(v, n) || n < 1) {
        error = arg + " wants a level number from 1, not '" + std::string(v) + "'";
        return false;
      }
      (arg == "--level" ? out.level : out.botLevel) = n;
    } else if (arg == "--bot-battle") {
      if (!value(v)) return false;
      if (!ParseBotBattle(v, out.botBattle, error)) return false;
    } else if (arg == "--record" || arg == "--show") {
      if (!value(v)) return false;
      if (!*v) {
        error = arg + (arg == "--record" ? " wants a file" : " wants a window type");
        return false;
      }
      (arg == "--record" ? out.record : out.show) = v;
    } else if (arg == "--save-preset") {
      if (!value(v)) return false;
      if (!ParseSavePreset(v, out.savePreset, error)) return false;
    } else if (arg == "--bot") {
      if (!value(v)) return false;
      std::string kind = v;
      if (kind != "random" && kind != "hint") {
        error = "--bot wants random or hint, not '" + kind + "'";
        return false;
      }
      out.botHint = kind == "hint";
    } else if (arg == "--bot-campaign") {
      out.botCampaign = true;
    } else if (arg == "--check-levels") {
      out.checkLevels = true;
      // The folder is optional: a next word that is no option.
      if (i + 1 < argc && argv[i + 1][0] != '-') out.checkLevelsDir = argv[++i];
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  return true;
}

// Goes by the `headless` argument, not by options.headless. A screenshot needs a driver even
// without a window, since RunGame then draws the last frame on the software backend; a headless
// run with only --frames gives false.
bool NeedsDrivers(const Options& options, bool headless) {
  // A level check ends before any frame; every other run without a headless mode tries a window. The
  // campaign draws no frame but the picture of a stall, on the software renderer.
  return !options.screenshot.empty() || options.botCampaign || (!headless && !options.checkLevels);
}

}  // namespace kelvarrow
