/*
 * Drives HttpManager, a component on a game object, against a local loopback server. Post, get and
 * download each take a URL, a command string and a callback; the callback gets the command back
 * together with the reply text. Failures such as an HTTP error, a request that cannot be built or
 * a time-out come through that same callback as text, while destroying the manager silences it.
 * Replies arrive only while the tests step frames, and extra frames after the expected answer
 * would expose a second callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/image/Texture.h"
#include "engine/io/Paths.h"
#include "engine/net/LoopbackServer.h"
#include "framework/DataFolder.h"
#include "framework/net/HttpManager.h"
#include "framework/storage/AESEncryption.h"
#include "framework/util/Util.h"

namespace {

using BaseFramework::HttpManager;

// Collects replies as pairs of command and text. The callback captures this, so the object has to
// stay in place and outlive the requests that use it.
struct Calls {
  std::vector<std::pair<std::string, std::string>> got;
  BaseFramework::HttpCallback Callback() {
    return [this](const std::string& cmd, const std::string& text) { got.emplace_back(cmd, text); };
  }
};

class HttpManagerTest : public kvtest::DataFolderTest {
 protected:
  HttpManagerTest() {
    auto* go = engine::GameObject::Create("GameMain");
    http = go->AddComponent<HttpManager>();
    auto& s = server.server();
    s.Post("/api/v2/user/login", [](const httplib::Request& r, httplib::Response& res) {
      // Sends the raw form body back, so a test can also check through the callback what went over
      // the wire.
      res.set_content("{\"error\":{\"code\":0},\"echo\":\"" + r.body + "\"}", "application/json");
    });
    s.Post("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    s.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.Hold();
      // If this text ever shows up in a callback, an answer got through after its request had
      // timed out.
      res.set_content("late", "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.Hold();
      res.set_content("late", "text/plain");
    });
    s.Get("/plain", [](const httplib::Request& r, httplib::Response& res) {
      res.set_content("token=" + r.get_header_value("X-Token"), "text/plain");
    });
  }
  engine::LogCapture log;
  kvtest::LoopbackServer server;
  // Owned by its game object; the fixture only borrows the pointer.
  HttpManager* http = nullptr;
};

TEST_F(HttpManagerTest, PostSendsTheFormInOrderWithAFreshEnciv) {
  Calls calls;
  // The space and the ampersand need encoding: "dev 1&2" travels as dev+1%262, where %26 is the
  // ampersand and the last 2 is plain text. The final pair holds a number, to show that it is
  // turned into text.
  BaseFramework::HttpPostData form = {{std::string("did"), std::string("dev 1&2")},
                                      {std::string("platform"), std::string("android")},
                                      {std::string("channel"), std::string("10101")},
                                      {std::string("n"), int32_t{42}}};
  BaseFramework::HttpHeaders mine;
  http->HttpPost(server.Url("/api/v2/user/login"), "api/v2/user/login", calls.Callback(), &mine, form, 10,
                 false, false);
  // Without a header map the request must still carry the header, so this call passes null.
  http->HttpPost(server.Url("/api/v2/user/login"), "second", calls.Callback(), nullptr, form, 10, false,
                 false);
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return calls.got.size() == 2; }));
  app->StepFrames(3);
  ASSERT_EQ(calls.got.size(), 2u);
  EXPECT_EQ(mine.count("Enciv"), 1u);  // the caller's map gets the header
  auto seen = server.Seen();
  ASSERT_EQ(seen.size(), 2u);
  const std::regex enciv("[A-Z0-9]{16}");
  for (const auto& s : seen) {
    // The pairs keep the order of the form; sorting by key would put channel first.
    EXPECT_EQ(s.body, "did=dev+1%262&platform=android&channel=10101&n=42");
    EXPECT_EQ(s.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(std::regex_match(s.Header("Enciv"), enciv)) << s.Header("Enciv");
  }
  // Same form, same URL, yet a different value for each request.
  EXPECT_NE(seen[0].Header("Enciv"), seen[1].Header("Enciv"));
  for (const auto& [cmd, text] : calls.got)
    EXPECT_EQ(text,
              "{\"error\":{\"code\":0},\"echo\":\"did=dev+1%262&platform=android&channel=10101&n=42\"}");
}

TEST_F(HttpManagerTest, FailuresReachTheCallbackOnce) {
  Calls calls;
  http->HttpPost(server.Url("/broken"), "b", calls.Callback(), nullptr, {}, 10, false, false);
  http->HttpPost("http://127.0.0.1:" + std::to_string(kvtest::ClosedPort()) + "/x", "c", calls.Callback(),
                 nullptr, {}, 10, false, false);
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return calls.got.size() == 2; }));
  app->StepFrames(3);
  ASSERT_EQ(calls.got.size(), 2u);
  // Keyed by command because the two requests may finish in either order.
  std::map<std::string, std::string> byCmd(calls.got.begin(), calls.got.end());
  // For an error status the callback gets the status line, not the body.
  EXPECT_EQ(byCmd["b"], "HTTP/1.1 500 Internal Server Error");
  // The wording of a connection failure is left open; it only must not be empty.
  EXPECT_FALSE(byCmd["c"].empty());
}

TEST_F(HttpManagerTest, RequestsThatCannotBeBuiltAreReportedOnce) {
  // The first row collides with the header that the manager adds itself. The other two hold a form
  // item without a value, once as value and once as key, which has no text to send.
  struct Case {
    std::string name;
    BaseFramework::HttpHeaders headers;
    BaseFramework::HttpPostData form;
  };
  const Case cases[] = {
      {"Enciv already there", {{"Enciv", "x"}}, {{std::string("a"), std::string("1")}}},
      {"null value", {}, {{std::string("a"), std::monostate{}}}},
      {"null key", {}, {{std::monostate{}, std::string("1")}}},
  };
  // Copied on purpose: HttpPost takes a non-const header map that it may write to, and the table
  // is const.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    Calls calls;
    log.Clear();
    http->HttpPost(server.Url("/api/v2/user/login"), "cmd", calls.Callback(), &c.headers, c.form, 10, false,
                   false);
    app->StepFrames(3);
    ASSERT_EQ(calls.got.size(), 1u);
    EXPECT_EQ(calls.got[0].first, "cmd");
    // The reason is delivered as reply text and logged as one error, so neither the caller nor the
    // log misses it.
    EXPECT_NE(calls.got[0].second.find("request not sent"), std::string::npos);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  }
  // A disabled manager runs no steps: every kind of request is still answered once.
  http->SetEnabled(false);
  Calls calls;
  http->HttpPost(server.Url("/api/v2/user/login"), "p", calls.Callback(), nullptr, {}, 10, false, false);
  http->HttpGet(server.Url("/plain"), "g", calls.Callback(), nullptr, 10, false, false);
  http->HttpDownload(server.Url("/plain"), "d", calls.Callback(), 10);
  app->StepFrames(3);
  ASSERT_EQ(calls.got.size(), 3u);
  for (const auto& [cmd, text] : calls.got) EXPECT_NE(text.find("not active"), std::string::npos) << cmd;
  // Covers the whole test: neither the three malformed requests nor the three sent while disabled
  // reached the server.
  EXPECT_TRUE(server.Seen().empty());
}

TEST_F(HttpManagerTest, TheTimeOutCountsUnscaledTimeAndCallsBackOnce) {
  Calls calls;
  engine::Time::SetTimeScale(0);  // a paused game still times out
  http->HttpPost(server.Url("/slow"), "slow", calls.Callback(), nullptr, {}, 0.5f, false, false);
  // Five frames add up to only 0.5 s, and the limit must be exceeded, not just reached. The three
  // frames further down carry the count past it.
  app->StepFrames(5, 0.1);
  EXPECT_TRUE(calls.got.empty());
  app->StepFrames(3, 0.1);
  ASSERT_EQ(calls.got.size(), 1u);
  EXPECT_EQ(
      calls.got[0].second,
      "{\"error\":{\"code\":11112,\"message\":\"请求超时\",\"title\":\"\",\"type\":1},\"success\":false}");
  EXPECT_EQ(engine::net::ActiveHttpRequests(), 0);  // the request was aborted
  // Lets the held route finish and produce its answer; the frames after it prove that this late
  // reply no longer reaches the callback.
  server.Release();
  app->StepFrames(5, 0.1);
  EXPECT_EQ(calls.got.size(), 1u);
  engine::Time::SetTimeScale(1);
}

TEST_F(HttpManagerTest, EachKindOfRequestTimesOutOnTheFrameAfterItsTimeIsPassed) {
  // With 0.25 s frames the counted time at the checks is 0, 0.25, 0.5 (not more than 0.5), then
  // 0.75: the fourth frame answers.
  using Send = std::function<void(const BaseFramework::HttpCallback&)>;
  // Wraps the three differing signatures into one, so that each kind goes through the same frame
  // count below.
  const std::pair<const char*, Send> kinds[] = {
      {"post",
       [&](auto cb) { http->HttpPost(server.Url("/slow"), "c", cb, nullptr, {}, 0.5f, false, false); }},
      {"get", [&](auto cb) { http->HttpGet(server.Url("/slow"), "c", cb, nullptr, 0.5f, false, false); }},
      {"download", [&](auto cb) { http->HttpDownload(server.Url("/slow"), "c", cb, 0.5f); }},
  };
  for (const auto& [name, send] : kinds) {
    SCOPED_TRACE(name);
    Calls calls;
    send(calls.Callback());
    app->StepFrames(3, 0.25);
    EXPECT_TRUE(calls.got.empty());
    app->StepFrames(1, 0.25);
    ASSERT_EQ(calls.got.size(), 1u);
    EXPECT_EQ(calls.got[0].second, HttpManager::TimeoutReply());
    // Three more frames, in which a second time-out call would show.
    app->StepFrames(3, 0.25);
    EXPECT_EQ(calls.got.size(), 1u);
  }
  EXPECT_EQ(engine::net::ActiveHttpRequests(), 0);
}

TEST_F(HttpManagerTest, GetPlainAndEncrypted) {
  // 16 characters, the size of one AES block, as an initialization vector must be.
  const std::string iv = "ABCDEFGHIJKLMNOP";
  const std::string plain = "{\\\"name\\\":\\\"\\u4f60\\u597d\\\"}\\n";  // escaped as the server sends it
  auto cipher = BaseFramework::AESEncryption::AesEncrypt(
      BaseFramework::AESEncryption::Bytes(plain.begin(), plain.end()), iv);
  ASSERT_TRUE(cipher.has_value());
  std::string body(cipher->begin(), cipher->end());
  // The vector travels in the response header; the client needs it to decrypt the body. The route
  // after this one serves the same bytes without it.
  server.server().Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Enciv", iv);
    res.set_content(body, "application/octet-stream");
  });
  server.server().Get("/noiv", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  Calls calls;
  BaseFramework::HttpHeaders headers = {{"X-Token", "t9"}};
  http->HttpGet(server.Url("/plain"), "plain", calls.Callback(), &headers, 10, false, false);
  // The last argument asks for decryption; the plain request above leaves it false.
  http->HttpGet(server.Url("/secret"), "secret", calls.Callback(), nullptr, 10, false, true);
  http->HttpGet(server.Url("/noiv"), "noiv", calls.Callback(), nullptr, 10, false, true);
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return calls.got.size() == 3; }));
  std::map<std::string, std::string> byCmd(calls.got.begin(), calls.got.end());
  EXPECT_EQ(byCmd["plain"], "token=t9");
  EXPECT_EQ(byCmd["secret"], "{\"name\":\"你好\"}\n");
  EXPECT_TRUE(log.Contains("<<<<<res"));
  EXPECT_TRUE(log.Contains("<<<<<Escape"));
  // Without the vector nothing can be decrypted, so the reply names the header that is absent.
  EXPECT_NE(byCmd["noiv"].find("Enciv"), std::string::npos);
}

TEST_F(HttpManagerTest, DownloadAnswersFromTheStoredFileThenDownloadsAgain) {
  // A real picture is needed because the download has to decode as an image, as the text/html
  // route below shows.
  engine::image::Texture picture(4, 3);
  auto encoded = engine::image::EncodeToPNG(picture);
  ASSERT_TRUE(encoded.has_value());
  const std::string png(encoded->begin(), encoded->end());
  server.server().Get("/pic.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(png, "image/png");
  });
  server.server().Get("/notpic", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>", "text/html");
  });
  const std::string url = server.Url("/pic.png");
  // The file name is the MD5 of the URL, so asking for the same URL again leads to the same file.
  const std::string path = BaseFramework::Util::DataPath() + BaseFramework::Util::md5(url);
  Calls calls;
  http->HttpDownload(url, "pic", calls.Callback(), 10);
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return calls.got.size() == 1; }));
  EXPECT_EQ(calls.got[0].second, HttpManager::DownloadReply(path));
  auto stored = engine::io::ReadFileBytes(path);
  ASSERT_TRUE(stored.has_value());
  auto back = engine::image::Decode(*stored);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width(), 4);
  // With the file stored, one call gives two callbacks: the first inside the call, before any
  // frame is stepped, the second when the new download is done. Both name the same path.
  http->HttpDownload(url, "pic", calls.Callback(), 10);
  EXPECT_EQ(calls.got.size(), 2u);  // at once: the file is there
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return calls.got.size() == 3; }));
  EXPECT_EQ(calls.got[2].second, calls.got[1].second);
  http->HttpDownload(server.Url("/notpic"), "notpic", calls.Callback(), 10);
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return calls.got.size() == 4; }));
  app->StepFrames(3);
  EXPECT_EQ(calls.got.size(), 4u);
  // The time-out reply contains "success" as well, so this rules out that answer along with the
  // good one.
  EXPECT_EQ(calls.got[3].second.find("success"), std::string::npos);
}

TEST_F(HttpManagerTest, ARequestDiesWithItsManager) {
  Calls calls;
  http->HttpGet(server.Url("/slow"), "slow", calls.Callback(), nullptr, 10, false, false);
  // Gets the request under way before its manager goes.
  app->StepFrames(2);
  engine::Destroy(http->gameObject());
  app->StepFrames(3);
  // Unlike a disabled manager, which answers with an error text, a destroyed one calls nobody
  // back, and the request itself is ended too.
  EXPECT_TRUE(calls.got.empty());
  EXPECT_EQ(engine::net::ActiveHttpRequests(), 0);
}

TEST(HttpManagerReplies, AreJsonBuiltByTheLibrary) {
  EXPECT_EQ(
      HttpManager::TimeoutReply(),
      "{\"error\":{\"code\":11112,\"message\":\"请求超时\",\"title\":\"\",\"type\":1},\"success\":false}");
  // A quote and a backslash in the path must be escaped to keep the reply valid JSON.
  EXPECT_EQ(HttpManager::DownloadReply("/d/k/a\"b\\c"),
            "{\"data\":{\"file\":\"/d/k/a\\\"b\\\\c\"},\"success\":true}");
  EXPECT_EQ(HttpManager::FormText(int64_t{-7}).value(), "-7");
  // Booleans become capitalized text, not 1 or the lower-case true.
  EXPECT_EQ(HttpManager::FormText(true).value(), "True");
  EXPECT_EQ(HttpManager::FormText(2.5).value(), "2.5");
  // An empty value has no text form at all, which is different from an empty string.
  EXPECT_FALSE(HttpManager::FormText(std::monostate{}).has_value());
  // The last two escapes are a surrogate pair: they must be joined into one code point, U+1F600,
  // and written as the four UTF-8 bytes F0 9F 98 80, not converted one by one.
  EXPECT_EQ(BaseFramework::UnescapeText("a\\tb\\u4f60\\\\\\\"\\uD83D\\uDE00"), "a\tb你\\\"\xF0\x9F\x98\x80");
}

}  // namespace
