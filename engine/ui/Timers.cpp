/*
 * Passes the static timer and tween calls through to the queue and the runner held by the runtime
 * that `UIRuntime::Get()` returns, and keeps no state of its own. Calls that start something also
 * hand over the runtime's current time, which the queue and the runner use to hold back progress
 * until a later frame. The simple tween calls pack their end value into a `PropertyValue` and
 * share one helper, while value tweens, free-form tweens and sequences go to the runner directly.
 */
#include "engine/ui/Timers.h"

#include "engine/ui/UIRuntime.h"

namespace engine::ui {

// The creation time goes along with the delay because the queue fires a timer only once time has
// passed it. With a delay of 0 at time 10.0 the timer is due at once, yet waits for the first run
// later than 10.0.
int Timers::Add(float delay, std::function<void()> callback) {
  auto& rt = UIRuntime::Get();
  return rt.timers().Add(rt.now(), delay, std::move(callback));
}

void Timers::Remove(int handle) {
  UIRuntime::Get().timers().Remove(handle);
}

bool Timers::Exists(int handle) {
  return UIRuntime::Get().timers().Exists(handle);
}

int Timers::Count() {
  return UIRuntime::Get().timers().Count();
}

namespace {

// Leaves `delay` at its default of 0, so the runner reads the property's start value inside this
// call. A null target gives handle 0 and the callback is dropped.
int Start(GObject* target, ObjectProperty property, PropertyValue to, float duration,
          std::function<void()> onComplete, Ease ease) {
  auto& rt = UIRuntime::Get();
  TweenParams params;
  params.target = target;
  params.property = property;
  params.to = to;
  params.duration = duration;
  params.ease = ease;
  params.onComplete = std::move(onComplete);
  return rt.tweens().Start(rt.now(), std::move(params));
}

// Fills the first two parts only. One-number properties such as rotation and alpha use the first
// and pass 0 for the second.
PropertyValue Two(float a, float b) {
  PropertyValue v;
  v.v[0] = a;
  v.v[1] = b;
  return v;
}

}  // namespace

int Tweens::Move(GObject* target, Vec2 to, float duration, std::function<void()> onComplete, Ease ease) {
  return Start(target, ObjectProperty::XY, Two(to.x, to.y), duration, std::move(onComplete), ease);
}
int Tweens::Scale(GObject* target, Vec2 to, float duration, std::function<void()> onComplete, Ease ease) {
  return Start(target, ObjectProperty::Scale, Two(to.x, to.y), duration, std::move(onComplete), ease);
}
int Tweens::Rotate(GObject* target, float to, float duration, std::function<void()> onComplete, Ease ease) {
  return Start(target, ObjectProperty::Rotation, Two(to, 0), duration, std::move(onComplete), ease);
}
int Tweens::Fade(GObject* target, float to, float duration, std::function<void()> onComplete, Ease ease) {
  return Start(target, ObjectProperty::Alpha, Two(to, 0), duration, std::move(onComplete), ease);
}
int Tweens::Size(GObject* target, Vec2 to, float duration, std::function<void()> onComplete, Ease ease) {
  return Start(target, ObjectProperty::Size, Two(to.x, to.y), duration, std::move(onComplete), ease);
}
int Tweens::Tint(GObject* target, Color to, float duration, std::function<void()> onComplete, Ease ease) {
  PropertyValue v;
  v.v[0] = to.r, v.v[1] = to.g, v.v[2] = to.b, v.v[3] = to.a;
  return Start(target, ObjectProperty::Color, v, duration, std::move(onComplete), ease);
}
// The owner may be null; the tween is then tied to no object's life and has to end by itself or
// through its handle.
int Tweens::Value(GObject* owner, float from, float to, float duration, std::function<void(float)> onUpdate,
                  std::function<void()> onComplete, Ease ease, float delay) {
  auto& rt = UIRuntime::Get();
  return rt.tweens().StartValue(rt.now(), owner, from, to, duration, ease, delay, std::move(onUpdate),
                                std::move(onComplete));
}
int Tweens::To(TweenParams params) {
  auto& rt = UIRuntime::Get();
  return rt.tweens().Start(rt.now(), std::move(params));
}
int Tweens::Sequence(std::vector<TweenParams> steps, std::function<void()> onComplete) {
  auto& rt = UIRuntime::Get();
  return rt.tweens().StartSequence(rt.now(), std::move(steps), std::move(onComplete));
}

void Tweens::Kill(GObject* target, bool complete) {
  UIRuntime::Get().tweens().Kill(target, complete);
}

void Tweens::KillTween(int handle) {
  UIRuntime::Get().tweens().KillTween(handle);
}

bool Tweens::IsTweening(const GObject* target) {
  return UIRuntime::Get().tweens().IsTweening(target);
}

bool Tweens::Exists(int handle) {
  return UIRuntime::Get().tweens().Exists(handle);
}

int Tweens::Count() {
  return UIRuntime::Get().tweens().Count();
}

}  // namespace engine::ui
