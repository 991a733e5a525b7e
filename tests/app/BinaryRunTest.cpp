#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/io/Paths.h"
#include "engine/net/HostileReplies.h"
#include "engine/net/LoopbackServer.h"
#include "framework/startup/UpdateServer.h"
#include "framework/util/Util.h"
#include "tests/app/RunProgram.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// The binary itself, its servers on loopback: the update list with one changed file, and a login.
class BinaryRunTest : public ::testing::Test, protected kvtest::UpdateServer {
 protected:
  BinaryRunTest() {
    root = fs::temp_directory_path() / ("kv_binary_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "data");
    auto& s = server.server();
    s.Post("/api/v2/user/login", [this](const httplib::Request&, httplib::Response& res) {
      ++logins;
      if (answerLogin) return answerLogin(res);
      res.set_content(R"({"errCode":5})", "application/json");
    });
    ServeFiles();
  }
  ~BinaryRunTest() override { fs::remove_all(root); }

  // Runs `kelvarrow --headless --frames 600 --data-dir <root>/data` with the servers set; the exit
  // code, the output in `output`.
  int Run() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("KELVARROW_", 0) != 0) env.push_back(v);
    }
    env.push_back("KELVARROW_WEB_URL=" + server.Url("/"));
    env.push_back("KELVARROW_UPDATE_URL=" + server.Url("/"));
    return kvtest::RunProgram(
        {KV_BINARY, "--headless", "--frames", "600", "--data-dir", (root / "data").string()}, &output,
        (root / "run.log").string(), env);
  }

  fs::path root;
  std::atomic<int> logins{0};
  std::function<void(httplib::Response&)> answerLogin;  // in place of errCode 5 when set
  std::string output;
};

TEST_F(BinaryRunTest, TheBinaryUpdatesLogsInOnceAndHandsOver) {
  list = Line("Texts/news.txt", "news of the day\n");
  served = {{"Texts/news.txt", "news of the day\n"}};
  ASSERT_EQ(Run(), 0) << output;
  EXPECT_EQ(engine::io::ReadFile(root / "data" / "kelvarrow" / "Texts" / "news.txt").value_or(""),
            "news of the day\n");
  EXPECT_TRUE(fs::exists(root / "data" / "kelvarrow" / "Output.xml"));
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(
      kvtest::InOrder(output, {"game init", "开始copy:", "解压完成:", "LoadUpdate---->>>", "下载完成：",
                               "初始化完成", "login call back", "GameMain: entering the game"}))
      << output;
}

// A list naming a path outside the data folder: refused whole, nothing written outside, and the
// road still hands over.
TEST_F(BinaryRunTest, AClimbingListIsRefusedAndTheRoadHandsOver) {
  list = Line("Texts/news.txt", "n") + Line("../../x", "x");
  served = {{"Texts/news.txt", "n"}, {"../../x", "x"}};
  ASSERT_EQ(Run(), 0) << output;
  EXPECT_FALSE(fs::exists(root / "x"));
  EXPECT_FALSE(fs::exists(root / "data" / "kelvarrow" / "Texts" / "news.txt"));
  EXPECT_EQ(fetched.count("Texts/news.txt"), 0u);
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(kvtest::InOrder(output, {"the update list is refused (line 2: the path holds \"..\")",
                                       "初始化完成", "GameMain: entering the game"}))
      << output;
}

// A hostile pair of servers: a login of gzip inflating to 1 GiB and a file sent far longer than the
// list says. The binary refuses both in a line each, keeps its lines short and reaches the home.
TEST_F(BinaryRunTest, AHostileServerIsRefusedAndTheBinaryReachesTheHome) {
  const std::string bomb = kvtest::GzipOfZeros(1ull << 30);
  answerLogin = kvtest::GzipAnswer(bomb);
  list = "big.bin|" + BaseFramework::Util::md5("12345") + "|5\n";
  oversized = {{"big.bin", 1ull << 30}};
  ASSERT_EQ(Run(), 0) << output.substr(0, 4000);
  EXPECT_EQ(logins, 1);
  EXPECT_FALSE(fs::exists(root / "data" / "kelvarrow" / "big.bin"));
  EXPECT_TRUE(kvtest::InOrder(output, {"more than the declared 5 bytes", "初始化完成",
                                       "reply too large: over 262144 bytes", "GameMain: entering the game"}))
      << output.substr(0, 4000);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 1024u) << line.substr(0, 100);
}

}  // namespace
