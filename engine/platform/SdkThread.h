// The thread the SDK stand-ins answer on, as the services they stand for answer on threads of their
// own. One per App; jobs run in order. What a job finds goes to the main thread through
// App::PostToMainThread. WaitIdle (tests) returns once every job posted so far has run.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::platform {

class SdkThread {
 public:
  static SdkThread& Current();

  SdkThread();
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  void Post(std::function<void()> job);
  void WaitIdle();
  // True on this thread.
  bool OnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine::platform
