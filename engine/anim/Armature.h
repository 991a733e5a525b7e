// The skeletal-animation stand-in for scene objects: an armature whose animations are known by name
// and length (the bones themselves are not modelled), played on scaled game time a number of times
// or looping, with events a listener subscribes to by name:
//   "start"         the first frame of a play;
//   "loopComplete"  each time round but the last;
//   "complete"      a counted play ended (it then holds its last frame).
// Events are sent from the armature's Update, in the frame that reached them. A play started while
// another runs replaces it without a "complete".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Snapshots.h"

namespace engine::anim {

class ArmatureComponent;

// What an armature plays: the running animation's name, time and count.
class ArmatureAnimation {
 public:
  // playTimes 0 (or less) loops; n plays n times round. An animation the armature does not have is
  // logged and plays nothing.
  void Play(const std::string& name, int playTimes = -1);
  void Stop();
  bool isPlaying() const { return playing_; }
  bool isCompleted() const { return completed_; }
  const std::string& lastAnimationName() const { return name_; }
  float currentTime() const { return time_; }
  int playCount() const { return plays_; }  // Play calls that started an animation, for tests
  float timeScale = 1;

  // Seconds; -1 for an animation the armature does not have.
  float Length(const std::string& name) const;
  std::map<std::string, float> lengths;

 private:
  friend class ArmatureComponent;
  void Advance(float dt, ArmatureComponent& owner);
  std::string name_;
  float time_ = 0;
  int times_ = 0;
  int rounds_ = 0;
  bool playing_ = false;
  bool completed_ = false;
  bool startPending_ = false;
  int plays_ = 0;
};

class ArmatureComponent : public Behaviour {
 public:
  using Listener = std::function<void(const std::string& type, const std::string& animation)>;

  ArmatureAnimation& animation() { return animation_; }
  const ArmatureAnimation& animation() const { return animation_; }

  // Returns an id for RemoveEventListener.
  int AddEventListener(const std::string& type, Listener listener);
  void RemoveEventListener(const std::string& type, int id);
  int listenerCount(const std::string& type) const;

  void Update() override;

 private:
  friend class ArmatureAnimation;
  void Dispatch(const std::string& type, const std::string& animation);
  ArmatureAnimation animation_;
  struct Entry {
    int id;
    std::string type;
    std::shared_ptr<Listener> fn;
  };
  std::vector<Entry> listeners_;
  Snapshots<Entry> dispatching_;  // the listeners being called
  int nextId_ = 1;
};

}  // namespace engine::anim
