// A game server that answers with what no reader should take whole: the login and the sync refuse
// it unread with one error line, and the player is what the local saves make.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/net/HostileReplies.h"
#include "engine/net/LoopbackServer.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/Facade.h"
#include "framework/net/HttpManager.h"
#include "player/Login.h"
#include "player/PlayerInfo.h"
#include "player/PlayerTestSupport.h"
#include "player/User.h"

namespace {

using Qz::PlayerInfo;
using Qz::User;

// A player fixture with a local server, whose login reply each case chooses through Answer().
// WebUrl points the game at that server.
class HostileReplyTest : public kvtest::PlayerTest {
 protected:
  void SetUp() override {
    kvtest::PlayerTest::SetUp();
    auto* go = engine::GameObject::Create("GameMain");
    http = go->AddComponent<BaseFramework::HttpManager>();
    BaseFramework::AppFacade::Instance().AddManager(BaseFramework::ManagerName::Http, http);
    BaseFramework::AppConst::WebUrl() = server.Url("/");
    // The route is registered once and looks up the current answer at each request, so a case can
    // change the answer while the server runs.
    server.server().Post("/api/v2/user/login", [this](const httplib::Request&, httplib::Response& res) {
      std::function<void(httplib::Response&)> answer;
      {
        // The handler runs on a thread of the server, while the test sets the answer on its own.
        // The answer is copied under the lock and called outside it, so a slow reply does not
        // block Answer().
        std::lock_guard lock(mutex);
        answer = login;
      }
      answer(res);
    });
    // The target of the redirect case. Its 5 diamonds differ from the new player's 0, which the
    // test expects.
    server.server().Get("/good", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"errCode":0,"data":{"diamond":5,"usedDecoraItem":{}}})", "application/json");
    });
  }
  void TearDown() override {
    server.Release();
    kvtest::PlayerTest::TearDown();
  }
  void Answer(std::function<void(httplib::Response&)> f) {
    std::lock_guard lock(mutex);
    login = std::move(f);
  }
  // No line of the log is longer than 1 KiB.
  ::testing::AssertionResult ShortLines() const {
    // The failure shows only the first 80 characters of the long line.
    for (const auto& e : log_.Entries())
      if (e.message.size() > 1024)
        return ::testing::AssertionFailure() << e.message.size() << "-byte line: " << e.message.substr(0, 80);
    return ::testing::AssertionSuccess();
  }

  kvtest::LoopbackServer server;
  BaseFramework::HttpManager* http = nullptr;
  std::mutex mutex;
  std::function<void(httplib::Response&)> login;
};

TEST_F(HostileReplyTest, ARefusedLoginIsOneLineAndTheLocalBuildOnce) {
  auto json = [](std::string body) {
    return [body](httplib::Response& res) { res.set_content(body, "application/json"); };
  };
  const std::string bomb = kvtest::GzipOfZeros(1ull << 30);
  struct Case {
    const char* what;
    std::function<void(httplib::Response&)> answer;
    const char* logged;
  };
  // The first case is one level past the limit: the reply, its data and 63 more make 65. The
  // second is far deeper, but its size of over 262144 bytes is what gets it refused.
  const Case cases[] = {
      {"data nested 65 deep",
       json(R"({"errCode":0,"data":{"usedDecoraItem":{},"x":)" + kvtest::Nested(63) + "}}"),
       "the reply is refused unread (nested deeper than 64 levels)"},
      {"200,000 deep", json(R"({"errCode":0,"data":)" + kvtest::Nested(200000) + "}"),
       "(reply too large: over 262144 bytes)"},
      {"50 MB announced", kvtest::BlanksAnswer(50 << 20), "(reply too large: over 262144 bytes)"},
      {"1 MB of gzip inflating to 1 GiB", kvtest::GzipAnswer(bomb), "(reply too large: over 262144 bytes)"},
      {"a redirect to a good reply",
       [this](httplib::Response& res) { res.set_redirect(server.Url("/good")); }, "(HTTP/1.1 302 Found)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::io::Prefs::Current().DeleteAll();
    // A fresh user and an emptied store make sure that the login data and the 150 coins seen below
    // come from this case and not from the one before.
    User::GetInstance() = User();
    Answer(c.answer);
    log_.Clear();
    int onward = 0;
    Qz::Login::loginGame(http, [&onward] { ++onward; });
    ASSERT_TRUE(kvtest::StepUntil(*app_, [&] { return onward > 0; }));
    // The wait ends at the first call of the callback; the five further frames give a second call
    // the chance to show.
    app_->StepFrames(5);
    EXPECT_EQ(onward, 1);
    ASSERT_NE(User::GetInstance().loginData, nullptr);
    EXPECT_EQ(PlayerInfo::GetCoinNum(), 150);  // the local build's new player
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), 0);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, c.logged));
    EXPECT_TRUE(ShortLines());
  }
}

// The sync's reply is read only within the bounds: past them the diamonds stay as they are.
TEST_F(HostileReplyTest, ARefusedSyncReplyChangesNothing) {
  PlayerInfo::InitNewPlayer();
  User::GetInstance().InitWithLocalData();
  PlayerInfo::SetDiamondNum(7);
  // Both replies carry 12 diamonds, so a reader that took either would turn the 7 into 12. This
  // one is short but 71 levels deep; the next is flat but longer than 262144 bytes.
  const std::string deep = R"({"errCode":0,"diamond":12,"x":)" + kvtest::Nested(70) + "}";
  const std::string large = R"({"errCode":0,"diamond":12,"pad":")" + std::string(300000, 'p') + "\"}";
  for (const std::string& reply : {deep, large}) {
    log_.Clear();
    // The callback is called directly with the text, so the bounds are tested in the callback
    // itself and no server takes part.
    User::GetInstance().SyncCallback("api/v2/user/updatearchive", reply);
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), 7);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "SyncCallback: the reply is refused unread"));
    EXPECT_TRUE(ShortLines());
  }
}

}  // namespace
