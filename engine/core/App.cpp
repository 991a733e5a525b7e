#include "engine/core/App.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Every App alive, oldest first; the current one is the newest. Apps may end in any order.
std::vector<App*>& LiveApps() {
  static std::vector<App*> apps;
  return apps;
}
App* gCurrent = nullptr;
const char* PhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::FixedStep:
      return "fixed-step";
    case FramePhase::Input:
      return "input";
    case FramePhase::AfterSteps:
      return "after-steps";
    case FramePhase::LateUpdate:
      return "late-update";
    case FramePhase::Render:
      return "render";
  }
  return "frame";
}
// Fixed steps per frame are capped so a long frame cannot spiral.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

App::App(AppOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      clock_(std::make_unique<SystemClock>()),
      world_(std::make_unique<World>(time_)),
      scenes_(std::make_unique<SceneManager>(*world_)) {
  LiveApps().push_back(this);
  gCurrent = this;
}

App::~App() {
  // OnApplicationQuit, then every object destroyed while this App is the current one, also when a
  // newer App is alive: what ends here reaches this App's state.
  gCurrent = this;
  world_->Shutdown();
  {
    std::lock_guard lock(singletonMutex_);
    // Singletons go in reverse order of creation: later ones may use earlier ones. The lookup map
    // shares ownership, so it lets go first and the ordered list decides when each one dies.
    singletons_.clear();
    while (!singletonOrder_.empty()) singletonOrder_.pop_back();
  }
  auto& apps = LiveApps();
  std::erase(apps, this);
  gCurrent = apps.empty() ? nullptr : apps.back();
}

App& App::Current() {
  if (!gCurrent) {
    Log::Error("App::Current() with no App alive");
    std::abort();
  }
  return *gCurrent;
}

bool App::HasCurrent() {
  return gCurrent != nullptr;
}

void App::PostToMainThread(std::function<void()> fn) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(fn));
}

void App::DrainMainThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(queueMutex_);
    batch.swap(queue_);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("main-thread job failed: ", e.what());
    } catch (...) {
      Log::Error("main-thread job failed: unknown exception");
    }
  }
}

int App::AddPhaseHook(FramePhase phase, std::function<void()> fn) {
  int id = nextHookId_++;
  hooks_.push_back({id, phase, std::make_shared<std::function<void()>>(std::move(fn))});
  return id;
}

void App::RemovePhaseHook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
               hooks_.end());
}

void App::RunHooks(FramePhase phase) {
  // The list as it was: a hook may add or remove hooks (or run a phase's hooks itself).
  auto lease = hookRuns_.Take();
  auto& run = lease.list();
  for (auto& h : hooks_)
    if (h.phase == phase) run.emplace_back(h.id, h.fn);
  for (auto& [id, fn] : run) {
    bool alive = std::any_of(hooks_.begin(), hooks_.end(), [id = id](const Hook& h) { return h.id == id; });
    if (!alive) continue;
    // A failing hook costs its own work only: the rest of the frame runs and the frame still ends.
    try {
      (*fn)();
    } catch (const std::exception& e) {
      Log::Error("Exception in a frame hook (", PhaseName(phase), "): ", e.what());
    } catch (...) {
      Log::Error("Exception in a frame hook (", PhaseName(phase), "): unknown exception");
    }
  }
}

void App::Step(double unscaledDelta) {
  if (inStep_) {
    Log::Error("App::Step called from inside a frame; ignored");
    return;
  }
  inStep_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inStep_};
  if (unscaledDelta < 0) unscaledDelta = 0;
  auto& t = time_;
  t.unscaledDeltaTime = unscaledDelta;
  t.deltaTime = unscaledDelta * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += unscaledDelta;
  t.realtimeSinceStartup += unscaledDelta;

  world_->BeginFrame();
  DrainMainThreadQueue();

  t.fixedAccumulator += t.deltaTime;
  int fixedSteps = 0;
  while (t.fixedDeltaTime > 0 && t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime &&
         fixedSteps < kMaxFixedStepsPerFrame) {
    t.fixedAccumulator -= t.fixedDeltaTime;
    t.inFixedStep = true;
    RunHooks(FramePhase::FixedStep);
    world_->RunFixedUpdates();
    t.inFixedStep = false;
    ++fixedSteps;
  }
  if (fixedSteps == kMaxFixedStepsPerFrame) t.fixedAccumulator = 0;

  RunHooks(FramePhase::Input);
  world_->RunStarts();
  world_->RunUpdates();
  world_->RunSteps();
  world_->RunInvokes();
  RunHooks(FramePhase::AfterSteps);
  world_->RunLateUpdates();
  RunHooks(FramePhase::LateUpdate);
  RunHooks(FramePhase::Render);
  world_->RunEndOfFrame();
  world_->FlushDestroys();
  scenes_->ProcessPendingLoad();
  world_->Compact();
  world_->EndFrame();
  ++t.frameCount;
}

void App::SetFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  world_->BroadcastFocus(focused);
}

void App::SetPause(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  world_->BroadcastPause(paused);
}

void App::StepFrames(int frames, double unscaledDelta) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step(unscaledDelta);
}

int64_t App::RunRealtime(int64_t maxFrames) {
  if (!pacer_) pacer_ = std::make_unique<SteadyPacer>();
  Pacer& pacer = *pacer_;
  int64_t frames = 0;
  const double loopStart = pacer.Now();
  const double realtimeBase = time_.realtimeSinceStartup;
  double due = loopStart;  // when the next frame is due
  while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames)) {
    const double step = 1.0 / std::max(1, time_.targetFrameRate);
    double now = pacer.Now();
    if (now < due) {
      pacer.SleepUntil(due);
      now = std::max(pacer.Now(), due);
    }
    // Frames owed by now; a stall beyond the cap is forgiven rather than replayed.
    auto owed = static_cast<int64_t>(std::floor((now - due) / step + 1e-9)) + 1;
    if (owed > kMaxCatchUpFrames) {
      owed = kMaxCatchUpFrames;
      due = now - (owed - 1) * step;
    }
    for (int64_t k = 0; k < owed && !quitRequested_ && (maxFrames < 0 || frames < maxFrames); ++k) {
      // Real time since start stays true, though each frame's delta is the fixed step.
      time_.realtimeSinceStartup = realtimeBase + (pacer.Now() - loopStart) - step;
      Step(step);
      ++frames;
      due += step;
    }
  }
  return frames;
}

}  // namespace engine
