// The login exchange and the archive sync against a game server on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/net/LoopbackServer.h"
#include "engine/platform/Device.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/StartUpHooks.h"
#include "framework/net/HttpManager.h"
#include "player/Login.h"
#include "player/PlayerInfo.h"
#include "player/PlayerTestSupport.h"
#include "player/SaveKeys.h"
#include "player/Services.h"
#include "player/User.h"

namespace {

using BaseFramework::AppConst;
using BaseFramework::HttpManager;
using Qz::IntMap;
using Qz::PlayerInfo;
using Qz::User;

// A game server whose answers the test sets per path.
class GameServer {
 public:
  // Each handler copies its answer under the mutex and uses the copy after the lock is gone. A
  // held login reply therefore doesn't keep SetLogin or SetSync in the test waiting for the mutex.
  GameServer() {
    server_.server().Post("/api/v2/user/login", [this](const httplib::Request&, httplib::Response& res) {
      Reply login;
      {
        std::lock_guard lock(mutex_);
        login = login_;
      }
      // Delays the answer until the test calls Release() on the loopback server.
      if (login.hold) server_.Hold();
      res.status = login.status;
      res.set_content(login.body, "application/json");
    });
    server_.server().Post("/api/v2/user/updatearchive",
                          [this](const httplib::Request& r, httplib::Response& res) {
                            std::function<std::string(const std::string&)> sync;
                            {
                              std::lock_guard lock(mutex_);
                              sync = sync_;
                            }
                            // Without a sync function the reply is errCode 0 with no "diamond",
                            // which leaves the local count as it is.
                            res.set_content(sync ? sync(r.body) : "{\"errCode\":0}", "application/json");
                          });
  }
  struct Reply {
    int status = 200;
    std::string body;
    bool hold = false;
  };
  void SetLogin(Reply r) {
    std::lock_guard lock(mutex_);
    login_ = std::move(r);
  }
  void SetSync(std::function<std::string(const std::string&)> f) {
    std::lock_guard lock(mutex_);
    sync_ = std::move(f);
  }
  kvtest::LoopbackServer& loopback() { return server_; }

 private:
  std::mutex mutex_;
  Reply login_;
  std::function<std::string(const std::string&)> sync_;
  // Declared last, so it is destroyed first, before the mutex and the replies that its handlers
  // read.
  kvtest::LoopbackServer server_;
};

class ServerArchiveTest : public kvtest::PlayerTest {
 protected:
  void SetUp() override {
    kvtest::PlayerTest::SetUp();
    auto* go = engine::GameObject::Create("GameMain");
    http = go->AddComponent<HttpManager>();
    BaseFramework::AppFacade::Instance().AddManager(BaseFramework::ManagerName::Http, http);
    // The base address ends in "/" because the request paths are given without a leading one, as
    // in "api/v2/user/updatearchive".
    AppConst::WebUrl() = server.loopback().Url("/");
  }
  void TearDown() override {
    // One test stops the game's time with scale 0. Resetting it here also covers a test that an
    // ASSERT ended early.
    engine::Time::SetTimeScale(1);
    kvtest::PlayerTest::TearDown();
  }
  // Logs in and steps until the road goes on; the number of times it went on.
  int LogIn() {
    int onward = 0;
    Qz::Login::loginGame(http, [&onward] { ++onward; });
    EXPECT_TRUE(kvtest::StepUntil(*app_, [&] { return onward > 0; }));
    // Five more frames give a wrong second callback time to arrive, so the returned count would
    // show it as 2.
    app_->StepFrames(5);
    return onward;
  }
  // A player set up on this device with placed decorations.
  void ExistingPlayer() {
    PlayerInfo::InitNewPlayer();
    PlayerInfo::SaveUsedDecoraItem(IntMap{{1, 11}, {2, 12}});
    PlayerInfo::SaveUsedDecoraItemGarden(IntMap{{3, 23}});
    PlayerInfo::SaveUsedDecoraItemPier(IntMap{{4, 34}});
    // Drops the player held in memory. Only the saved records carry over to the next login, as
    // after a restart of the game.
    User::GetInstance() = User();
  }

  GameServer server;
  HttpManager* http = nullptr;
};

// The counts differ from those of the local build (0 diamonds, 150 coins, 200 fragments), so a
// check can tell which build ran. The used-decoration keys merge three places: 1 to 9 as they are,
// the garden plus 100 and the pier plus 1000. Here 102 is garden slot 2 and 1003 is pier slot 3.
const char* kArchive =
    R"({"uniqueIdentifer":"u1","serverTime":1769860800,"diamond":42,"juice":777,"life":3,"level":7,)"
    R"("props":{"101":2,"102":0,"103":1},"buyedDecoraItem":{"1":[3,5]},"usedDecoraItem":{"1":4,"102":6,"1003":8}})";

// Runs one login per reply. Whatever the server answers, a player must exist afterwards and the
// callback must have run exactly once.
TEST_F(ServerArchiveTest, EveryLoginReplyBuildsTheRightPlayerAndGoesOnOnce) {
  struct Case {
    const char* name;
    GameServer::Reply reply;
    bool existing;    // a player is set up on this device before the login
    bool fromServer;  // the server archive built or changed the player
  };
  const std::string ok = std::string(R"({"errCode":0,"data":)") + kArchive + "}";
  const Case cases[] = {
      {"errCode 0, fresh install", {200, ok}, false, true},
      {"errCode 0, existing player", {200, ok}, true, true},
      {"errCode 5", {200, R"({"errCode":5,"data":{}})"}, false, false},
      {"plain text", {200, "Service Unavailable"}, false, false},
      {"no errCode", {200, R"({"code":0,"data":{}})"}, false, false},
      {"errCode as text", {200, std::string(R"({"errCode":"0","data":)") + kArchive + "}"}, false, false},
      {"errCode 0 without data", {200, R"({"errCode":0})"}, false, false},
      {"errCode 0, data not an object", {200, R"({"errCode":0,"data":"none"})"}, false, false},
      {"HTTP 500", {500, "oops"}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The saved records and the user in memory are both cleared, so no case sees the player built
    // by the one before.
    engine::io::Prefs::Current().DeleteAll();
    User::GetInstance() = User();
    if (c.existing) ExistingPlayer();
    server.SetLogin(c.reply);
    EXPECT_EQ(LogIn(), 1);
    ASSERT_NE(User::GetInstance().loginData, nullptr);
    EXPECT_EQ(Qz::ReadKey(Qz::Keys::IsNewPlayer), 1);
    // An existing player takes only the placed decorations from the archive. The counts stay at
    // the local 150, 200 and 0 even though the reply was valid.
    bool freshFromServer = c.fromServer && !c.existing;
    // On a fresh install the single "juice" value, 777, fills both the coins and the fragments.
    EXPECT_EQ(PlayerInfo::GetCoinNum(), freshFromServer ? 777 : 150);
    EXPECT_EQ(PlayerInfo::GetFragmentNum(), freshFromServer ? 777 : 200);
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), freshFromServer ? 42 : 0);
    if (c.fromServer) {
      // The server's slots replace the local map as a whole. For the existing player {1: 11, 2:
      // 12} becomes {1: 4}, so slot 2 is gone and not merged in.
      EXPECT_EQ(PlayerInfo::GetUsedDecoraItem(), (IntMap{{1, 4}}));
      EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden(), (IntMap{{2, 6}}));
      EXPECT_EQ(PlayerInfo::GetUsedDecoraItemPier(), (IntMap{{3, 8}}));
    }
  }
  // The form as the server saw it, in order.
  auto seen = server.loopback().Seen();
  // An ASSERT, because back() below needs at least one request.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().body,
            "did=" + engine::platform::Device::UniqueId() + "&platform=android&channel=10101");
}

TEST_F(ServerArchiveTest, NoServerAnAbsentServerOrASilentOneGivesTheLocalBuildOnce) {
  // A port where nothing listens.
  AppConst::WebUrl() = "http://127.0.0.1:" + std::to_string(kvtest::ClosedPort()) + "/";
  // The refused connection must lead to the local build just as a bad reply does.
  EXPECT_EQ(LogIn(), 1);
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 150);

  // A reply held past the 10 s time-out, also while the game's time stands still.
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    engine::io::Prefs::Current().DeleteAll();
    AppConst::WebUrl() = server.loopback().Url("/");
    // The held reply is a valid archive with 777 juice. If it were used after the time-out, the
    // coin check below would not find 150.
    server.SetLogin({200, std::string(R"({"errCode":0,"data":)") + kArchive + "}", true});
    engine::Time::SetTimeScale(scale);
    int onward = 0;
    // Called directly and not through LogIn(), which would step frames until the callback came.
    // Here the test itself has to count the seconds.
    Qz::Login::loginGame(http, [&onward] { ++onward; });
    // Nine frames of one second stay below the 10 s limit, and three more pass it at 12 s. The
    // same numbers must hold at time scale 0, so the time-out can't depend on scaled time.
    app_->StepFrames(9, 1.0);
    EXPECT_EQ(onward, 0);
    app_->StepFrames(3, 1.0);
    EXPECT_EQ(onward, 1);
    EXPECT_EQ(PlayerInfo::GetCoinNum(), 150);  // the local build
    // Looks for a second callback after the time-out has already let the game go on.
    app_->StepFrames(3, 1.0);
    EXPECT_EQ(onward, 1);
  }
  server.loopback().Release();
  // Both held logins must be on record before the count is taken below, or a late one would look
  // like a new request. The login to the closed port never reached this server, so the total is 2.
  ASSERT_TRUE(kvtest::StepUntil(*app_, [&] { return server.loopback().Seen().size() == 2; }));

  // No game server at all: nothing sent, one line, the local build at once.
  size_t sent = server.loopback().Seen().size();
  engine::io::Prefs::Current().DeleteAll();
  AppConst::WebUrl() = "";
  log_.Clear();
  int onward = 0;
  Qz::Login::loginGame(http, [&onward] { ++onward; });
  // Checked without stepping a frame: with an empty address the callback runs inside loginGame
  // itself.
  EXPECT_EQ(onward, 1);
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 150);
  EXPECT_TRUE(log_.Contains("no game server"));
  // A sync must stay silent too, so the number of requests seen does not change.
  User::GetInstance().SyncData();
  app_->StepFrames(5);
  EXPECT_EQ(server.loopback().Seen().size(), sent);
}

TEST_F(ServerArchiveTest, AFailingBuildIsLoggedAndTheRoadStillGoesOnOnce) {
  // The sound player fails at the end of both builds.
  Qz::PlayerServices::Get().playSellPageBGM = [] { throw std::runtime_error("no sound device"); };
  // The valid archive starts the server build, which fails, and the local build after it fails as
  // well. The text "x" goes straight to the local build. Both rounds must end in the same log
  // line.
  for (const std::string& reply :
       {std::string(R"({"errCode":0,"data":)") + kArchive + "}", std::string("x")}) {
    SCOPED_TRACE(reply);
    engine::io::Prefs::Current().DeleteAll();
    User::GetInstance() = User();
    server.SetLogin({200, reply});
    // Cleared in each round, so the line logged in the first can't satisfy the check in the
    // second.
    log_.Clear();
    EXPECT_EQ(LogIn(), 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "building the player from the local saves failed"));
  }
}

TEST_F(ServerArchiveTest, TheStartUpHookRunsTheLogin) {
  Qz::ConnectStartUp();
  auto& hooks = BaseFramework::StartUpHooks::Get();
  ASSERT_TRUE(hooks.loginGame);
  // Any answer would do here, as the test only asks whether the hook reaches the login and passes
  // the callback on.
  server.SetLogin({200, R"({"errCode":1})"});
  int onward = 0;
  hooks.loginGame(http, [&onward] { ++onward; });
  ASSERT_TRUE(kvtest::StepUntil(*app_, [&] { return onward > 0; }));
  EXPECT_EQ(onward, 1);
}

TEST_F(ServerArchiveTest, TheSyncFormIsTheArchiveInOrder) {
  PlayerInfo::InitNewPlayer();
  PlayerInfo::SetDiamondNum(9);
  PlayerInfo::SetFragmentNum(321);
  PlayerInfo::SetLifeNum(4);
  PlayerInfo::SavePropInfo(102, 2);
  PlayerInfo::SaveBuyedDecoraItem(1, 3);
  PlayerInfo::SaveBuyedDecoraItem(1, 5);
  User& user = User::GetInstance();
  // Runs after the saves above, so the user's archive is built from them.
  user.InitWithLocalData();
  PlayerInfo::SaveUsedDecoraItem(1, 4);
  PlayerInfo::SaveUsedDecoraItem(PlayerInfo::GetUsedDecoraItem());
  const std::string did = engine::platform::Device::UniqueId();
  // The percent-encoded JSON of 27 slots, nine for each place: keys 1 to 9, 101 to 109 and 1001 to
  // 1009. Slot 1 holds 4, and an empty slot is sent as -1.
  const std::string used =
      "%7B%221%22%3A4%2C%222%22%3A-1%2C%223%22%3A-1%2C%224%22%3A-1%2C%225%22%3A-1%2C%226%22%3A-1%2C%227%22%"
      "3A-1"
      "%2C%228%22%3A-1%2C%229%22%3A-1%2C%22101%22%3A-1%2C%22102%22%3A-1%2C%22103%22%3A-1%2C%22104%22%3A-1%2C"
      "%22105%22%3A-1%2C%22106%22%3A-1%2C%22107%22%3A-1%2C%22108%22%3A-1%2C%22109%22%3A-1%2C%221001%22%3A-1"
      "%2C%221002%22%3A-1%2C%221003%22%3A-1%2C%221004%22%3A-1%2C%221005%22%3A-1%2C%221006%22%3A-1%2C%221007"
      "%22%3A-1%2C%221008%22%3A-1%2C%221009%22%3A-1%7D";
  // Only the level varies between rounds. The "juice" field carries the fragment count, 321. All
  // three props and all nine "buyedDecoraItem" lists are sent, even those that are 0 or empty.
  auto golden = [&](const std::string& level) {
    return "did=" + did +
           "&diamond=9&juice=321&life=4&props=%7B%22101%22%3A0%2C%22102%22%3A2%2C%22103%22%3A0%7D" +
           "&buyedDecoraItem=%7B%221%22%3A%5B3%2C5%5D%2C%222%22%3A%5B%5D%2C%223%22%3A%5B%5D%2C%224%22%3A%5B%"
           "5D%2C"
           "%225%22%3A%5B%5D%2C%226%22%3A%5B%5D%2C%227%22%3A%5B%5D%2C%228%22%3A%5B%5D%2C%229%22%3A%5B%5D%7D" +
           "&usedDecoraItem=" + used + "&level=" + level;
  };
  // No level record, then level 250, then 37.
  for (const auto& [lv, sent] : {std::pair{0, "1"}, std::pair{250, "100"}, std::pair{37, "37"}}) {
    SCOPED_TRACE(lv);
    // Level 0 stands for "no record", so nothing is written and the form must say 1. A stored 250
    // is sent as 100, and 37 goes out unchanged.
    if (lv) PlayerInfo::SetGameLv(1001, lv);
    // Waiting for the count to pass this value makes sure back() is the form of this round.
    size_t before = server.loopback().Seen().size();
    user.SyncData();
    ASSERT_TRUE(kvtest::StepUntil(*app_, [&] { return server.loopback().Seen().size() > before; }));
    EXPECT_EQ(server.loopback().Seen().back().body, golden(sent));
  }
}

TEST_F(ServerArchiveTest, OnlyAValidReplyOfTheNewestSyncSetsTheDiamonds) {
  PlayerInfo::InitNewPlayer();
  User::GetInstance().InitWithLocalData();
  // The rows run in order on one player. The first sets 12, and each rejected reply must leave
  // that 12 in place: a wrong or missing errCode, a missing count, text, a number beyond 32 bits
  // or a negative one. The last row shows that 0 is a valid count.
  const std::pair<const char*, int32_t> replies[] = {
      {R"({"errCode":0,"diamond":12})", 12},
      {R"({"errCode":3,"diamond":13})", 12},
      {R"({"diamond":14})", 12},
      {R"({"errCode":0})", 12},
      {R"({"errCode":0,"diamond":"15"})", 12},
      {R"({"errCode":0,"diamond":99999999999})", 12},
      {R"({"errCode":"0","diamond":16})", 12},
      {R"({"errCode":0,"diamond":-4})", 12},
      {"Service Unavailable", 12},
      {R"({"errCode":0,"diamond":0})", 0},
  };
  for (const auto& [reply, want] : replies) {
    SCOPED_TRACE(reply);
    User::GetInstance().SyncCallback("api/v2/user/updatearchive", reply);
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), want);
  }
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "-4 is negative"));
  // The reply that stands for a time-out must leave the count alone as well.
  User::GetInstance().SyncCallback("c", HttpManager::TimeoutReply());
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 0);
}

TEST_F(ServerArchiveTest, TheSyncReplyMovesTheCountByTheServersChangeAndKeepsWhatWasDoneInFlight) {
  PlayerInfo::InitNewPlayer();
  User::GetInstance().InitWithLocalData();
  // The expected count is now + (reply - sent), kept between 0 and INT32_MAX. A correction with a
  // spend gives 40 + (90 - 100) = 30, and 3 + (0 - 10) = -7 becomes 0. In the last row the plain
  // sum would overflow 32 bits.
  struct Case {
    const char* what;
    int32_t sent, now, reply, want;
  } cases[] = {
      {"spent in flight", 100, 40, 100, 40},
      {"earned in flight", 100, 130, 100, 130},
      {"a correction with a spend in flight", 100, 40, 90, 30},
      {"no local change: the server's count", 5, 5, 12, 12},
      {"a correction below nothing", 10, 3, 0, 0},
      {"a correction past the top", 0, INT32_MAX, 5, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerInfo::SetDiamondNum(c.now);
    User::GetInstance().SyncCallback("api/v2/user/updatearchive",
                                     R"({"errCode":0,"diamond":)" + std::to_string(c.reply) + "}", c.sent);
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), c.want);
  }
  // Through the server: 100 sent, 60 spent while the reply (the same 100) is on its way.
  server.SetSync([](const std::string&) -> std::string { return R"({"errCode":0,"diamond":100})"; });
  PlayerInfo::SetDiamondNum(100);
  User::GetInstance().SyncData();
  PlayerInfo::SetDiamondNum(40);  // the reply is handled on a later frame
  // Waits for the log line because the count is 40 before and after the reply, so it can't show
  // that the reply was handled. The sum is 40 + (100 - 100) = 40.
  ASSERT_TRUE(kvtest::StepUntil(*app_, [&] { return log_.Contains("SyncCallback>>>>>>>>"); }));
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 40);
}

TEST_F(ServerArchiveTest, TwoOverlappingSyncsAnsweredNewestFirstEndAtTheNewestCount) {
  PlayerInfo::InitNewPlayer();
  User& user = User::GetInstance();
  user.InitWithLocalData();
  // The first sync's reply is held until the second's has been handled.
  server.SetSync([this](const std::string& body) -> std::string {
    // The form itself tells the two syncs apart. The "&" on both sides keeps a count such as 10
    // from matching.
    if (body.find("&diamond=1&") != std::string::npos) {
      server.loopback().Hold();
      return R"({"errCode":0,"diamond":11})";
    }
    return R"({"errCode":0,"diamond":22})";
  });
  PlayerInfo::SetDiamondNum(1);
  user.SyncData();
  PlayerInfo::SetDiamondNum(2);
  user.SyncData();
  // The second sync sent 2 and got 22 with no change in between, so the count becomes 22. Only
  // then is the first reply let go.
  ASSERT_TRUE(kvtest::StepUntil(*app_, [&] { return PlayerInfo::GetDiamondNum() == 22; }));
  server.loopback().Release();
  // The count must not move, so the log line is the sign that the old reply arrived. Had it been
  // applied, the count would be 22 + (11 - 1) = 32.
  ASSERT_TRUE(kvtest::StepUntil(*app_, [&] { return log_.Contains("is older than sync 2"); }));
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 22);
}

TEST_F(ServerArchiveTest, MergedKeysOutsideTheStoredSlotsAreDropped) {
  User& user = User::GetInstance();
  // Each place has slots 1 to 9. The keys 9, 101 and 1009 fall on such slots, while 0, 10, 110,
  // 1010 and -3 lie just outside them or below zero.
  user.InitWithLoginData(
      R"({"diamond":1,"juice":2,"level":3,"props":{"101":0,"102":0,"103":0},)"
      R"("usedDecoraItem":{"0":1,"9":2,"10":3,"101":4,"110":5,"1009":6,"1010":7,"-3":8}})");
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItem(), (IntMap{{9, 2}}));
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden(), (IntMap{{1, 4}}));
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItemPier(), (IntMap{{9, 6}}));
  // The dropped keys must be missing from the archive in memory too, since that is what a sync
  // sends.
  EXPECT_EQ(user.loginData->usedDecoraItem, (IntMap{{9, 2}, {101, 4}, {1009, 6}}));
  // The space after each number matters: without it, "key 10" would also be found in the line for
  // key 1010.
  for (const char* key : {"key 0 ", "key 10 ", "key 110 ", "key 1010 ", "key -3 "})
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, key)) << key;
}

TEST_F(ServerArchiveTest, AnEmptyServerSlotMapKeepsThePlacedDecorationsOfThisDevicesPlayer) {
  const char* noSlots[] = {
      R"({"diamond":5,"usedDecoraItem":{}})",
      R"({"diamond":5})",  // no usedDecoraItem at all
  };
  for (const char* data : noSlots) {
    SCOPED_TRACE(data);
    engine::io::Prefs::Current().DeleteAll();
    ExistingPlayer();
    User& user = User::GetInstance();
    user.InitWithLoginData(data);
    // An empty or missing map is not taken as "remove everything" while this device has a player.
    // In the merged form checked below, garden slot 3 becomes key 103 and pier slot 4 becomes key
    // 1004.
    EXPECT_EQ(PlayerInfo::GetUsedDecoraItem(), (IntMap{{1, 11}, {2, 12}}));
    EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden(), (IntMap{{3, 23}}));
    EXPECT_EQ(PlayerInfo::GetUsedDecoraItemPier(), (IntMap{{4, 34}}));
    // ... and the next sync sends them.
    EXPECT_EQ(user.loginData->usedDecoraItem, (IntMap{{1, 11}, {2, 12}, {103, 23}, {1004, 34}}));
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), 0);  // nothing else of the archive for an existing player
  }
  // A fresh install takes the server's word: no decorations in use.
  engine::io::Prefs::Current().DeleteAll();
  User::GetInstance() = User();
  // The same empty map counts here, because the cleared records leave no local player whose
  // decorations could be kept.
  User::GetInstance().InitWithLoginData(
      R"({"diamond":5,"props":{"101":0,"102":0,"103":0},"usedDecoraItem":{}})");
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItem(), IntMap{});
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 5);
}

TEST_F(ServerArchiveTest, UnreadableLoginDataFallsBackToTheLocalBuild) {
  // Text that isn't JSON, JSON that isn't an object, a count given as text, and a level of 2^32,
  // which would turn into 0 if it were cut to 32 bits.
  const char* bad[] = {"not json", "[1,2]", R"({"diamond":"many","usedDecoraItem":{}})",
                       R"({"level":4294967296,"usedDecoraItem":{}})"};
  for (const char* data : bad) {
    SCOPED_TRACE(data);
    engine::io::Prefs::Current().DeleteAll();
    User::GetInstance() = User();
    log_.Clear();
    // The exception tells the caller that no player was built from this data.
    EXPECT_THROW(User::GetInstance().InitWithLoginData(data), std::runtime_error);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "登录失败,使用本地数据!"));
  }
  // A bad map entry drops only that entry.
  auto data =
      User::ParseLoginData(R"({"props":{"101":1,"x":2,"103":"3","102":4},"usedDecoraItem":{"1":[2],"2":5}})");
  // "x" is not a number and "3" is text, so those two entries go while 101 and 102 stay.
  EXPECT_EQ(*data->props, (IntMap{{101, 1}, {102, 4}}));
  EXPECT_EQ(data->usedDecoraItem, (IntMap{{2, 5}}));
}

}  // namespace
