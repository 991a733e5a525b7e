#include "engine/ui/UIRuntime.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/Transition.h"

namespace engine::ui {

UIRuntime::UIRuntime() {
  App& app = App::Current();
  inputHook_ = app.AddPhaseHook(FramePhase::Input, [this] { root.ProcessInput(); });
  afterHook_ = app.AddPhaseHook(FramePhase::AfterSteps, [this] { Advance(); });
}

// The hooks die with the App that owns this runtime; nothing to undo here.
UIRuntime::~UIRuntime() = default;

UIRuntime& UIRuntime::Get() {
  return App::Current().Singleton<UIRuntime>();
}

double UIRuntime::now() const {
  return App::Current().time().unscaledTime;
}
int64_t UIRuntime::frame() const {
  return App::Current().time().frameCount;
}

void UIRuntime::Advance() {
  double dt = App::Current().time().unscaledDeltaTime;
  RunTimers();
  RunTweens(dt);
  RunTransitions(dt);
}

void UIRuntime::RunTimers() {
  const double current = now();
  const double t = current + 1e-6;  // float delays against summed frame times
  std::vector<Timer> due;
  for (auto& timer : timers)
    if (timer.due <= t && timer.created < current) due.push_back(timer);
  if (due.empty()) return;
  std::sort(due.begin(), due.end(),
            [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& timer : due) {
    // An earlier callback of this frame may have removed it.
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& x) { return x.id == timer.id; });
    if (it == timers.end()) continue;
    timers.erase(it);
    if (!timer.callback) continue;
    // One failing callback neither stops the other timers due this frame nor the frame itself.
    try {
      timer.callback();
    } catch (const std::exception& e) {
      Log::Error("Exception in a UI timer callback: ", e.what());
    } catch (...) {
      Log::Error("Exception in a UI timer callback: unknown exception");
    }
  }
}

int UIRuntime::AddTween(GObject* target, TweenProp prop, float a, float b, float duration,
                        std::function<void()> cb, Ease ease) {
  Tween tw{};
  tw.id = nextTweenId++;
  tw.target = UIRef<GObject>(target);
  tw.prop = prop;
  switch (prop) {
    case TweenProp::XY:
      tw.from[0] = target->x, tw.from[1] = target->y;
      break;
    case TweenProp::Scale:
      tw.from[0] = target->scaleX, tw.from[1] = target->scaleY;
      break;
    case TweenProp::Rotation:
      tw.from[0] = target->rotation, tw.from[1] = 0;
      break;
    case TweenProp::Alpha:
      tw.from[0] = target->alpha, tw.from[1] = 0;
      break;
  }
  tw.to[0] = a;
  tw.to[1] = b;
  tw.duration = std::max(0.f, duration);
  tw.elapsed = 0;
  tw.ease = ease;
  tw.created = now();
  tw.onComplete = std::move(cb);
  tw.dead = false;
  tweens.push_back(std::move(tw));
  return tweens.back().id;
}

void UIRuntime::ApplyTween(GObject* target, TweenProp prop, const float* v) {
  switch (prop) {
    case TweenProp::XY:
      target->SetXY(v[0], v[1]);
      break;
    case TweenProp::Scale:
      target->SetScale(v[0], v[1]);
      break;
    case TweenProp::Rotation:
      target->rotation = v[0];
      break;
    case TweenProp::Alpha:
      target->alpha = v[0];
      break;
  }
}

void UIRuntime::RunTweens(double dt) {
  const double current = now();
  std::vector<int> finished;
  // Index loop: completion callbacks below may start tweens, so nothing here holds references.
  for (size_t i = 0; i < tweens.size(); ++i) {
    Tween& tw = tweens[i];
    if (tw.dead || tw.created >= current) continue;
    GObject* target = tw.target.get();
    if (!target) {
      tw.dead = true;
      continue;
    }
    tw.elapsed += dt;
    float p = tw.duration > 0 && tw.elapsed + 1e-6 < tw.duration
                  ? static_cast<float>(tw.elapsed / tw.duration)
                  : 1.f;
    float e = Evaluate(tw.ease, p);
    float v[2] = {tw.from[0] + (tw.to[0] - tw.from[0]) * e, tw.from[1] + (tw.to[1] - tw.from[1]) * e};
    ApplyTween(target, tw.prop, v);
    if (p >= 1) {
      tw.dead = true;
      finished.push_back(tw.id);
    }
  }
  for (int id : finished) {
    auto it = std::find_if(tweens.begin(), tweens.end(), [id](const Tween& t) { return t.id == id; });
    if (it == tweens.end()) continue;
    auto cb = std::move(it->onComplete);
    it->onComplete = nullptr;
    if (cb) cb();
  }
  tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const Tween& t) { return t.dead; }),
               tweens.end());
}

void UIRuntime::AddPlaying(Transition* transition, std::weak_ptr<const char> token) {
  for (auto& p : transitions)
    if (p.transition == transition && !p.token.expired()) return;
  transitions.push_back({transition, std::move(token)});
}

void UIRuntime::RunTransitions(double dt) {
  const double current = now();
  auto snapshot = transitions;
  for (auto& p : snapshot) {
    if (p.token.expired()) continue;
    p.transition->Update(dt, current);
  }
  transitions.erase(
      std::remove_if(transitions.begin(), transitions.end(),
                     [](const Playing& p) { return p.token.expired() || !p.transition->playing(); }),
      transitions.end());
}

}  // namespace engine::ui
