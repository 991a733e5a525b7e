/*
 * Runs posted jobs one at a time on a single worker thread, in posting order. Post queues a job
 * and wakes Loop, which runs it with the mutex released; that mutex guards the queue and both
 * flags.
 */
#include "engine/platform/SdkThread.h"

#include <exception>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine::platform {

SdkThread& SdkThread::Current() {
  return App::Current().Singleton<SdkThread>();
}

SdkThread::SdkThread() : thread_([this] { Loop(); }) {}

SdkThread::~SdkThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Jobs still queued are dropped; one already running finishes before join returns.
    jobs_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void SdkThread::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void SdkThread::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return stopping_ || (jobs_.empty() && !running_); });
}

void SdkThread::Loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) break;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set before the lock is dropped, so WaitIdle does not take an emptied queue for idle.
    running_ = true;
    lock.unlock();
    try {
      job();
    } catch (const std::exception& e) {
      Log::Error("SDK thread: a job failed: ", e.what());
    }
    lock.lock();
    running_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace engine::platform
