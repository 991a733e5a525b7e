/*
 * Turns UI tween requests into steps for the shared tween core, which does the timing, the handles
 * and the killing. A property step reads the start value, writes interpolated values and finally
 * writes the exact end value; a value step feeds a callback instead. Each step carries closures
 * that keep its state alive, and a weak view of its object so that the core can tell when the
 * object is gone. Requests without a target are refused with a warning and handle 0.
 */
#include "engine/ui/TweenRunner.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"

namespace engine::ui {
namespace {

// Linear gives an empty function, so the core must take an empty ease as no easing.
anim::EaseFunction EaseOf(Ease ease) {
  if (ease == Ease::Linear) return {};
  return [ease](float t) { return Evaluate(ease, t); };
}

// A property tween as a step of the core. A step that starts at once takes its start value now;
// a delayed one (and a later step of a sequence) when it starts.
anim::TweenStep StepOf(TweenParams params, bool takeStartNow) {
  // Shared by the step's closures, so the start value stored by `begin` is the one `apply` reads
  // later.
  struct State {
    UIRef<GObject> target;
    ObjectProperty property;
    PropertyValue from, to;
  };
  auto st = std::make_shared<State>(State{UIRef<GObject>(params.target), params.property, {}, params.to});
  anim::TweenStep s;
  s.duration = params.duration;
  s.delay = params.delay;
  s.ease = EaseOf(params.ease);
  s.target = params.target;
  // `begin`, `apply` and `finish` use the target without a null check, so they may run only while
  // this returns true.
  s.alive = [st] { return st->target.get() != nullptr; };
  if (takeStartNow && s.delay <= 0 && params.target) {
    st->from = ReadProperty(*params.target, params.property);
  } else {
    s.begin = [st] { st->from = ReadProperty(*st->target.get(), st->property); };
  }
  s.apply = [st](float e) {
    WriteProperty(*st->target.get(), st->property, Interpolate(st->property, st->from, st->to, e));
  };
  // Writes `to` itself, so rounding in the interpolation cannot leave the property slightly off.
  s.finish = [st] { WriteProperty(*st->target.get(), st->property, st->to); };
  s.onComplete = std::move(params.onComplete);
  return s;
}

}  // namespace

int TweenRunner::Start(double now, TweenParams params) {
  if (!params.target) {
    Log::Warning("tween of no object");
    return 0;
  }
  std::vector<anim::TweenStep> steps;
  steps.push_back(StepOf(std::move(params), true));
  return core_.Add(now, std::move(steps));
}

int TweenRunner::StartSequence(double now, std::vector<TweenParams> steps, std::function<void()> onComplete) {
  // The whole sequence is refused if a single step has no target; no part of it starts.
  if (steps.empty() ||
      std::any_of(steps.begin(), steps.end(), [](const TweenParams& s) { return !s.target; })) {
    Log::Warning("tween sequence with no steps or a step of no object");
    return 0;
  }
  std::vector<anim::TweenStep> core;
  // Only the first step may read its start value now. A later one must wait, since an earlier step
  // can still change the same property: after a move to 100, the next move has to start from 100.
  for (size_t i = 0; i < steps.size(); ++i) core.push_back(StepOf(std::move(steps[i]), i == 0));
  return core_.Add(now, std::move(core), std::move(onComplete));
}

int TweenRunner::StartValue(double now, const GObject* owner, float from, float to, float duration, Ease ease,
                            float delay, std::function<void(float)> onUpdate,
                            std::function<void()> onComplete) {
  anim::TweenStep s;
  s.duration = duration;
  s.delay = delay;
  s.ease = EaseOf(ease);
  // Without an owner the step gets neither a target nor an `alive` test, so `Kill` by object has
  // nothing to match it with.
  if (owner) {
    UIRef<GObject> ref(const_cast<GObject*>(owner));
    s.target = owner;
    s.alive = [ref] { return ref.get() != nullptr; };
  }
  // Held through a shared pointer so that `apply` and `finish` use one and the same callback
  // object.
  auto update = std::make_shared<std::function<void(float)>>(std::move(onUpdate));
  s.apply = [update, from, to](float e) {
    auto call = *update;  // it may start tweens or kill this one
    if (call) call(from + (to - from) * e);
  };
  s.finish = [update, to] {
    if (*update) (*update)(to);
  };
  s.onComplete = std::move(onComplete);
  std::vector<anim::TweenStep> steps;
  steps.push_back(std::move(s));
  return core_.Add(now, std::move(steps));
}

void TweenRunner::Kill(const GObject* target, bool complete) {
  core_.Kill(target, complete);
}

void TweenRunner::KillTween(int handle) {
  core_.KillTween(handle);
}

bool TweenRunner::IsTweening(const GObject* target) const {
  return core_.IsTweening(target);
}

bool TweenRunner::Exists(int handle) const {
  return core_.Exists(handle);
}

int TweenRunner::Count() const {
  return core_.Count();
}

void TweenRunner::Run(double dt, double now) {
  core_.Run(dt, now);
}

}  // namespace engine::ui
