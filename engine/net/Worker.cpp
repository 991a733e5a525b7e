/*
 * Runs posted jobs one at a time on one thread: Start launches Loop, Post feeds it and Stop ends
 * it, with mutex_ guarding the queue.
 */
#include "engine/net/Worker.h"

#include "engine/core/Log.h"

namespace engine::net {

Worker::Worker(std::string name) : name_(std::move(name)) {}

Worker::~Worker() {
  Stop();
}

void Worker::Start() {
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this] { Loop(); });
}

void Worker::Stop() {
  {
    // Set under the lock: Loop could otherwise test the flag, miss the notify and sleep on, and
    // the join would never return.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Worker::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

size_t Worker::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void Worker::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Raised before the lock is released, so a job taken off the queue already shows as busy.
      busy_ = true;
    }
    try {
      job();
    } catch (const std::exception& e) {
      Log::Error(name_, " job failed: ", e.what());
    } catch (...) {
      Log::Error(name_, " job failed");
    }
    busy_ = false;
  }
}

}  // namespace engine::net
