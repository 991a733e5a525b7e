/*
 * Plays named animations as a clock with a length, and tells listeners when a play starts, comes
 * round or ends. Play only resets the state; Update hands the frame's delta to Advance, which
 * moves the time and sends events through Dispatch. Listeners run in the middle of Advance and may
 * call Play or Stop, so the state is checked again before it goes on.
 */
#include "engine/anim/Armature.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine::anim {

float ArmatureAnimation::Length(const std::string& name) const {
  auto it = lengths.find(name);
  return it == lengths.end() ? -1.0f : it->second;
}

void ArmatureAnimation::Play(const std::string& name, int playTimes) {
  // Zero is a valid length, so a negative one alone means unknown. A refused play leaves the
  // current one running.
  if (Length(name) < 0) {
    Log::Warning("armature: no animation ", name);
    return;
  }
  name_ = name;
  time_ = 0;
  times_ = playTimes;
  rounds_ = 0;
  playing_ = true;
  completed_ = false;
  startPending_ = true;
  ++plays_;
}

void ArmatureAnimation::Stop() {
  playing_ = false;
}

void ArmatureAnimation::Advance(float dt, ArmatureComponent& owner) {
  if (!playing_) return;
  const std::string name = name_;  // a listener may start another play
  if (startPending_) {
    startPending_ = false;
    owner.Dispatch("start", name);
    if (!playing_ || name_ != name || time_ != 0) return;
  }
  float length = std::max(Length(name), 0.0f);
  time_ += dt * timeScale;
  while (playing_ && time_ >= length && name_ == name) {
    ++rounds_;
    if (times_ > 0 && rounds_ >= times_) {
      // The state is settled before the event goes out, so a Play made by the listener is not
      // overwritten.
      time_ = length;
      playing_ = false;
      completed_ = true;
      owner.Dispatch("complete", name);
      return;
    }
    // The overshoot is kept: a looping play of length 0.5 at time 1.25 sends two events and goes
    // on from 0.25.
    time_ = length > 0 ? time_ - length : 0;
    owner.Dispatch("loopComplete", name);
    if (length <= 0) return;  // one round per frame for an animation without length
  }
}

int ArmatureComponent::AddEventListener(const std::string& type, Listener listener) {
  int id = nextId_++;
  listeners_.push_back({id, type, std::make_shared<Listener>(std::move(listener))});
  return id;
}

void ArmatureComponent::RemoveEventListener(const std::string& type, int id) {
  std::erase_if(listeners_, [&](const Entry& e) { return e.id == id && e.type == type; });
}

int ArmatureComponent::listenerCount(const std::string& type) const {
  return static_cast<int>(
      std::count_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; }));
}

void ArmatureComponent::Dispatch(const std::string& type, const std::string& animation) {
  // A copy of those listening: a listener may add or remove listeners.
  auto lease = dispatching_.Take();
  std::vector<Entry>& now = lease.list();
  for (const auto& e : listeners_)
    if (e.type == type) now.push_back(e);
  // A listener removed by an earlier one in this round is skipped. The copied entry shares
  // ownership of the function, so a listener may remove itself while it runs.
  for (const auto& e : now) {
    bool still =
        std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& x) { return x.id == e.id; });
    if (still) (*e.fn)(type, animation);
  }
}

void ArmatureComponent::Update() {
  animation_.Advance(Time::deltaTime(), *this);
}

}  // namespace engine::anim
