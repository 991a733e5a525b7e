#include "engine/core/Step.h"

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace engine {

Step Step::promise_type::get_return_object() {
  return Step(std::make_shared<Frame>(Handle::from_promise(*this)));
}

namespace {
std::suspend_always Begin(Step::promise_type& p, Step::WaitKind kind) {
  p.kind = kind;
  p.stamp = CurrentWorld().Stamp();
  p.counted = 0;
  p.lastCounted = p.stamp;
  p.predicate = nullptr;
  p.child.reset();
  return {};
}
}  // namespace

std::suspend_always Step::promise_type::await_transform(NextFrame) {
  return Begin(*this, WaitKind::NextFrame);
}
std::suspend_always Step::promise_type::await_transform(EndOfFrame) {
  return Begin(*this, WaitKind::EndOfFrame);
}
std::suspend_always Step::promise_type::await_transform(NextFixedStep) {
  auto r = Begin(*this, WaitKind::FixedStep);
  World& w = CurrentWorld();
  // The fixed step it began in (or the last one); a wait begun inside a fixed step may resume in the
  // next one of the same frame.
  target = static_cast<double>(w.fixedStepCount());
  counted = w.inFixedStep() ? 1 : 0;
  return r;
}
std::suspend_always Step::promise_type::await_transform(WaitSeconds w) {
  auto r = Begin(*this, WaitKind::Seconds);
  target = w.seconds;
  return r;
}
std::suspend_always Step::promise_type::await_transform(WaitRealtime w) {
  auto r = Begin(*this, WaitKind::Realtime);
  target = w.seconds;
  return r;
}
std::suspend_always Step::promise_type::BeginPredicate(WaitKind kind, std::function<bool()> pred) {
  auto r = Begin(*this, kind);
  predicate = std::move(pred);
  return r;
}

Step::promise_type::ChildAwaiter Step::promise_type::await_transform(Step child) {
  return ChildAwaiter{this, child.frame_};
}

std::suspend_always Step::promise_type::await_transform(Coroutine handle) {
  auto r = Begin(*this, WaitKind::Child);
  child = CurrentWorld().FrameOf(handle);
  return r;
}

void Step::promise_type::ChildAwaiter::await_suspend(Handle) const {
  Begin(*parent, WaitKind::Child);
  parent->child = child;
  if (!child) return;  // an empty step counts as ended; child stays null
  World& w = CurrentWorld();
  if (child->handle.done() || child->attached || !parent->owner || !parent->owner->isActiveAndEnabled()) {
    if (!child->attached) {
      child->ended = true;
      child->endStamp = parent->stamp;
    }
    return;
  }
  w.StartStep(parent->owner, child, std::string());
}

}  // namespace engine
