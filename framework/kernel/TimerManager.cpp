/*
 * Drives a list of shared entries from one repeating invocation, which Start begins at one second.
 * Entries are matched by pointer, not by class name, and calls for an entry that is not listed do
 * nothing. Removing only marks the entry; Run erases it after its loop, so indexes do not shift
 * while targets are being told.
 */
#include "framework/kernel/TimerManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace BaseFramework {

void TimerManager::Awake() {
  // The invocations below refer to the method by this name, so it is bound before Start uses it.
  RegisterMethod("Run", [this] { Run(); });
}

void TimerManager::Start() {
  StartTimer(1);
}

void TimerManager::StartTimer(float value) {
  interval = value;
  InvokeRepeating("Run", 0, interval);
}

void TimerManager::StopTimer() {
  CancelInvoke("Run");
}

bool TimerManager::Holds(const std::shared_ptr<TimerInfo>& info) const {
  return info && std::find(objects.begin(), objects.end(), info) != objects.end();
}

void TimerManager::AddTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (info && !Holds(info)) objects.push_back(info);
}

void TimerManager::RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (Holds(info)) info->delete_ = true;
}

void TimerManager::StopTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (Holds(info)) info->stop = true;
}

void TimerManager::ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (Holds(info)) info->stop = false;
}

void TimerManager::Run() {
  if (objects.empty()) return;
  // By index: a target may add entries while it is told.
  for (size_t i = 0; i < objects.size(); ++i) {
    // A copy of the pointer, since a target that adds an entry may make the vector reallocate.
    auto info = objects[i];
    if (info->delete_ || info->stop) continue;
    auto* timer = dynamic_cast<ITimerBehaviour*>(info->target.get());
    if (!timer) {
      engine::Log::Error("TimerManager: the target of ", info->className,
                         " is gone or is no timer behaviour");
      continue;
    }
    timer->TimerUpdate();
    ++info->tick;
  }
  // Backwards, so an erase moves only entries already checked: with 1 and 2 of four marked, 2 goes
  // first and 1 keeps its index.
  for (size_t i = objects.size(); i-- > 0;)
    if (objects[i]->delete_) objects.erase(objects.begin() + static_cast<long>(i));
}

}  // namespace BaseFramework
