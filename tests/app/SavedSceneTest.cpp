// A player who left the game on the pier comes back to the pier: the game run as the binary runs it
// (the start-up road offline and the hero logo sequence before the home, 240 headless frames), then
// the binary itself on the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Window.h"
#include "framework/kernel/Facade.h"
#include "framework/ui/PkgUIManager.h"
#include "player/PlayerInfo.h"
#include "tests/app/RunProgram.h"
#include "tests/framework/startup/UpdateServer.h"

namespace {

namespace fs = std::filesystem;

class SavedSceneTest : public ::testing::Test {
 protected:
  SavedSceneTest() {
    dir = fs::temp_directory_path() / ("kv-saved-scene-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  ~SavedSceneTest() override { fs::remove_all(dir); }

  // The game as the binary builds and runs it, for `frames` headless frames; `check` sees the App
  // before it ends.
  template <class Check>
  int RunGame(int frames, Check&& check) {
    engine::AppOptions appOptions;
    appOptions.headless = true;
    appOptions.dataDir = dir.string();
    engine::App app(appOptions);
    kelvarrow::Options options;
    options.headless = true;
    options.frames = frames;
    kelvarrow::BuildGame(app);
    int rc = kelvarrow::RunGame(app, options);
    check();
    return rc;
  }

  fs::path dir;
  // No servers: the road runs offline.
  kvtest::ScopedEnv web{"KELVARROW_WEB_URL", ""};
  kvtest::ScopedEnv update{"KELVARROW_UPDATE_URL", ""};
};

TEST_F(SavedSceneTest, ASavedPierSceneShowsThePierAboveTheTreeHouseWithoutAnError) {
  // A first start makes the player; the pier is then the scene the player left the game on.
  ASSERT_EQ(RunGame(240, [] {}), 0);
  {
    engine::AppOptions options;
    options.dataDir = dir.string();
    engine::App app(options);
    Qz::PlayerInfo::SetCurrentMapName("PierWindow");
  }
  engine::LogCapture log;
  int treeIndex = -1, pierIndex = -1;
  bool pierShowing = false, treeShowing = false;
  ASSERT_EQ(RunGame(240,
                    [&] {
                      auto* manager = BaseFramework::AppFacade::Instance().GetPkgUIManager();
                      ASSERT_NE(manager, nullptr);
                      engine::ui::Window* tree = manager->GetWnd("HomeWindow");
                      engine::ui::Window* pier = manager->GetWnd("PierWindow");
                      ASSERT_TRUE(tree && pier);
                      treeShowing = tree->isShowing();
                      pierShowing = pier->isShowing();
                      auto windows = engine::ui::GRoot::inst().Windows();  // bottom to top
                      for (size_t i = 0; i < windows.size(); ++i) {
                        if (windows[i] == tree) treeIndex = static_cast<int>(i);
                        if (windows[i] == pier) pierIndex = static_cast<int>(i);
                      }
                    }),
            0);
  EXPECT_TRUE(pierShowing);
  EXPECT_TRUE(treeShowing) << "the tree house stays open beneath";
  EXPECT_GE(treeIndex, 0);
  EXPECT_GT(pierIndex, treeIndex) << "the pier is drawn above the tree house";
  std::string errors;
  for (const auto& e : log.Entries())
    if (e.level == engine::LogLevel::Error) errors += e.message + "\n";
  EXPECT_EQ(errors, "");
  int treeShows = 0;
  for (const auto& e : log.Entries()) treeShows += e.message == "OnShown homewindow";
  EXPECT_EQ(treeShows, 1);
  // The binary on the same folder ends well.
  EXPECT_EQ(kvtest::RunProgram({KV_BINARY, "--headless", "--frames", "240", "--data-dir", dir.string()}), 0);
}

}  // namespace
