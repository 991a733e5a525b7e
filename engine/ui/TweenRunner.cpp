#include "engine/ui/TweenRunner.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::ui {

TweenRunner::Tween TweenRunner::FromSpec(int id, double now, TweenSpec spec) {
  Tween tw;
  tw.id = id;
  tw.hasTarget = true;
  tw.target = UIRef<GObject>(spec.target);
  tw.property = spec.property;
  tw.to = spec.to;
  tw.duration = std::max(0.f, spec.duration);
  tw.delay = std::max(0.f, spec.delay);
  tw.ease = spec.ease;
  tw.created = now;
  tw.onComplete = std::move(spec.onComplete);
  if (tw.delay <= 0 && spec.target) {
    tw.from = ReadProperty(*spec.target, spec.property);
    tw.captured = true;
  }
  return tw;
}

int TweenRunner::Start(double now, TweenSpec spec) {
  if (!spec.target) {
    Log::Warning("tween of no object");
    return 0;
  }
  int id = nextId_++;
  tweens_.push_back(FromSpec(id, now, std::move(spec)));
  return id;
}

int TweenRunner::StartSequence(double now, std::vector<TweenSpec> steps, std::function<void()> onComplete) {
  if (steps.empty() ||
      std::any_of(steps.begin(), steps.end(), [](const TweenSpec& s) { return !s.target; })) {
    Log::Warning("tween sequence with no steps or a step of no object");
    return 0;
  }
  int id = nextId_++;
  std::vector<TweenSpec> rest(std::make_move_iterator(steps.begin() + 1),
                              std::make_move_iterator(steps.end()));
  Tween first = FromSpec(id, now, std::move(steps.front()));
  first.rest = std::move(rest);
  first.onSequenceComplete = std::move(onComplete);
  tweens_.push_back(std::move(first));
  return id;
}

int TweenRunner::StartValue(double now, const GObject* owner, float from, float to, float duration, Ease ease,
                            float delay, std::function<void(float)> onUpdate,
                            std::function<void()> onComplete) {
  Tween tw;
  tw.id = nextId_++;
  tw.hasTarget = owner != nullptr;
  tw.target = UIRef<GObject>(const_cast<GObject*>(owner));
  tw.from.v[0] = from;
  tw.to.v[0] = to;
  tw.captured = true;
  tw.onUpdate = std::move(onUpdate);
  tw.duration = std::max(0.f, duration);
  tw.delay = std::max(0.f, delay);
  tw.ease = ease;
  tw.created = now;
  tw.onComplete = std::move(onComplete);
  tweens_.push_back(std::move(tw));
  return tweens_.back().id;
}

void TweenRunner::Kill(const GObject* target, bool complete) {
  for (auto& tw : tweens_) {
    if (tw.dead || !tw.hasTarget || tw.target.get() != target) continue;
    if (complete && !tw.onUpdate) WriteProperty(*tw.target.get(), tw.property, tw.to);
    if (complete && tw.onUpdate) tw.onUpdate(tw.to.v[0]);
    tw.dead = true;
    tw.onComplete = nullptr;
    tw.rest.clear();
    tw.onSequenceComplete = nullptr;
  }
}

void TweenRunner::KillTween(int handle) {
  for (auto& tw : tweens_) {
    if (tw.id != handle) continue;
    tw.dead = true;
    tw.onComplete = nullptr;
    tw.rest.clear();
    tw.onSequenceComplete = nullptr;
  }
}

bool TweenRunner::IsTweening(const GObject* target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [target](const Tween& tw) {
    return !tw.dead && tw.hasTarget && tw.target.get() == target;
  });
}

bool TweenRunner::Exists(int handle) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [handle](const Tween& tw) { return !tw.dead && tw.id == handle; });
}

int TweenRunner::Count() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& tw) { return !tw.dead; }));
}

void TweenRunner::Run(double dt, double now) {
  std::vector<size_t> finished;
  // Index loop: nothing here holds references across the callbacks below, which may start tweens.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& tw = tweens_[i];
    if (tw.dead || tw.created >= now) continue;
    GObject* target = tw.target.get();
    if (tw.hasTarget && !target) {
      tw.dead = true;  // its object is gone, and with it the rest of its sequence
      continue;
    }
    tw.elapsed += dt;
    double running = tw.elapsed - tw.delay;
    if (running < 0) continue;
    if (!tw.captured) {
      tw.from = ReadProperty(*target, tw.property);
      tw.captured = true;
    }
    float p =
        tw.duration > 0 && running + 1e-6 < tw.duration ? static_cast<float>(running / tw.duration) : 1.f;
    PropertyValue v = Interpolate(tw.property, tw.from, tw.to, Evaluate(tw.ease, p));
    if (tw.onUpdate) {
      auto update = tw.onUpdate;  // it may start tweens, which moves this one
      update(v.v[0]);
    } else {
      WriteProperty(*target, tw.property, v);
    }
    if (p >= 1 && !tweens_[i].dead) {
      tweens_[i].dead = true;
      finished.push_back(i);
    }
  }
  // Completions, in the order the tweens were started. A sequence's next step is queued before
  // the finished step's callback runs, so that the callback can kill the sequence.
  std::vector<std::pair<int, std::function<void()>>> callbacks;
  for (size_t i : finished) {
    Tween& tw = tweens_[i];
    int id = tw.id;
    auto cb = std::move(tw.onComplete);
    auto seqDone = std::move(tw.onSequenceComplete);
    auto rest = std::move(tw.rest);
    tw.onComplete = nullptr;
    if (!rest.empty()) {
      TweenSpec next = std::move(rest.front());
      rest.erase(rest.begin());
      Tween step = FromSpec(id, now, std::move(next));
      step.rest = std::move(rest);
      step.onSequenceComplete = std::move(seqDone);
      seqDone = nullptr;
      tweens_.push_back(std::move(step));
    }
    callbacks.emplace_back(id, [cb = std::move(cb), seqDone = std::move(seqDone)] {
      if (cb) cb();
      if (seqDone) seqDone();
    });
  }
  for (auto& [id, run] : callbacks) run();
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }),
                tweens_.end());
}

}  // namespace engine::ui
