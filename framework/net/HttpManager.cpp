/*
 * Turns the public calls into coroutine steps that own copies of their inputs and poll a request
 * from frame to frame. The calls check what they can before starting a step, and a refusal goes
 * out through NotSent at once. The steps share RequestWait for the time-out and AbortUnlessDone
 * for ending early, and replies and error texts reach the caller in the same callback argument. An
 * encrypted GET also deciphers the body with the reply's "Enciv" header and resolves its escapes;
 * a download stores the picture as PNG and answers with its path.
 */
#include "framework/net/HttpManager.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/image/Texture.h"
#include "engine/io/Paths.h"
#include "engine/net/Http.h"
#include "framework/net/ReplyLimits.h"
#include "framework/storage/AESEncryption.h"
#include "framework/util/Util.h"

namespace BaseFramework {
namespace {

using engine::net::HttpRequest;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Lives as a singleton of the current app, so the static CloseWait reaches it without a manager.
struct WaitIndicator {
  std::function<void()> closer;
};

// Counts the unscaled time a request has been waited for.
struct RequestWait {
  std::shared_ptr<HttpRequest> req;
  float timeout;
  float counted = 0;
  enum State { Waiting, Done, TimedOut };
  State state = Waiting;
  // Checked once a frame from the frame after the request was made.
  bool Over() {
    // The reply is looked at before the clock, so one that is there in the frame where the time
    // runs out still counts.
    if (req->isDone()) {
      state = Done;
    } else if (counted > timeout) {
      state = TimedOut;
    } else {
      // Time is added after the check, so the time-out shows on a later call: with a timeout of 1
      // and frames of 0.4 the sum goes 0.4, 0.8, 1.2, and the fourth call reports it.
      counted += engine::Time::unscaledDeltaTime();
    }
    return state != Waiting;
  }
  // On a time-out: the wait indicator closed, the request aborted and the caller told; true then.
  bool GaveUp(const std::string& cmd, const HttpCallback& callback, void (*closeWait)()) {
    if (state != TimedOut) return false;
    // Done whatever showWait said: the public calls pass it as false, so a time-out is the one
    // case in which a step closes the indicator.
    closeWait();
    req->Abort();
    if (callback) callback(cmd, HttpManager::TimeoutReply());
    return true;
  }
};

// A request nobody waits for any more (time-out, the step dropped with its owner) is aborted.
struct AbortUnlessDone {
  std::shared_ptr<HttpRequest> req;
  ~AbortUnlessDone() {
    // Also runs when a suspended step is destroyed, which can happen while the app goes away;
    // without a current app the request is left alone.
    if (req && !req->isDone() && engine::App::HasCurrent()) req->Abort();
  }
};

// Appends one code point as one to four UTF-8 bytes, the lead byte carrying the top bits and the
// others six bits each. U+00E9 becomes C3 A9, U+8BF7 becomes E8 AF B7, U+1F600 becomes F0 9F 98
// 80.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Needs exactly the given number of digits, and writes the value only on success: "00e9" gives
// 233, while a short or non-hex run returns false and leaves it untouched.
bool ReadHex(const std::string& s, size_t pos, size_t digits, uint32_t* value) {
  if (pos + digits > s.size()) return false;
  uint32_t v = 0;
  for (size_t i = 0; i < digits; ++i) {
    int h = HexValue(s[pos + i]);
    if (h < 0) return false;
    v = v * 16 + static_cast<uint32_t>(h);
  }
  *value = v;
  return true;
}

}  // namespace

// Resolves the escapes in one pass, so the result of one is not read again as the start of
// another. EscapeText's output comes back unchanged through it.
std::string UnescapeText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and stays as it is.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    uint32_t cp = 0;
    switch (c) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'e':
        out += '\x1b';
        break;
      case '0':
        out += '\0';
        break;
      case 'x':
        // The two digits name a code point, not a raw byte: "\xE9" yields the two bytes C3 A9.
        // Without two hex digits only the backslash is lost, so "\xZZ" becomes "xZZ".
        if (ReadHex(s, i + 1, 2, &cp)) {
          AppendUtf8(out, cp);
          i += 2;
        } else {
          out += c;
        }
        break;
      case 'u':
        if (ReadHex(s, i + 1, 4, &cp)) {
          // Leaves i on the last digit, so the loop's own step moves past the escape and a second
          // escape would begin at i + 1.
          i += 4;
          uint32_t low = 0;
          // A surrogate pair written as two escapes is one character.
          if (cp >= 0xD800 && cp < 0xDC00 && i + 6 < s.size() && s[i + 1] == '\\' && s[i + 2] == 'u' &&
              ReadHex(s, i + 3, 4, &low) && low >= 0xDC00 && low < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          }
          AppendUtf8(out, cp);
        } else {
          out += c;
        }
        break;
      default:
        // Covers the escaped backslash, quote and slash too: the character stands for itself and
        // the backslash goes.
        out += c;
        break;
    }
  }
  return out;
}

std::string EscapeText(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\f':
        out += "\\f";
        break;
      case ' ':
        out += "\\ ";
        break;
      case '\\':
      case '*':
      case '+':
      case '?':
      case '|':
      case '{':
      case '[':
      case '(':
      case ')':
      case '^':
      case '$':
      case '.':
      case '#':
        out += '\\';
        out += c;
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

std::string HttpManager::TimeoutReply() {
  // ordered_json writes the keys in the order they are assigned here, so moving a line changes the
  // text callers get.
  nlohmann::ordered_json reply;
  reply["error"]["code"] = 11112;
  reply["error"]["message"] = "请求超时";
  reply["error"]["title"] = "";
  reply["error"]["type"] = 1;
  reply["success"] = false;
  return reply.dump();
}

std::string HttpManager::DownloadReply(const std::string& path) {
  nlohmann::ordered_json reply;
  // The dump escapes quotes and backslashes in the path, and throws if it is not valid UTF-8.
  reply["data"]["file"] = path;
  reply["success"] = true;
  return reply.dump();
}

std::optional<std::string> HttpManager::FormText(const HttpFormValue& value) {
  struct Visitor {
    std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
    std::optional<std::string> operator()(const std::string& s) const { return s; }
    std::optional<std::string> operator()(int32_t v) const { return std::to_string(v); }
    std::optional<std::string> operator()(int64_t v) const { return std::to_string(v); }
    // Has its own overload so that a boolean is not sent as a number.
    std::optional<std::string> operator()(bool v) const { return std::string(v ? "True" : "False"); }
    std::optional<std::string> operator()(double v) const {
      std::ostringstream out;
      // The classic locale keeps the decimal point a point whatever the program's locale is.
      // Fifteen significant digits give 0.1 as "0.1", where seventeen would show the rounding; 2.0
      // is sent as "2".
      out.imbue(std::locale::classic());
      out.precision(15);
      out << v;
      return out.str();
    }
  };
  return std::visit(Visitor{}, value);
}

void HttpManager::SetWaitIndicatorCloser(std::function<void()> closer) {
  engine::App::Current().Singleton<WaitIndicator>().closer = std::move(closer);
}

void HttpManager::CloseWait() {
  auto& indicator = engine::App::Current().Singleton<WaitIndicator>();
  // Until a closer has been set, closing is a no-op.
  if (indicator.closer) indicator.closer();
}

void HttpManager::NotSent(const char* what, const std::string& cmd, const HttpCallback& callback,
                          const std::string& why) {
  engine::Log::Error(what, " ", cmd, ": ", why);
  // Runs inside the caller's own HttpPost, HttpGet or HttpDownload, before that call returns, so
  // the caller's state must be ready by then.
  if (callback) callback(cmd, why);
}

void HttpManager::HttpPost(const std::string& url, const std::string& cmd, HttpCallback callback,
                           HttpHeaders* headers, const HttpPostData& postdata, float timeout,
                           bool /*showWait*/, bool /*encrypt*/) {
  // A request that cannot be built is reported to its caller like any failed request: once.
  auto fail = [&](const std::string& why) { NotSent("HttpPost", cmd, callback, why); };
  // The checks come before anything is sent, and the caller's map is changed only after the last
  // of them, so a refused post leaves it as it was.
  if (!isActiveAndEnabled()) {
    fail("request not sent: the manager is not active");
    return;
  }
  Pairs form;
  for (const auto& [key, value] : postdata) {
    auto k = FormText(key);
    auto v = FormText(value);
    // One null key or value refuses the whole form; no shortened form is sent.
    if (!k || !v) {
      fail("request not sent: a form field has no text form");
      return;
    }
    form.emplace_back(std::move(*k), std::move(*v));
  }
  std::string iv = Util::RandomString(16);
  HttpHeaders local;
  HttpHeaders& map = headers ? *headers : local;
  // An entry left by an earlier post counts too: a caller that reuses its map has to erase "Enciv"
  // before the next post.
  if (map.count("Enciv")) {
    fail("request not sent: the header map already holds \"Enciv\"");
    return;
  }
  map.emplace("Enciv", iv);
  // Copied after the new header is in, so the step sends it and no longer depends on the caller's
  // map.
  Pairs sent(map.begin(), map.end());
  // The body always goes plain: the encrypted form (the form bytes under AES with the random text
  // as IV) is chosen by no caller.
  StartCoroutine(
      DoRequestPost(this, url, cmd, std::move(callback), std::move(form), std::move(sent), timeout, false));
}

// Leaves the caller's headers untouched, unlike HttpPost. Here encrypt does take effect: it tells
// the step to decipher the reply.
void HttpManager::HttpGet(const std::string& url, const std::string& cmd, HttpCallback callback,
                          const HttpHeaders* headers, float timeout, bool /*showWait*/, bool encrypt) {
  if (!isActiveAndEnabled()) {
    NotSent("HttpGet", cmd, callback, "request not sent: the manager is not active");
    return;
  }
  Pairs sent;
  if (headers) sent.assign(headers->begin(), headers->end());
  StartCoroutine(DoRequestGet(this, url, cmd, std::move(callback), std::move(sent), timeout, false, encrypt));
}

void HttpManager::HttpDownload(const std::string& url, const std::string& cmd, HttpCallback callback,
                               float timeout) {
  if (!isActiveAndEnabled()) {
    NotSent("HttpDownload", cmd, callback, "request not sent: the manager is not active");
    return;
  }
  StartCoroutine(DoRequestDownload(this, url, cmd, std::move(callback), timeout));
}

// The parameters are taken by value because the step goes on after HttpPost has returned; a
// reference would dangle after the first wait.
engine::Step HttpManager::DoRequestPost(HttpManager*, std::string url, std::string cmd, HttpCallback callback,
                                        Pairs form, Pairs headers, float timeout, bool showWait) {
  // The game server's reply is bounded as it arrives, and a post goes where it was sent or fails.
  RequestWait wait{HttpRequest::PostForm(url, form, headers, {ApiReplyMaxBytes(), false}), timeout};
  // Covers the step being dropped at one of the waits below, where no later line of it would run.
  AbortUnlessDone guard{wait.req};
  co_await engine::NextFrame{};
  while (!wait.Over()) co_await engine::NextFrame{};
  if (wait.GaveUp(cmd, callback, CloseWait)) co_return;
  if (showWait) CloseWait();
  if (callback) callback(cmd, wait.req->hasError() ? wait.req->error() : wait.req->text());
}

engine::Step HttpManager::DoRequestGet(HttpManager*, std::string url, std::string cmd, HttpCallback callback,
                                       Pairs headers, float timeout, bool showWait, bool encrypt) {
  RequestWait wait{HttpRequest::Get(url, headers, {ApiReplyMaxBytes(), true}), timeout};
  AbortUnlessDone guard{wait.req};
  co_await engine::NextFrame{};
  while (!wait.Over()) co_await engine::NextFrame{};
  if (wait.GaveUp(cmd, callback, CloseWait)) co_return;
  if (showWait) CloseWait();
  const auto& req = *wait.req;
  if (req.hasError()) {
    if (callback) callback(cmd, req.error());
    co_return;
  }
  if (!encrypt) {
    if (callback) callback(cmd, req.text());
    co_return;
  }
  auto iv = req.GetResponseHeader("Enciv");
  // Set beforehand so that a missing header and a failed decryption share the one report below.
  std::string error = "the reply has no \"Enciv\" header";
  std::optional<AESEncryption::Bytes> plain;
  if (iv)
    plain =
        AESEncryption::AesDecrypt(AESEncryption::Bytes(req.bytes().begin(), req.bytes().end()), *iv, &error);
  if (!plain) {
    engine::Log::Error("HttpGet ", cmd, ": the reply does not decipher: ", error);
    if (callback) callback(cmd, "reply not readable: " + error);
    co_return;
  }
  // Only the deciphered reply has its escapes resolved; the plain branch above hands the body over
  // as it came.
  std::string text = UnescapeText(std::string(plain->begin(), plain->end()));
  // Resolving a second time is for the log line alone; the caller gets the text resolved once.
  engine::Log::Debug(UnescapeText(text), "<<<<<res");
  engine::Log::Debug(EscapeText(text), "<<<<<Escape");
  if (callback) callback(cmd, text);
}

engine::Step HttpManager::DoRequestDownload(HttpManager*, std::string url, std::string cmd,
                                            HttpCallback callback, float timeout) {
  // The name depends on the URL alone, so the same URL leads to the same file.
  std::string path = Util::DataPath() + Util::md5(url);
  if (engine::io::FileExists(path)) {
    if (callback) callback(cmd, DownloadReply(path));
    co_await engine::NextFrame{};
  }
  RequestWait wait{HttpRequest::Get(url), timeout};
  AbortUnlessDone guard{wait.req};
  co_await engine::NextFrame{};
  while (!wait.Over()) co_await engine::NextFrame{};
  if (wait.GaveUp(cmd, callback, CloseWait)) co_return;
  const auto& req = *wait.req;
  if (req.hasError()) {
    if (callback) callback(cmd, req.error());
    co_return;
  }
  // The picture is kept as PNG; a reply that is no picture is reported (once), not stored.
  std::string imageError;
  // Only a view into the request's own buffer, which stays valid because wait holds the request
  // until the step ends.
  const auto* raw = reinterpret_cast<const uint8_t*>(req.bytes().data());
  auto picture = engine::image::Decode(std::span<const uint8_t>(raw, req.bytes().size()),
                                       engine::image::PixelFormat::RGBA32, &imageError);
  std::optional<std::vector<uint8_t>> png;
  if (picture) png = engine::image::EncodeToPNG(*picture, &imageError);
  // Empty when either decoding or encoding failed; imageError then has the text of the step that
  // did.
  if (!png) {
    engine::Log::Error("HttpDownload ", cmd, ": the reply is not an image: ", imageError);
    if (callback) callback(cmd, "the reply is not an image: " + imageError);
    co_return;
  }
  if (!engine::io::WriteFileAtomic(
          path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))) {
    if (callback) callback(cmd, "cannot store " + path);
    co_return;
  }
  if (callback) callback(cmd, DownloadReply(path));
}

}  // namespace BaseFramework
