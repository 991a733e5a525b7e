// Server certificates are checked: a loopback HTTPS server with a self-signed certificate (made
// here) is refused by requests and downloads alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/App.h"
#include "engine/net/Download.h"
#include "engine/net/Http.h"
#include "engine/net/LoopbackServer.h"
#include "engine/net/SelfSigned.h"
#include "engine/net/Worker.h"

namespace {
namespace fs = std::filesystem;

// The body "secret" is served over HTTPS only, so any trace of it in a result would mean the
// connection was accepted.
TEST(Tls, ASelfSignedServerIsRefused) {
  fs::path dir = fs::temp_directory_path() / ("kv_tls_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ASSERT_TRUE(kvtest::MakeSelfSigned(dir / "cert.pem", dir / "key.pem"));
  httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get(
      "/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  // The port has to be known before the address is built, so binding comes first and only the
  // accept loop moves to the thread.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/x";

  {
    engine::App app;
    auto req = engine::net::HttpRequest::Get(url);
    ASSERT_TRUE(kvtest::StepUntil(app, [&] { return req->isDone(); }));
    // The message must mention the certificate, so a failure for another reason, such as a refused
    // connection, does not pass.
    EXPECT_NE(req->error().find("certificate"), std::string::npos) << req->error();
    EXPECT_EQ(req->text(), "");

    auto result = engine::net::DownloadToFile({url, (dir / "got.txt").string(), std::nullopt, ""}, {});
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(fs::exists(dir / "got.txt"));
  }
  // Stopping ends the accept loop; without it the join would wait forever.
  server.stop();
  thread.join();
  fs::remove_all(dir);
}

}  // namespace
