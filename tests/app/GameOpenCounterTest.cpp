// The binary counts its starts for the rating prompt in the preference store of its data folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/io/Prefs.h"

extern char** environ;

namespace {

int RunBinary(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(App, TwoHeadlessRunsCountTwoGameStarts) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kv-app-starts-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (int run = 0; run < 2; ++run)
    ASSERT_EQ(RunBinary({KV_GAME_BINARY, "--headless", "--frames", "30", "--data-dir", dir.string()}), 0);
  {
    engine::AppOptions options;
    options.dataDir = dir.string();
    engine::App app(options);
    EXPECT_EQ(engine::io::Prefs::Current().GetInt("gameOpenCounter", -1), 2);
  }
  fs::remove_all(dir);
}

}  // namespace
