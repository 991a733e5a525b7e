// Mail against a tiny SMTP server on loopback with STARTTLS and a certificate the test makes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/net/SelfSigned.h"
#include "engine/net/Smtp.h"
#include "engine/net/SmtpServer.h"
#include "engine/serial/Base64.h"

namespace {

namespace fs = std::filesystem;
using engine::net::MailMessage;
using engine::net::MailResult;
using engine::net::SmtpClient;
using engine::net::SmtpSettings;
using kvtest::SmtpServer;

// Also the text searched for in log entries and clear command lines, to show that it does not leak
// there.
const char* kPassword = "qwertyuiopasdfgh";

// Decodes quoted-printable text (soft breaks joined, =XX read), for checking bodies.
std::string FromQuotedPrintable(const std::string& qp) {
  std::string out;
  for (size_t i = 0; i < qp.size(); ++i) {
    // At the last character compare() starts at the end of the string, which is allowed and simply
    // does not match.
    if (qp[i] == '=' && qp.compare(i + 1, 2, "\r\n") == 0) {
      i += 2;
    } else if (qp[i] == '=' && i + 2 < qp.size()) {
      // "=C3" gives the byte 0xC3. An "=" with fewer than two characters after it is copied as it
      // stands.
      out += static_cast<char>(std::stoi(qp.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += qp[i];
    }
  }
  return out;
}

// Splits at CRLF: "a\r\n\r\nb" gives "a", "" and "b", and the empty entry is what marks the end of
// the mail headers. A CRLF at the very end adds no empty entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Gives each test a directory of its own, named after the process and the test, so that runs side
// by side do not overwrite each other's certificates.
class Smtp : public ::testing::Test {
 protected:
  Smtp() {
    dir_ = fs::temp_directory_path() / ("kv-smtp-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    EXPECT_TRUE(kvtest::MakeSelfSigned(Cert("trusted"), Key("trusted"), "127.0.0.1", "IP:127.0.0.1"));
    // Fixes the time, so the Date header can be compared as exact text.
    app_.SetClock(std::make_unique<engine::FakeClock>(1767225600000));  // 2026-01-01 00:00 UTC
  }
  ~Smtp() override { fs::remove_all(dir_); }

  fs::path Cert(const std::string& name) { return dir_ / (name + ".pem"); }
  fs::path Key(const std::string& name) { return dir_ / (name + ".key"); }

  // Trusts the fixture's own certificate and nothing else; a test that wants another trust file
  // replaces caFile.
  SmtpSettings Settings(const SmtpServer& server) {
    SmtpSettings s;
    s.host = "127.0.0.1";
    s.port = server.port();
    s.user = "sender@kv.test";
    s.password = kPassword;
    s.caFile = Cert("trusted").string();
    return s;
  }

  // Sends and steps frames until the result is back; the frames stepped meanwhile in `frames`.
  std::optional<MailResult> SendAndWait(const MailMessage& message, const SmtpSettings& settings,
                                        int64_t* frames = nullptr) {
    std::optional<MailResult> result;
    auto& client = SmtpClient::Current();
    int64_t start = app_.time().frameCount;
    // The callback writes to a local of this function, so the result has to arrive while the loop
    // below is stepping frames.
    EXPECT_TRUE(client.Send(message, settings, [&](const MailResult& r) { result = r; }));
    EXPECT_TRUE(client.sending());
    // A guard in real time on top of the client's own time-out, which counts frames. When it
    // passes, the result comes back empty and the caller's ASSERT fails.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!result && std::chrono::steady_clock::now() < deadline) {
      client.WaitForActivity(5);
      app_.Step(1.0 / 60.0);
    }
    EXPECT_FALSE(client.sending());
    if (frames) *frames = app_.time().frameCount - start;
    return result;
  }

  // Each piece tries one rule: the line break in the subject could start a Bcc header, "." and
  // "..two dots" need dot-stuffing, then come a trailing blank, non-ASCII text, a line too long
  // for one encoded line and a literal "=".
  MailMessage Message() {
    return {"sender@kv.test", "studio@kv.test", "Feedback Mail (a@b\r\nBcc: x@y)",
            "Hi\nThis is line two.\n.\n..two dots\nTrailing blank \nUTF-8: 反馈 ünïcode\n" +
                std::string(100, 'x') + "=end\n"};
  }

  fs::path dir_;
  engine::App app_;
};

TEST_F(Smtp, DeliversOverStartTls) {
  SmtpServer server(SmtpServer::Mode::Normal, Cert("trusted"), Key("trusted"));
  engine::LogCapture log;
  auto result = SendAndWait(Message(), Settings(server));
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->ok) << result->error;

  auto seen = server.seen();
  ASSERT_TRUE(seen.tlsUp);
  ASSERT_TRUE(seen.delivered);
  // In clear only the greeting and the upgrade.
  ASSERT_EQ(seen.clear.size(), 2u);
  // rfind() with position 0 looks only at the start, so this is a prefix test.
  EXPECT_EQ(seen.clear[0].rfind("EHLO ", 0), 0u);
  EXPECT_EQ(seen.clear[1], "STARTTLS");
  EXPECT_EQ(seen.authUser, "sender@kv.test");
  EXPECT_EQ(seen.authPassword, kPassword);
  EXPECT_EQ(seen.mailFrom, "<sender@kv.test>");
  EXPECT_EQ(seen.rcpt, (std::vector<std::string>{"<studio@kv.test>"}));

  auto lines = Lines(seen.data);
  // The first empty line separates the headers from the body.
  auto blank = std::find(lines.begin(), lines.end(), "");
  ASSERT_NE(blank, lines.end());
  std::vector<std::string> headers(lines.begin(), blank);
  // The whole list is compared, so an extra header would fail too. The subject lost its CR and LF,
  // which leaves "Bcc: x@y" as harmless subject text.
  EXPECT_EQ(headers, (std::vector<std::string>{
                         "Date: Thu, 01 Jan 2026 00:00:00 +0000",
                         "From: sender@kv.test",
                         "To: studio@kv.test",
                         "Subject: Feedback Mail (a@bBcc: x@y)",
                         "MIME-Version: 1.0",
                         "Content-Type: text/plain; charset=utf-8",
                         "Content-Transfer-Encoding: quoted-printable",
                     }));
  for (const auto& line : lines) EXPECT_LE(line.size(), 76u) << line;
  // The "." line went through the dot-stuffing intact.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "."), lines.end());
  // The 4 skips the CRLF that ends the last header and the CRLF of the empty line.
  std::string body = seen.data.substr(seen.data.find("\r\n\r\n") + 4);
  // Line feeds come back as CRLF. The text ends in one newline, yet two line ends are expected:
  // the message is sent with one more after it.
  EXPECT_EQ(FromQuotedPrintable(body),
            "Hi\r\nThis is line two.\r\n.\r\n..two dots\r\nTrailing blank \r\nUTF-8: 反馈 ünïcode\r\n" +
                std::string(100, 'x') + "=end\r\n\r\n");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "Mail sent"));
  for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find(kPassword), std::string::npos);
}

TEST_F(Smtp, EveryFailureIsReportedAndNothingGoesInClear) {
  // Carries the same name and address as the trusted certificate, so only the missing trust can
  // make it fail.
  ASSERT_TRUE(kvtest::MakeSelfSigned(Cert("stranger"), Key("stranger"), "127.0.0.1", "IP:127.0.0.1"));
  ASSERT_TRUE(
      kvtest::MakeSelfSigned(Cert("elsewhere"), Key("elsewhere"), "mail.example", "DNS:mail.example"));
  struct Case {
    const char* what;
    SmtpServer::Mode mode;
    const char* serverCert;
    const char* trusted;  // the CA file the client trusts
    // An empty string is found in any text, so those rows only ask for a failure, whatever its
    // wording.
    const char* error;    // a part of the reported failure
  };
  // The "elsewhere" row trusts the very certificate the server shows, so the chain is fine and the
  // host name is the one thing left to refuse.
  const std::vector<Case> cases = {
      {"no STARTTLS offered", SmtpServer::Mode::NoStartTls, "trusted", "trusted", "STARTTLS"},
      {"an untrusted certificate", SmtpServer::Mode::Normal, "stranger", "trusted", "certificate"},
      {"a certificate for another host", SmtpServer::Mode::Normal, "elsewhere", "elsewhere", ""},
      {"AUTH refused", SmtpServer::Mode::RefuseAuth, "trusted", "trusted", ""},
      {"cut in DATA", SmtpServer::Mode::CutInData, "trusted", "trusted", ""},
      {"stalled", SmtpServer::Mode::StallAfterMail, "trusted", "trusted", "did not answer in time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new server for each row, as one serves a single connection. Its destructor at the end of
    // the row also ends a session that still hangs.
    SmtpServer server(c.mode, Cert(c.serverCert), Key(c.serverCert));
    SmtpSettings settings = Settings(server);
    settings.caFile = Cert(c.trusted).string();
    // Only the stalled server should run into the time-out; the others get a long one, since the time-out
    // counts frames and a slow handshake on a loaded machine spans many of them.
    settings.timeoutSeconds = c.mode == SmtpServer::Mode::StallAfterMail ? 1.0 : 30.0;
    engine::LogCapture log;
    int64_t frames = 0;
    auto result = SendAndWait(Message(), settings, &frames);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_NE(result->error.find(c.error), std::string::npos) << result->error;
    // The log must carry the same text that the callback received.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Mail send failed: " + result->error));
    for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find(kPassword), std::string::npos);

    auto seen = server.seen();
    EXPECT_FALSE(seen.delivered);
    for (const auto& line : seen.clear) {
      // Whatever goes wrong, the login, the addresses and the message must not be sent before TLS
      // is up.
      EXPECT_TRUE(line.rfind("EHLO ", 0) == 0 || line == "STARTTLS" || line == "QUIT") << line;
      EXPECT_EQ(line.find(kPassword), std::string::npos);
    }
    // No STARTTLS or an unchecked certificate: not one command after the greeting.
    bool unchecked = c.mode == SmtpServer::Mode::NoStartTls || std::string(c.serverCert) != "trusted";
    if (unchecked) {
      EXPECT_TRUE(seen.tls.empty());
    }
    // The frames went on while the exchange ran; the stalled one was abandoned after its second.
    EXPECT_GE(frames, 1);
    if (c.mode == SmtpServer::Mode::StallAfterMail) {
      // One second of time-out at 1/60 s a frame is 60 frames.
      EXPECT_GE(frames, 60);
    }
  }
}

// Bad input is refused inside Send() itself: it returns false, logs one error, starts no transfer
// and does not call the callback.
TEST_F(Smtp, RefusedAtOnceWithoutAServerOrWithABadAddress) {
  struct Case {
    const char* what;
    std::string host, from, to;
  };
  // The line break in the sender would otherwise add an RCPT command to the session, and the comma
  // would turn one recipient into two.
  const std::vector<Case> cases = {
      {"no mailHost", "", "sender@kv.test", "studio@kv.test"},
      {"a sender with a line break", "127.0.0.1", "sender@kv.test\r\nRCPT TO:<x@y>", "studio@kv.test"},
      {"a recipient list", "127.0.0.1", "sender@kv.test", "a@kv.test, b@kv.test"},
      {"no address", "127.0.0.1", "sender@kv.test", "studio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    SmtpSettings settings;
    settings.host = c.host;
    bool called = false;
    EXPECT_FALSE(SmtpClient::Current().Send({c.from, c.to, "s", "b"}, settings,
                                            [&](const MailResult&) { called = true; }));
    EXPECT_FALSE(SmtpClient::Current().sending());
    // Steps frames to show that the callback is not merely late.
    app_.StepFrames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  }
}

TEST(SmtpText, HeaderTextAndQuotedPrintable) {
  struct Case {
    std::string text;
    std::string encoded;  // empty: encoded words, checked by decoding
  };
  // Plain ASCII stays as it is and control characters are dropped. The 950 letters are ASCII too,
  // but too long for one line. In the last row 75 characters leave room for 60 of base64, or 45
  // bytes: a cut there would fall two bytes into the second Chinese character, so the word has to
  // end earlier.
  const std::vector<Case> headers = {
      {"Feedback Mail (a@b.c)", "Feedback Mail (a@b.c)"},
      {"tab\there\x7f", "tabhere"},
      {"Feedback Mail (玩家@例子.中国)", ""},
      {std::string(950, 'a'), ""},
      {std::string(40, 'a') + "汉字汉字", ""},
  };
  for (const auto& c : headers) {
    std::string got = engine::net::EncodeHeaderText(c.text);
    if (!c.encoded.empty()) {
      EXPECT_EQ(got, c.encoded);
      continue;
    }
    // Encoded words of at most 75 characters, each whole UTF-8, that join back to the text.
    std::string joined;
    for (const auto& word : Lines(got)) {
      // A continuation line starts with a blank, which belongs to the folding and not to the word.
      std::string w = word[0] == ' ' ? word.substr(1) : word;
      ASSERT_EQ(w.rfind("=?UTF-8?B?", 0), 0u) << w;
      ASSERT_EQ(w.substr(w.size() - 2), "?=");
      EXPECT_LE(w.size(), 75u);
      // Takes off the 10 characters of "=?UTF-8?B?" and the 2 of "?=".
      auto bytes = engine::serial::Base64Decode(w.substr(10, w.size() - 12));
      ASSERT_TRUE(bytes);
      std::string part(bytes.value().begin(), bytes.value().end());
      EXPECT_FALSE(part.empty());
      // A UTF-8 continuation byte has the top bits 10: 0xB1 & 0xC0 is 0x80 and fails, while the
      // lead byte 0xE6 gives 0xC0 and passes.
      EXPECT_NE(static_cast<unsigned char>(part[0]) & 0xC0, 0x80) << "a word starts inside a character";
      joined += part;
    }
    EXPECT_EQ(joined, c.text);
  }

  // A blank or tab is escaped at a line end, and an existing CRLF is not doubled. Lines hold at
  // most 76 characters, the soft break's "=" included: 80 letters split into 75 and 5. After 74
  // letters "=C3" would reach 77, so the break comes before the escape and does not cut it.
  const std::vector<std::pair<std::string, std::string>> bodies = {
      {"a=b", "a=3Db"},
      {"end blank \nnext", "end blank=20\r\nnext"},
      {"tab\t\r\nx", "tab=09\r\nx"},
      {"é", "=C3=A9"},
      {std::string(80, 'y'), std::string(75, 'y') + "=\r\n" + std::string(5, 'y')},
      {std::string(74, 'y') + "é", std::string(74, 'y') + "=\r\n=C3=A9"},
  };
  for (const auto& [text, qp] : bodies) EXPECT_EQ(engine::net::QuotedPrintable(text), qp) << text;
}

}  // namespace
