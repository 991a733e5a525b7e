/*
 * Runs two HTTP front ends against a local loopback server and the network queries against a fake
 * reachability. HttpClient works in the background: Start sends, and the callback runs while the
 * test steps frames. HttpUtil::Get blocks instead and returns the body as an optional.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/net/LoopbackServer.h"
#include "engine/net/Reachability.h"
#include "framework/net/HttpClient.h"
#include "framework/net/HttpUtil.h"
#include "framework/net/NetworkManager.h"

namespace {

using BaseFramework::HttpClient;
using BaseFramework::HttpResponse;
using BaseFramework::HttpUtil;

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("fine", "text/plain");
    });
    server.server().Get("/missing",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // Parks the request in Hold, so that a client with a short time-out gives up before an answer
    // comes.
    server.server().Get("/slow", [this](const httplib::Request&, httplib::Response&) { server.Hold(); });
  }
  // Members are built in this order and destroyed in reverse, so the app is there before the
  // server and outlives it.
  engine::App app;
  kvtest::LoopbackServer server;
};

TEST_F(HttpClientTest, HandsOverAnyHttpResponseAndDropsTheRest) {
  std::vector<long> codes;
  auto record = [&](const HttpResponse& r) { codes.push_back(r.statusCode); };
  HttpClient ok(server.Url("/ok"), record, 5000);
  HttpClient missing(server.Url("/missing"), record, 5000);
  // With no HTTP response there is no status code to hand over, so this client's callback must
  // stay silent.
  HttpClient refused("http://127.0.0.1:" + std::to_string(kvtest::ClosedPort()) + "/", record, 5000);
  HttpClient slow(server.Url("/slow"), record, 100);
  EXPECT_EQ(ok.Url(), server.Url("/ok"));
  EXPECT_EQ(slow.Timeout(), 100);
  ok.Start();
  missing.Start();
  refused.Start();
  slow.Start();
  // Waits only for the two answers that are due.
  ASSERT_TRUE(kvtest::StepUntil(app, [&] { return codes.size() >= 2; }));
  app.StepFrames(10, 0.02);  // past the slow one's 100 ms of counted time
  // The requests run side by side, so the order of arrival is not fixed.
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<long>{200, 404}));
  // The timed-out request was ended, not just ignored.
  EXPECT_EQ(engine::net::ActiveHttpRequests(), 0);
}

TEST_F(HttpClientTest, HttpUtilGetGivesTheBodyOnlyFor200) {
  EXPECT_EQ(HttpUtil::Instance().timeout, 5000);
  EXPECT_EQ(HttpUtil::Instance().Get(server.Url("/ok")).value_or(""), "fine");
  EXPECT_FALSE(HttpUtil::Instance().Get(server.Url("/missing")).has_value());
  HttpUtil::Instance().timeout = 100;
  EXPECT_FALSE(HttpUtil::Instance().Get(server.Url("/slow")).has_value());
}

TEST(NetworkManager, AnswersFromTheReachability) {
  engine::App app;
  engine::net::FakeNetwork network;
  struct Case {
    // Pointer to the member that puts the fake into the state of the row, so one loop covers all
    // three.
    void (engine::net::FakeNetwork::*set)();
    bool has, wifi, cellular;
  };
  const Case cases[] = {
      {&engine::net::FakeNetwork::Restore, true, true, false},
      {&engine::net::FakeNetwork::UseCarrier, true, false, true},
      {&engine::net::FakeNetwork::Drop, false, false, false},
  };
  for (const auto& c : cases) {
    (network.*c.set)();
    EXPECT_EQ(Qz::NetworkManager::HasNetwork(), c.has);
    EXPECT_EQ(Qz::NetworkManager::IsWiFi(), c.wifi);
    EXPECT_EQ(Qz::NetworkManager::IsCellular(), c.cellular);
  }
}

}  // namespace
