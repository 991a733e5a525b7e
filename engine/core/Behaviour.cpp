/*
 * Tracks whether a behaviour is live and hands its coroutines and delayed calls to the World,
 * which runs them. SetEnabled goes through RefreshEnabledState, which compares the wanted state
 * with the last one announced and calls OnEnable or OnDisable only when they differ. Coroutines
 * and invocations are accepted only while the behaviour is active and enabled, and going inactive
 * drops those it has.
 */
#include "engine/core/Behaviour.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // The flag is stored first because RefreshEnabledState reads it. On an inactive object only the
  // flag changes and no hook runs.
  enabled_ = enabled;
  RefreshEnabledState();
}

void Behaviour::RefreshEnabledState() {
  bool want = isActiveAndEnabled();
  if (want == enabledState_) return;
  // Recorded before the hooks run, so an OnEnable that disables its own behaviour is seen as a
  // real change and OnDisable follows.
  enabledState_ = want;
  World& w = CurrentWorld();
  w.SyncFrameHooks(this);
  if (want) {
    if (!started_) w.QueueStart(this);
    w.Guard(this, "OnEnable", [this] { OnEnable(); });
  } else {
    // Pending work goes before OnDisable, and that hook cannot start more while the behaviour
    // stays off, since isActiveAndEnabled() is already false.
    w.DropStepsOf(this);
    w.DropInvokesOf(this);
    w.Guard(this, "OnDisable", [this] { OnDisable(); });
  }
}

// ---- steps ----

Coroutine Behaviour::StartCoroutine(Step step) {
  if (!isActiveAndEnabled()) {
    Log::Warning("Coroutine couldn't be started because '", name(), "' is inactive or disabled");
    return {};
  }
  // The empty name keeps this step out of reach of StopCoroutine(name); its handle or
  // StopAllCoroutines stops it.
  return CurrentWorld().StartStep(this, step.frame(), std::string());
}

void Behaviour::RegisterStep(std::string name, std::function<Step()> factory) {
  for (auto& [n, f] : namedSteps_) {
    if (n == name) {
      // Registering a name again replaces the factory for later starts; steps already running are
      // not touched.
      f = std::move(factory);
      return;
    }
  }
  namedSteps_.emplace_back(std::move(name), std::move(factory));
}

Coroutine Behaviour::StartCoroutine(std::string_view name) {
  for (auto& [n, f] : namedSteps_) {
    if (n != name) continue;
    if (!isActiveAndEnabled()) {
      Log::Warning("Coroutine '", name, "' couldn't be started because '", this->name(),
                   "' is inactive or disabled");
      return {};
    }
    // The factory runs on every accepted start, so each one gets its own step; a refused start
    // never calls it.
    Step s = f();
    return CurrentWorld().StartStep(this, s.frame(), std::string(name));
  }
  Log::Error("Coroutine '", name, "' couldn't be started: no step of that name on '", this->name(), "'");
  return {};
}

void Behaviour::StopCoroutine(Coroutine handle) {
  if (!handle) return;
  // The loop runs over a copy because stopping a step may change steps_ underneath it.
  auto copy = steps_;
  for (StepRecord* r : copy)
    if (r->id == handle.id()) CurrentWorld().StopStep(r);
}

void Behaviour::StopCoroutine(std::string_view name) {
  auto copy = steps_;
  for (StepRecord* r : copy)
    if (!r->name.empty() && r->name == name) CurrentWorld().StopStep(r);
}

void Behaviour::StopAllCoroutines() {
  CurrentWorld().DropStepsOf(this);
}

// ---- invocations ----

void Behaviour::RegisterMethod(std::string name, std::function<void()> fn) {
  for (auto& [n, f] : methods_) {
    if (n == name) {
      f = std::move(fn);
      return;
    }
  }
  methods_.emplace_back(std::move(name), std::move(fn));
}

void Behaviour::ScheduleInvoke(std::string_view name, float delay, float interval, bool repeating) {
  if (!isActiveAndEnabled()) {
    Log::Warning("Invoke of '", name, "' on '", this->name(), "' ignored: it is inactive or disabled");
    return;
  }
  CurrentWorld().AddInvoke(this, std::string(name), delay, interval, repeating);
}

void Behaviour::Invoke(std::string_view name, float delay) {
  ScheduleInvoke(name, delay, 0, false);
}

void Behaviour::InvokeRepeating(std::string_view name, float delay, float interval) {
  ScheduleInvoke(name, delay, interval, true);
}

void Behaviour::CancelInvoke() {
  CurrentWorld().DropInvokesOf(this);
}

void Behaviour::CancelInvoke(std::string_view name) {
  auto copy = invokes_;
  // Several invocations can share a name, and all of them are cancelled.
  for (InvokeRecord* r : copy)
    if (r->name == name) CurrentWorld().CancelInvoke(r);
}

bool Behaviour::IsInvoking() const {
  return !invokes_.empty();
}

bool Behaviour::IsInvoking(std::string_view name) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](InvokeRecord* r) { return r->name == name; });
}

}  // namespace engine
