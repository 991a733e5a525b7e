// A small asynchronous GET with a time-out in milliseconds, whose HTTP response is handed to its
// callback on the main thread. Failures (no response at all, the time-out) are dropped silently.
// Nothing in the game uses it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/net/Http.h"

namespace BaseFramework {

struct HttpResponse {
  long statusCode = 0;
  std::string body;
  engine::net::NameValues headers;
};

class HttpClient {
 public:
  HttpClient(std::string url, std::function<void(const HttpResponse&)> callback, int timeout);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  const std::string& Url() const { return m_Url; }
  int Timeout() const { return m_Timeout; }

  void Start();
  void OnRespone(const engine::net::HttpRequest& result);

 private:
  void Poll();
  void StopPolling();

  std::string m_Url;
  std::function<void(const HttpResponse&)> m_CallBack;
  int m_Timeout;
  std::shared_ptr<engine::net::HttpRequest> request_;
  double waitedMs_ = 0;
  int hook_ = 0;
};

}  // namespace BaseFramework
