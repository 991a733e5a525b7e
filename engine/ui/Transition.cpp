#include "engine/ui/Transition.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/UIRuntime.h"

namespace engine::ui {
namespace {

void ReadValue(const GObject* o, TransitionProperty prop, float* out) {
  switch (prop) {
    case TransitionProperty::XY:
      out[0] = o->x, out[1] = o->y;
      break;
    case TransitionProperty::Scale:
      out[0] = o->scaleX, out[1] = o->scaleY;
      break;
    case TransitionProperty::Rotation:
      out[0] = o->rotation, out[1] = 0;
      break;
    case TransitionProperty::Alpha:
      out[0] = o->alpha, out[1] = 0;
      break;
    case TransitionProperty::Visible:
      out[0] = o->visible ? 1.f : 0.f, out[1] = 0;
      break;
    case TransitionProperty::Size:
      out[0] = o->width, out[1] = o->height;
      break;
  }
}

void WriteValue(GObject* o, TransitionProperty prop, const float* v) {
  switch (prop) {
    case TransitionProperty::XY:
      o->SetXY(v[0], v[1]);
      break;
    case TransitionProperty::Scale:
      o->SetScale(v[0], v[1]);
      break;
    case TransitionProperty::Rotation:
      o->rotation = v[0];
      break;
    case TransitionProperty::Alpha:
      o->alpha = v[0];
      break;
    case TransitionProperty::Visible:
      o->visible = v[0] != 0;
      break;
    case TransitionProperty::Size:
      o->SetSize(v[0], v[1]);
      break;
  }
}

}  // namespace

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

void Transition::CaptureStartValues() {
  captured_ = true;
  for (auto& item : items_) {
    GObject* target = TargetOf(item);
    if (!target) {
      Log::Warning("Transition \"", name_, "\": no target \"", item.target, "\"");
      continue;
    }
    if (!item.hasFrom) ReadValue(target, item.property, item.from);
  }
}

void Transition::Play(int times, float delay, std::function<void()> onComplete) {
  // Playing again restarts from the beginning; the pending callback of the old run is dropped.
  playing_ = false;
  onComplete_ = nullptr;
  if (!captured_) CaptureStartValues();
  times_ = times == 0 ? 1 : times;
  loop_ = 0;
  elapsed_ = -std::max(0.f, delay);
  reversed_ = false;
  onComplete_ = std::move(onComplete);
  playing_ = true;
  auto& rt = UIRuntime::Get();
  startTime_ = rt.now();
  rt.AddPlaying(this, life_);
}

void Transition::PlayReverse(std::function<void()> onComplete) {
  Play(1, 0, std::move(onComplete));
  reversed_ = true;
}

void Transition::Stop(bool setToEnd, bool runCallback) {
  if (!playing_) return;
  playing_ = false;
  if (setToEnd) ApplyAt(reversed_ ? 0 : totalDuration());
  auto callback = std::move(onComplete_);
  onComplete_ = nullptr;
  if (runCallback && callback) callback();
}

bool Transition::SetValue(const std::string& label, float a, float b) {
  for (auto& item : items_) {
    if (item.label == label) {
      item.to[0] = a;
      item.to[1] = b;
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
    float v[2];
    if (item.property == TransitionProperty::Visible) {
      const float* src = t >= item.time ? item.to : item.from;
      v[0] = src[0];
      v[1] = src[1];
    } else {
      float p = item.duration > 0 ? std::clamp((t - item.time) / item.duration, 0.f, 1.f)
                                  : (t >= item.time ? 1.f : 0.f);
      float e = Evaluate(item.ease, p);
      for (int i = 0; i < 2; ++i) v[i] = item.from[i] + (item.to[i] - item.from[i]) * e;
    }
    WriteValue(target, item.property, v);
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
