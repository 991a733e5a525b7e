// One background thread running queued jobs in order. Jobs run outside the queue's lock, so
// posting never waits for a running job. A job that throws is logged and the loop goes on.
// Stop() (also run by the destructor) raises the stop flag, which long jobs (transfers) watch,
// drops the jobs not yet begun and joins the thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine::net {

class Worker {
 public:
  explicit Worker(std::string name = "worker");
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Jobs posted before Start wait for it.
  void Start();
  void Stop();
  bool running() const { return thread_.joinable(); }
  // True once Stop began: a running job should give up soon.
  const std::atomic<bool>& stopping() const { return stopping_; }

  void Post(std::function<void()> job);
  // Jobs waiting (not counting the one running).
  size_t pending() const;
  // True while the thread is inside a job.
  bool busy() const { return busy_; }

 private:
  void Loop();

  std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> busy_{false};
  std::thread thread_;
};

}  // namespace engine::net
