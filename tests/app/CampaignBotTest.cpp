// The campaign bot on the game's own main scene: a short campaign from a new player (the lead-in,
// the home tutorial, levels 1-12, with restarts) ends well; the same seed prints the same lines; a
// payment taken twice breaks the currency invariant; a window the bot cannot get past is a stall; a
// save spoiled between two starts and a server that refuses leave it going; a battle the home opens
// is played on the joystick and left by its result page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CampaignBot.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/Facade.h"
#include "framework/ui/PkgUIManager.h"
#include "home/HomeBattle.h"
#include "player/PlayerInfo.h"
#include "tests/framework/startup/UpdateServer.h"

namespace {

class CampaignBot : public ::testing::Test {
 protected:
  CampaignBot() {
    root = std::filesystem::temp_directory_path() / ("kv-campaign-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  ~CampaignBot() override { std::filesystem::remove_all(root); }

  // A campaign on a fresh folder; its exit code, its lines in `out`.
  int Play(kelvarrow::CampaignOptions options, const std::string& folder) {
    options.dataDir = (root / folder).string();
    testing::internal::CaptureStdout();
    const int rc = kelvarrow::RunCampaign(options);
    out = testing::internal::GetCapturedStdout();
    return rc;
  }

  std::filesystem::path root;
  std::string out;
  // No servers: the road runs offline.
  kvtest::ScopedEnv web{"KELVARROW_WEB_URL", ""};
  kvtest::ScopedEnv update{"KELVARROW_UPDATE_URL", ""};
};

TEST_F(CampaignBot, AShortCampaignWalksTheTutorialToLevelTwelveThroughRestarts) {
  kelvarrow::CampaignOptions options;
  options.seed = 1;
  options.targetLevel = 12;
  ASSERT_EQ(Play(options, "short"), 0) << out;
  EXPECT_NE(out.find("level 10\n"), std::string::npos) << out;
  EXPECT_NE(out.find("restart 1 ok\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("invariant"), std::string::npos) << out;
  EXPECT_NE(out.find("campaign level 13 "), std::string::npos) << out;
}

TEST_F(CampaignBot, TheSameSeedPrintsTheSameLines) {
  kelvarrow::CampaignOptions options;
  options.seed = 2;
  options.targetLevel = 3;
  ASSERT_EQ(Play(options, "first"), 0) << out;
  const std::string first = out;
  ASSERT_EQ(Play(options, "second"), 0) << out;
  EXPECT_EQ(out, first);
}

TEST_F(CampaignBot, AnUnlockPaidTwiceBreaksTheCurrencyInvariant) {
  kelvarrow::CampaignOptions options;
  options.targetLevel = 2;
  // After the tutorial's bed is paid for, the same price is taken once more, at the next tap of a
  // button that shows no price.
  bool bedTapped = false, takenAgain = false;
  options.afterStep = [&](const std::string& step) {
    if (bedTapped && !takenAgain && step == "tutorial next") {
      takenAgain = true;
      Qz::PlayerInfo::SetFragmentNum(Qz::PlayerInfo::GetFragmentNum() - 100);
    }
    if (step == "tutorial target lockBtn") bedTapped = true;
  };
  EXPECT_EQ(Play(options, "double"), 1) << out;
  EXPECT_TRUE(takenAgain);
  EXPECT_NE(out.find("invariant broken after "), std::string::npos) << out;
  EXPECT_NE(out.find(": juice fell from "), std::string::npos) << out;
}

TEST_F(CampaignBot, AWindowTheBotCannotPassIsAStallWithAScreenshotBesideTheFolder) {
  kelvarrow::CampaignOptions options;
  options.stallSeconds = 30;
  options.atStart = [] {
    if (auto* windows = BaseFramework::AppFacade::Instance().GetPkgUIManager())
      windows->ShowPopUp("SettingView", "", {}, "");
  };
  EXPECT_EQ(Play(options, "trapped"), 3) << out;
  EXPECT_NE(out.find("stalled at SettingDialog after "), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(root / "trapped-stalled.png"));
}

TEST_F(CampaignBot, ASaveSpoiledBetweenStartsAndARefusingServerLeaveTheCampaignGoing) {
  // Every request of the road (the update list, the login) refused.
  kvtest::LoopbackServer server;
  server.server().Get(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  server.server().Post(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  kvtest::ScopedEnv refusingWeb{"KELVARROW_WEB_URL", server.Url("/")};
  kvtest::ScopedEnv refusingUpdate{"KELVARROW_UPDATE_URL", server.Url("/")};
  kelvarrow::CampaignOptions options;
  options.seed = 3;
  options.targetLevel = 6;
  bool spoiled = false;
  // The lives' record is garbage when the game comes back the first time.
  options.beforeStart = [&](int start) {
    if (start != 1) return;
    engine::io::Prefs prefs(root / "spoiled" / engine::io::Prefs::kFileName);
    prefs.SetString("LifeNum", "@@ not Base64 @@");
    prefs.Save();
    spoiled = true;
  };
  ASSERT_EQ(Play(options, "spoiled"), 0) << out;
  EXPECT_TRUE(spoiled);
  EXPECT_NE(out.find("restart 1 ok\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("invariant"), std::string::npos) << out;
  EXPECT_FALSE(server.Seen().empty());
}

TEST_F(CampaignBot, ABattleTheHomeOpensIsPlayedOnTheJoystickAndLeftByItsResult) {
  // Level 20's player; the battle of the level opened as the garden's "Go" opens it.
  const std::string data = (root / "battle").string();
  ASSERT_EQ(std::system((std::string(KV_BINARY) + " --headless --save-preset mid --data-dir " + data +
                         " >/dev/null 2>&1")
                            .c_str()),
            0);
  kelvarrow::CampaignOptions options;
  options.targetLevel = 20;
  bool entered = false;
  options.atStart = [&] {
    if (entered) return;
    entered = true;
    if (auto level = Qz::HomeBattle::Level()) Qz::HomeBattle::Enter(*level);
  };
  ASSERT_EQ(Play(options, "battle"), 0) << out;
  EXPECT_TRUE(out.find("battle 1020 won\n") != std::string::npos ||
              out.find("battle 1020 lost\n") != std::string::npos)
      << out;
  EXPECT_NE(out.find(" battles "), std::string::npos) << out;
  EXPECT_EQ(out.find("invariant"), std::string::npos) << out;
}

}  // namespace
