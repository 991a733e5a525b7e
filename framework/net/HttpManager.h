// The program's requests to its game server, each run as a step on the manager's object that
// waits frame by frame for the reply or for its time-out, then calls the caller's callback once with
// (command, text): the reply body, the request's error text, or the time-out reply.
//
// Exactly one callback per request: also when the request cannot be built (a form value without a
// text form, a header map that already holds "Enciv", the manager disabled), which gets an error
// text and an error log.
// The time-out counts unscaled time, so it fires while the game's time scale is 0. A request whose
// step ends without a reply (time-out, the manager's object going away) is aborted.
//
// Replies are bounded (the setting "apiReplyMaxBytes", decoded bytes, counted as they arrive): a
// longer one reaches the callback as the error text "reply too large: over <n> bytes". A POST follows
// no redirect: a 3xx reply reaches the callback as its status line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Step.h"
#include "framework/kernel/Base.h"

namespace BaseFramework {

using HttpCallback = std::function<void(const std::string& cmd, const std::string& text)>;
using HttpHeaders = std::map<std::string, std::string>;
// A form key or value: its text form is sent (numbers in decimal, booleans "True"/"False"); a null
// value has no text form and fails the request.
using HttpFormValue = std::variant<std::monostate, std::string, int32_t, int64_t, double, bool>;
// Entries in the order given.
using HttpPostData = std::vector<std::pair<HttpFormValue, HttpFormValue>>;

// The server's request paths, relative to AppConst's WebUrl.
struct HttpCMD {
  static constexpr const char* UserLogin = "api/v2/user/login";
  static constexpr const char* UserUseProps = "api/user/useprops";
  static constexpr const char* UserUseDiamond = "api/user/usediamond";
  static constexpr const char* UserUseJuice = "api/user/usejuice";
  static constexpr const char* SynLife = "api/user/synlife";
  static constexpr const char* UserUpdateArchive = "api/v2/user/updatearchive";
  static constexpr const char* UserSynarchive = "api/user/synarchive";
};

class HttpManager : public Manager {
 public:
  // headers: the caller's map, which gets the "Enciv" header added (may be null).
  void HttpPost(const std::string& url, const std::string& cmd, HttpCallback callback, HttpHeaders* headers,
                const HttpPostData& postdata, float timeout, bool showWait, bool encrypt);
  void HttpGet(const std::string& url, const std::string& cmd, HttpCallback callback,
               const HttpHeaders* headers, float timeout, bool showWait, bool encrypt);
  void HttpDownload(const std::string& url, const std::string& cmd, HttpCallback callback, float timeout);

  // {"error":{"code":11112,"message":"请求超时","title":"","type":1},"success":false}
  static std::string TimeoutReply();
  // {"data":{"file":"<path>"},"success":true}
  static std::string DownloadReply(const std::string& path);
  // The text form of a form key or value; none for a null.
  static std::optional<std::string> FormText(const HttpFormValue& value);

  // Closes the UI's modal wait indicator; the window layer sets it at start-up.
  static void SetWaitIndicatorCloser(std::function<void()> closer);

 private:
  static engine::Step DoRequestPost(HttpManager* self, std::string url, std::string cmd,
                                    HttpCallback callback,
                                    std::vector<std::pair<std::string, std::string>> form,
                                    std::vector<std::pair<std::string, std::string>> headers, float timeout,
                                    bool showWait);
  static engine::Step DoRequestGet(HttpManager* self, std::string url, std::string cmd, HttpCallback callback,
                                   std::vector<std::pair<std::string, std::string>> headers, float timeout,
                                   bool showWait, bool encrypt);
  static engine::Step DoRequestDownload(HttpManager* self, std::string url, std::string cmd,
                                        HttpCallback callback, float timeout);
  static void CloseWait();
  static void NotSent(const char* what, const std::string& cmd, const HttpCallback& callback,
                      const std::string& why);
};

// Text helpers of the encrypted GET: resolves escapes ("\n", "\t", "\\", "\"", "\uXXXX" ...) and the
// reverse for logging.
std::string UnescapeText(const std::string& text);
std::string EscapeText(const std::string& text);

}  // namespace BaseFramework
