#include "engine/ui/Timers.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UIRuntime.h"

namespace engine::ui {

int Timers::Add(float delay, std::function<void()> callback) {
  auto& rt = UIRuntime::Get();
  int id = rt.nextTimerId++;
  rt.timers.push_back({id, rt.now() + std::max(0.f, delay), rt.nextSeq++, rt.now(), std::move(callback)});
  return id;
}

void Timers::Remove(int handle) {
  auto& timers = UIRuntime::Get().timers;
  timers.erase(
      std::remove_if(timers.begin(), timers.end(), [handle](const auto& t) { return t.id == handle; }),
      timers.end());
}

bool Timers::Exists(int handle) {
  auto& timers = UIRuntime::Get().timers;
  return std::any_of(timers.begin(), timers.end(), [handle](const auto& t) { return t.id == handle; });
}

int Timers::Count() {
  return static_cast<int>(UIRuntime::Get().timers.size());
}

namespace {
using Prop = UIRuntime::TweenProp;

int Start(GObject* target, Prop prop, float a, float b, float duration, std::function<void()> cb, Ease ease) {
  if (!target) {
    Log::Warning("tween of no object");
    return 0;
  }
  return UIRuntime::Get().AddTween(target, prop, a, b, duration, std::move(cb), ease);
}
}  // namespace

int Tweens::Move(GObject* target, Vec2 to, float duration, std::function<void()> onComplete, Ease ease) {
  return Start(target, Prop::XY, to.x, to.y, duration, std::move(onComplete), ease);
}
int Tweens::Scale(GObject* target, Vec2 to, float duration, std::function<void()> onComplete, Ease ease) {
  return Start(target, Prop::Scale, to.x, to.y, duration, std::move(onComplete), ease);
}
int Tweens::Rotate(GObject* target, float to, float duration, std::function<void()> onComplete, Ease ease) {
  return Start(target, Prop::Rotation, to, 0, duration, std::move(onComplete), ease);
}
int Tweens::Fade(GObject* target, float to, float duration, std::function<void()> onComplete, Ease ease) {
  return Start(target, Prop::Alpha, to, 0, duration, std::move(onComplete), ease);
}

void Tweens::Kill(GObject* target, bool complete) {
  for (auto& tw : UIRuntime::Get().tweens) {
    if (tw.dead || tw.target.get() != target) continue;
    if (complete) UIRuntime::ApplyTween(target, tw.prop, tw.to);
    tw.dead = true;
    tw.onComplete = nullptr;
  }
}

void Tweens::KillTween(int handle) {
  for (auto& tw : UIRuntime::Get().tweens) {
    if (tw.id != handle) continue;
    tw.dead = true;
    tw.onComplete = nullptr;
  }
}

bool Tweens::IsTweening(const GObject* target) {
  auto& tweens = UIRuntime::Get().tweens;
  return std::any_of(tweens.begin(), tweens.end(),
                     [target](const auto& tw) { return !tw.dead && tw.target.get() == target; });
}

int Tweens::Count() {
  auto& tweens = UIRuntime::Get().tweens;
  return static_cast<int>(
      std::count_if(tweens.begin(), tweens.end(), [](const auto& tw) { return !tw.dead; }));
}

}  // namespace engine::ui
