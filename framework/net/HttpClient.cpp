/*
 * Sends a GET and checks on it once a frame from a phase hook until it finishes or runs out of
 * time. Start may be called again, as it first drops the previous hook. The callback runs only for
 * a finished request with a positive response code, so a timeout ends silently.
 */
#include "framework/net/HttpClient.h"

#include "engine/core/App.h"
#include "engine/core/Time.h"

namespace BaseFramework {

HttpClient::HttpClient(std::string url, std::function<void(const HttpResponse&)> callback, int timeout)
    : m_Url(std::move(url)), m_CallBack(std::move(callback)), m_Timeout(timeout) {}

HttpClient::~HttpClient() {
  StopPolling();
  if (request_ && !request_->isDone() && engine::App::HasCurrent()) request_->Abort();
}

void HttpClient::Start() {
  StopPolling();
  request_ = engine::net::HttpRequest::Get(m_Url);
  waitedMs_ = 0;
  hook_ = engine::App::Current().AddPhaseHook(engine::FramePhase::AfterSteps, [this] { Poll(); });
}

void HttpClient::Poll() {
  if (!request_) return;
  if (request_->isDone()) {
    auto done = request_;
    // The hook goes before the callback runs; removed afterwards, it could be the new one of a
    // callback that called Start again.
    StopPolling();
    OnRespone(*done);
    return;
  }
  waitedMs_ += engine::Time::unscaledDeltaTime() * 1000.0;
  // Strictly greater: with a timeout of 1000 and frames of 250 ms, the fifth unfinished poll
  // aborts, not the fourth.
  if (waitedMs_ > m_Timeout) {
    request_->Abort();
    StopPolling();
  }
}

void HttpClient::StopPolling() {
  if (hook_ && engine::App::HasCurrent()) engine::App::Current().RemovePhaseHook(hook_);
  hook_ = 0;
}

void HttpClient::OnRespone(const engine::net::HttpRequest& result) {
  if (result.responseCode() <= 0 || !m_CallBack) return;  // no HTTP response: dropped
  m_CallBack(HttpResponse{result.responseCode(), result.text(), result.responseHeaders()});
}

}  // namespace BaseFramework
