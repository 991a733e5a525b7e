// The App's registry of objects, live behaviours, running steps and invocations, driven by
// App::Step in frame order. Game code does not use it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Step.h"

namespace engine {

struct TimeState;

struct StepRecord {
  std::shared_ptr<Step::Frame> frame;
  Behaviour* owner = nullptr;
  uint64_t id = 0;
  std::string name;
  bool dead = false;     // dropped: never resumes again
  bool running = false;  // its body is executing right now
};

struct InvokeRecord {
  Behaviour* owner = nullptr;
  std::string name;
  double counted = 0;
  double due = 0;
  double interval = 0;
  bool repeating = false;
  int64_t stamp = 0;
  bool dead = false;
};

class World {
 public:
  explicit World(TimeState& time);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Frame steps, called by App::Step.
  void BeginFrame();
  void RunFixedUpdates();
  void RunStarts();
  void RunUpdates();
  void RunSteps();
  void RunInvokes();
  void RunLateUpdates();
  void RunEndOfFrame();
  void FlushDestroys();
  void EndFrame();
  // OnApplicationQuit to every behaviour, then destroys everything in reverse creation order.
  void Shutdown();
  void BroadcastFocus(bool focused);
  void BroadcastPause(bool paused);
  void BroadcastQuit();

  // The frame a wait begins in: the current one inside a frame, the last one between frames.
  int64_t Stamp() const;
  int64_t fixedStepCount() const { return fixedSteps_; }
  bool inFixedStep() const;

  // Objects.
  GameObject* CreateObject(const std::string& name);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  void RegisterBehaviour(Behaviour* b);
  void QueueStart(Behaviour* b);
  void RequestDestroy(Object* obj, double delay);
  void DestroyNow(Object* obj);
  // Destroys every root object of the scenes other than the survivors' (scene loads).
  void DestroySceneObjects();
  // The object (a root) and its children survive scene loads.
  void MarkSurvivor(GameObject* root);
  int activeScene() const { return activeScene_; }
  void SetActiveScene(int handle) { activeScene_ = handle; }
  static constexpr int kDontDestroyOnLoadScene = -1;
  // Frees what was destroyed; only ever at points where no hook is executing.
  void Compact();

  // Steps.
  Coroutine StartStep(Behaviour* owner, const std::shared_ptr<Step::Frame>& frame, std::string name);
  void StopStep(StepRecord* r);
  // The running step of a handle; null once it ended.
  std::shared_ptr<Step::Frame> FrameOf(Coroutine handle) const;
  void DropStepsOf(Behaviour* b);

  // Invocations.
  InvokeRecord* AddInvoke(Behaviour* owner, std::string name, double delay, double interval, bool repeating);
  void CancelInvoke(InvokeRecord* r);
  void DropInvokesOf(Behaviour* b);

  // Runs a hook, logging what escapes it.
  template <class F>
  void Guard(Behaviour* b, const char* hook, F&& f);

 private:
  bool Ready(Step::promise_type& p);
  void Resume(StepRecord* r);
  void EndStep(StepRecord* r);
  void DestroyObjectNow(GameObject* go);
  void DestroyBehaviourNow(Behaviour* b);
  void RemovePendingStart(Behaviour* b);

  TimeState& time_;
  bool inFrame_ = false;
  int64_t fixedSteps_ = 0;
  int activeScene_ = 0;
  bool needsCompact_ = false;
  uint64_t nextStepId_ = 1;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> pendingStart_;
  std::vector<std::unique_ptr<StepRecord>> steps_;
  std::vector<std::unique_ptr<InvokeRecord>> invokes_;
  struct PendingDestroy {
    Ref<Object> obj;
    double remaining;
    int64_t stamp;
  };
  std::vector<Ref<Object>> destroys_;
  std::vector<PendingDestroy> timedDestroys_;
  bool shutDown_ = false;
};

World& CurrentWorld();

template <class F>
void World::Guard(Behaviour* b, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error("Exception in ", hook, " of '", b->name(), "': ", e.what());
  } catch (...) {
    Log::Error("Exception in ", hook, " of '", b->name(), "'");
  }
}

}  // namespace engine
