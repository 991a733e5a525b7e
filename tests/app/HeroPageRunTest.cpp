// Hero pages opened from the command line: the battle's own two pages open for a run of their own
// with no error line, and the battle page played alone writes its last frame as a picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

class HeroPageRunTest : public ::testing::Test {
 protected:
  fs::path root =
      fs::temp_directory_path() / ("kv_heropagerun_" + std::to_string(::getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(root / "data");
  }
  void TearDown() override { fs::remove_all(root); }

  // The binary's standard output and error, with its exit code.
  std::string Run(const std::string& args, int* rc = nullptr) {
    const std::string cmd =
        std::string(KV_BINARY) + " --headless --data-dir " + (root / "data").string() + " " + args + " 2>&1";
    std::string out;
    int status = -1;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[4096];
      while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
      status = ::pclose(p);
    }
    if (rc) *rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }
};

TEST_F(HeroPageRunTest, TheBattlesPagesOpenByHandWithoutAnErrorAndShow) {
  const struct {
    const char* page;
    const char* shown;  // the page switcher's line for it
  } cases[] = {
      {"PAUSEPAGE", "change to PAUSEPAGE"},
      {"GAMEENDPAGE", "change to GAMEENDPAGE"},
      {"GAMEENDPAGE,1004,3", "change to GAMEENDPAGE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const fs::path shot = root / "page.png";
    fs::remove(shot);
    int rc = -1;
    const std::string out =
        Run(std::string("--page ") + c.page + " --frames 400 --screenshot " + shot.string(), &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find(c.shown), std::string::npos) << "the hub did not hand over within the frames";
    const size_t error = out.find("[error]");
    EXPECT_EQ(error, std::string::npos) << out.substr(error == std::string::npos ? 0 : error, 200);
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 0u);
  }
}

TEST_F(HeroPageRunTest, TheBattlePagePlayedAloneWritesItsLastFrame) {
  const fs::path shot = root / "battle.png";
  int rc = -1;
  const std::string drawn =
      Run("--page GAMEPAGE,1001,1 --seed 4 --frames 90 --screenshot " + shot.string(), &rc);
  EXPECT_EQ(rc, 0) << drawn;
  ASSERT_TRUE(fs::exists(shot)) << drawn;
  EXPECT_GT(fs::file_size(shot), 0u);
  // The drawing does not touch the run: the same battle line without it.
  auto line = [](const std::string& out) {
    const size_t at = out.find("battle 1001-1 tick");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  };
  EXPECT_FALSE(line(drawn).empty()) << drawn;
  EXPECT_EQ(line(Run("--page GAMEPAGE,1001,1 --seed 4 --frames 90")), line(drawn));
}

}  // namespace
