// A tiny SMTP server on 127.0.0.1 for the mail tests: one connection, on a thread of its own, with
// STARTTLS (OpenSSL, the certificate the test made), AUTH PLAIN and LOGIN, MAIL, RCPT and DATA. It
// records what it was told in clear and under TLS, and can misbehave in one chosen way.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/serial/Base64.h"

namespace kvtest {

// One thread runs the whole session: Serve() accepts a single client, Talk() answers its commands
// in a loop and Auth() handles the login. Whether ssl_ is set decides if ReadLine() and Write()
// use TLS or the bare socket, and which list Record() fills. The test thread shares seen_ with it
// under mutex_, and the destructor signals it through stopping_ and client_.
class SmtpServer {
 public:
  enum class Mode {
    Normal,
    NoStartTls,      // EHLO offers no STARTTLS (but offers AUTH, in clear)
    RefuseAuth,      // AUTH answered 535
    CutInData,       // the connection closes after the first line of the message
    StallAfterMail,  // MAIL FROM is never answered
  };

  // Filled in as the session goes, so a session that breaks off keeps what it had reached. The two
  // line lists hold commands only: login answers and message lines are read without Record().
  struct Seen {
    std::vector<std::string> clear;  // command lines before TLS
    std::vector<std::string> tls;    // command lines under TLS
    bool tlsUp = false;
    bool tlsFailed = false;
    std::string authUser, authPassword;
    // The text after the first colon, angle brackets included: "MAIL FROM:<a@b>" gives "<a@b>".
    // The entries of rcpt are cut the same way.
    std::string mailFrom;
    std::vector<std::string> rcpt;
    std::string data;  // the message after DATA, dot-unstuffed, CRLF line ends
    bool delivered = false;
  };

  // The socket is bound and listening before the constructor returns, so port() is valid at once
  // and a client may connect before the thread reaches accept().
  SmtpServer(Mode mode, const std::filesystem::path& certFile, const std::filesystem::path& keyFile)
      : mode_(mode) {
    // OpenSSL writes to the socket with plain write(): a client that hung up must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(ctx_, certFile.c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(ctx_, keyFile.c_str(), SSL_FILETYPE_PEM);
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    // Port 0 in the zeroed address asked the system for a free port; getsockname() has read back
    // which one it gave.
    port_ = ntohs(addr.sin_port);
    // Started last, since Serve() uses the socket and the TLS context at once.
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the flag is set first, the shutdowns then wake a thread blocked in accept()
  // or in a read, and the listening socket and the context are released only after the join, when
  // the thread no longer uses them.
  ~SmtpServer() {
    stopping_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    if (int fd = client_.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
    thread_.join();
    ::close(listen_);
    SSL_CTX_free(ctx_);
  }
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  int port() const { return port_; }
  // Returns a copy under the lock, so a test may call it while the session still runs.
  Seen seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void Serve() {
    int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) return;
    client_ = fd;
    // Closes a gap with the destructor, which may have looked at client_ before it was set. As
    // client_ is stored before stopping_ is read, at least one side sees the other and the client
    // is shut down.
    if (stopping_) ::shutdown(fd, SHUT_RDWR);
    Talk(fd);
    // Also reached after a failed handshake, as ssl_ is set before it. Freeing ssl_ does not close
    // the socket, so that is done separately below.
    if (ssl_) {
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
      ssl_ = nullptr;
    }
    client_ = -1;
    ::close(fd);
  }

  void Talk(int fd) {
    fd_ = fd;
    Write("220 kv-test ESMTP\r\n");
    std::string line;
    while (ReadLine(&line)) {
      Record(line);
      // Without a space find() gives npos and the whole line is the verb. Verbs match in either
      // case.
      std::string verb = Upper(line.substr(0, line.find(' ')));
      if (verb == "EHLO" || verb == "HELO") {
        std::string reply = "250-kv-test\r\n";
        if (!ssl_ && mode_ != Mode::NoStartTls) reply += "250-STARTTLS\r\n";
        reply += "250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
        Write(reply);
      } else if (verb == "STARTTLS" && !ssl_) {
        // Must be sent before ssl_ is set, or Write() would try to send it through TLS.
        Write("220 2.0.0 go ahead\r\n");
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd);
        bool up = SSL_accept(ssl_) == 1;
        // Locked only after the handshake, so a slow client does not block seen().
        std::lock_guard lock(mutex_);
        seen_.tlsUp = up;
        seen_.tlsFailed = !up;
        if (!up) return;
      } else if (verb == "AUTH") {
        if (!Auth(line)) return;
      } else if (verb == "MAIL") {
        {
          std::lock_guard lock(mutex_);
          seen_.mailFrom = line.substr(line.find(':') + 1);
        }
        if (mode_ == Mode::StallAfterMail) {
          while (ReadLine(&line)) {
          }  // never answers; ends when the client or the test closes
          return;
        }
        Write("250 2.1.0 ok\r\n");
      } else if (verb == "RCPT") {
        {
          std::lock_guard lock(mutex_);
          seen_.rcpt.push_back(line.substr(line.find(':') + 1));
        }
        Write("250 2.1.5 ok\r\n");
      } else if (verb == "DATA") {
        Write("354 go ahead\r\n");
        std::string data;
        bool ended = false;
        while (ReadLine(&line)) {
          if (line == ".") {
            ended = true;
            break;
          }
          // Returns without an answer, and Serve() then closes the connection. The lines read so
          // far are dropped, so data stays empty and delivered false.
          if (mode_ == Mode::CutInData) return;
          // Takes off the dot the client added: ".." gives "." and "...two" gives "..two". A lone
          // "." has already ended the message above.
          data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
        }
        if (!ended) return;
        {
          std::lock_guard lock(mutex_);
          seen_.data = data;
          seen_.delivered = true;
        }
        Write("250 2.0.0 queued\r\n");
      } else if (verb == "QUIT") {
        Write("221 2.0.0 bye\r\n");
        return;
      } else {
        Write("502 5.5.2 unknown\r\n");
      }
    }
  }

  // Returns false only when the connection ends during the exchange. A refusal still returns true,
  // so the client can go on, for instance with QUIT.
  bool Auth(const std::string& line) {
    // Skips "AUTH " (five characters); the min() keeps a bare "AUTH" from making substr() throw.
    std::string rest = line.substr(std::min(line.size(), size_t{5}));
    std::string mech = Upper(rest.substr(0, rest.find(' ')));
    std::string user, password, answer;
    if (mech == "PLAIN") {
      std::string ir = rest.find(' ') == std::string::npos ? "" : rest.substr(rest.find(' ') + 1);
      // PLAIN may carry its answer on the command line; if not, an empty 334 asks for it on the
      // next line.
      if (ir.empty()) {
        Write("334 \r\n");
        if (!ReadLine(&ir)) return false;
      }
      std::string plain = Decode(ir);  // authzid \0 user \0 password
      // For the bytes \0 u \0 p w, a is 0 and b is 2, which gives user "u" and password "pw". With
      // a zero byte missing, both stay empty.
      auto a = plain.find('\0'), b = plain.find('\0', a + 1);
      if (a != std::string::npos && b != std::string::npos) {
        user = plain.substr(a + 1, b - a - 1);
        password = plain.substr(b + 1);
      }
    } else if (mech == "LOGIN") {
      Write("334 VXNlcm5hbWU6\r\n");
      if (!ReadLine(&answer)) return false;
      user = Decode(answer);
      Write("334 UGFzc3dvcmQ6\r\n");
      if (!ReadLine(&answer)) return false;
      password = Decode(answer);
    }
    {
      std::lock_guard lock(mutex_);
      seen_.authUser = user;
      seen_.authPassword = password;
    }
    // The credentials are recorded, not compared: the mode alone decides the answer.
    Write(mode_ == Mode::RefuseAuth ? "535 5.7.8 authentication failed\r\n" : "235 2.7.0 accepted\r\n");
    return true;
  }

  // Text that is not valid base64 gives an empty string.
  static std::string Decode(const std::string& b64) {
    auto bytes = engine::serial::Base64Decode(b64);
    return bytes ? std::string(bytes.value().begin(), bytes.value().end()) : std::string();
  }
  static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  void Record(const std::string& line) {
    std::lock_guard lock(mutex_);
    (ssl_ ? seen_.tls : seen_.clear).push_back(line);
  }

  // Reads one byte at a time so that nothing beyond the line end is consumed: after STARTTLS the
  // client's first TLS bytes must still be in the socket for SSL_accept(). False means that the
  // connection ended or failed.
  bool ReadLine(std::string* line) {
    line->clear();
    char c;
    for (;;) {
      int n = ssl_ ? SSL_read(ssl_, &c, 1) : static_cast<int>(::recv(fd_, &c, 1, 0));
      if (n <= 0) return false;
      if (c == '\n') {
        if (!line->empty() && line->back() == '\r') line->pop_back();
        return true;
      }
      *line += c;
    }
  }
  void Write(const std::string& text) {
    if (ssl_) {
      SSL_write(ssl_, text.data(), static_cast<int>(text.size()));
    } else {
      ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
    }
  }

  Mode mode_;
  SSL_CTX* ctx_ = nullptr;
  // Null until STARTTLS is accepted; used by the server thread alone.
  SSL* ssl_ = nullptr;
  int listen_ = -1;
  int fd_ = -1;
  int port_ = 0;
  // The connected socket as the destructor sees it, -1 when there is none.
  std::atomic<int> client_{-1};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  Seen seen_;
};

}  // namespace kvtest
