// The event bus: a table from event id to handlers. A broadcast calls the handlers of the id at
// once on the caller's thread, the newest registration first; a handler that throws is logged and
// the others still run. Main thread only. The table lives in the current engine::App.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Snapshots.h"
#include "framework/kernel/NoticeID.h"

namespace Qz {

// The boxed arguments of an event. Every handler of one broadcast sees the same list; an event
// raised with no arguments gives an empty list.
using NoticeArgs = std::vector<std::any>;

// Argument i as a T; throws (and the bus logs it) when the list is shorter or the box holds
// another type, as an unboxing cast would.
template <class T>
T NoticeArg(const NoticeArgs& args, size_t i) {
  if (i >= args.size())
    throw std::out_of_range("Index was outside the bounds of the array: argument " + std::to_string(i) +
                            " of " + std::to_string(args.size()));
  if (const T* v = std::any_cast<T>(&args[i])) return *v;
  throw std::bad_any_cast();
}

// An event handler. Two handlers are the same handler when they bind the same object and the
// same function: a page may build a fresh NoticeCall for the same member when it unregisters.
class NoticeCall {
 public:
  using Fn = std::function<void(NoticeID, const NoticeArgs&)>;

  // A missing handler; calling it fails (the bus logs the failure).
  NoticeCall() = default;

  // A member function of an object: identity is (object, member function). For a scene object
  // the call checks that it still exists: a destroyed page that left its handler registered
  // fails (and is logged) instead of being called.
  template <class T>
  NoticeCall(T* target, void (T::*member)(NoticeID, const NoticeArgs&)) {
    static_assert(sizeof(member) <= sizeof(fnKey_), "member function pointer larger than expected");
    target_ = target;
    fnType_ = &typeid(member);
    std::memcpy(fnKey_.data(), &member, sizeof(member));
    if (!target || !member) return;
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      fn_ = [ref = engine::Ref<T>(target), member](NoticeID id, const NoticeArgs& args) {
        T* live = ref.get();
        if (!live)
          throw std::runtime_error(
              "The object of a handler has been destroyed but the handler is still registered");
        (live->*member)(id, args);
      };
    } else {
      fn_ = [target, member](NoticeID id, const NoticeArgs& args) { (target->*member)(id, args); };
    }
  }

  // A plain function: identity is the function.
  NoticeCall(void (*fn)(NoticeID, const NoticeArgs&)) {  // NOLINT: converting on purpose
    fnType_ = &typeid(fn);
    std::memcpy(fnKey_.data(), &fn, sizeof(fn));
    if (fn) fn_ = fn;
  }

  // Any callable with an explicit identity: the owner object and a tag of the caller's choice.
  static NoticeCall Of(const void* owner, uintptr_t tag, Fn fn) {
    NoticeCall c;
    c.target_ = owner;
    c.fnType_ = &typeid(Fn);
    std::memcpy(c.fnKey_.data(), &tag, sizeof(tag));
    c.fn_ = std::move(fn);
    return c;
  }

  // Any callable: a handler of its own, equal only to copies of itself.
  static NoticeCall From(Fn fn);

  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(NoticeID id, const NoticeArgs& args) const;
  bool operator==(const NoticeCall& other) const;

 private:
  Fn fn_;
  const void* target_ = nullptr;
  const std::type_info* fnType_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> fnKey_{};
};

class NoticeUI {
 public:
  // Appends the handler to the id's list unless the same handler is already there.
  static void RegisterNotice(NoticeID noticeId, const NoticeCall& onEvent);
  // Removes the handler; the id leaves the table with its last handler. Unknown ids and
  // handlers are ignored.
  static void UnRegisterNotice(NoticeID noticeId, const NoticeCall& onEvent);
  // Calls every handler of the id, newest first, each guarded. Handlers registered during the
  // broadcast are not called by it; handlers unregistered during it are not called any more.
  static void Broadcast(NoticeID noticeId, const NoticeArgs& objects = {});

  // For checks: whether the id is in the table, and its number of handlers.
  static bool HasNotice(NoticeID noticeId);
  static size_t HandlerCount(NoticeID noticeId);
};

// A broadcast made from one place every frame (a contact report): its items are written into a kept
// list, so that it allocates nothing once the list has its room. A handler that broadcasts from the
// same place again gets a kept list of its own.
class KeptNoticeArgs {
 public:
  template <class... T>
  void Broadcast(NoticeID noticeId, T&&... items) {
    auto lease = lists_.Take();
    NoticeArgs& args = lease.list();
    (args.emplace_back(std::forward<T>(items)), ...);
    NoticeUI::Broadcast(noticeId, args);
  }

 private:
  engine::Snapshots<std::any> lists_;
};

}  // namespace Qz
