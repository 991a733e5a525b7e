/*
 * Runs actions after a delay or at intervals as coroutines on a caller's behaviour, in game time
 * or real time. All coroutines of one tool share its State through a shared_ptr, so the state
 * outlasts the tool while they need it, and a change to the interval or clock reaches repeats
 * already running. InvokeRepeat returns the step together with its running coroutine, and
 * StopRepeat and ResumeRepeat work from that pair.
 */
#include "framework/kernel/InvokeTool.h"

#include "engine/core/Time.h"

namespace BaseFramework {
namespace {

// Whether span seconds of real time have passed since noted, with the tolerance of the engine's own
// waits: summed frame deltas fall a hair short (120 frames of 1/60 s make 2 s, not 1.9999...).
bool RealtimeDue(double noted, double span) {
  return engine::Time::Reached(engine::Time::realtimeAsDouble() - noted, span);
}

engine::Step DelayedAction(std::shared_ptr<InvokeTool::State> state, std::function<void()> action,
                           float timer, bool ignoreTimeScale) {
  // The flag is shared, so a delayed call also sets the clock that this tool's repeats read next.
  state->isIgnoreTimeScale = ignoreTimeScale;
  if (!ignoreTimeScale) {
    co_await engine::WaitSeconds{timer};
    action();
    co_return;
  }
  double start = engine::Time::realtimeAsDouble();
  while (!RealtimeDue(start, timer)) co_await engine::NextFrame{};
  action();
}

engine::Step RepeatedAction(std::shared_ptr<InvokeTool::State> state, std::function<void()> action,
                            float timer) {
  // Only the first wait uses timer; later ones use updateTimer. With timer 2 and duration 0.5 the
  // action runs at about 2, 2.5 and 3 seconds.
  if (state->isIgnoreTimeScale) {
    double start = engine::Time::realtimeAsDouble();
    while (!RealtimeDue(start, timer)) co_await engine::NextFrame{};
  } else {
    co_await engine::WaitSeconds{timer};
  }
  while (true) {
    action();
    // The clock is chosen anew after each run, so a switch made by the action itself applies to
    // the very next wait.
    if (!state->isIgnoreTimeScale) {
      co_await engine::WaitSeconds{state->updateTimer};
      continue;
    }
    // Each interval counts from a fresh reading and overshoot is not made up: with 0.1 s and
    // frames of 0.04 s, runs come every 0.12 s.
    double noted = engine::Time::realtimeAsDouble();
    // A non-positive interval in real time would run again within the same frame without end:
    // it runs once per frame instead.
    if (state->updateTimer <= 0) {
      co_await engine::NextFrame{};
      continue;
    }
    while (!RealtimeDue(noted, state->updateTimer)) {
      if (state->isIgnoreTimeScale)
        co_await engine::NextFrame{};
      else
        co_await engine::WaitSeconds{state->updateTimer};
    }
  }
}

}  // namespace

InvokeTool::InvokeTool() : state_(std::make_shared<State>()) {}

void InvokeTool::Invoke(engine::Behaviour* monoBehaviour, std::function<void()> action, float timer,
                        bool ignoreTimeScale) {
  if (!monoBehaviour) return;
  monoBehaviour->StartCoroutine(DoAction(std::move(action), timer, ignoreTimeScale));
}

engine::Step InvokeTool::DoAction(std::function<void()> action, float timer, bool ignoreTimeScale) {
  return DelayedAction(state_, std::move(action), timer, ignoreTimeScale);
}

InvokeTool::Repeat InvokeTool::InvokeRepeat(engine::Behaviour* monoBehaviour, std::function<void()> action,
                                            float timer, float duration, bool ignoreTimeScale) {
  // The state is filled before the coroutine starts, because RepeatedAction reads its clock and
  // interval from there; DoRepeat ignores its own duration and flag arguments.
  state_->updateTimer = duration;
  state_->isIgnoreTimeScale = ignoreTimeScale;
  Repeat r;
  r.step = DoRepeat(std::move(action), timer, duration, ignoreTimeScale);
  // Without a behaviour the step is made but not started; ResumeRepeat can start it later.
  if (monoBehaviour) r.running = monoBehaviour->StartCoroutine(r.step);
  return r;
}

engine::Step InvokeTool::DoRepeat(std::function<void()> action, float timer, float, bool) {
  return RepeatedAction(state_, std::move(action), timer);
}

void InvokeTool::StopRepeat(engine::Behaviour* monoBehaviour, const Repeat& iEnumerator) {
  if (monoBehaviour) monoBehaviour->StopCoroutine(iEnumerator.running);
}

InvokeTool::Repeat InvokeTool::ResumeRepeat(engine::Behaviour* monoBehaviour, Repeat iEnumerator) {
  if (!monoBehaviour) return iEnumerator;
  // The old run is stopped first so that two coroutines do not drive the same step.
  monoBehaviour->StopCoroutine(iEnumerator.running);
  iEnumerator.running = monoBehaviour->StartCoroutine(iEnumerator.step);
  return iEnumerator;
}

}  // namespace BaseFramework
