/*
 * Plays named states on a clock and fires their timed events, with shared controllers looked up by
 * path. Each frame Update passes the delta to Advance, which moves the time, fires the events it
 * passes and then lets TryTransitions pick the next state. Every change of state by Play, a
 * transition or the default goes through Enter, which sets the current name and time before firing
 * anything. Handlers run in the middle of these steps and may change state or controller, so the
 * code checks the current state again after firing.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine::anim {

const AnimatorState* AnimatorController::Find(const std::string& name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// A copy (Instantiate) shares the controller and starts afresh; handlers are the owner's to add.
Animator::Animator(const Animator& other)
    : Cloneable(other), speed(other.speed), controller_(other.controller_) {}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // Parameters and the stopped flag survive the swap. No event fires here: the default state is
  // entered by Start or the next Advance, because `entered_` is now false.
  controller_ = std::move(controller);
  entered_ = false;
  current_.clear();
  time_ = 0;
}

void Animator::SetTrigger(const std::string& name) {
  triggers_.insert(name);
}
void Animator::ResetTrigger(const std::string& name) {
  triggers_.erase(name);
}
namespace {
struct ControllerTable {
  std::map<std::string, std::shared_ptr<const AnimatorController>> byPath;
};
ControllerTable& Controllers() {
  return App::Current().Singleton<ControllerTable>();
}
}  // namespace

void AnimatorControllers::Register(const std::string& path,
                                   std::shared_ptr<const AnimatorController> controller) {
  // Registering a path again affects later lookups only; an animator already holding the old
  // controller shares its ownership and keeps it.
  Controllers().byPath[path] = std::move(controller);
}

std::shared_ptr<const AnimatorController> AnimatorControllers::Find(const std::string& path) {
  auto& table = Controllers().byPath;
  auto it = table.find(path);
  return it == table.end() ? nullptr : it->second;
}

bool Animator::SetControllerByPath(const std::string& path) {
  auto controller = AnimatorControllers::Find(path);
  if (!controller) {
    Log::Warning("animator of '", gameObject() ? gameObject()->name() : std::string("?"),
                 "': no controller '", path, "'");
    return false;
  }
  SetController(std::move(controller));
  return true;
}

void Animator::SetInteger(const std::string& name, int value) {
  ints_[name] = value;
}

int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

void Animator::SetBool(const std::string& name, bool value) {
  bools_[name] = value;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::On(const std::string& event, std::function<void()> handler) {
  handlers_.emplace_back(event, std::move(handler));
}

void Animator::Fire(const std::string& name) {
  // Runs before the snapshot, so a handler it adds for this event is still called this time.
  if (onEvent) onEvent(name);
  // A snapshot: a handler may add handlers.
  auto handlers = handlers_;
  for (auto& [n, h] : handlers)
    if (n == name && h) h();
}

void Animator::FireBetween(const AnimatorState& s, float from, float to, bool includeFrom) {
  std::vector<const AnimationEvent*> due;
  for (const auto& e : s.events)
    if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to) due.push_back(&e);
  // Stable, so events at the same time fire in the order the state lists them.
  std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->time < b->time; });
  std::string state = current_;
  for (auto* e : due) {
    if (current_ != state) break;  // a handler moved the animator on
    Fire(e->name);
  }
}

void Animator::Enter(const std::string& name, float time) {
  const AnimatorState* s = controller_ ? controller_->Find(name) : nullptr;
  if (!s) return;
  current_ = name;
  entered_ = true;
  time_ = std::clamp(time, 0.f, s->length);
  // An empty span with its start included fires only events exactly at the entry time. Entering a
  // state of length 2 at fraction 0.5 gives time 1: an event at 1 fires, one at 0.5 is skipped.
  FireBetween(*s, time_, time_, true);
}

void Animator::Play(const std::string& state, float normalizedTime) {
  const AnimatorState* s = controller_ ? controller_->Find(state) : nullptr;
  // An unknown state changes nothing, so a stopped animator stays stopped.
  if (!s) return;
  stopped_ = false;
  Enter(state, normalizedTime * s->length);
}

void Animator::EnterDefault() {
  entered_ = false;
  current_.clear();
  time_ = 0;
  if (!controller_ || controller_->states.empty()) return;
  Enter(controller_->defaultState.empty() ? controller_->states.front().name : controller_->defaultState, 0);
}

void Animator::Rebind() {
  // Cleared before the default state is entered, so parameters set by its entry events are kept.
  triggers_.clear();
  bools_.clear();
  ints_.clear();
  stopped_ = false;
  EnterDefault();
}

float Animator::currentLength() const {
  const AnimatorState* s = controller_ ? controller_->Find(current_) : nullptr;
  return s ? s->length : 0;
}

float Animator::normalizedTime() const {
  float len = currentLength();
  return len > 0 ? time_ / len : 0;
}

bool Animator::TryTransitions(bool atEnd) {
  for (const auto& tr : controller_->transitions) {
    if (!tr.from.empty() && tr.from != current_) continue;
    if (tr.to == current_) continue;
    bool fire = false;
    // Only one condition is tested per transition, in this order: end, trigger, bool, integer. One
    // with none of them never fires.
    if (tr.atEnd) {
      fire = atEnd && tr.from == current_;
    } else if (!tr.trigger.empty()) {
      fire = triggers_.count(tr.trigger) > 0;
      if (fire) triggers_.erase(tr.trigger);
    } else if (!tr.boolName.empty()) {
      fire = GetBool(tr.boolName) == tr.boolValue;
    } else if (!tr.intName.empty()) {
      int v = GetInteger(tr.intName);
      switch (tr.intTest) {
        case AnimatorTransition::IntTest::Equals:
          fire = v == tr.intValue;
          break;
        case AnimatorTransition::IntTest::NotEqual:
          fire = v != tr.intValue;
          break;
        case AnimatorTransition::IntTest::Greater:
          fire = v > tr.intValue;
          break;
        case AnimatorTransition::IntTest::Less:
          fire = v < tr.intValue;
          break;
      }
    }
    if (fire) {
      // At most one transition is taken per call; the new state's own transitions wait for the
      // next Advance.
      Enter(tr.to, 0);
      return true;
    }
  }
  return false;
}

void Animator::Advance(float seconds) {
  if (!controller_ || controller_->states.empty() || stopped_) return;
  if (!entered_) EnterDefault();
  auto held = controller_;  // a handler may swap the controller while its states are in use
  const AnimatorState* s = held->Find(current_);
  if (!s) return;
  float step = seconds * speed * s->speed;
  bool ended = false;
  if (step > 0 && s->length > 0) {
    float from = time_;
    float to = time_ + step;
    if (s->loop) {
      // Every round passed fires the state's events again.
      while (to >= s->length && current_ == s->name) {
        FireBetween(*s, from, s->length, false);
        to -= s->length;
        from = 0;
        if (current_ == s->name) FireBetween(*s, 0, 0, true);
      }
      if (current_ == s->name) {
        FireBetween(*s, from, to, false);
        time_ = to;
      }
    } else {
      to = std::min(to, s->length);
      FireBetween(*s, from, to, false);
      if (current_ == s->name) {
        time_ = to;
        ended = time_ >= s->length;
      }
    }
  } else if (!s->loop && time_ >= s->length) {
    // A state already at its length still counts as ended when no time passes, which also covers
    // states of length 0.
    ended = true;
  }
  // After a swap by a handler, `ended` describes a state of the old controller, so the new one's
  // transitions are not tested this frame.
  if (controller_ == held) TryTransitions(ended);
}

void Animator::Start() {
  if (!entered_) EnterDefault();
}

void Animator::Update() {
  Advance(Time::deltaTime());
}

}  // namespace engine::anim
