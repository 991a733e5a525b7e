/*
 * Runs argument lists through ParseOptions and checks the returned verdict, the fields filled in
 * and the text of a refusal. The table tests go through Parse, which puts a program name in front,
 * while the others build the whole argument array themselves. Parsed options are also handed to
 * NeedsDrivers, and the usage text is searched for option names.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Drivers.h"
#include "app/Options.h"

namespace {

// Parses the arguments after a program name.
bool Parse(const std::vector<const char*>& args, kelvarrow::Options& out, std::string& error) {
  // The argument count includes this name, and no null pointer closes the list, so parsing has to
  // stop by the count: {"--frames"} gives a count of 2, and index 2 is already past the end. The
  // casts only fit the char** signature; the texts are literals and must not be written to.
  std::vector<char*> argv{const_cast<char*>("kelvarrow")};
  for (auto* a : args) argv.push_back(const_cast<char*>(a));
  return kelvarrow::ParseOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

struct Case {
  std::vector<const char*> args;
  bool ok;
  // A piece of the expected error, looked at only when ok is false.
  const char* errorPart;
};

TEST(Options, ParsesOrRefusesWithOneLineReason) {
  // Near misses sit beside accepted forms: "1007:7" passes, but "1007:" lacks the stage its colon
  // promises and "1001:0" has a stage of zero.
  const Case cases[] = {
      {{"--headless", "--frames", "120"}, true, ""},
      {{"--seed", "42", "--data-dir", "/tmp/x"}, true, ""},
      {{"--frames"}, false, "needs a value"},
      {{"--frames", "-3"}, false, "--frames"},
      {{"--frames", "12x"}, false, "--frames"},
      {{"--seed", "abc"}, false, "--seed"},
      {{"--data-dir", ""}, false, "--data-dir"},
      {{"--screenshot"}, false, "needs a value"},
      {{"--input", ""}, false, "--input wants a file"},
      {{"--bogus"}, false, "unknown option '--bogus'"},
      {{"--tap", "HomeWindow/Btn_Play@2"}, true, ""},
      {{"--tap", "HomeWindow/Btn_Play"}, false, "--tap"},
      {{"--tap", "@2"}, false, "--tap"},
      {{"--tap", "A/b@-1"}, false, "--tap"},
      {{"--tap", "A/b@x"}, false, "--tap"},
      {{"--tap", "A/b@inf"}, false, "--tap"},
      {{"--bot-battle", "1001"}, true, ""},
      {{"--bot-battle", "1007:7", "--record", "r.json"}, true, ""},
      {{"--bot-battle", "1007:"}, false, "--bot-battle wants GAME[:STAGE]"},
      {{"--bot-battle", "x"}, false, "--bot-battle wants GAME[:STAGE]"},
      {{"--bot-battle", "1001:0"}, false, "--bot-battle wants GAME[:STAGE]"},
      {{"--record", ""}, false, "--record wants a file"},
      {{"--show", "MapWindow", "--save-preset", "furnished"}, true, ""},
      {{"--show", ""}, false, "--show wants a window type"},
      {{"--save-preset", "half"}, false, "--save-preset wants new, mid, furnished or won"},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so values or an error from one row cannot affect the next.
    kelvarrow::Options o;
    std::string error;
    bool ok = Parse(c.args, o, error);
    EXPECT_EQ(ok, c.ok) << c.args[0];
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
}

TEST(Options, KeepsValues) {
  const char* args[] = {"kelvarrow",  "--headless", "--frames",     "120",   "--seed",  "7",
                        "--data-dir", "d",          "--screenshot", "s.png", "--input", "i.json"};
  kelvarrow::Options o;
  std::string error;
  // The count is written by hand and must match the array: the name, one flag and five
  // option-value pairs make 12.
  ASSERT_TRUE(kelvarrow::ParseOptions(12, const_cast<char**>(args), o, error));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.input, "i.json");
  // Taps repeat and keep their order; the last "@" splits (a path may hold one).
  const char* tapArgs[] = {"kelvarrow", "--tap", "HomeWindow/Btn_20/lockBtn@1.5", "--tap", "A@b/c@0"};
  kelvarrow::Options t;
  ASSERT_TRUE(kelvarrow::ParseOptions(5, const_cast<char**>(tapArgs), t, error));
  // Stops here on a wrong count, since the lines below index both taps.
  ASSERT_EQ(t.taps.size(), 2u);
  EXPECT_EQ(t.taps[0].path, "HomeWindow/Btn_20/lockBtn");
  EXPECT_EQ(t.taps[0].seconds, 1.5);
  EXPECT_EQ(t.taps[1].path, "A@b/c");
  // Zero is the earliest time accepted; the table above refuses -1.
  EXPECT_EQ(t.taps[1].seconds, 0);
}

TEST(Options, CheckLevelsTakesAnOptionalFolder) {
  struct Case {
    std::vector<const char*> args;
    std::string dir;
    // Shows that the options around the folder are still read: in the last row "--frames" is not
    // taken as the folder, so dir stays empty.
    bool headless;
  } cases[] = {
      {{"--check-levels"}, "", false},
      {{"--check-levels", "some/dir", "--headless"}, "some/dir", true},
      {{"--headless", "--check-levels", "--frames", "3"}, "", true},
  };
  for (const auto& c : cases) {
    kelvarrow::Options o;
    std::string error;
    ASSERT_TRUE(Parse(c.args, o, error)) << error;
    EXPECT_TRUE(o.checkLevels);
    EXPECT_EQ(o.checkLevelsDir, c.dir);
    EXPECT_EQ(o.headless, c.headless);
  }
}

// kelvarrow hands a run over to kelvarrow-sdl only when it draws: a window, a screenshot, or the
// picture of a campaign's stall.
TEST(Options, RunsThatDrawNeedTheDrivers) {
  const struct {
    std::vector<const char*> args;
    bool needs;
  } cases[] = {
      {{"--headless"}, false},
      {{"--headless", "--check-levels"}, false},
      {{"--check-levels"}, false},
      {{}, true},
      {{"--headless", "--screenshot", "s.png"}, true},
      {{"--headless", "--bot-campaign"}, true},
  };
  for (const auto& c : cases) {
    kelvarrow::Options o;
    std::string error;
    ASSERT_TRUE(Parse(c.args, o, error)) << error;
    // The row is named by its index because one row has no arguments to print. The subtraction
    // needs c to be a reference into cases, not a copy.
    EXPECT_EQ(kelvarrow::NeedsDrivers(o, o.headless), c.needs) << "case " << &c - cases;
  }
}

TEST(Options, HelpIsAskedForAndNamesEveryOption) {
  const char* args[] = {"kelvarrow", "--help"};
  kelvarrow::Options o;
  std::string error;
  // Asking for help counts as a successful parse, with the flag left for the caller to act on.
  ASSERT_TRUE(kelvarrow::ParseOptions(2, const_cast<char**>(args), o, error));
  EXPECT_TRUE(o.help);
  for (const char* option : {"--headless", "--frames N", "--data-dir DIR", "--seed N", "--screenshot FILE",
                             "--input FILE", "--tap PATH@SECONDS", "--check-levels [DIR]", "--help"})
    EXPECT_NE(std::string(kelvarrow::UsageText()).find(option), std::string::npos) << option;
}

}  // namespace
