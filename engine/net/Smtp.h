// Mail over SMTP (libcurl) on a worker thread of its own: a send never blocks the frame.
//
// The exchange is always encrypted: the server must offer STARTTLS and the connection upgrades before
// anything else is said (a server that does not offer it gets no login, no envelope and no message);
// the server's certificate and host name are always checked, against the system's trust store and
// the CA file of the settings. The message is UTF-8 plain text: a subject outside printable ASCII goes as
// encoded words, the body as quoted-printable. Header values lose CR, LF and other control
// characters, so no text can add a header. The password is never logged.
//
// The time-out counts the App's unscaled time from the send, checked once a frame; a stalled
// transfer is abandoned within about a second of it. The result comes back on the main thread, in a
// later frame, through the App's main-thread queue.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class App;
}

namespace engine::net {

class Worker;

struct MailMessage {
  std::string from;  // the sender: envelope and From header
  std::string to;    // the one recipient: envelope and To header
  std::string subject;
  std::string body;  // line breaks as LF (CRLF and CR are taken as line breaks too)
};

struct SmtpSettings {
  std::string host;  // empty: nothing can be sent
  int64_t port = 25;
  std::string user;
  std::string password;
  std::string caFile;            // a CA file trusted besides the system's store
  double timeoutSeconds = 30.0;  // unscaled App time from the send

  // mailHost, mailPort, mailAccount (the user name), mailCaFile; the password from
  // KELVARROW_MAIL_PASSWORD only.
  static SmtpSettings FromSettings();
};

struct MailResult {
  bool ok = false;
  std::string error;  // why it failed; never holds the password
};

// The text sent after DATA for the message at the given time (UTC seconds): headers, an empty line,
// the body as quoted-printable, CRLF line ends.
std::string ComposeMail(const MailMessage& message, int64_t utcSeconds);
// A header value: control characters dropped; printable ASCII as it stands, anything else (or a
// value too long for one line) as UTF-8 base64 encoded words, folded.
std::string EncodeHeaderText(std::string_view utf8);
// Quoted-printable (RFC 2045) of UTF-8 text, lines of at most 76 characters, CRLF line ends.
std::string QuotedPrintable(std::string_view text);

class SmtpClient {
 public:
  // The current App's client, made on first use.
  static SmtpClient& Current();

  SmtpClient();
  ~SmtpClient();
  SmtpClient(const SmtpClient&) = delete;
  SmtpClient& operator=(const SmtpClient&) = delete;

  using Done = std::function<void(const MailResult&)>;
  // Queues the send and returns true; `done` runs on the main thread once it ended. Refused at once
  // (false, one error line, `done` never runs) with no host, or a sender or recipient that is no
  // plain address.
  bool Send(MailMessage message, SmtpSettings settings, Done done);
  // True from Send until its `done` has run.
  bool sending() const { return active_ > 0; }
  // Blocks the caller until a send ends or `timeoutMs` passes (tests that step frames meanwhile).
  void WaitForActivity(int timeoutMs);

 private:
  struct Job;
  void CheckTimeouts();
  static MailResult Transfer(const MailMessage& message, const SmtpSettings& settings, int64_t utcSeconds,
                             const std::atomic<bool>& abort);

  App& app_;
  std::unique_ptr<Worker> worker_;
  int hook_ = 0;
  int active_ = 0;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Job>> jobs_;
  std::mutex activityMutex_;
  std::condition_variable activity_;
  int ended_ = 0;  // sends ended on the worker, for WaitForActivity
};

}  // namespace engine::net
