// The binary counts its starts for the rating prompt in the preference store of its data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/io/Prefs.h"
#include "tests/app/RunProgram.h"

namespace {

TEST(App, TwoHeadlessRunsCountTwoGameStarts) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kv-app-starts-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (int run = 0; run < 2; ++run)
    ASSERT_EQ(
        kvtest::RunProgram({KV_GAME_BINARY, "--headless", "--frames", "30", "--data-dir", dir.string()}), 0);
  {
    engine::AppOptions options;
    options.dataDir = dir.string();
    engine::App app(options);
    EXPECT_EQ(engine::io::Prefs::Current().GetInt("gameOpenCounter", -1), 2);
  }
  fs::remove_all(dir);
}

}  // namespace
