/*
 * Runs the HTTP client against a real server on loopback and checks form encoding, headers,
 * replies, error texts, aborts, size bounds, redirects and the reachability setting. A test
 * registers its handlers, starts a request and steps the app's frames until isDone(); only then
 * are the error, code and body final. Handlers run on the server's own threads meanwhile, so one
 * that calls Hold() keeps its request in flight until Release() or the server's end.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/net/HostileReplies.h"
#include "engine/net/Http.h"
#include "engine/net/LoopbackServer.h"
#include "engine/net/Reachability.h"

namespace {

using engine::net::HttpRequest;
using kvtest::LoopbackServer;
using kvtest::StepUntil;

// Pins the exact encoding, byte for byte. A separator inside a value has to be escaped or the
// receiver would see another field: "a b&c=d" becomes "a+b%26c%3Dd", with "+" for the space. An
// empty value keeps its "=", and an empty list gives an empty string.
TEST(UrlEncodeForm, EncodesFieldsInOrder) {
  struct Case {
    engine::net::NameValues fields;
    std::string expected;
  };
  const Case cases[] = {
      {{{"did", "abc"}, {"platform", "android"}, {"channel", "10101"}},
       "did=abc&platform=android&channel=10101"},
      {{{"z", "1"}, {"a", "2"}}, "z=1&a=2"},  // given order, not sorted
      {{{"name", "a b&c=d"}}, "name=a+b%26c%3Dd"},
      {{{"k", "\xe8\xaf\xb7"}}, "k=%E8%AF%B7"},  // UTF-8 bytes
      {{{"k", "-._*~"}}, "k=-._*%7E"},
      {{{"k", ""}}, "k="},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::net::UrlEncodeForm(c.fields), c.expected);
}

// Members are destroyed in reverse order, so the server goes first: it releases held handlers and
// joins its thread while the app still exists.
class HttpTest : public ::testing::Test {
 protected:
  engine::App app;
  LoopbackServer server;
};

TEST_F(HttpTest, PostsTheFormWithHeadersAndReadsTheReply) {
  server.server().Post("/api/login", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Enciv", "ABCDEFGHIJ012345");
    res.set_content("{\"ok\":true}", "application/json");
  });
  auto req = HttpRequest::PostForm(server.Url("/api/login"), {{"did", "d 1"}, {"platform", "android"}},
                                   {{"Enciv", "QWERTYUIOP123456"}});
  EXPECT_FALSE(req->isDone());  // advanced by frames only
  // ASSERT rather than EXPECT: if the wait times out the test stops here instead of reading a
  // request that is still running.
  ASSERT_TRUE(StepUntil(app, [&] { return req->isDone(); }));
  EXPECT_EQ(req->error(), "");
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), "{\"ok\":true}");
  // Asked for in lower case although the server sent "Enciv": header names match without regard to
  // case.
  EXPECT_EQ(req->GetResponseHeader("enciv").value_or(""), "ABCDEFGHIJ012345");
  EXPECT_FALSE(req->GetResponseHeader("X-Missing").has_value());
  EXPECT_FLOAT_EQ(req->downloadProgress(), 1.0f);

  auto seen = server.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  // The space in "d 1" travels as "+", and the fields keep the order they were given in.
  EXPECT_EQ(seen[0].body, "did=d+1&platform=android");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].Header("Enciv"), "QWERTYUIOP123456");
  // The finished request is no longer counted as active, even though req still holds it.
  EXPECT_EQ(engine::net::ActiveHttpRequests(), 0);
}

TEST_F(HttpTest, GetSendsHeaders) {
  // The handler echoes the header into the body, so the reply itself proves that X-Token arrived.
  server.server().Get("/list", [](const httplib::Request& r, httplib::Response& res) {
    res.set_content("got " + r.get_header_value("X-Token"), "text/plain");
  });
  auto req = HttpRequest::Get(server.Url("/list"), {{"X-Token", "t1"}});
  ASSERT_TRUE(StepUntil(app, [&] { return req->isDone(); }));
  EXPECT_EQ(req->error(), "");
  EXPECT_EQ(req->text(), "got t1");
  EXPECT_EQ(server.Seen().at(0).method, "GET");
}

TEST_F(HttpTest, FailuresSetTheErrorText) {
  server.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("nope", "text/plain");
  });
  server.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  // Announces 1,000 bytes, sends 10 and drops the connection: a short reply is a failure, not a body.
  server.server().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
    // The first call has offset 0 and sends ten bytes; the next has offset 10 and returns false,
    // which makes httplib drop the connection 990 bytes short.
    res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset > 0) return false;
      sink.write("0123456789", 10);
      return true;
    });
  });
  struct Case {
    std::string url;
    std::string error;  // expected error text; "*" = any non-empty text
    // 0 where no HTTP reply came at all (closed port, refused scheme). The cut reply keeps 200,
    // since its status line had arrived before the body broke off, so a 200 alone does not mean
    // success.
    long code;
  };
  const Case cases[] = {
      {server.Url("/missing"), "HTTP/1.1 404 Not Found", 404},
      {server.Url("/broken"), "HTTP/1.1 500 Internal Server Error", 500},
      {server.Url("/cut"), "*", 200},
      {"http://127.0.0.1:" + std::to_string(kvtest::ClosedPort()) + "/x", "*", 0},
      {"ftp://127.0.0.1/x", "*", 0},  // only http and https are spoken
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto req = HttpRequest::Get(c.url);
    ASSERT_TRUE(StepUntil(app, [&] { return req->isDone(); }));
    if (c.error == "*") {
      EXPECT_FALSE(req->error().empty());
    } else {
      EXPECT_EQ(req->error(), c.error);
    }
    EXPECT_EQ(req->responseCode(), c.code);
  }
}

TEST_F(HttpTest, AbortEndsARequestTheServerHolds) {
  server.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    server.Hold();
    res.set_content("late", "text/plain");
  });
  auto req = HttpRequest::Get(server.Url("/slow"));
  // A few frames let the request get under way; it cannot finish, because its handler is parked in
  // Hold().
  app.StepFrames(3);
  EXPECT_FALSE(req->isDone());
  req->Abort();
  // No frame is stepped between Abort() and this check: the abort takes effect at once, error text
  // and active count included.
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->error(), "Request aborted");
  EXPECT_EQ(engine::net::ActiveHttpRequests(), 0);
  // Lets the handler write its reply after all; the two frames that follow give it the chance to
  // show up in the aborted request.
  server.Release();
  app.StepFrames(2);
  EXPECT_EQ(req->text(), "");  // nothing arrives after the abort
}

TEST_F(HttpTest, ADroppedNetworkFailsRequestsUntilRestored) {
  server.server().Get("/ping", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("pong", "text/plain");
  });
  engine::net::FakeNetwork network;
  EXPECT_EQ(engine::net::Reachability::Current(), engine::net::NetworkReachability::ViaLocalAreaNetwork);
  network.Drop();
  EXPECT_EQ(engine::net::Reachability::Current(), engine::net::NetworkReachability::NotReachable);
  auto offline = HttpRequest::Get(server.Url("/ping"));
  // Done with an error before a frame is stepped: while the network is dropped, a request fails as
  // it is created.
  EXPECT_TRUE(offline->isDone());
  EXPECT_FALSE(offline->error().empty());
  network.Restore();
  auto online = HttpRequest::Get(server.Url("/ping"));
  ASSERT_TRUE(StepUntil(app, [&] { return online->isDone(); }));
  EXPECT_EQ(online->text(), "pong");
  // Just the request made after Restore() was recorded, so the offline one did not reach the
  // server.
  EXPECT_TRUE(server.Seen().size() == 1u);
}

// A bounded request takes a reply up to its bound, counted after decoding as it arrives, and refuses
// a longer one: a declared length at once (the server holds the rest), a chunked body or a small
// gzip stream once the bound is passed. Without redirects a 3xx fails.
TEST_F(HttpTest, ABoundedRequestRefusesALongerReplyAndFollowsNoRedirectWhenToldNot) {
  auto& s = server.server();
  s.Get("/fits", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1000, 'a'), "text/plain");
  });
  s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
    // Sends 500 bytes a call, so ten calls make 5000 and the eleventh ends the body. No length is
    // announced, which leaves the client to count what arrives.
    res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
      if (offset >= 5000) {
        sink.done();
        return true;
      }
      sink.write(std::string(500, 'b').data(), 500);
      return true;
    });
  });
  const std::string bomb = kvtest::GzipOfZeros(64 << 20);
  s.Get("/bomb", [&bomb](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(bomb, "application/octet-stream");
  });
  // Announces 1 GiB (1 << 30 bytes) but sends a single byte and stalls, so the refusal has to come
  // from the announced length.
  kvtest::ServeLengthLie(server, "/lie", 1ull << 30, "x");
  s.Get("/moved",
        [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(server.Url("/fits")); });
  struct Case {
    const char* path;
    engine::net::RequestLimits limits;
    std::string error;
    // Compared just in the rows that expect no error.
    size_t bytes;
  };
  const std::string tooLarge = engine::net::TooLargeError(1000);
  // The bound is inclusive: 1000 bytes pass a bound of 1000 and fail one of 999. A bound of 0
  // means no bound, as the 5000 chunked bytes show. The flag beside it says whether redirects are
  // followed; without it the 302 itself becomes the error.
  const Case cases[] = {
      {"/fits", {1000, true}, "", 1000},       {"/fits", {999, true}, engine::net::TooLargeError(999), 0},
      {"/chunked", {1000, true}, tooLarge, 0}, {"/chunked", {0, true}, "", 5000},
      {"/bomb", {1000, true}, tooLarge, 0},    {"/lie", {1000, true}, tooLarge, 0},
      {"/moved", {1000, true}, "", 1000},      {"/moved", {1000, false}, "HTTP/1.1 302 Found", 0},
  };
  // Makes sure the gzip case is what it claims: 64 MiB of zeros packed into less than 1,000,000
  // bytes.
  ASSERT_LT(bomb.size(), 1000000u);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " bound " + std::to_string(c.limits.maxReplyBytes));
    auto req = HttpRequest::Get(server.Url(c.path), {}, c.limits);
    ASSERT_TRUE(StepUntil(app, [&] { return req->isDone(); }));
    EXPECT_EQ(req->error(), c.error);
    if (c.error.empty()) {
      EXPECT_EQ(req->bytes().size(), c.bytes);
    } else if (c.error == tooLarge) {
      // A refused reply leaves no partial body behind, even when bytes had arrived before the
      // bound was passed.
      EXPECT_EQ(req->bytes(), "");
    }
  }
}

// Case does not matter ("NONE" is "none"), and an unknown word falls back to the local network
// rather than to no network.
TEST(Reachability, ParsesTheSetting) {
  using engine::net::NetworkReachability;
  using engine::net::Reachability;
  EXPECT_EQ(Reachability::Parse("none"), NetworkReachability::NotReachable);
  EXPECT_EQ(Reachability::Parse("NONE"), NetworkReachability::NotReachable);
  EXPECT_EQ(Reachability::Parse("carrier"), NetworkReachability::ViaCarrierDataNetwork);
  EXPECT_EQ(Reachability::Parse("lan"), NetworkReachability::ViaLocalAreaNetwork);
  EXPECT_EQ(Reachability::Parse("bogus"), NetworkReachability::ViaLocalAreaNetwork);
}

// Uses no fixture, because the app has to end in the middle of the test while the server and the
// request live on.
TEST(HttpService, RequestsInFlightDieWithTheirApp) {
  LoopbackServer server;
  server.server().Get("/slow", [&](const httplib::Request&, httplib::Response&) { server.Hold(); });
  // Declared outside the block so that the request can still be read once its app is gone.
  std::shared_ptr<HttpRequest> req;
  {
    engine::App app;
    req = HttpRequest::Get(server.Url("/slow"));
    app.StepFrames(2);
  }
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->error(), "Request aborted");
}

}  // namespace
