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
  bool dead = false;                                 // dropped: never resumes again
  std::unique_ptr<Step::promise_type::Extra> extra;  // what its waits hold beside the promise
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
  // Brings the behaviour's entry in the frame passes up to date with its started and enabled state.
  void SyncFrameHooks(Behaviour* b);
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
  // Waiting steps are kept by the kind of their wait, so a frame step touches only the steps it may
  // resume, and an entry holds what a pass needs, so the pass reads the list and the coroutine frames
  // it resumes and nothing else. An entry is stale once its step ended or was started again (the
  // promise's recordId is no longer the entry's id); stale entries are dropped by the pass that meets
  // them or by the next Compact. A list is in order of start (record id) unless `sorted` is false; it
  // is sorted before a pass walks it.
  struct Waiting {
    Step::Handle h;
    uint64_t id;
    bool Live() const { return h.promise().recordId == static_cast<uint32_t>(id); }
  };
  struct WaitList {
    std::vector<Waiting> items;
    std::vector<Waiting> batch;  // what a pass walks; the two trade places, keeping their capacity
    bool sorted = true;
    void Push(const Waiting& w) {
      if (!items.empty() && items.back().id > w.id) sorted = false;
      items.push_back(w);
    }
    void Sort();
    // Sorted, into `batch`; `items` starts empty for what the pass files.
    std::vector<Waiting>& TakeBatch() {
      Sort();
      batch.swap(items);
      return batch;
    }
  };
  // A wait on counted time is over once the world's clock of that time reaches `due`; the waits
  // form a min-heap on (due, id).
  struct TimedWait {
    double due;
    Waiting w;
  };
  struct LaterDue {
    bool operator()(const TimedWait& a, const TimedWait& b) const {
      return a.due > b.due || (a.due == b.due && a.w.id > b.w.id);
    }
  };
  bool PolledReady(Step::promise_type& p);
  void Resume(Step::Handle h);
  // Resumes a step whose wait began at `stamp`; files it under its next wait, except a next-frame
  // wait, which it reports (true) for the caller to file.
  bool ResumeAt(Step::Handle h, int64_t stamp);
  // After a resume in which the step finished, failed or was stopped.
  [[gnu::noinline]] void EndResumed(Step::promise_type& p, uint8_t run);
  // Files a step that stopped at a wait under its kind.
  void Enqueue(Step::Handle h);
  // Takes the steps of a timed heap whose wait is over into timedReady_.
  void TakeDue(std::vector<TimedWait>& heap, double clock);
  // Puts the entries a pass kept (not ready) back before those filed during the pass.
  static void Restore(WaitList& list, std::vector<Waiting>& kept);
  void PurgeEndedSteps();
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
  // In creation order. runHooks_ (in step with behaviours_) holds the hooks a frame pass calls: none
  // until started and while not enabled, else those the class overrides. A pass reads that byte
  // list and touches only the behaviours it calls.
  std::vector<Behaviour*> behaviours_;
  std::vector<uint8_t> runHooks_;
  // How many entries of runHooks_ hold each hook: a pass nobody needs is not walked at all.
  size_t fixedUpdates_ = 0, updates_ = 0, lateUpdates_ = 0;
  void CountHooks(uint8_t hooks, bool add);
  std::vector<Behaviour*> pendingStart_;
  std::vector<std::unique_ptr<StepRecord>> steps_;
  WaitList nextFrame_, endOfFrame_, fixedStep_, polled_;
  std::vector<TimedWait> scaledWaits_, realWaits_;
  // Sums of the frames' scaled and unscaled deltas, the current frame's included once it began.
  double scaledClock_ = 0, realClock_ = 0;
  // Scratch of the passes, kept for their capacity.
  std::vector<Waiting> kept_, polledKept_, timedReady_;
  std::vector<TimedWait> notYet_;
  bool stepsEnded_ = false;  // some record died since the lists were last purged
  // Passes (and starts) resuming steps now, nested: no frame is freed meanwhile.
  int resuming_ = 0;
  struct Resuming {
    int& depth;
    explicit Resuming(int& d) : depth(d) { ++depth; }
    ~Resuming() { --depth; }
    Resuming(const Resuming&) = delete;
    Resuming& operator=(const Resuming&) = delete;
  };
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
