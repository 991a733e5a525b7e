// A blocking GET with a time-out (5,000 ms at construction). Nothing in the game uses it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "framework/kernel/Singleton.h"
#include "framework/net/HttpClient.h"

namespace BaseFramework {

class HttpUtil : public Singleton<HttpUtil> {
 public:
  int timeout = 5000;
  // The body when the server answers 200; none otherwise. callback is not called.
  std::optional<std::string> Get(const std::string& url,
                                 std::function<void(const HttpResponse&)> callback = {});
  void OnRespone(const HttpResponse&) {}
};

}  // namespace BaseFramework
