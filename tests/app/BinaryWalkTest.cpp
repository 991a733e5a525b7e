// A player's walk through the whole game as the binary plays it, on saves the game's own code writes:
// taps at screen positions only (--input), the battle played by the battle bot on the joystick.
// garden card -> Buy -> not enough juice: Go -> battle won -> result -> Next -> hub -> the garden over
// the tree house again; then, on the same folder, a second battle paused and quit -> hub -> home.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/SavePreset.h"
#include "config/Decoration.h"
#include "engine/core/App.h"
#include "engine/io/Paths.h"
#include "player/PlayerInfo.h"
#include "tests/app/HeadlessGame.h"
#include "tests/app/RunProgram.h"
#include "tests/framework/startup/UpdateServer.h"

namespace {

namespace fs = std::filesystem;
using Qz::PlayerInfo;

// What the player owns that a battle's gains add to.
struct Wealth {
  int64_t coins = 0, juice = 0, diamonds = 0;
  int level = 0;  // the saved stage of game 1001: the battle the home starts next
};

class BinaryWalk : public ::testing::Test {
 protected:
  BinaryWalk() {
    dir = fs::temp_directory_path() / ("kv-walk-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~BinaryWalk() override { fs::remove_all(dir); }

  fs::path Data() const { return dir / "data"; }

  // A player at level 20 (half the tree house furnished, by the game's own preset) who has opened the
  // garden, put its first slot's first piece in place and left the game there, with no juice.
  void WriteGardenSaves() {
    {
      engine::AppOptions options;
      options.headless = true;
      options.dataDir = Data().string();
      engine::App app(options);
      kelvarrow::BuildGame(app);
      ASSERT_TRUE(kvtest::WriteSavePreset(app, kelvarrow::SavePreset::Mid)) << "the preset was not written";
    }
    engine::AppOptions options;
    options.dataDir = Data().string();
    engine::App app(options);
    int32_t first = 0;
    for (int32_t key : DecorationGarden::GetKeys())
      if (key / 1000 == 1 && (first == 0 || key < first)) first = key;
    ASSERT_NE(first, 0);
    PlayerInfo::SaveSceneUnlock(2, 1);
    PlayerInfo::SaveUnlockGoodsGarden(1, 1);
    PlayerInfo::SaveBuyedDecoraItemGarden(1, first);
    PlayerInfo::SaveUsedDecoraItemGarden(1, first);
    PlayerInfo::SetCurrentMapName("GardenWindow");
    PlayerInfo::SetFragmentNum(0);
  }
  Wealth Saved() const {
    engine::AppOptions options;
    options.dataDir = Data().string();
    engine::App app(options);
    auto level = PlayerInfo::GetGameLv(1001);
    return {PlayerInfo::GetCoinNum(), PlayerInfo::GetFragmentNum(), PlayerInfo::GetDiamondNum(),
            level ? level->lv : 0};
  }

  // The binary on the data folder with the script's taps; its exit code, its lines in `output`.
  int Walk(const std::string& script, int frames, bool bot) {
    const std::string file = (dir / "walk.json").string();
    std::ofstream(file) << script;
    std::vector<std::string> args = {KV_BINARY,    "--headless",    "--frames", std::to_string(frames),
                                     "--data-dir", Data().string(), "--input",  file};
    if (bot) args.insert(args.end(), {"--bot-battle", "main"});
    return kvtest::RunProgram(args, &output, (dir / "walk.log").string());
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
    return n;
  }

  fs::path dir;
  std::string output;
  kvtest::ScopedEnv web{"KELVARROW_WEB_URL", ""};
  kvtest::ScopedEnv update{"KELVARROW_UPDATE_URL", ""};
};

// Where the walk taps (design units), as the frames draw it: the garden's first piece, the second card's
// Buy, the shortage dialog's Go, the result's Next, the battle's pause (top right corner), the pause
// page's Quit, the give-up confirm.
constexpr const char* kToTheBattle =
    R"({"at": 8, "tap": [112, 262]}, {"at": 9, "tap": [359, 944]}, {"at": 10, "tap": [509, 821]})";

TEST_F(BinaryWalk, AGardenBattleWonThenOneQuitEachLeadBackToTheGardenOverTheTreeHouse) {
  WriteGardenSaves();
  const Wealth before = Saved();
  ASSERT_EQ(before.level, 20);
  ASSERT_EQ(before.juice, 0);

  // The bot wins the garden's battle of level 20 well within 90 s; the result's Next at 95 s.
  ASSERT_EQ(Walk(std::string("[") + kToTheBattle + R"(, {"at": 95, "tap": [360, 922]}])", 4600, true), 0)
      << output;
  std::smatch won;
  ASSERT_TRUE(std::regex_search(
      output, won, std::regex("bot battle 1020-20 win coins ([0-9]+) juice ([0-9]+) diamonds ([0-9]+)")))
      << output;
  EXPECT_EQ(Count("game init"), 1);
  EXPECT_TRUE(kvtest::InOrder(
      output, {"OnShown GardenWindow", "change to GAMEPAGE", "change to GAMEENDPAGE",
               "bot battle 1020-20 win", "change to SELLPAGE", "OnShown homewindow", "OnShown GardenWindow"}))
      << output;
  const Wealth after = Saved();
  EXPECT_EQ(after.level, 21) << "the win unlocks the next stage";
  EXPECT_EQ(after.coins, before.coins + std::stoll(won[1]));
  EXPECT_GT(std::stoll(won[2]), 0);
  EXPECT_EQ(after.juice, before.juice + std::stoll(won[2])) << "the gains are saved once";
  EXPECT_EQ(after.diamonds, before.diamonds + std::stoll(won[3]));

  // Short of juice again on the same folder: the next battle starts by itself (no first-battle
  // guidance now), is paused and given up.
  {
    engine::AppOptions options;
    options.dataDir = Data().string();
    engine::App app(options);
    PlayerInfo::SetFragmentNum(0);
  }
  const Wealth again = Saved();
  ASSERT_EQ(Walk(std::string("[") + kToTheBattle +
                     R"(, {"at": 20, "tap": [678, 41]}, {"at": 22, "tap": [360, 922]},)"
                     R"( {"at": 23, "tap": [239, 682]}])",
                 1700, false),
            0)
      << output;
  EXPECT_EQ(Count("game init"), 1);
  EXPECT_TRUE(kvtest::InOrder(output, {"OnShown GardenWindow", "change to GAMEPAGE", "change to PAUSEPAGE",
                                       "change to SELLPAGE", "OnShown homewindow", "OnShown GardenWindow"}))
      << output;
  EXPECT_EQ(Count("change to GAMEENDPAGE"), 0);
  const Wealth quit = Saved();
  EXPECT_EQ(quit.level, 21) << "a quit unlocks nothing";
  EXPECT_EQ(quit.juice, again.juice) << "a quit pays nothing";
  EXPECT_EQ(quit.coins, again.coins);
}

}  // namespace
