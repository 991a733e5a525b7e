/*
 * Blocks the calling thread for the request and treats a status other than 200 like no reply.
 */
#include "framework/net/HttpUtil.h"

#include "engine/net/Http.h"

namespace BaseFramework {

std::optional<std::string> HttpUtil::Get(const std::string& url, std::function<void(const HttpResponse&)>) {
  auto reply = engine::net::BlockingGet(url, timeout);
  if (!reply || reply->status != 200) return std::nullopt;
  return reply->body;
}

}  // namespace BaseFramework
