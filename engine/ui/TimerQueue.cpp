#include "engine/ui/TimerQueue.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::ui {

int TimerQueue::Add(double now, float delay, std::function<void()> callback) {
  int id = nextId_++;
  timers_.push_back({id, now + std::max(0.f, delay), nextSeq_++, now, std::move(callback)});
  return id;
}

void TimerQueue::Remove(int handle) {
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [handle](const Timer& t) { return t.id == handle; }),
      timers_.end());
}

bool TimerQueue::Exists(int handle) const {
  return std::any_of(timers_.begin(), timers_.end(), [handle](const Timer& t) { return t.id == handle; });
}

void TimerQueue::Run(double now) {
  const double t = now + 1e-6;  // float delays against summed frame times
  std::vector<Timer> due;
  for (auto& timer : timers_)
    if (timer.due <= t && timer.created < now) due.push_back(timer);
  if (due.empty()) return;
  std::sort(due.begin(), due.end(),
            [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& timer : due) {
    // An earlier callback of this frame may have removed it.
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& x) { return x.id == timer.id; });
    if (it == timers_.end()) continue;
    timers_.erase(it);
    if (!timer.callback) continue;
    // One failing callback neither stops the other timers due this frame nor the frame itself.
    try {
      timer.callback();
    } catch (const std::exception& e) {
      Log::Error("Exception in a UI timer callback: ", e.what());
    } catch (...) {
      Log::Error("Exception in a UI timer callback: unknown exception");
    }
  }
}

}  // namespace engine::ui
