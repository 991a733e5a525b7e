// Delayed and repeated actions run as steps on a given behaviour, in scaled game time or in real
// time. The interval and the time mode belong to the tool: every step started from one tool reads
// them while it runs, so a later Invoke or InvokeRepeat changes repeats already running.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Step.h"

namespace BaseFramework {

class InvokeTool {
 public:
  // A started repeat: the step (which can be started again where it stood) and its run.
  struct Repeat {
    engine::Step step;
    engine::Coroutine running;
  };

  InvokeTool();

  float updateTimer() const { return state_->updateTimer; }
  bool isIgnoreTimeScale() const { return state_->isIgnoreTimeScale; }

  // Runs action once after timer seconds (real time when ignoreTimeScale) on monoBehaviour.
  void Invoke(engine::Behaviour* monoBehaviour, std::function<void()> action, float timer,
              bool ignoreTimeScale);
  template <class T>
  void Invoke(engine::Behaviour* monoBehaviour, std::function<void(T)> action, T obj, float timer,
              bool ignoreTimeScale) {
    Invoke(
        monoBehaviour, [action = std::move(action), obj = std::move(obj)] { action(obj); }, timer,
        ignoreTimeScale);
  }
  // The delayed action as a step, not started. When it first runs it sets the tool's time mode.
  engine::Step DoAction(std::function<void()> action, float timer, bool ignoreTimeScale);
  template <class T>
  engine::Step DoAction(std::function<void(T)> action, T obj, float timer, bool ignoreTimeScale) {
    return DoAction([action = std::move(action), obj = std::move(obj)] { action(obj); }, timer,
                    ignoreTimeScale);
  }

  // Sets the interval to duration and the time mode, then runs action after timer seconds and
  // every interval after that, until stopped or its behaviour is disabled or destroyed.
  Repeat InvokeRepeat(engine::Behaviour* monoBehaviour, std::function<void()> action, float timer,
                      float duration, bool ignoreTimeScale);
  // The repeating step, not started; it reads interval and time mode from the tool.
  engine::Step DoRepeat(std::function<void()> action, float timer, float duration, bool ignoreTimeScale);
  void StopRepeat(engine::Behaviour* monoBehaviour, const Repeat& iEnumerator);
  // Stops the step and starts the same step again: it goes on from where it stood.
  Repeat ResumeRepeat(engine::Behaviour* monoBehaviour, Repeat iEnumerator);

  struct State {
    float updateTimer = 0;
    bool isIgnoreTimeScale = false;
  };

 private:
  // Shared with the steps, so a step never outlives what it reads.
  std::shared_ptr<State> state_;
};

}  // namespace BaseFramework
