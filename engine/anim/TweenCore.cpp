/*
 * Runs lists of timed steps against a clock given by the caller. Add queues a track, and Run
 * advances the live ones in two passes: first it applies progress and notes which steps ended,
 * then it moves those tracks on and calls their callbacks. Killing only marks a track dead; it is
 * erased at the end of a Run, so indices and references stay valid while callbacks change the
 * list.
 */
#include "engine/anim/TweenCore.h"

#include <algorithm>

namespace engine::anim {

int TweenCore::Add(double stamp, std::vector<TweenStep> steps, std::function<void()> onComplete) {
  if (steps.empty()) return 0;
  Track t;
  t.id = nextId_++;
  for (auto& s : steps) {
    s.duration = std::max(0.f, s.duration);
    s.delay = std::max(0.f, s.delay);
  }
  // Kept by step index, not by run position, so a step is still known as begun when a Yoyo loop
  // reaches it backwards.
  t.begun.assign(steps.size(), false);
  t.steps = std::move(steps);
  t.armedAt = stamp;
  t.onComplete = std::move(onComplete);
  tracks_.push_back(std::move(t));
  return tracks_.back().id;
}

TweenCore::Track* TweenCore::Find(int id) {
  for (auto& t : tracks_)
    if (t.id == id && !t.dead) return &t;
  return nullptr;
}
const TweenCore::Track* TweenCore::Find(int id) const {
  for (auto& t : tracks_)
    if (t.id == id && !t.dead) return &t;
  return nullptr;
}

bool TweenCore::SetLoops(int id, int loops, LoopType type) {
  Track* t = Find(id);
  if (!t) return false;
  // Zero would mean nothing to run, so it counts as one; a negative count never ends.
  t->loops = loops == 0 ? 1 : loops;
  t->loopType = type;
  return true;
}
bool TweenCore::SetEase(int id, EaseFunction ease) {
  Track* t = Find(id);
  if (!t) return false;
  for (auto& s : t->steps) s.ease = ease;
  return true;
}
bool TweenCore::SetDelay(int id, float delay) {
  Track* t = Find(id);
  if (!t) return false;
  t->steps.front().delay = std::max(0.f, delay);
  return true;
}
bool TweenCore::SetOnUpdate(int id, std::function<void()> fn) {
  Track* t = Find(id);
  if (!t) return false;
  t->onUpdate = std::move(fn);
  return true;
}
bool TweenCore::SetOnComplete(int id, std::function<void()> fn) {
  Track* t = Find(id);
  if (!t) return false;
  t->onComplete = std::move(fn);
  return true;
}

bool TweenCore::OnTarget(const Track& t, const void* target) const {
  // Looks at the current step alone, so a tween over several objects matches just the one it is
  // working on. The dead test must come first: a finished track's position lies past its last
  // step.
  return !t.dead && target && t.steps[t.StepIndex()].target == target;
}

// The steps are left intact, because the kill may come from inside one of their functions.
void TweenCore::Drop(Track& t) {
  t.dead = true;
  t.onComplete = nullptr;
  t.onUpdate = nullptr;
}

void TweenCore::Complete(Track& t) {
  for (size_t pos = t.current; pos < t.steps.size(); ++pos) {
    // Walks on in run order: of three steps reversed at position 1, it visits index 1, then 0.
    size_t i = t.reversed ? t.steps.size() - 1 - pos : pos;
    TweenStep& s = t.steps[i];
    if (s.alive && !s.alive()) break;
    if (s.finish && !t.reversed) {
      s.finish();
    } else if (s.apply) {
      // A step still waiting or not yet reached has no start value, and apply works from one.
      if (!t.begun[i] && s.begin) s.begin();
      t.begun[i] = true;
      s.apply(t.reversed ? 0.f : 1.f);
    }
  }
}

void TweenCore::Kill(const void* target, bool complete) {
  for (auto& t : tracks_) {
    if (!OnTarget(t, target)) continue;
    if (complete) Complete(t);
    Drop(t);
  }
}

void TweenCore::KillTween(int id, bool complete) {
  if (Track* t = Find(id)) {
    if (complete) Complete(*t);
    Drop(*t);
  }
}

void TweenCore::Pause(const void* target, bool paused) {
  for (auto& t : tracks_)
    if (OnTarget(t, target)) t.paused = paused;
}

void TweenCore::PauseTween(int id, bool paused) {
  if (Track* t = Find(id)) t->paused = paused;
}

void TweenCore::Clear() {
  for (auto& t : tracks_) Drop(t);
}

bool TweenCore::IsTweening(const void* target) const {
  return std::any_of(tracks_.begin(), tracks_.end(), [&](const Track& t) { return OnTarget(t, target); });
}

bool TweenCore::Exists(int id) const {
  return Find(id) != nullptr;
}

bool TweenCore::IsPaused(int id) const {
  const Track* t = Find(id);
  return t && t->paused;
}

int TweenCore::Count() const {
  return static_cast<int>(
      std::count_if(tracks_.begin(), tracks_.end(), [](const Track& t) { return !t.dead; }));
}

// Must not be called from a callback: the inner run's erase would shift the tracks this one still
// refers to.
void TweenCore::Run(double dt, double stamp) {
  std::vector<size_t> finished;
  // Index loop: callbacks below may add tracks (they wait for a later run).
  for (size_t k = 0; k < tracks_.size(); ++k) {
    Track& t = tracks_[k];
    if (t.dead || t.paused || t.armedAt >= stamp) continue;
    size_t i = t.StepIndex();
    TweenStep& s = t.steps[i];
    if (s.alive && !s.alive()) {
      Drop(t);  // its object is gone, and with it the rest of the tween
      continue;
    }
    t.elapsed += dt;
    // Elapsed time includes the delay: with a delay of 0.5 and runs of 0.2, the third run starts
    // the step with 0.1 already gone.
    double running = t.elapsed - s.delay;
    if (running < 0) continue;
    if (!t.begun[i]) {
      // Stays set through all loops, so begin is not called again and a restarted step does not
      // take its current value as the start.
      t.begun[i] = true;
      if (s.begin) s.begin();
    }
    // The small margin absorbs rounding: ten runs of 0.1 add up to just under 1, yet must finish a
    // step of duration 1.
    float p = s.duration > 0 && running + 1e-6 < s.duration ? static_cast<float>(running / s.duration) : 1.f;
    // The ease gets the turned progress, so the way back retraces the same path.
    float q = t.reversed ? 1.f - p : p;
    if (s.apply) s.apply(s.ease ? s.ease(q) : q);
    if (t.onUpdate && !t.dead) {
      auto update = t.onUpdate;  // it may replace itself
      update();
    }
    // Apply or the update callback may have killed the tween, which then must not complete.
    if (p >= 1 && !t.dead) finished.push_back(k);
  }
  // Each finished step moves its tween on, then the callbacks run in the order of the tweens.
  std::vector<std::function<void()>> callbacks;
  for (size_t k : finished) {
    Track& t = tracks_[k];
    if (t.dead) continue;
    // Read before the position moves on, and copied because a later loop needs it again.
    auto stepDone = t.steps[t.StepIndex()].onComplete;
    std::function<void()> allDone;
    t.elapsed = 0;
    t.armedAt = stamp;
    if (++t.current >= t.steps.size()) {
      ++t.loopsDone;
      if (t.loops < 0 || t.loopsDone < t.loops) {
        t.current = 0;
        // Steps A, B run as A, B, then B, A. Each direction counts as one loop.
        if (t.loopType == LoopType::Yoyo) t.reversed = !t.reversed;
      } else {
        // Moved out first, since Drop clears it.
        allDone = std::move(t.onComplete);
        Drop(t);
      }
    }
    if (stepDone || allDone)
      callbacks.push_back([stepDone = std::move(stepDone), allDone = std::move(allDone)] {
        if (stepDone) stepDone();
        if (allDone) allDone();
      });
  }
  // Called after all the finished tracks have moved on, so a callback sees each of them in its new
  // state.
  for (auto& cb : callbacks) cb();
  tracks_.erase(std::remove_if(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.dead; }),
                tracks_.end());
}

}  // namespace engine::anim
