// The animator stand-in: a controller of named states, each with a length, a speed and events at set
// times, and transitions fired by triggers and bools or by the end of a state. It advances on scaled
// time in the behaviour's Update, by Time::deltaTime × speed × the state's speed.
//
// - A trigger stays set until a transition uses it (or ResetTrigger); a bool holds until changed.
// - Transitions are looked at in the order given, after the frame's advance: the first whose source is
//   the current state (or any state, "") and whose condition holds wins; a transition never re-enters
//   the state it stands in. An exit transition (`atEnd`) fires when a state that does not loop reaches
//   its length; without one the state holds its last frame.
// - Events fire once each time the state's time passes them (a looping state fires again every round),
//   in time order, to the handlers registered under the event's name. An event at time 0 fires on entry.
// - Disabling the behaviour, Stop(), or taking the controller away freezes it; Rebind() goes back to
//   the default state with every parameter cleared. A new controller starts from its default state;
//   parameters set before the first frame are kept.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine::anim {

struct AnimationEvent {
  float time = 0;
  std::string name;
};

struct AnimatorState {
  std::string name;
  float length = 1;
  float speed = 1;
  bool loop = false;
  std::vector<AnimationEvent> events;
};

struct AnimatorTransition {
  std::string from;  // "" from any state
  std::string to;
  std::string trigger;   // set: fires on this trigger
  std::string boolName;  // set: fires while the bool has `boolValue`
  bool boolValue = true;
  bool atEnd = false;   // fires when `from` (not looping) reaches its length
  std::string intName;  // set: fires while the integer compares to `intValue` as `intTest` says
  enum class IntTest { Equals, NotEqual, Greater, Less } intTest = IntTest::Equals;
  int intValue = 0;
};

struct AnimatorController {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // "" the first state
  const AnimatorState* Find(const std::string& name) const;
};

// Controllers known by path, one table per App: scene files and code register them, animators take
// them by path.
class AnimatorControllers {
 public:
  static void Register(const std::string& path, std::shared_ptr<const AnimatorController> controller);
  // None when nobody registered the path.
  static std::shared_ptr<const AnimatorController> Find(const std::string& path);
};

class Animator : public Cloneable<Animator, Behaviour> {
 public:
  Animator() = default;
  Animator(const Animator& other);

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  float speed = 1;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // Integer parameters ("health"); an unset one reads 0.
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;

  // The controller registered under a path ("sorvel/blockAse/chart01_anim_cube_red", see
  // AnimatorControllers); a path nobody registered logs a warning and leaves the animator as it is.
  // False then.
  bool SetControllerByPath(const std::string& path);

  // Enters the state at once (its events at 0 fire), at the given fraction of its length.
  void Play(const std::string& state, float normalizedTime = 0);
  void Stop() { stopped_ = true; }
  bool stopped() const { return stopped_; }
  void Rebind();

  const std::string& currentState() const { return current_; }
  bool IsInState(const std::string& name) const { return current_ == name; }
  float stateTime() const { return time_; }
  float normalizedTime() const;
  float currentLength() const;

  // Handlers of a named event; they run in the order added.
  void On(const std::string& event, std::function<void()> handler);
  // Every event, by name, before its handlers.
  std::function<void(const std::string&)> onEvent;

  // Advances by `seconds` of state time (before speeds): what Update does with the frame's delta.
  void Advance(float seconds);

  void Start() override;
  void Update() override;

 private:
  void Enter(const std::string& name, float time);
  void EnterDefault();
  void Fire(const std::string& name);
  void FireBetween(const AnimatorState& s, float from, float to, bool includeFrom);
  bool TryTransitions(bool atEnd);

  std::shared_ptr<const AnimatorController> controller_;
  std::string current_;
  float time_ = 0;
  bool stopped_ = false;
  bool entered_ = false;
  std::set<std::string> triggers_;
  std::map<std::string, bool> bools_;
  std::map<std::string, int> ints_;
  std::vector<std::pair<std::string, std::function<void()>>> handlers_;
};

}  // namespace engine::anim
