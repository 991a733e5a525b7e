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
  behaviours_.push_back(b);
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
  if (!needsCompact_) return;
  needsCompact_ = false;
  // Coroutine frames go first and outside the containers: their locals' destructors may call back in.
  std::vector<std::shared_ptr<Step::Frame>> frames;
  for (auto& r : steps_)
    if (r->dead) frames.push_back(std::move(r->frame));
  std::erase_if(steps_, [](const std::unique_ptr<StepRecord>& r) { return r->dead; });
  frames.clear();
  std::erase_if(invokes_, [](const std::unique_ptr<InvokeRecord>& r) { return r->dead; });
  std::erase_if(behaviours_, [](Behaviour* b) { return !b->alive(); });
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
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ && b->enabledState_) Guard(b, "FixedUpdate", [b] { b->FixedUpdate(); });
  }
  int64_t frame = time_.frameCount;
  for (size_t i = 0; i < steps_.size(); ++i) {
    StepRecord* r = steps_[i].get();
    if (r->dead || r->running) continue;
    auto& p = r->frame->handle.promise();
    if (p.kind != Step::WaitKind::FixedStep) continue;
    bool laterStep = static_cast<double>(fixedSteps_) > p.target;
    if (laterStep && (p.stamp < frame || p.counted > 0)) Resume(r);
  }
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
      Guard(b, "Start", [b] { b->Start(); });
    }
  }
}

void World::RunUpdates() {
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ && b->enabledState_) Guard(b, "Update", [b] { b->Update(); });
  }
}

void World::RunLateUpdates() {
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ && b->enabledState_) Guard(b, "LateUpdate", [b] { b->LateUpdate(); });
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
  rec->name = std::move(name);
  frame->attached = true;
  frame->ended = false;
  frame->record = rec.get();
  auto& p = frame->handle.promise();
  p.owner = owner;
  p.recordId = rec->id;
  StepRecord* r = rec.get();
  steps_.push_back(std::move(rec));
  owner->steps_.push_back(r);
  Coroutine handle(r->id);
  Resume(r);
  return handle;
}

void World::Resume(StepRecord* r) {
  std::shared_ptr<Step::Frame> frame = r->frame;  // alive through the resume
  auto& p = frame->handle.promise();
  p.kind = Step::WaitKind::None;
  r->running = true;
  frame->handle.resume();
  r->running = false;
  if (p.error) {
    Log::Error("Exception in a step of '", r->owner->name(), "': ", Describe(p.error));
    p.error = nullptr;
    EndStep(r);
    return;
  }
  if (r->dead || frame->handle.done()) EndStep(r);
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
  // A step executing right now is ended by Resume once it reaches its next wait.
  if (!r->running) EndStep(r);
}

void World::EndStep(StepRecord* r) {
  r->dead = true;
  needsCompact_ = true;
  auto& frame = r->frame;
  if (!frame || !frame->attached || frame->record != r) return;
  frame->attached = false;
  frame->ended = true;
  frame->endStamp = Stamp();
  frame->record = nullptr;
  auto& own = r->owner->steps_;
  own.erase(std::remove(own.begin(), own.end(), r), own.end());
  auto& p = frame->handle.promise();
  if (p.kind == Step::WaitKind::Child && p.child && p.child->attached && p.child->record)
    StopStep(p.child->record);
}

void World::DropStepsOf(Behaviour* b) {
  auto copy = b->steps_;
  for (StepRecord* r : copy) StopStep(r);
}

bool World::Ready(Step::promise_type& p) {
  int64_t frame = time_.frameCount;
  if (p.stamp >= frame) return false;
  switch (p.kind) {
    case Step::WaitKind::NextFrame:
      return true;
    case Step::WaitKind::Seconds:
    case Step::WaitKind::Realtime:
      if (p.lastCounted != frame) {
        p.lastCounted = frame;
        p.counted += p.kind == Step::WaitKind::Seconds ? time_.deltaTime : time_.unscaledDeltaTime;
      }
      return Reached(p.counted, p.target);
    case Step::WaitKind::Until:
      return p.predicate && p.predicate();
    case Step::WaitKind::While:
      return !p.predicate || !p.predicate();
    case Step::WaitKind::Child:
      return !p.child || (p.child->ended && p.child->endStamp < frame);
    case Step::WaitKind::EndOfFrame:
    case Step::WaitKind::FixedStep:
    case Step::WaitKind::None:
      return false;
  }
  return false;
}

void World::RunSteps() {
  for (size_t i = 0; i < steps_.size(); ++i) {
    StepRecord* r = steps_[i].get();
    if (r->dead || r->running) continue;
    auto& p = r->frame->handle.promise();
    if (p.kind == Step::WaitKind::EndOfFrame || p.kind == Step::WaitKind::FixedStep) continue;
    bool ready = false;
    try {
      ready = Ready(p);
    } catch (...) {
      Log::Error("Exception in the wait condition of a step of '", r->owner->name(),
                 "': ", Describe(std::current_exception()));
      StopStep(r);
      continue;
    }
    if (ready) Resume(r);
  }
}

void World::RunEndOfFrame() {
  int64_t frame = time_.frameCount;
  for (size_t i = 0; i < steps_.size(); ++i) {
    StepRecord* r = steps_[i].get();
    if (r->dead || r->running) continue;
    auto& p = r->frame->handle.promise();
    if (p.kind == Step::WaitKind::EndOfFrame && p.stamp < frame) Resume(r);
  }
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
