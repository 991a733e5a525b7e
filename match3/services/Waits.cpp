/*
 * Conditions that a coroutine polls until keepWaiting() turns false. Some look at their objects
 * afresh on each poll; others read a flag that a callback or a helper coroutine sets. That flag is
 * held by shared_ptr, so a late callback still writes to live memory after the wait itself is
 * gone.
 */
#include "match3/services/Waits.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "match3/services/LevelEvents.h"

namespace Fernlace::Scripts::Core {
namespace {
IItem* AsItem(const engine::Ref<engine::Component>& c) {
  return c ? dynamic_cast<IItem*>(c.get()) : nullptr;
}
}  // namespace

bool WaitForListNull::keepWaiting() const {
  // A reference tests false once its object is gone, and an empty list ends the wait at the first
  // poll.
  return std::any_of(items_.begin(), items_.end(), [](const auto& r) { return static_cast<bool>(r); });
}

WaitForNextMove::WaitForNextMove() {
  id_ = LevelEvents::Get().OnTurnEnd.Add([flag = nextMove_] { *flag = true; });
}
WaitForNextMove::~WaitForNextMove() {
  if (engine::App::HasCurrent()) LevelEvents::Get().OnTurnEnd.Remove(id_);
}

WaitForSubLevelChange::WaitForSubLevelChange() {
  id_ = LevelEvents::Get().OnSublevelChanged.Add([flag = changed_] { *flag = true; });
}
WaitForSubLevelChange::~WaitForSubLevelChange() {
  if (engine::App::HasCurrent()) LevelEvents::Get().OnSublevelChanged.Remove(id_);
}

namespace {
engine::Step CountSeconds(std::shared_ptr<bool> stop, float seconds) {
  co_await engine::WaitSeconds{seconds};
  *stop = true;
}
}  // namespace

WaitForSecCustom::WaitForSecCustom(engine::Behaviour* owner, float seconds) {
  // With no owner able to run the step, there is nothing to wait for.
  if (!owner || !owner->isActiveAndEnabled() || !owner->StartCoroutine(CountSeconds(stopWait_, seconds)))
    *stopWait_ = true;
}

bool WaitWhileCollect::keepWaiting() const {
  return std::any_of(flights_.begin(), flights_.end(), [](const auto& r) { return static_cast<bool>(r); });
}

WaitWhileDestroyPipeline::WaitWhileDestroyPipeline(const Pipeline& pipeline, std::vector<IItem*> items,
                                                   std::vector<float> delays) {
  if (!pipeline) {
    *currentDestroyFinished_ = true;
    return;
  }
  // The flag exists before this body runs, so a pipeline that calls back at once simply ends the
  // wait at its first poll.
  pipeline(std::move(items), std::move(delays), [flag = currentDestroyFinished_] { *flag = true; });
}

WaitWhileDestroying::WaitWhileDestroying(std::vector<engine::Ref<engine::Component>> items)
    : startTime_(engine::Time::timeAsDouble()), items_(std::move(items)) {}

bool WaitWhileDestroying::keepWaiting() {
  bool any = false;
  for (const auto& r : items_)
    if (IItem* item = AsItem(r); item && item->destroying()) any = true;
  if (!any) return false;
  // For a wait made at 10.0 s, a poll at 11.0 s still returns true; the first later one goes on to
  // the forcing below.
  if (engine::Time::timeAsDouble() - startTime_ <= kForceAfter) return true;
  // Stuck: the ones whose own effect is not running are ended now; a running effect ends itself.
  bool still = false;
  for (const auto& r : items_) {
    IItem* item = AsItem(r);
    if (!item || !item->destroying()) continue;
    if (item->effectRunning()) {
      still = true;
    } else {
      item->ForceDestroy();
    }
  }
  // Items forced in this poll do not count, so the wait goes on just for effects that still run.
  return still;
}

bool WaitWhileFall::keepWaiting() const {
  return std::any_of(items_.begin(), items_.end(), [](const auto& r) {
    IItem* item = AsItem(r);
    return item && item->falling();
  });
}

}  // namespace Fernlace::Scripts::Core
