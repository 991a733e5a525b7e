/*
 * Plays a list of timed property changes on a component or its named children. `Play` resets the
 * clock and registers a per-frame player with the runtime; each frame `Update` advances the clock,
 * works out the position within the current loop and lets `ApplyAt` write all values for that
 * moment. Values are computed from the position, not accumulated, so `Stop` can jump to an end
 * state with the same method. Completion callbacks are moved out of the member before they run,
 * which lets them start the transition again.
 */
#include "engine/ui/Transition.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/UIRuntime.h"

namespace engine::ui {
Transition::Transition(std::string transitionName, std::vector<TransitionItem> items)
    : name_(std::move(transitionName)), items_(std::move(items)), life_(std::make_shared<const char>(0)) {}

Transition::~Transition() = default;

float Transition::totalDuration() const {
  float total = 0;
  for (auto& item : items_) total = std::max(total, item.time + item.duration);
  return total;
}

GObject* Transition::TargetOf(const TransitionItem& item) const {
  if (!owner_) return nullptr;
  if (item.target.empty()) return owner_;
  return owner_->FindChild(item.target);
}

// Called from `Play` while `captured_` is false, so a replay starts from the first play's values
// and not from wherever a stopped run left the targets.
void Transition::CaptureStartValues() {
  captured_ = true;
  for (auto& item : items_) {
    GObject* target = TargetOf(item);
    if (!target) {
      Log::Warning("Transition \"", name_, "\": no target \"", item.target, "\"");
      continue;
    }
    if (!item.hasFrom) item.from = ReadProperty(*target, item.property);
  }
}

void Transition::Play(int times, float delay, std::function<void()> onComplete) {
  // Playing again restarts from the beginning; the pending callback of the old run is dropped.
  playing_ = false;
  onComplete_ = nullptr;
  if (!captured_) CaptureStartValues();
  times_ = times == 0 ? 1 : times;
  loop_ = 0;
  // A delay is a negative clock: with 0.5 seconds, `Update` writes nothing until the clock has
  // climbed from -0.5 to 0.
  elapsed_ = -std::max(0.f, delay);
  reversed_ = false;
  onComplete_ = std::move(onComplete);
  playing_ = true;
  auto& rt = UIRuntime::Get();
  startTime_ = rt.now();
  // The lambda holds a bare `this`, so it must not run after the transition is gone; `life_` is
  // the token that ends with it. Its result tells whether the transition is still playing.
  rt.AddPlayer(this, life_, [this](double dt, double now) {
    Update(dt, now);
    return playing_;
  });
}

void Transition::PlayReverse(std::function<void()> onComplete) {
  Play(1, 0, std::move(onComplete));
  // Set after `Play`, which clears it. That is early enough, since `Play` itself writes no target.
  reversed_ = true;
}

void Transition::Stop(bool setToEnd, bool runCallback) {
  if (!playing_) return;
  playing_ = false;
  if (setToEnd) ApplyAt(reversed_ ? 0 : totalDuration());
  // Moved out first, because the callback may call `Play` and store a new one.
  auto callback = std::move(onComplete_);
  onComplete_ = nullptr;
  if (runCallback && callback) callback();
}

bool Transition::SetValue(const std::string& label, float a, float b, float c, float d) {
  for (auto& item : items_) {
    if (item.label == label) {
      item.to = PropertyValue{{a, b, c, d}};
      return true;
    }
  }
  Log::Warning("Transition \"", name_, "\": no item labelled \"", label, "\"");
  return false;
}

void Transition::ApplyAt(float t) {
  for (auto& item : items_) {
    if (!reversed_ && t < item.time) continue;  // not reached yet
    GObject* target = TargetOf(item);
    if (!target) continue;
    // An item at time 1 lasting 2 seconds has p = 0.5 at t = 2. With no duration it jumps from 0
    // to 1 at its time.
    float p = item.duration > 0 ? std::clamp((t - item.time) / item.duration, 0.f, 1.f)
                                : (t >= item.time ? 1.f : 0.f);
    // A visibility switch happens at the item's time, whatever its duration.
    if (item.property == ObjectProperty::Visible) p = t >= item.time ? 1.f : 0.f;
    WriteProperty(*target, item.property,
                  Interpolate(item.property, item.from, item.to, Evaluate(item.ease, p)));
  }
}

void Transition::Finish() {
  playing_ = false;
  auto callback = std::move(onComplete_);
  onComplete_ = nullptr;
  if (callback) callback();
}

void Transition::Update(double dt, double now) {
  if (!playing_ || now <= startTime_) return;
  elapsed_ += dt;
  if (elapsed_ < 0) return;
  const double total = totalDuration();
  // A long frame may cross several loops. With a total of 0.5 and a clock of 1.2, two loop ends
  // are applied and the third loop is shown at 0.2.
  while (playing_) {
    double local = elapsed_ - loop_ * total;
    if (local + 1e-6 < total) {
      ApplyAt(static_cast<float>(reversed_ ? total - local : local));
      return;
    }
    ApplyAt(static_cast<float>(reversed_ ? 0 : total));
    ++loop_;
    if (times_ > 0 && loop_ >= times_) {
      Finish();
      return;
    }
    if (total <= 0) return;  // an empty transition played forever loops once per frame
  }
}

}  // namespace engine::ui
