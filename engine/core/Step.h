// Steps: resumable timed routines written as C++20 coroutines returning engine::Step,
// started on a behaviour with StartCoroutine.
//
//   engine::Step Blink(engine::Ref<Block> block, int times) {   // parameters by value
//     for (int i = 0; i < times; ++i) {
//       co_await engine::WaitSeconds{0.1f};
//       if (!block) co_return;
//       block->Toggle();
//     }
//   }
//   StartCoroutine(Blink(this, 3));
//
// Rules:
// - Starting runs the body at once, up to its first wait, inside the StartCoroutine call.
// - Every wait resumes in a later frame, even when its condition already holds. Steps whose wait is over
//   resume in frame step 6, in order of their start; EndOfFrame waits resume in step 7, NextFixedStep
//   waits in step 2 after the FixedUpdates.
// - WaitSeconds counts scaled time (Time::deltaTime) from the frame after the wait began and resumes on
//   the first frame where the counted time reaches the amount; nothing counts at time scale 0.
//   WaitRealtime is the same in unscaled time. One resume per frame at most, no catch-up.
// - co_await of another Step starts that step at once (on the same owner); the waiting step resumes in a
//   later frame than the one in which the awaited step ended (finished, or was stopped). Stopping a step
//   also stops the step it awaits.
// - Disabling or destroying the owner drops its steps silently. A step stopped from inside itself (or
//   whose owner it disables) runs on to its next wait and is then dropped; its frame is never destroyed
//   while it executes.
// - An exception escaping a step is logged and the step dropped.
// - A body takes its parameters by value and captures nothing by reference (C++ Core Guidelines CP.51,
//   CP.53): a coroutine outlives the call that made it, so references and lambda captures dangle. Hold
//   scene objects as Ref<T> (or check the owner) after a wait.
// - A Step value may be kept and started again after a stop: it goes on from the wait where it stood.
// - g++ 12 destroys some temporaries built inside a co_await expression twice: lambdas, std::function
//   objects and aggregates that own something (strings, shared_ptr, Ref). So:
//   * a predicate written inside the co_await captures only plain values and pointers ([this], [p],
//     [&local]: a local of the step lives while it waits); this is checked at compile time. One that
//     holds a Ref, a string or a shared_ptr goes into a named wait first:
//       engine::WaitUntil ready{[block] { return !block || block->landed; }};
//       co_await ready;
//   * custom wait objects are built as named locals, then awaited;
//   * a child step awaited inline may take plain values, strings and Refs (co_await Fall(name, Ref(b)))
//     but no lambda or std::function argument: make the child a named Step first
//       engine::Step child = Fade(onDone);  co_await child;
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Behaviour;
class World;
struct StepRecord;

struct NextFrame {};
struct EndOfFrame {};
// Resumes after the behaviours' FixedUpdate of the next fixed step: the first one of a later frame, or,
// when the wait began inside a fixed step, the next one even in the same frame. Frozen at time scale 0.
struct NextFixedStep {};
// Seconds of scaled game time; any number type (WaitSeconds{1}, WaitSeconds{0.1f}).
struct WaitSeconds {
  double seconds;
  template <class T>
  requires std::is_arithmetic_v<T>
  constexpr WaitSeconds(T s) : seconds(static_cast<double>(s)) {}  // NOLINT
};
// Seconds of real (unscaled) time.
struct WaitRealtime {
  double seconds;
  template <class T>
  requires std::is_arithmetic_v<T>
  constexpr WaitRealtime(T s) : seconds(static_cast<double>(s)) {}  // NOLINT
};
// Resume once the predicate holds (WaitUntil) or no longer holds (WaitWhile), polled in step 6.
template <class F = std::function<bool()>>
struct WaitUntil {
  F predicate;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;
template <class F = std::function<bool()>>
struct WaitWhile {
  F predicate;
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;
// Any object with `bool keepWaiting()` may be awaited: polled once per frame in step 6.
template <class W>
concept CustomWait = requires(W& w) {
  { w.keepWaiting() } -> std::convertible_to<bool>;
};

namespace detail {
// g++ 12 destroys some temporaries built inside a co_await expression twice (lambdas, aggregates).
// A temporary of a plain type survives that; anything owning a resource must be a named local.
template <class T>
inline constexpr bool kSafeAwaitTemporary =
    std::is_trivially_destructible_v<T>&& std::is_trivially_copyable_v<T>;
}  // namespace detail

// Handle of a started step, for StopCoroutine. Empty when the start was refused.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  bool operator==(const Coroutine&) const = default;

 private:
  uint64_t id_ = 0;
};

class Step {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind : uint8_t {
    None,
    NextFrame,
    EndOfFrame,
    FixedStep,
    Seconds,
    Realtime,
    Until,
    While,
    Child
  };

  // Shared by the Step values and the running record; destroys the coroutine frame with the last owner.
  struct Frame {
    Handle handle;
    bool attached = false;  // running on an owner
    bool ended = false;     // finished or dropped since it was last started
    int64_t endStamp = 0;
    StepRecord* record = nullptr;  // while attached
    explicit Frame(Handle h) : handle(h) {}
    ~Frame() {
      if (handle) handle.destroy();
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
  };

  struct promise_type {
    Step get_return_object();
    // Frames come from a pool that lays them side by side on cache lines, so a frame step that resumes
    // many steps reads memory in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() { run |= kReturned; }
    void unhandled_exception() {
      More().error = std::current_exception();
      run |= kFailed;
    }

    // The most frequent waits, kept inline and down to one store: the scheduler lets go of what an
    // earlier wait held (ClearExtra) once the step is back with it, before anything else runs.
    std::suspend_always await_transform(NextFrame) {
      kind = WaitKind::NextFrame;
      return {};
    }
    std::suspend_always await_transform(EndOfFrame) {
      kind = WaitKind::EndOfFrame;
      return {};
    }
    std::suspend_always await_transform(NextFixedStep);
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealtime w);
    template <class F>
    std::suspend_always await_transform(WaitUntil<F>&& w) {
      static_assert(detail::kSafeAwaitTemporary<F>,
                    "a wait built inside co_await may capture only plain values and pointers "
                    "([this], [p], [&local]); name the wait first: WaitUntil w{...}; co_await w;");
      return BeginPredicate(WaitKind::Until, std::function<bool()>(w.predicate));
    }
    template <class F>
    std::suspend_always await_transform(const WaitUntil<F>& w) {
      return BeginPredicate(WaitKind::Until, std::function<bool()>(w.predicate));
    }
    template <class F>
    std::suspend_always await_transform(WaitWhile<F>&& w) {
      static_assert(detail::kSafeAwaitTemporary<F>,
                    "a wait built inside co_await may capture only plain values and pointers "
                    "([this], [p], [&local]); name the wait first: WaitWhile w{...}; co_await w;");
      return BeginPredicate(WaitKind::While, std::function<bool()>(w.predicate));
    }
    template <class F>
    std::suspend_always await_transform(const WaitWhile<F>& w) {
      return BeginPredicate(WaitKind::While, std::function<bool()>(w.predicate));
    }
    // A named wait object: polled in place (it lives in the step's frame while the step waits).
    template <CustomWait W>
    std::suspend_always await_transform(W& w) {
      W* p = &w;
      return BeginPredicate(WaitKind::While, [p] { return static_cast<bool>(p->keepWaiting()); });
    }
    template <CustomWait W>
    requires(!std::is_lvalue_reference_v<W>) std::suspend_always await_transform(W&& w) {
      static_assert(detail::kSafeAwaitTemporary<W> || !std::is_aggregate_v<W>,
                    "build this wait object as a named local, then co_await it");
      auto held = std::make_shared<W>(std::move(w));
      return BeginPredicate(WaitKind::While, [held] { return static_cast<bool>(held->keepWaiting()); });
    }
    std::suspend_always BeginPredicate(WaitKind kind, std::function<bool()> predicate);
    // A wait's start: its kind, nothing held from the wait before. (The stamp, the frame the wait
    // begins in, was set by the scheduler before it resumed the step.)
    void BeginPlain(WaitKind k) {
      kind = k;
      if (hasExtra) ClearExtra();
    }
    void ClearExtra();
    struct ChildAwaiter {
      promise_type* parent;
      std::shared_ptr<Frame> child;
      bool await_ready() const noexcept { return false; }
      void await_suspend(Handle) const;
      void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Step child);
    // A step already started (StartCoroutine's handle): waits for it to end, like a child.
    std::suspend_always await_transform(Coroutine handle);

    // The wait the step stands at; read by the scheduler. The promise is kept to 24 bytes, so that a
    // small step's whole frame fits one cache line (the scheduler's passes read thousands of frames
    // one after another); what the other waits hold lives with the running record (Extra), made on
    // first use.
    WaitKind kind = WaitKind::None;
    // While the scheduler resumes the step: kRunning, with what happened meanwhile. One byte beside
    // the wait, so a resume's bookkeeping stays in the line the resume touches anyway.
    static constexpr uint8_t kRunning = 1;
    static constexpr uint8_t kStopped = 2;   // stopped from inside the resume: dropped at its next wait
    static constexpr uint8_t kFailed = 4;    // an exception escaped the body (in Extra::error)
    static constexpr uint8_t kReturned = 8;  // the body finished
    uint8_t run = 0;
    bool hasExtra = false;  // the running record holds an Extra
    uint32_t recordId = 0;  // the running record's id, in 32 bits; 0 once it ended
    int64_t stamp = 0;      // frame in which the wait began: the frame of the resume it began in
    StepRecord* record = nullptr;
    struct Extra {
      double target = 0;   // WaitSeconds/WaitRealtime: the seconds; NextFixedStep: the fixed step it began in
      double counted = 0;  // NextFixedStep: 1 when the wait began inside a fixed step
      std::function<bool()> predicate;
      std::shared_ptr<Frame> child;
      std::exception_ptr error;
    };
    // The running record's Extra (only while the body runs).
    Extra& More();
  };

  Step() = default;
  bool valid() const { return frame_ != nullptr; }
  bool done() const { return !frame_ || frame_->handle.done(); }
  const std::shared_ptr<Frame>& frame() const { return frame_; }

 private:
  explicit Step(std::shared_ptr<Frame> frame) : frame_(std::move(frame)) {}
  std::shared_ptr<Frame> frame_;
};

}  // namespace engine
