#include "engine/core/Step.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Step frames in sizes of whole cache lines, carved in order from large blocks and reused through
// one free list per size. Blocks are kept for the life of the process. Under AddressSanitizer the
// frames come from the ordinary heap, so a frame used after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define KV_STEP_FRAME_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_STEP_FRAME_POOL 0
#endif
#endif
#ifndef KV_STEP_FRAME_POOL
#define KV_STEP_FRAME_POOL 1
#endif

class FramePool {
 public:
  static constexpr std::size_t kLine = 64;
  static constexpr std::size_t kClasses = 16;  // frames up to 1 KiB
  static constexpr std::size_t kBlock = 64 * 1024;

  void* Get(std::size_t size) {
    std::size_t lines = (size + kLine - 1) / kLine;
    if (lines == 0 || lines > kClasses) return ::operator new(size);
    std::lock_guard lock(mutex_);
    Free*& head = free_[lines - 1];
    if (head) {
      Free* f = head;
      head = f->next;
      return f;
    }
    std::size_t bytes = lines * kLine;
    if (left_ < bytes) {
      blocks_.push_back(std::make_unique<Line[]>(kBlock / kLine));
      next_ = reinterpret_cast<char*>(blocks_.back().get());
      left_ = kBlock;
    }
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
  }

  void Put(void* p, std::size_t size) {
    std::size_t lines = (size + kLine - 1) / kLine;
    if (lines == 0 || lines > kClasses) {
      ::operator delete(p);
      return;
    }
    std::lock_guard lock(mutex_);
    auto* f = static_cast<Free*>(p);
    f->next = free_[lines - 1];
    free_[lines - 1] = f;
  }

 private:
  struct alignas(kLine) Line {
    unsigned char bytes[kLine];
  };
  struct Free {
    Free* next;
  };
  std::mutex mutex_;
  Free* free_[kClasses] = {};
  std::vector<std::unique_ptr<Line[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

#if KV_STEP_FRAME_POOL
// Never destroyed: frames held by statics may be freed after every other static is gone.
FramePool& Pool() {
  static FramePool* pool = new FramePool;
  return *pool;
}
#endif
}  // namespace

void* Step::promise_type::operator new(std::size_t size) {
#if KV_STEP_FRAME_POOL
  return Pool().Get(size);
#else
  return ::operator new(size);
#endif
}

void Step::promise_type::operator delete(void* frame, std::size_t size) noexcept {
#if KV_STEP_FRAME_POOL
  Pool().Put(frame, size);
#else
  ::operator delete(frame, size);
#endif
}

Step Step::promise_type::get_return_object() {
  return Step(std::make_shared<Frame>(Handle::from_promise(*this)));
}

Step::promise_type::Extra& Step::promise_type::More() {
  auto& e = record->extra;
  if (!e) e = std::make_unique<Extra>();
  hasExtra = true;
  return *e;
}

void Step::promise_type::ClearExtra() {
  record->extra->predicate = nullptr;
  record->extra->child.reset();
}

namespace {
std::suspend_always Begin(Step::promise_type& p, Step::WaitKind kind) {
  p.BeginPlain(kind);
  return {};
}
}  // namespace

std::suspend_always Step::promise_type::await_transform(NextFixedStep) {
  auto r = Begin(*this, WaitKind::FixedStep);
  World& w = CurrentWorld();
  // The fixed step it began in (or the last one); a wait begun inside a fixed step may resume in the
  // next one of the same frame.
  Extra& e = More();
  e.target = static_cast<double>(w.fixedStepCount());
  e.counted = w.inFixedStep() ? 1 : 0;
  return r;
}
std::suspend_always Step::promise_type::await_transform(WaitSeconds w) {
  auto r = Begin(*this, WaitKind::Seconds);
  More().target = w.seconds;
  return r;
}
std::suspend_always Step::promise_type::await_transform(WaitRealtime w) {
  auto r = Begin(*this, WaitKind::Realtime);
  More().target = w.seconds;
  return r;
}
std::suspend_always Step::promise_type::BeginPredicate(WaitKind kind, std::function<bool()> pred) {
  auto r = Begin(*this, kind);
  More().predicate = std::move(pred);
  return r;
}

Step::promise_type::ChildAwaiter Step::promise_type::await_transform(Step child) {
  return ChildAwaiter{this, child.frame_};
}

std::suspend_always Step::promise_type::await_transform(Coroutine handle) {
  auto r = Begin(*this, WaitKind::Child);
  More().child = CurrentWorld().FrameOf(handle);
  return r;
}

void Step::promise_type::ChildAwaiter::await_suspend(Handle) const {
  Begin(*parent, WaitKind::Child);
  parent->More().child = child;
  if (!child) return;  // an empty step counts as ended; child stays null
  World& w = CurrentWorld();
  // The parent is running: its record stands.
  Behaviour* owner = parent->record ? parent->record->owner : nullptr;
  if (child->handle.done() || child->attached || !owner || !owner->isActiveAndEnabled()) {
    if (!child->attached) {
      child->ended = true;
      child->endStamp = parent->stamp;
    }
    return;
  }
  w.StartStep(owner, child, std::string());
}

}  // namespace engine
