/*
 * Runs HTTP requests without blocking the frame, plus one blocking variant. Get, PostForm and Post
 * all go through HttpRequest::Start, which sets up a curl handle and gives it to the App's
 * HttpService. Each Poll advances the transfers; meanwhile the callbacks fill in the request's
 * body, headers and counts, and once a transfer ends Poll takes it out and calls Finish. The
 * service owns a request while it is in flight, because libcurl holds raw pointers into it.
 * BlockingGet uses a handle of its own and bypasses the service.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/net/Reachability.h"

namespace engine::net {

// Downloads on worker threads and requests on the main thread may both get here first; call_once
// lets one do the set-up while the others wait for it.
void EnsureCurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Takes a void* so that the header needs no curl types. Callers set their own options afterwards,
// as Start does to switch redirects off again. NOSIGNAL matters because transfers also run on
// worker threads, where libcurl's signal-based time-outs must not be used.
void SetTransferBasics(void* easy, const std::string& url) {
  CURL* h = static_cast<CURL*>(easy);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Once on a secure address, a redirect may not drop to plain text.
  bool secure = url.size() >= 8 && EqualsNoCase(std::string_view(url).substr(0, 8), "https://");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
}

std::string TooLargeError(uint64_t maxBytes) {
  return "reply too large: over " + std::to_string(maxBytes) + " bytes";
}

namespace {

// Line ends are cut at the back because libcurl passes header lines with their CRLF: " 42\r\n"
// becomes "42".
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

// The size test comes first because std::equal reads as many characters of b as a has. The lambda
// takes unsigned char since std::tolower is undefined for negative values.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Works on bytes, so a UTF-8 character becomes several escapes: "a b&é" gives "a+b%26%C3%A9". For
// '&' (0x26) the high half picks '2' and the low half '6'.
std::string UrlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string UrlEncodeForm(const NameValues& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += UrlEncode(name);
    out += '=';
    out += UrlEncode(value);
  }
  return out;
}

// One multi handle per App, polled in the AfterSteps phase of every frame.
class HttpService {
 public:
  HttpService() : app_(&App::Current()) {
    EnsureCurlGlobalInit();
    multi_ = curl_multi_init();
    hook_ = app_->AddPhaseHook(FramePhase::AfterSteps, [this] { Poll(); });
  }
  // The hook goes first, so that Poll cannot run on a dying service. Each handle must leave the
  // multi handle before curl_multi_cleanup, and requests still held elsewhere end up done instead
  // of waiting for ever. Remove is not used here, as it would erase from the map being walked.
  ~HttpService() {
    app_->RemovePhaseHook(hook_);
    for (auto& [easy, req] : active_) {
      curl_multi_remove_handle(multi_, static_cast<CURL*>(easy));
      req->service_ = nullptr;
      req->Finish("Request aborted");
    }
    active_.clear();
    curl_multi_cleanup(multi_);
  }

  // The map's reference keeps the request alive even if the caller drops its own. Nothing is sent
  // yet: the transfer starts with the next Poll.
  void Add(const std::shared_ptr<HttpRequest>& req) {
    curl_multi_add_handle(multi_, static_cast<CURL*>(req->easy_));
    active_[req->easy_] = req;
    req->service_ = this;
  }

  void Remove(HttpRequest* req) {
    auto it = active_.find(req->easy_);
    if (it == active_.end()) return;
    curl_multi_remove_handle(multi_, static_cast<CURL*>(req->easy_));
    req->service_ = nullptr;
    active_.erase(it);  // may drop the last owner: the caller keeps its own reference
  }

  void Poll() {
    if (active_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active_.find(msg->easy_handle);
      if (it == active_.end()) continue;
      std::shared_ptr<HttpRequest> req = it->second;
      // Copied before Remove, because libcurl's message is no longer valid once its handle has
      // left the multi handle.
      CURLcode code = msg->data.result;
      Remove(req.get());
      long status = 0;
      curl_easy_getinfo(static_cast<CURL*>(req->easy_), CURLINFO_RESPONSE_CODE, &status);
      req->responseCode_ = status;
      // Tested before the code, since libcurl reports a refusal by our callbacks as a mere write
      // error. What had arrived of the body is dropped.
      if (req->tooLarge_) {
        req->body_.clear();
        req->body_.shrink_to_fit();
        req->Finish(TooLargeError(req->limits_.maxReplyBytes));
      } else if (code != CURLE_OK) {
        req->Finish(curl_easy_strerror(code));
      } else if (status >= 400 || (!req->limits_.followRedirects && status >= 300 && status < 400)) {
        // The status line becomes the error text while the body stays readable. A 304 ends here
        // without followRedirects, but counts as success with it.
        std::string line = req->statusLine_.empty() ? "HTTP/1.1 " + std::to_string(status) : req->statusLine_;
        req->Finish(line);
      } else {
        req->Finish("");
      }
    }
  }

  int Count() const { return static_cast<int>(active_.size()); }
  void Wait(int timeoutMs) {
    if (active_.empty()) return;
    // Only waits; the bytes are moved by the next Poll. With no transfers curl_multi_poll would
    // sit out the whole time-out, hence the test above.
    curl_multi_poll(multi_, nullptr, 0, timeoutMs, nullptr);
  }

 private:
  App* app_;
  CURLM* multi_ = nullptr;
  int hook_ = 0;
  // Keyed by the easy handle, which is how libcurl's messages name a transfer.
  std::unordered_map<void*, std::shared_ptr<HttpRequest>> active_;
};

namespace {

// Here user is the body string itself, not a request, so BlockingGet can use this too.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* req = static_cast<std::string*>(user);
  req->append(data, size * count);
  return size * count;
}

// The length test keeps the index in range, and the colon demands the whole name:
// "Content-Length-X: 1" is not "Content-Length".
bool HeaderIs(std::string_view line, std::string_view name) {
  return line.size() > name.size() && line[name.size()] == ':' &&
         EqualsNoCase(line.substr(0, name.size()), name);
}

}  // namespace

// Nested in HttpRequest so that the libcurl callbacks reach its private members without curl types
// in the header.
struct HttpRequest::Impl {
  // The body of a bounded request: counted (decoded bytes) as it comes, never kept past the bound.
  static size_t OnBoundedBody(char* data, size_t size, size_t count, void* user) {
    auto* req = static_cast<HttpRequest*>(user);
    size_t n = size * count;
    // A reply of exactly the bound passes: with a bound of 1000 and 990 bytes held, 10 more are
    // kept but 20 end the transfer.
    if (req->body_.size() + n > req->limits_.maxReplyBytes) {
      req->tooLarge_ = true;
      return 0;  // ends the transfer
    }
    req->body_.append(data, n);
    return n;
  }
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* req = static_cast<HttpRequest*>(user);
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
      // A new response (after a redirect or a 100 Continue): only the last one counts.
      req->statusLine_ = Trim(line);
      req->responseHeaders_.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      std::string value = Trim(line.substr(colon + 1));
      // A declared length over the bound is refused before any of the body is read.
      if (req->limits_.maxReplyBytes > 0 && HeaderIs(line, "Content-Length")) {
        // With a bound of 1000, "2000" is refused, and so is a number too long for 64 bits, which
        // from_chars reports as out of range. Text that is no number passes here and leaves the
        // counting to OnBoundedBody.
        uint64_t declared = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), declared);
        if ((ec == std::errc() && declared > req->limits_.maxReplyBytes) ||
            ec == std::errc::result_out_of_range) {
          req->tooLarge_ = true;
          return 0;
        }
      }
      req->responseHeaders_.emplace_back(Trim(line.substr(0, colon)), std::move(value));
    }
    return size * count;
  }
  static int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* req = static_cast<HttpRequest*>(user);
    req->downloaded_ = static_cast<uint64_t>(dlnow);
    req->total_ = static_cast<uint64_t>(dltotal);
    return 0;
  }
};

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, NameValues headers, RequestLimits limits) {
  return Start(std::move(url), "GET", std::nullopt, "", std::move(headers), limits);
}

std::shared_ptr<HttpRequest> HttpRequest::PostForm(std::string url, const NameValues& fields,
                                                   NameValues headers, RequestLimits limits) {
  return Start(std::move(url), "POST", UrlEncodeForm(fields), "application/x-www-form-urlencoded",
               std::move(headers), limits);
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body, std::string contentType,
                                               NameValues headers, RequestLimits limits) {
  return Start(std::move(url), "POST", std::move(body), std::move(contentType), std::move(headers), limits);
}

// Returns a request on every path: when offline or without a curl handle it is already done with
// an error, so callers need only watch isDone and error. It needs a current App.
std::shared_ptr<HttpRequest> HttpRequest::Start(std::string url, std::string method,
                                                std::optional<std::string> body, std::string contentType,
                                                NameValues headers, RequestLimits limits) {
  EnsureCurlGlobalInit();
  std::shared_ptr<HttpRequest> req(new HttpRequest());  // private constructor; owned at once
  req->url_ = std::move(url);
  req->limits_ = limits;
  if (Reachability::Current() == NetworkReachability::NotReachable) {
    req->Finish("Cannot connect to destination host: no network");
    return req;
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    req->Finish("could not create a request");
    return req;
  }
  req->easy_ = easy;
  SetTransferBasics(easy, req->url_);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  if (!limits.followRedirects) curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  if (limits.maxReplyBytes > 0) {
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Impl::OnBoundedBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, req.get());
  } else {
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &req->body_);
  }
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, Impl::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, req.get());
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Impl::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, req.get());
  if (body) {
    // libcurl does not copy POSTFIELDS, so the body must first move into the request, which
    // outlives the transfer. The explicit size lets a body contain zero bytes.
    req->requestBody_ = std::move(*body);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req->requestBody_.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req->requestBody_.size()));
  } else if (method != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_slist* list = nullptr;
  if (!contentType.empty()) list = curl_slist_append(list, ("Content-Type: " + contentType).c_str());
  // No "Expect: 100-continue" round trip for small form posts.
  list = curl_slist_append(list, "Expect:");
  for (const auto& [name, value] : headers) {
    // A line break would start a further header line and a colon would end the name early. Such a
    // header is left out, but the request still goes ahead.
    if (name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
      Log::Error("HTTP header refused (bad characters): ", name);
      continue;
    }
    list = curl_slist_append(list, (name + ": " + value).c_str());
  }
  // libcurl uses this list without copying it, so the request keeps it until its destructor.
  req->headerList_ = list;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  App::Current().Singleton<HttpService>().Add(req);
  return req;
}

// Cannot run while the service still holds the request, so the handle has already left the multi
// handle. The easy handle goes before the header list it points to.
HttpRequest::~HttpRequest() {
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
  if (headerList_) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

void HttpRequest::Finish(std::string error) {
  error_ = std::move(error);
  done_ = true;
}

// A finished request keeps its outcome. Otherwise the handle leaves the multi handle at once, so
// no callback touches the request afterwards.
void HttpRequest::Abort() {
  if (done_) return;
  if (service_) service_->Remove(this);
  Finish("Request aborted");
}

// Repeated headers are stored separately and the first one wins; responseHeaders() gives the
// others.
std::optional<std::string> HttpRequest::GetResponseHeader(std::string_view name) const {
  for (const auto& [n, v] : responseHeaders_)
    if (EqualsNoCase(n, name)) return v;
  return std::nullopt;
}

// Success gives 1 even if no length was ever announced. A failed request keeps its last ratio: 500
// of 2000 bytes stays 0.25.
float HttpRequest::downloadProgress() const {
  if (done_ && error_.empty()) return 1.0f;
  return total_ > 0 ? static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(total_))
                    : 0.0f;
}

// An HTTP error status is not a failure here: a 404 comes back as a reply with status 404 and its
// body.
std::optional<BlockingReply> BlockingGet(const std::string& url, long timeoutMs) {
  if (Reachability::Current() == NetworkReachability::NotReachable) return std::nullopt;
  EnsureCurlGlobalInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) return std::nullopt;
  BlockingReply reply;
  CURL* h = easy.get();
  SetTransferBasics(h, url);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
  if (curl_easy_perform(h) != CURLE_OK) return std::nullopt;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

void WaitForHttpActivity(int timeoutMs) {
  // Asking HasSingleton first avoids creating the service, and its frame hook, just to wait on
  // nothing.
  if (App::Current().HasSingleton<HttpService>()) App::Current().Singleton<HttpService>().Wait(timeoutMs);
}

int ActiveHttpRequests() {
  return App::Current().HasSingleton<HttpService>() ? App::Current().Singleton<HttpService>().Count() : 0;
}

}  // namespace engine::net
