// One-shot UI timers of one App, on unscaled time. A timer fires in a later frame than the one
// that made it, in order of due time, ties in order of creation; callbacks may add and remove
// timers (Timers.h is the game's face of it).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine::ui {

class TimerQueue {
 public:
  // A timer due `delay` seconds after `now`. Returns its handle (> 0).
  int Add(double now, float delay, std::function<void()> callback);
  void Remove(int handle);
  bool Exists(int handle) const;
  int Count() const { return static_cast<int>(timers_.size()); }
  // Fires the timers due at `now`.
  void Run(double now);

 private:
  struct Timer {
    int id;
    double due;
    int64_t seq;
    double created;  // fires only once time has moved on: never in the frame that made it
    std::function<void()> callback;
  };
  std::vector<Timer> timers_;
  int nextId_ = 1;
  int64_t nextSeq_ = 0;
};

}  // namespace engine::ui
