// The running program: scenes, the frame clock, the main-thread queue, the game's
// singletons and the random source. A fresh App is a fresh game: tests make one each.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Pacer.h"
#include "engine/core/Random.h"
#include "engine/core/Snapshots.h"
#include "engine/core/Time.h"

namespace engine {

class SceneManager;
class World;

struct AppOptions {
  uint64_t seed = 1;
  bool headless = true;
  std::string dataDir;       // persistent data folder; empty = the default under the user's data home
  std::string resourcesDir;  // application data (resources/); empty = the built-in default
};

// Points of the frame at which other engine modules (UI timers, tweens, HTTP polling,
// physics, input) hook in, so the core knows nothing of them.
enum class FramePhase {
  FixedStep,   // once per fixed step, before the behaviours' FixedUpdate
  Input,       // taps, drags, keys; UI click dispatch
  AfterSteps,  // after steps and invocations: UI timers, tweens, transitions, HTTP polls
  LateUpdate,  // after the behaviours' LateUpdate
  Render,      // after the late updates, before the end-of-frame waits: the frame is drawn
};

class App {
 public:
  explicit App(AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The App of this process (the newest one alive, whatever order the others end in). Game code
  // reaches its state through it.
  static App& Current();
  static bool HasCurrent();

  // One frame, in this order:
  //  1. work handed over from other threads, in the order handed;
  //  2. fixed steps, as many as the accumulated scaled time asks (each: FixedStep hooks, FixedUpdate,
  //     then the steps waiting for the next fixed step);
  //  3. input;
  //  4. first-frame hooks (repeated passes for components added meanwhile);
  //  5. per-frame updates, in order of creation;
  //  6. steps whose wait is over, in order of their start; delayed and repeating
  //     invocations; then the AfterSteps hooks (UI timers, tweens, transitions);
  //  7. late updates; the Render hooks (the frame is drawn); end-of-frame waits;
  //  8. deferred destroys and scene loads; then the frame counter advances.
  void Step(double unscaledDelta);
  // The fixed-delta stepper for tests.
  void StepFrames(int frames, double unscaledDelta = 1.0 / 60.0);
  // Real-time loop at the target frame rate: every frame steps exactly 1 / target rate. A loop that
  // falls behind catches up with extra frames, back to back (at most kMaxCatchUpFrames at a time;
  // the time beyond is let go), never with a longer delta. maxFrames < 0 runs until Quit().
  // Returns frames run.
  int64_t RunRealtime(int64_t maxFrames);
  static constexpr int kMaxCatchUpFrames = 5;
  // The clock and sleep of RunRealtime (the steady clock by default).
  void SetPacer(std::unique_ptr<Pacer> pacer) { pacer_ = std::move(pacer); }

  // Ends RunRealtime / StepFrames after the current frame. OnApplicationQuit reaches the behaviours
  // when the App shuts down (its destructor), before they are destroyed.
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // The window gained or lost focus / the app was sent to or back from the background: tells every
  // active behaviour (OnApplicationFocus / OnApplicationPause) at once. Repeats of the same state are
  // ignored.
  void SetFocus(bool focused);
  bool focused() const { return focused_; }
  void SetPause(bool paused);

  // Thread safe. Drained first thing in the next frame, in order.
  void PostToMainThread(std::function<void()> fn);

  // A game singleton living as long as this App; created on first use under a lock.
  template <class T>
  T& Singleton() {
    std::lock_guard lock(singletonMutex_);
    auto it = singletons_.find(std::type_index(typeid(T)));
    if (it != singletons_.end()) return *static_cast<T*>(it->second.get());
    auto holder = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    T* raw = static_cast<T*>(holder.get());
    singletons_.emplace(std::type_index(typeid(T)), holder);
    singletonOrder_.push_back(std::move(holder));
    return *raw;
  }
  template <class T>
  bool HasSingleton() const {
    std::lock_guard lock(singletonMutex_);
    return singletons_.count(std::type_index(typeid(T))) > 0;
  }

  int AddPhaseHook(FramePhase phase, std::function<void()> fn);
  void RemovePhaseHook(int id);

  const AppOptions& options() const { return options_; }
  TimeState& time() { return time_; }
  Random& random() { return random_; }
  Clock& clock() { return *clock_; }
  void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
  SceneManager& scenes() { return *scenes_; }
  World& world() { return *world_; }

 private:
  void DrainMainThreadQueue();
  void RunHooks(FramePhase phase);

  AppOptions options_;
  TimeState time_;
  Random random_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Pacer> pacer_;
  std::unique_ptr<World> world_;
  std::unique_ptr<SceneManager> scenes_;
  bool quitRequested_ = false;
  bool inStep_ = false;
  bool focused_ = true;
  bool paused_ = false;

  std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;

  struct Hook {
    int id;
    FramePhase phase;
    std::shared_ptr<std::function<void()>> fn;
  };
  std::vector<Hook> hooks_;
  Snapshots<std::pair<int, std::shared_ptr<std::function<void()>>>> hookRuns_;  // the hooks being run
  int nextHookId_ = 1;

  mutable std::recursive_mutex singletonMutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> singletons_;
  std::vector<std::shared_ptr<void>> singletonOrder_;
};

}  // namespace engine
