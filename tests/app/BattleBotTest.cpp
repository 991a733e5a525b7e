// The battle bot through the binary: a won run adds exactly its printed gains to the data folder and
// unlocks the next stage, a lost one leaves the folder as it was; a recorded run replays to the same
// lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/core/App.h"
#include "player/PlayerInfo.h"

namespace {
namespace fs = std::filesystem;

struct Wallet {
  int coins, juice, diamonds;
};

class BattleBotTest : public ::testing::Test {
 protected:
  // Process id and test name together keep tests running at the same time out of each other's
  // folders.
  fs::path root =
      fs::temp_directory_path() / ("kv_battlebot_" + std::to_string(::getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(root / "data");
  }
  void TearDown() override { fs::remove_all(root); }

  // The binary's standard output.
  std::string Run(const std::string& args) {
    // Standard error is discarded, so only standard output enters the comparisons. The arguments
    // reach the shell unquoted and must not hold blanks or shell characters.
    const std::string cmd = std::string(KV_BINARY) + " " + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[512];
      while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
      ::pclose(p);
    }
    return out;
  }
  std::string Data() const { return (root / "data").string(); }

  // The player's purse in the data folder, after setting it when `set` is given.
  Wallet Purse(const Wallet* set = nullptr, int* stage = nullptr, int controlMode = 0) {
    engine::AppOptions o;
    o.headless = true;
    o.dataDir = Data();
    // The App lives only for this call, so it is gone before the binary opens the same folder, and
    // a later call reads what the folder holds, not values left in memory.
    engine::App app(o);
    if (set) {
      Qz::PlayerInfo::SetCoinNum(set->coins);
      Qz::PlayerInfo::SetFragmentNum(set->juice);
      Qz::PlayerInfo::SetDiamondNum(set->diamonds);
      // The two-hand controls: the joystick only walks, so the bot's hero never fires.
      Qz::PlayerInfo::SetControlMode(controlMode);
    }
    if (stage) {
      // Stage 0 means that no level is stored yet.
      auto lv = Qz::PlayerInfo::GetGameLv(1001);
      *stage = lv ? lv->lv : 0;
    }
    return {Qz::PlayerInfo::GetCoinNum(), Qz::PlayerInfo::GetFragmentNum(), Qz::PlayerInfo::GetDiamondNum()};
  }
};

TEST_F(BattleBotTest, TheResultReachesTheDataFolderOnlyForAWin) {
  const struct {
    const char* args;
    int controlMode;
    const char* result;
  } cases[] = {
      {"--bot-battle 1001 --seed 1", 0, "win"},
      {"--bot-battle 1004 --seed 3", 1, "loss"},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty folder, so a stage unlocked by the win cannot show up in the
    // loss.
    fs::remove_all(root / "data");
    fs::create_directories(root / "data");
    const Wallet start{50, 70, 3};
    // The purse starts with three different non-zero amounts, so a mixed-up or reset currency
    // would show.
    Purse(&start, nullptr, c.controlMode);
    const std::string out = Run(std::string("--headless ") + c.args + " --data-dir " + Data());
    std::smatch m;
    // The printed gains are captured in the order coins, juice, diamonds as m[2] to m[4].
    ASSERT_TRUE(std::regex_search(
        out, m, std::regex("\nresult (win|loss) coins (\\d+) juice (\\d+) diamonds (\\d+)")))
        << c.args << ": " << out;
    EXPECT_EQ(m[1], c.result) << c.args;
    int stage = 0;
    const Wallet now = Purse(nullptr, &stage);
    const bool won = m[1] == "win";
    // A win printing 12 coins must leave 62 in the folder; a loss must leave 50, whatever gains it
    // printed.
    EXPECT_EQ(now.coins, start.coins + (won ? std::stoi(m[2]) : 0)) << c.args;
    EXPECT_EQ(now.juice, start.juice + (won ? std::stoi(m[3]) : 0)) << c.args;
    EXPECT_EQ(now.diamonds, start.diamonds + (won ? std::stoi(m[4]) : 0)) << c.args;
    // A win on the fresh folder stores stage 2; a loss stores no level, which Purse reports as 0.
    EXPECT_EQ(stage, won ? 2 : 0) << c.args;
    if (won) {
      EXPECT_GT(std::stoi(m[3]), 0) << "a win that gains nothing shows nothing";
    }
  }
}

TEST_F(BattleBotTest, ARecordedRunReplaysToTheSameLinesHeadlessAndDrawnBySoftware) {
  const std::string record = (root / "run.json").string();
  const std::string played = Run("--headless --bot-battle 1001 --seed 2 --record " + record);
  // Checked first, since two runs that both failed with the same output would pass the comparisons
  // below.
  ASSERT_NE(played.find("\nresult "), std::string::npos) << played;
  ASSERT_TRUE(fs::exists(record));
  // The whole output is compared, so replaying must print neither more nor fewer lines than
  // recording did.
  EXPECT_EQ(Run("--headless --bot-battle 1001 --seed 2 --input " + record), played);
  const std::string shot = (root / "last.png").string();
  // The same replay with drawing switched on: rendering must not change the course of the battle.
  EXPECT_EQ(Run("--headless --bot-battle 1001 --seed 2 --input " + record + " --screenshot " + shot), played);
  EXPECT_GT(fs::file_size(shot), 0u) << "every frame drawn, the last one written";
}

}  // namespace
