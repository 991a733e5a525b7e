// Asynchronous HTTP requests on libcurl's multi interface, advanced once per frame on the main
// thread (the App's AfterSteps phase), so game code waits for one inside a step:
//
//   auto req = engine::net::HttpRequest::PostForm(url, {{"did", id}, {"platform", "android"}}, headers);
//   while (!req->isDone()) co_await engine::NextFrame{};
//
// A request never times out by itself: the caller's step counts its own time-out and aborts.
// Server certificates are checked the standard way (peer and host name against the system CAs);
// only http and https are spoken, also after redirects, and a redirect never leads from https to
// plain http. A request may bound its reply (RequestLimits): the bytes are counted as they arrive,
// after any content decoding, so a small compressed reply that inflates past the bound stops there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

// Ordered name/value pairs: form fields keep the order given, headers are sent in order.
using NameValues = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded: letters, digits and "-._*" stay, a space becomes "+",
// every other byte becomes %XX; fields are joined with "&" in the order given.
std::string UrlEncodeForm(const NameValues& fields);
std::string UrlEncode(std::string_view text);
// Equal when ASCII letters are compared without regard to case (header names, hexadecimal digests).
bool EqualsNoCase(std::string_view a, std::string_view b);

// What a request may take. A reply longer than maxReplyBytes (0 = no bound), or one whose
// Content-Length says so before its body comes, ends the request with the error
// "reply too large: over <n> bytes" and no body kept. Without followRedirects a 3xx reply fails
// ("HTTP/1.1 302 Found").
struct RequestLimits {
  uint64_t maxReplyBytes = 0;
  bool followRedirects = true;
};

class HttpRequest {
 public:
  static std::shared_ptr<HttpRequest> Get(std::string url, NameValues headers = {},
                                          RequestLimits limits = {});
  static std::shared_ptr<HttpRequest> PostForm(std::string url, const NameValues& fields,
                                               NameValues headers = {}, RequestLimits limits = {});
  static std::shared_ptr<HttpRequest> Post(std::string url, std::string body, std::string contentType,
                                           NameValues headers = {}, RequestLimits limits = {});

  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  bool isDone() const { return done_; }
  // Empty while running and on success; set on a network failure, an HTTP error status
  // ("HTTP/1.1 404 Not Found"), a reply over its bound and an abort.
  const std::string& error() const { return error_; }
  bool hasError() const { return !error_.empty(); }
  long responseCode() const { return responseCode_; }
  const std::string& bytes() const { return body_; }
  // The body as text (the bytes as they came; servers answer UTF-8).
  const std::string& text() const { return body_; }
  // The first response header of that name, compared without regard to case.
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  const NameValues& responseHeaders() const { return responseHeaders_; }
  uint64_t downloadedBytes() const { return downloaded_; }
  // 0..1; 0 while the length is unknown.
  float downloadProgress() const;
  const std::string& url() const { return url_; }

  // Stops the transfer; the request is done with the error "Request aborted".
  void Abort();

  // Internal: the per-App multi handle drives these.
  struct Impl;

 private:
  friend class HttpService;
  HttpRequest() = default;
  static std::shared_ptr<HttpRequest> Start(std::string url, std::string method,
                                            std::optional<std::string> body, std::string contentType,
                                            NameValues headers, RequestLimits limits);
  void Finish(std::string error);

  std::string url_;
  std::string requestBody_;
  std::string body_;
  std::string statusLine_;
  NameValues responseHeaders_;
  long responseCode_ = 0;
  uint64_t downloaded_ = 0;
  uint64_t total_ = 0;
  RequestLimits limits_;
  bool tooLarge_ = false;
  bool done_ = false;
  std::string error_;
  void* easy_ = nullptr;        // CURL*
  void* headerList_ = nullptr;  // curl_slist*
  class HttpService* service_ = nullptr;
};

// A GET that blocks the calling thread for at most timeoutMs: the status and body, or none on a
// network failure or time-out (for tools; the game's requests go through HttpRequest).
struct BlockingReply {
  long status = 0;
  std::string body;
};
std::optional<BlockingReply> BlockingGet(const std::string& url, long timeoutMs);

// Waits up to timeoutMs for activity on the current App's requests (a real I/O wait, for
// headless loops and tests that wait on a loopback server); returns at once with none in flight.
void WaitForHttpActivity(int timeoutMs);

// Number of requests in flight in the current App (for tests and diagnostics).
int ActiveHttpRequests();

// libcurl's process-wide set-up, done once before the first handle.
void EnsureCurlGlobalInit();

// The options every transfer of ours sets on a fresh curl handle (a CURL*): the URL, plain HTTP(S)
// only (redirects from an https address only to https), redirects followed, the peer's certificate
// and name checked, no signals.
void SetTransferBasics(void* easy, const std::string& url);

// The error text of a reply over its bound of n bytes.
std::string TooLargeError(uint64_t maxBytes);

}  // namespace engine::net
