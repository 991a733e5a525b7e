// The one tween core behind the game's tweens (scaled time, Tweens.h) and the UI's (unscaled time,
// engine/ui/TweenRunner.h). A tween is a list of steps run one after the other; each step takes
// something from the value its start finds to an end value over its duration, easing the progress.
//
// Timing rules, the same for both clocks:
// - A tween starts counting in a later run than the one that added it, and each later step of it
//   from the run after the previous step ended (no time is carried over).
// - A step first waits its delay, then takes its start value (`begin`), then applies the eased
//   progress every run; a zero-length step lands in its first run.
// - Completions of one run go in the order the tweens were added: a step's own callback, then, after
//   the last step, the tween's. The tween has moved on (next step queued, or killed) before its
//   callbacks run, so a callback may kill it or start others.
// - A tween whose current step's object is gone (`alive` answers false) dies with no callback.
// - Loops: a count (-1 endless) of whole runs through the steps. Restart goes back to the start
//   values taken the first time; Yoyo runs the steps backwards every second time. Endless tweens
//   never complete.
// - Kill stops with no callback; with `complete` the current step and the ones after it first set
//   their end values (Yoyo: the end of the current direction). Pause holds a tween where it is.
// Callbacks may add tweens and kill or pause any; nothing is removed until the run ends.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/anim/Ease.h"

namespace engine::anim {

struct TweenStep {
  float duration = 0;
  float delay = 0;
  EaseFunction ease;  // empty: linear
  // The object the step works on (for kill and pause by object), and whether it still exists.
  const void* target = nullptr;
  std::function<bool()> alive;
  std::function<void()> begin;       // when the delay has passed: take the start value
  std::function<void(float)> apply;  // the eased progress
  std::function<void()> finish;      // the end value set at once (killed with complete); none: apply(1)
  std::function<void()> onComplete;  // the step's own callback
};

enum class LoopType { Restart, Yoyo };

class TweenCore {
 public:
  // `stamp` orders runs: the tween counts from the first Run with a later stamp. Returns the
  // handle (> 0), or 0 for no steps.
  int Add(double stamp, std::vector<TweenStep> steps, std::function<void()> onComplete = {});

  // Settings of a tween by handle; false when there is no such live tween.
  bool SetLoops(int id, int loops, LoopType type = LoopType::Restart);
  bool SetEase(int id, EaseFunction ease);  // every step
  bool SetDelay(int id, float delay);       // the first step
  bool SetOnUpdate(int id, std::function<void()> fn);
  bool SetOnComplete(int id, std::function<void()> fn);

  void Kill(const void* target, bool complete = false);
  void KillTween(int id, bool complete = false);
  void Pause(const void* target, bool paused);
  void PauseTween(int id, bool paused);
  void Clear();

  bool IsTweening(const void* target) const;
  bool Exists(int id) const;
  bool IsPaused(int id) const;
  int Count() const;

  void Run(double dt, double stamp);

 private:
  struct Track {
    int id = 0;
    std::vector<TweenStep> steps;
    std::vector<bool> begun;
    size_t current = 0;  // position in run order (backwards when reversed)
    double elapsed = 0;
    double armedAt = 0;
    int loops = 1;
    int loopsDone = 0;
    LoopType loopType = LoopType::Restart;
    bool reversed = false;
    bool paused = false;
    bool dead = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    size_t StepIndex() const { return reversed ? steps.size() - 1 - current : current; }
  };
  Track* Find(int id);
  const Track* Find(int id) const;
  bool OnTarget(const Track& t, const void* target) const;
  void Complete(Track& t);
  void Drop(Track& t);

  // A deque: tracks added by callbacks inside Run leave the others where they are.
  std::deque<Track> tracks_;
  int nextId_ = 1;
};

}  // namespace engine::anim
