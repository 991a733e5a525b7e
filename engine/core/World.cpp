#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Passes of first-frame hooks in one frame before the rest is left to the next frame.
constexpr int kMaxStartPasses = 1000;
// Destroys requested by destroy hooks are run in the same flush, this many rounds deep.
constexpr int kMaxDestroyRounds = 100;

bool Reached(double counted, double target) {
  return Time::Reached(counted, target);
}

std::string Describe(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

World& CurrentWorld() {
  return App::Current().world();
}

World::World(TimeState& time) : time_(time) {}

World::~World() {
  Shutdown();
}

int64_t World::Stamp() const {
  return inFrame_ ? time_.frameCount : time_.frameCount - 1;
}

void World::BeginFrame() {
  inFrame_ = true;
  scaledClock_ += time_.deltaTime;
  realClock_ += time_.unscaledDeltaTime;
}
void World::EndFrame() {
  inFrame_ = false;
}

// ---- objects ----

GameObject* World::CreateObject(const std::string& name) {
  auto go = std::make_unique<GameObject>(name);
  GameObject* raw = go.get();
  raw->scene_ = activeScene_;
  auto t = std::make_unique<Transform>();
  raw->transform_ = t.get();
  t->gameObject_ = raw;
  raw->components_.push_back(std::move(t));
  objects_.push_back(std::move(go));
  return raw;
}

void World::RegisterBehaviour(Behaviour* b) {
  b->slot_ = static_cast<uint32_t>(behaviours_.size());
  behaviours_.push_back(b);
  runHooks_.push_back(0);
  SyncFrameHooks(b);
}

void World::SyncFrameHooks(Behaviour* b) {
  if (b->slot_ >= behaviours_.size() || behaviours_[b->slot_] != b) return;
  uint8_t& run = runHooks_[b->slot_];
  CountHooks(run, false);
  run = b->started_ && b->enabledState_ ? b->hooks_ : 0;
  CountHooks(run, true);
}

void World::CountHooks(uint8_t hooks, bool add) {
  auto count = [add](size_t& n) { add ? ++n : --n; };
  if (hooks & Behaviour::kFixedUpdateHook) count(fixedUpdates_);
  if (hooks & Behaviour::kUpdateHook) count(updates_);
  if (hooks & Behaviour::kLateUpdateHook) count(lateUpdates_);
}

void World::QueueStart(Behaviour* b) {
  if (b->startQueued_) return;
  b->startQueued_ = true;
  pendingStart_.push_back(b);
}

void World::RemovePendingStart(Behaviour* b) {
  if (!b->startQueued_) return;
  b->startQueued_ = false;
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), b), pendingStart_.end());
}

void World::MarkSurvivor(GameObject* root) {
  root->SetSceneHandleForTree(kDontDestroyOnLoadScene);
}

void World::RequestDestroy(Object* obj, double delay) {
  if (!obj || !obj->alive()) return;
  if (dynamic_cast<Transform*>(obj)) {
    Log::Error("A Transform can't be destroyed on its own ('", obj->name(), "'): destroy its object instead");
    return;
  }
  if (delay > 0)
    timedDestroys_.push_back({Ref<Object>(obj), delay, Stamp()});
  else
    destroys_.push_back(Ref<Object>(obj));
}

void World::DestroyNow(Object* obj) {
  if (!obj || !obj->alive()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyObjectNow(go);
  } else if (dynamic_cast<Transform*>(obj)) {
    Log::Error("A Transform can't be destroyed on its own ('", obj->name(), "'): destroy its object instead");
  } else if (auto* b = dynamic_cast<Behaviour*>(obj)) {
    if (b->destroying_) return;
    b->destroying_ = true;
    DestroyBehaviourNow(b);
    b->gameObject()->componentsDirty_ = true;
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    c->life_->alive = false;
    c->gameObject()->componentsDirty_ = true;
    needsCompact_ = true;
  }
}

// OnDisable (if it was enabled) then OnDestroy; its steps and invocations go with it.
void World::DestroyBehaviourNow(Behaviour* b) {
  b->RefreshEnabledState();
  Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
  DropStepsOf(b);
  DropInvokesOf(b);
  RemovePendingStart(b);
  b->life_->alive = false;
  needsCompact_ = true;
}

void World::DestroyObjectNow(GameObject* go) {
  if (!go->alive() || go->destroying_) return;
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->alive() || g->destroying_) continue;
    g->destroying_ = true;
    tree.push_back(g);
    auto& kids = g->transform_->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  std::vector<Behaviour*> bs;
  for (GameObject* g : tree)
    for (auto& c : g->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->destroying_) {
        b->destroying_ = true;
        bs.push_back(b);
      }
  for (Behaviour* b : bs) b->RefreshEnabledState();
  for (Behaviour* b : bs) {
    Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
    DropStepsOf(b);
    DropInvokesOf(b);
    RemovePendingStart(b);
  }
  for (GameObject* g : tree) {
    for (auto& c : g->components_) c->life_->alive = false;
    g->life_->alive = false;
  }
  // Detach from parents that live on (the root's; a child moved out meanwhile).
  for (GameObject* g : tree) {
    Transform* p = g->transform_->parent_;
    if (p && p->gameObject()->alive()) p->RemoveChild(g->transform_);
    if (g == go) g->transform_->parent_ = nullptr;
  }
  needsCompact_ = true;
}

void World::DestroySceneObjects() {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* g = objects_[i].get();
    if (g->alive() && !g->transform_->parent_ && g->scene_ != kDontDestroyOnLoadScene) DestroyObjectNow(g);
  }
}

void World::Compact() {
  // Never while a step executes: its frame must outlive the resume.
  if (!needsCompact_ || resuming_ > 0) return;
  needsCompact_ = false;
  PurgeEndedSteps();
  // Coroutine frames go first and outside the containers: their locals' destructors may call back in.
  // So do the frames a record's wait holds (an awaited child).
  std::vector<std::shared_ptr<Step::Frame>> frames;
  std::vector<std::unique_ptr<Step::promise_type::Extra>> extras;
  for (auto& r : steps_) {
    if (!r->dead) continue;
    frames.push_back(std::move(r->frame));
    if (r->extra) extras.push_back(std::move(r->extra));
  }
  std::erase_if(steps_, [](const std::unique_ptr<StepRecord>& r) { return r->dead; });
  extras.clear();
  frames.clear();
  std::erase_if(invokes_, [](const std::unique_ptr<InvokeRecord>& r) { return r->dead; });
  size_t kept = 0;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (!b->alive()) {
      CountHooks(runHooks_[i], false);
      continue;
    }
    b->slot_ = static_cast<uint32_t>(kept);
    runHooks_[kept] = runHooks_[i];
    behaviours_[kept++] = b;
  }
  behaviours_.resize(kept);
  runHooks_.resize(kept);
  std::erase_if(pendingStart_, [](Behaviour* b) { return !b->alive(); });
  // Moved out before freeing, so destructors that look objects up see a consistent list.
  // Destructors run last, after every list is consistent again: they may create or look up objects.
  std::vector<std::unique_ptr<GameObject>> dead;
  std::vector<std::unique_ptr<Component>> gone;
  for (auto& g : objects_) {
    if (!g->alive()) {
      dead.push_back(std::move(g));
    } else if (g->componentsDirty_) {
      g->componentsDirty_ = false;
      for (auto& c : g->components_)
        if (!c->alive()) gone.push_back(std::move(c));
      std::erase_if(g->components_, [](const std::unique_ptr<Component>& c) { return !c; });
    }
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g; });
  gone.clear();
  dead.clear();
}

// ---- frame steps ----

bool World::inFixedStep() const {
  return time_.inFixedStep;
}

void World::RunFixedUpdates() {
  ++fixedSteps_;
  for (size_t i = 0; fixedUpdates_ > 0 && i < behaviours_.size(); ++i) {
    if (!(runHooks_[i] & Behaviour::kFixedUpdateHook)) continue;
    Behaviour* b = behaviours_[i];
    Guard(b, "FixedUpdate", [b] { b->FixedUpdate(); });
  }
  int64_t frame = time_.frameCount;
  Resuming guard(resuming_);
  auto& batch = fixedStep_.TakeBatch();
  for (const Waiting& w : batch) {
    if (!w.Live()) continue;
    auto& p = w.h.promise();
    const auto& e = *p.record->extra;
    bool laterStep = static_cast<double>(fixedSteps_) > e.target;
    if (!laterStep || (p.stamp >= frame && e.counted == 0))
      kept_.push_back(w);
    else if (ResumeAt(w.h, frame))
      nextFrame_.Push(w);
  }
  batch.clear();
  Restore(fixedStep_, kept_);
}

void World::RunStarts() {
  for (int pass = 0; !pendingStart_.empty(); ++pass) {
    if (pass == kMaxStartPasses) {
      Log::Error("First-frame hooks keep adding components; the rest start next frame");
      return;
    }
    std::vector<Behaviour*> batch;
    batch.swap(pendingStart_);
    for (Behaviour* b : batch) {
      b->startQueued_ = false;
      if (b->started_ || !b->enabledState_) continue;
      b->started_ = true;
      SyncFrameHooks(b);
      Guard(b, "Start", [b] { b->Start(); });
    }
  }
}

void World::RunUpdates() {
  for (size_t i = 0; updates_ > 0 && i < behaviours_.size(); ++i) {
    if (!(runHooks_[i] & Behaviour::kUpdateHook)) continue;
    Behaviour* b = behaviours_[i];
    Guard(b, "Update", [b] { b->Update(); });
  }
}

void World::RunLateUpdates() {
  for (size_t i = 0; lateUpdates_ > 0 && i < behaviours_.size(); ++i) {
    if (!(runHooks_[i] & Behaviour::kLateUpdateHook)) continue;
    Behaviour* b = behaviours_[i];
    Guard(b, "LateUpdate", [b] { b->LateUpdate(); });
  }
}

void World::BroadcastFocus(bool focused) {
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->enabledState_) Guard(b, "OnApplicationFocus", [b, focused] { b->OnApplicationFocus(focused); });
  }
}

void World::BroadcastPause(bool paused) {
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->enabledState_) Guard(b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
  }
}

void World::BroadcastQuit() {
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->enabledState_) Guard(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
  }
}

// ---- steps ----

Coroutine World::StartStep(Behaviour* owner, const std::shared_ptr<Step::Frame>& frame, std::string name) {
  if (!frame) {
    Log::Error("StartCoroutine of an empty step on '", owner->name(), "'");
    return {};
  }
  if (frame->attached) {
    Log::Error("StartCoroutine on '", owner->name(), "': that step is already running");
    return {};
  }
  if (frame->handle.done()) return {};
  auto rec = std::make_unique<StepRecord>();
  rec->frame = frame;
  rec->owner = owner;
  rec->id = nextStepId_++;
  // The promise keeps the id in 32 bits, where 0 means ended.
  if (static_cast<uint32_t>(nextStepId_) == 0) ++nextStepId_;
  rec->name = std::move(name);
  frame->attached = true;
  frame->ended = false;
  frame->record = rec.get();
  auto& p = frame->handle.promise();
  p.recordId = static_cast<uint32_t>(rec->id);
  p.record = rec.get();
  p.hasExtra = false;
  StepRecord* r = rec.get();
  steps_.push_back(std::move(rec));
  owner->steps_.push_back(r);
  Coroutine handle(r->id);
  Resume(frame->handle);
  return handle;
}

// The frame stays alive through the resume: its record holds it and Compact waits while resuming_.
// Inline in the passes, which resume thousands in a row: what a resume keeps track of sits in the
// promise (stamp, run), and one read of `run` after it tells a step that waits on from one that ended.
[[gnu::always_inline]] inline bool World::ResumeAt(Step::Handle h, int64_t stamp) {
  using P = Step::promise_type;
  auto& p = h.promise();
  p.stamp = stamp;
  p.run = P::kRunning;
  h.resume();
  const uint8_t run = p.run;
  p.run = 0;
  if (run != P::kRunning) [[unlikely]] {
    EndResumed(p, run);
    return false;
  }
  if (p.kind == Step::WaitKind::NextFrame) {
    if (p.hasExtra) [[unlikely]]
      p.ClearExtra();
    return true;
  }
  if (p.kind == Step::WaitKind::EndOfFrame && p.hasExtra) p.ClearExtra();
  Enqueue(h);
  return false;
}

void World::EndResumed(Step::promise_type& p, uint8_t run) {
  StepRecord* r = p.record;
  // A body that finished or failed stands at no wait: the kind left from its last wait must not
  // make EndStep stop a child that step awaited before.
  if (run & (Step::promise_type::kReturned | Step::promise_type::kFailed)) p.kind = Step::WaitKind::None;
  if (run & Step::promise_type::kFailed) {
    Log::Error("Exception in a step of '", r->owner->name(), "': ", Describe(r->extra->error));
    r->extra->error = nullptr;
  }
  EndStep(r);
}

void World::Resume(Step::Handle h) {
  Resuming guard(resuming_);
  if (ResumeAt(h, Stamp())) nextFrame_.Push({h, h.promise().record->id});
}

namespace {
// The first two cache lines of a step's frame: the promise and the body's state.
void Prefetch(Step::Handle h) {
  auto* p = static_cast<const char*>(h.address());
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
}

// Time::Reached(clock - start, target), as a point on the clock.
double DueAt(double start, double target) {
  return start + target - 1e-6 * std::max(1.0, target);
}
}  // namespace

void World::Enqueue(Step::Handle h) {
  auto& p = h.promise();
  Waiting w{h, p.record->id};
  switch (p.kind) {
    case Step::WaitKind::NextFrame:
      nextFrame_.Push(w);
      return;
    case Step::WaitKind::EndOfFrame:
      endOfFrame_.Push(w);
      return;
    case Step::WaitKind::FixedStep:
      fixedStep_.Push(w);
      return;
    case Step::WaitKind::Seconds:
    case Step::WaitKind::Realtime: {
      bool scaled = p.kind == Step::WaitKind::Seconds;
      auto& heap = scaled ? scaledWaits_ : realWaits_;
      heap.push_back({DueAt(scaled ? scaledClock_ : realClock_, p.record->extra->target), w});
      std::push_heap(heap.begin(), heap.end(), LaterDue());
      return;
    }
    case Step::WaitKind::Until:
    case Step::WaitKind::While:
    case Step::WaitKind::Child:
    case Step::WaitKind::None:
      polled_.Push(w);
      return;
  }
}

void World::WaitList::Sort() {
  if (sorted) return;
  std::sort(items.begin(), items.end(), [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
  sorted = true;
}

void World::Restore(WaitList& list, std::vector<Waiting>& kept) {
  if (kept.empty()) return;
  bool inOrder = list.sorted && (list.items.empty() || kept.back().id < list.items.front().id);
  kept.insert(kept.end(), list.items.begin(), list.items.end());
  list.items.swap(kept);
  list.sorted = inOrder;
  kept.clear();
}

void World::TakeDue(std::vector<TimedWait>& heap, double clock) {
  int64_t frame = time_.frameCount;
  while (!heap.empty() && heap.front().due <= clock) {
    std::pop_heap(heap.begin(), heap.end(), LaterDue());
    TimedWait t = heap.back();
    heap.pop_back();
    if (!t.w.Live()) continue;
    // A wait that began this frame (a very short one) resumes in a later one.
    if (t.w.h.promise().stamp >= frame)
      notYet_.push_back(t);
    else
      timedReady_.push_back(t.w);
  }
  for (const TimedWait& t : notYet_) {
    heap.push_back(t);
    std::push_heap(heap.begin(), heap.end(), LaterDue());
  }
  notYet_.clear();
}

void World::PurgeEndedSteps() {
  if (!stepsEnded_) return;
  stepsEnded_ = false;
  auto ended = [](const Waiting& w) { return !w.Live(); };
  for (WaitList* list : {&nextFrame_, &endOfFrame_, &fixedStep_, &polled_}) std::erase_if(list->items, ended);
  for (auto* heap : {&scaledWaits_, &realWaits_}) {
    if (std::erase_if(*heap, [](const TimedWait& t) { return !t.w.Live(); }) > 0)
      std::make_heap(heap->begin(), heap->end(), LaterDue());
  }
}

std::shared_ptr<Step::Frame> World::FrameOf(Coroutine handle) const {
  if (!handle) return nullptr;
  for (auto& r : steps_)
    if (r->id == handle.id() && !r->dead) return r->frame;
  return nullptr;
}

void World::StopStep(StepRecord* r) {
  if (r->dead) return;
  r->dead = true;
  needsCompact_ = true;
  stepsEnded_ = true;
  // A step executing right now is ended by its resume once it reaches its next wait. (A live record's
  // frame is attached to it.)
  auto& p = r->frame->handle.promise();
  if (p.run & Step::promise_type::kRunning) {
    p.run |= Step::promise_type::kStopped;
    return;
  }
  EndStep(r);
}

void World::EndStep(StepRecord* r) {
  r->dead = true;
  needsCompact_ = true;
  stepsEnded_ = true;
  auto& frame = r->frame;
  if (!frame || !frame->attached || frame->record != r) return;
  frame->attached = false;
  frame->ended = true;
  frame->endStamp = Stamp();
  frame->record = nullptr;
  frame->handle.promise().recordId = 0;  // its list entries are stale from now on
  auto& own = r->owner->steps_;
  own.erase(std::remove(own.begin(), own.end(), r), own.end());
  auto& p = frame->handle.promise();
  if (p.kind != Step::WaitKind::Child || !r->extra) return;
  const auto& child = r->extra->child;
  if (child && child->attached && child->record) StopStep(child->record);
}

void World::DropStepsOf(Behaviour* b) {
  auto copy = b->steps_;
  for (StepRecord* r : copy) StopStep(r);
}

// Until, While, co_await of another step: polled once per frame.
bool World::PolledReady(Step::promise_type& p) {
  int64_t frame = time_.frameCount;
  if (p.stamp >= frame) return false;
  const Step::promise_type::Extra* e = p.record->extra.get();
  switch (p.kind) {
    case Step::WaitKind::Until:
      return e && e->predicate && e->predicate();
    case Step::WaitKind::While:
      return !e || !e->predicate || !e->predicate();
    case Step::WaitKind::Child:
      return !e || !e->child || (e->child->ended && e->child->endStamp < frame);
    default:
      return false;
  }
}

// Every step whose wait is over, in order of start: those waiting a frame, those whose time is up
// and those whose condition holds when its turn comes (after the earlier ones ran).
void World::RunSteps() {
  const int64_t frame = time_.frameCount;
  Resuming guard(resuming_);
  TakeDue(scaledWaits_, scaledClock_);
  TakeDue(realWaits_, realClock_);
  std::sort(timedReady_.begin(), timedReady_.end(),
            [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
  auto& frames = nextFrame_.TakeBatch();
  auto& polled = polled_.TakeBatch();
  constexpr uint64_t kNone = UINT64_MAX;
  constexpr size_t kAhead = 16;
  auto idAt = [](const std::vector<Waiting>& v, size_t i) { return i < v.size() ? v[i].id : kNone; };
  size_t a = 0, t = 0, q = 0;
  uint64_t nextA = idAt(frames, 0), nextT = idAt(timedReady_, 0), nextQ = idAt(polled, 0);
  // A step waiting a frame again, and one whose wait began this frame, keeps its place in `frames`:
  // the first `out` entries are what stays, in order.
  size_t out = 0;
  if (timedReady_.empty() && polled.empty()) {
    // Only steps waiting a frame: no merge. A resume files what it starts in nextFrame_.items, never
    // in this batch, so its bounds hold through the loop; an entry that stays where it was is not
    // written again (the batch's lines stay clean).
    Waiting* const data = frames.data();
    const size_t n = frames.size();
    for (; a < n; ++a) {
      if (a + kAhead < n) Prefetch(data[a + kAhead].h);
      const Waiting w = data[a];
      if (!w.Live()) continue;
      if (w.h.promise().stamp >= frame || ResumeAt(w.h, frame)) {
        if (out != a) data[out] = w;
        ++out;
      }
    }
    nextA = kNone;
  }
  for (;;) {
    if (nextA < nextT && nextA < nextQ) {
      // The frames are read one after another: fetch a few ahead while this one runs.
      if (a + kAhead < frames.size()) Prefetch(frames[a + kAhead].h);
      const Waiting w = frames[a];
      nextA = idAt(frames, ++a);
      if (!w.Live()) continue;
      if (w.h.promise().stamp >= frame || ResumeAt(w.h, frame)) frames[out++] = w;
    } else if (nextT < nextQ) {
      const Waiting w = timedReady_[t];
      nextT = idAt(timedReady_, ++t);
      if (w.Live() && ResumeAt(w.h, frame)) nextFrame_.Push(w);
    } else if (nextQ != kNone) {
      const Waiting w = polled[q];
      nextQ = idAt(polled, ++q);
      if (!w.Live()) continue;
      bool ready = false;
      try {
        ready = PolledReady(w.h.promise());
      } catch (...) {
        StepRecord* r = w.h.promise().record;
        Log::Error("Exception in the wait condition of a step of '", r->owner->name(),
                   "': ", Describe(std::current_exception()));
        StopStep(r);
        continue;
      }
      if (!ready)
        polledKept_.push_back(w);
      else if (ResumeAt(w.h, frame))
        nextFrame_.Push(w);
    } else {
      break;
    }
  }
  frames.resize(out);
  polled.clear();
  timedReady_.clear();
  Restore(nextFrame_, frames);
  Restore(polled_, polledKept_);
}

void World::RunEndOfFrame() {
  int64_t frame = time_.frameCount;
  Resuming guard(resuming_);
  auto& batch = endOfFrame_.TakeBatch();
  for (const Waiting& w : batch) {
    if (!w.Live()) continue;
    if (w.h.promise().stamp >= frame)
      kept_.push_back(w);
    else if (ResumeAt(w.h, frame))
      nextFrame_.Push(w);
  }
  batch.clear();
  Restore(endOfFrame_, kept_);
}

// ---- invocations ----

InvokeRecord* World::AddInvoke(Behaviour* owner, std::string name, double delay, double interval,
                               bool repeating) {
  auto rec = std::make_unique<InvokeRecord>();
  rec->owner = owner;
  rec->name = std::move(name);
  rec->due = std::max(0.0, delay);
  // A repeat faster than this would fire on every frame even with the clock stopped.
  rec->interval = std::max(1e-5, interval);
  rec->repeating = repeating;
  rec->stamp = Stamp();
  InvokeRecord* r = rec.get();
  invokes_.push_back(std::move(rec));
  owner->invokes_.push_back(r);
  return r;
}

void World::CancelInvoke(InvokeRecord* r) {
  if (r->dead) return;
  r->dead = true;
  needsCompact_ = true;
  auto& own = r->owner->invokes_;
  own.erase(std::remove(own.begin(), own.end(), r), own.end());
}

void World::DropInvokesOf(Behaviour* b) {
  auto copy = b->invokes_;
  for (InvokeRecord* r : copy) CancelInvoke(r);
}

void World::RunInvokes() {
  int64_t frame = time_.frameCount;
  for (size_t i = 0; i < invokes_.size(); ++i) {
    InvokeRecord* r = invokes_[i].get();
    if (r->dead || r->stamp >= frame) continue;
    r->counted += time_.deltaTime;
    if (!Reached(r->counted, r->due)) continue;
    Behaviour* b = r->owner;
    std::string name = r->name;
    if (r->repeating) {
      r->due += r->interval;
      // No backlog: a repeat that fell behind (a short interval, a long frame) goes on from now.
      if (Reached(r->counted, r->due)) r->due = r->counted + r->interval;
    } else {
      CancelInvoke(r);
    }
    std::function<void()> fn;
    for (auto& [n, f] : b->methods_)
      if (n == name) fn = f;
    if (!fn) {
      Log::Error("Trying to invoke '", name, "' on '", b->name(), "': no method of that name");
      if (!r->dead) CancelInvoke(r);
      continue;
    }
    Guard(b, name.c_str(), fn);
  }
}

// ---- end of frame ----

void World::FlushDestroys() {
  int64_t frame = time_.frameCount;
  for (auto& d : timedDestroys_) {
    if (!d.obj || d.stamp >= frame) continue;
    d.remaining -= time_.deltaTime;
    if (Reached(-d.remaining, 0)) {
      destroys_.push_back(d.obj);
      d.obj.reset();
    }
  }
  std::erase_if(timedDestroys_, [](const PendingDestroy& d) { return !d.obj; });
  for (int round = 0; round < kMaxDestroyRounds && !destroys_.empty(); ++round) {
    std::vector<Ref<Object>> batch;
    batch.swap(destroys_);
    for (auto& ref : batch)
      if (Object* o = ref.get()) DestroyNow(o);
  }
}

void World::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  BroadcastQuit();
  for (int round = 0; round < kMaxDestroyRounds; ++round) {
    bool any = false;
    for (size_t i = objects_.size(); i-- > 0;) {
      if (i >= objects_.size()) continue;
      GameObject* g = objects_[i].get();
      if (g->alive() && !g->transform_->parent_) {
        any = true;
        DestroyObjectNow(g);
      }
    }
    if (!any) break;
  }
  for (auto& r : steps_) StopStep(r.get());
  for (auto& r : invokes_) r->dead = true;
  destroys_.clear();
  timedDestroys_.clear();
  needsCompact_ = true;
  Compact();
}

}  // namespace engine
