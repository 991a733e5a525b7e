// The whole road against a hostile game server and update server on loopback: each attack is
// refused in one clear line, the home is reached, no part file outgrows its declared size and no
// log line its bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/RoadAppFixture.h"
#include "engine/net/Download.h"
#include "engine/net/HostileReplies.h"

namespace {
namespace fs = std::filesystem;
using kvtest::RoadAppFixture;
using kvtest::WindowRecord;

class HostileServerTest : public RoadAppFixture {
 protected:
  static std::string Md5(const std::string& bytes) { return BaseFramework::Util::md5(bytes); }
};

TEST_F(HostileServerTest, EachAttackIsRefusedInOneLineAndTheHomeIsReached) {
  const std::string bomb = kvtest::GzipOfZeros(1ull << 30);
  // The body is captured by value because the handler answers requests long after this call has
  // returned.
  auto json = [](std::string body) {
    return [body](httplib::Response& res) { res.set_content(body, "application/json"); };
  };
  std::string hundredThousandLines;
  for (int i = 0; i < 100000; ++i) hundredThousandLines += "a|" + Md5("a") + "|1\n";
  // One attack: what the server is set to answer, the environment settings that shorten a wait to
  // a second or two, and the text an error line must contain.
  struct Case {
    const char* what;
    std::function<void(httplib::Response&)> login;
    std::string list;
    std::set<std::string> stalled;
    std::map<std::string, uint64_t> oversized;
    std::vector<std::pair<const char*, const char*>> settings;
    const char* logged;
  };
  const Case cases[] = {
      {"a login nested 200,000 deep",
       json(R"({"errCode":0,"data":)" + kvtest::Nested(200000) + "}"),
       "",
       {},
       {},
       {},
       "(reply too large: over 262144 bytes); the player is built from the local saves"},
      {"a login of 50 MB",
       kvtest::BlanksAnswer(50 << 20),
       "",
       {},
       {},
       {},
       "(reply too large: over 262144 bytes); the player is built from the local saves"},
      {"a login of gzip inflating to 1 GiB",
       kvtest::GzipAnswer(bomb),
       "",
       {},
       {},
       {},
       "(reply too large: over 262144 bytes); the player is built from the local saves"},
      {"a 5-byte file sent as 1 GiB",
       nullptr,
       "big.bin|" + Md5("12345") + "|5\n",
       {},
       {{"big.bin", 1ull << 30}},
       {},
       "more than the declared 5 bytes"},
      {"a stalled list",
       nullptr,
       "",
       {"files.txt"},
       {},
       {{"KELVARROW_UPDATE_DEADLINE_SECONDS", "2"}},
       "ran past updateDeadlineSeconds (2 seconds)"},
      {"a stalled file",
       nullptr,
       "s.bin|" + Md5("s") + "|1000\n",
       {"s.bin"},
       {},
       {{"KELVARROW_DOWNLOAD_STALL_SECONDS", "1"}},
       "stalled: nothing received for 1 seconds"},
      {"a list of 100,000 lines",
       nullptr,
       hundredThousandLines,
       {},
       {},
       {},
       "line 20001: over updateListMaxLines (20000 lines)"},
  };
  UseServers();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Held for the whole iteration, since the limits must still apply while the road runs and its
    // downloads end.
    std::vector<std::unique_ptr<kvtest::ScopedEnv>> settings;
    for (const auto& [name, value] : c.settings)
      settings.push_back(std::make_unique<kvtest::ScopedEnv>(name, value));
    // Starting without data means that the part files measured below were left by this case alone.
    fs::remove_all(root / "data");
    {
      // The server's handlers read these fields from other threads, so they change together under
      // the lock, before the new app can send a request.
      std::lock_guard lock(mutex);
      answerLogin = c.login;
      list = c.list;
      stalled = c.stalled;
      oversized = c.oversized;
    }
    NewApp();
    ASSERT_TRUE(RunRoad());
    // A download still running could go on writing its part file, so the sizes are read only once
    // none is active.
    ASSERT_TRUE(kvtest::StepUntil(*app, [] { return engine::net::ActiveDownloads() == 0; }));
    app->StepFrames(3);
    EXPECT_EQ(entered, 1);
    ASSERT_FALSE(WindowRecord::Get().shown.empty());
    EXPECT_EQ(WindowRecord::Get().shown.front(), "HomeWindow");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
    for (const auto& e : log.Entries()) EXPECT_LE(e.message.size(), 1024u) << e.message.substr(0, 100);
    for (const auto& entry : fs::recursive_directory_iterator(root / "data")) {
      if (entry.path().extension() != ".part") continue;
      // The ceiling is 5 + 65536 = 65541 bytes: the declared size of big.bin plus 64 KiB of slack.
      // The same ceiling serves s.bin, whose declared 1000 bytes lie well under it.
      EXPECT_LE(fs::file_size(entry.path()), 5u + (64u << 10)) << entry.path();
    }
    // The three login cases expect the same text, so a line left from one would satisfy the next.
    log.Clear();
  }
  // Released only after the last case, so a stalled reply has to be ended by the client's own
  // limit.
  server.Release();
}

}  // namespace
