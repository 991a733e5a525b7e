// Server certificates are checked: a loopback HTTPS server with a self-signed certificate (made
// here) is refused by requests and downloads alike.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/App.h"
#include "engine/net/Download.h"
#include "engine/net/Http.h"
#include "engine/net/LoopbackServer.h"
#include "engine/net/Worker.h"

namespace {
namespace fs = std::filesystem;

// A fresh RSA key and a self-signed certificate for 127.0.0.1, written as PEM files.
void MakeSelfSigned(const fs::path& certFile, const fs::path& keyFile) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                             -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  std::FILE* c = std::fopen(certFile.c_str(), "wb");
  PEM_write_X509(c, cert);
  std::fclose(c);
  std::FILE* k = std::fopen(keyFile.c_str(), "wb");
  PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(k);
  X509_free(cert);
  EVP_PKEY_free(key);
}

TEST(Tls, ASelfSignedServerIsRefused) {
  fs::path dir = fs::temp_directory_path() / ("kv_tls_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  MakeSelfSigned(dir / "cert.pem", dir / "key.pem");
  httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get(
      "/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/x";

  {
    engine::App app;
    auto req = engine::net::HttpRequest::Get(url);
    ASSERT_TRUE(kvtest::StepUntil(app, [&] { return req->isDone(); }));
    EXPECT_NE(req->error().find("certificate"), std::string::npos) << req->error();
    EXPECT_EQ(req->text(), "");

    auto result = engine::net::DownloadToFile({url, (dir / "got.txt").string(), std::nullopt, ""}, {});
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(fs::exists(dir / "got.txt"));
  }
  server.stop();
  thread.join();
  fs::remove_all(dir);
}

}  // namespace
