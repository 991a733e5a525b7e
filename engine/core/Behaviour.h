// Behaviour: a component with an enabled flag, lifecycle hooks, steps and delayed invocations.
//
// Hooks, in the order they come:
//   Awake       at once, inside AddComponent;
//   OnEnable    when it becomes enabled on an active object: right after Awake, and on every re-enable;
//   Start       once, in the first-frame pass (frame step 4) before its first Update. One added during
//               another's Start gets its own in a later pass of the same step; one added later in the frame
//               (during Update, say) gets Start next frame and no Update this frame;
//   FixedUpdate per fixed step, Update per frame, LateUpdate per frame (started behaviours only, in order
//               of creation);
//   OnDisable   when disabled, deactivated or destroyed (if it was enabled); drops its steps and invocations;
//   OnDestroy   when destroyed;
//   OnApplicationFocus / OnApplicationPause / OnApplicationQuit when the App reports them.
// An exception escaping a hook is logged; the frame goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Step.h"

namespace engine {

struct StepRecord;
struct InvokeRecord;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  ~Behaviour() override;
  // Copies (Cloneable) keep the enabled flag; steps, invocations and registrations start empty.
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_), hooks_(other.hooks_) {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an active object, not destroyed.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // ---- steps (see Step.h for the rules) ----
  // Runs the step at once up to its first wait. Refused (logged, empty handle) when the behaviour is
  // not active and enabled, or the step is already running.
  Coroutine StartCoroutine(Step step);
  // A step registered under the name with RegisterStep; StopCoroutine(name) stops it.
  Coroutine StartCoroutine(std::string_view name);
  void RegisterStep(std::string name, std::function<Step()> factory);
  void StopCoroutine(Coroutine handle);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  // ---- delayed invocation of registered methods (scaled time; cancelled with the owner's disable or
  // destroy; at most one call per frame each; run in frame step 6 after the steps) ----
  void RegisterMethod(std::string name, std::function<void()> fn);
  // Calls the method once the counted scaled time reaches delay (counting from the next frame).
  void Invoke(std::string_view name, float delay);
  // First call after delay, then every interval; an interval shorter than a frame calls once per frame.
  void InvokeRepeating(std::string_view name, float delay, float interval);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view name) const;

 private:
  friend class World;
  friend class GameObject;
  template <class T>
  friend void detail::NoteFrameHooks(T* b);
  // The per-frame hooks a class overrides; a frame pass calls only those.
  enum FrameHook : uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllFrameHooks = 7 };
  void RefreshEnabledState();
  void ScheduleInvoke(std::string_view name, float delay, float interval, bool repeating);

  bool enabled_ = true;
  bool enabledState_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  // All three unless AddComponent<T> saw which ones T overrides.
  uint8_t hooks_ = kAllFrameHooks;
  uint32_t slot_ = UINT32_MAX;  // place in the world's list of behaviours
  std::vector<StepRecord*> steps_;
  std::vector<InvokeRecord*> invokes_;
  std::vector<std::pair<std::string, std::function<Step()>>> namedSteps_;
  std::vector<std::pair<std::string, std::function<void()>>> methods_;
};

namespace detail {
// True when T takes the hook from Behaviour itself (not overridden anywhere down to T). A hook T
// overrides out of reach (private, overloaded) counts as overridden.
template <class T>
concept InheritsFixedUpdate = std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
template <class T>
concept InheritsUpdate = std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
template <class T>
concept InheritsLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;

template <class T>
void NoteFrameHooks(T* b) {
  uint8_t hooks = 0;
  if constexpr (!InheritsFixedUpdate<T>) hooks |= Behaviour::kFixedUpdateHook;
  if constexpr (!InheritsUpdate<T>) hooks |= Behaviour::kUpdateHook;
  if constexpr (!InheritsLateUpdate<T>) hooks |= Behaviour::kLateUpdateHook;
  b->hooks_ = hooks;
}
}  // namespace detail

}  // namespace engine
