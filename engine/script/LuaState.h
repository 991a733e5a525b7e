// A Lua 5.4 state for scripts that came from outside the program (downloaded chunks), so it is
// a sandbox:
//   - text chunks only: a precompiled (binary) chunk is refused, also through the script's `load`;
//   - libraries: base (without dofile and loadfile; print goes to the log), string, table, math,
//     utf8 and coroutine. No io, os, debug or package: no C loaders, nothing reaches files,
//     programs or the process;
//   - `require` is served only by the loaders the host adds (AddLoader), tried in the order added;
//   - a memory cap: while a script runs, an allocation past the cap fails (a memory error);
//   - an instruction budget per call from the host: a script that runs past it ends in an error,
//     and keeps failing at every instruction until control is back with the host, so a pcall inside
//     the script cannot hold on to it.
// Every call from the host is protected: a failure is logged as an error with its traceback and
// answered with false; the state stays usable. Stack guards keep the stack as it was found.
//
// Main thread only. Values the host keeps are LuaRefs (registry references); they go quiet (push
// nil) once the state is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace engine::script {

struct LuaLimits {
  size_t memoryCap = 64u << 20;            // bytes the state may hold while a script runs
  int64_t instructionBudget = 20'000'000;  // VM instructions per call from the host
};

namespace detail {
struct Core;
}

// A value held in the state's registry.
class LuaRef {
 public:
  LuaRef() = default;
  ~LuaRef();
  LuaRef(LuaRef&& other) noexcept;
  LuaRef& operator=(LuaRef&& other) noexcept;
  LuaRef(const LuaRef&) = delete;
  LuaRef& operator=(const LuaRef&) = delete;

  // Holds a value (of any type but nil) in a state that is still there.
  bool valid() const;
  bool isFunction() const;
  bool isTable() const;
  void Reset();
  // Pushes the value, or nil.
  void Push(lua_State* L) const;
  // Another reference to the same value.
  LuaRef Copy() const;
  // The state the value lives in, or none once it is gone.
  class LuaState* state() const;

 private:
  friend class LuaState;
  std::weak_ptr<detail::Core> core_;
  int ref_ = -2;  // LUA_NOREF
};

class LuaState {
 public:
  // The text of a module, or none when this loader does not serve the name.
  using Loader = std::function<std::optional<std::string>(const std::string& name)>;

  explicit LuaState(LuaLimits limits = {});
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  lua_State* L() const;
  const LuaLimits& limits() const;
  size_t memoryUsed() const;

  // Adds a loader for `require`; returns how many there are now.
  size_t AddLoader(Loader loader);
  size_t loaderCount() const;

  // Compiles the text (a binary chunk is refused) and runs it, with `env` (a table) as its global
  // environment when given. False, logged, when it does not compile or fails.
  bool Run(std::string_view text, const std::string& chunkName, const LuaRef* env = nullptr);

  // Whether the text compiles as a chunk (it is not run); the compiler's message in *error if not.
  bool Compile(std::string_view text, const std::string& chunkName, std::string* error = nullptr);

  // Calls a function with the arguments (integers, numbers, booleans, texts, LuaRefs) and drops its
  // results. False, logged under `what`, when it fails; also false (not logged) for no function.
  template <class... A>
  bool Call(const LuaRef& fn, std::string_view what, const A&... args);

  // The global table; a new table; a new table whose "__index" falls back to the globals.
  LuaRef Globals();
  LuaRef NewTable();
  LuaRef NewEnvironment();
  // table[key], or an empty ref for nil.
  LuaRef Get(const LuaRef& table, const std::string& key);
  // Stores a value under a key of a table.
  template <class V>
  void Set(const LuaRef& table, const std::string& key, const V& value);
  // Pops the top value into a reference (an empty ref for nil).
  LuaRef PopRef();

  // One step of the incremental collector.
  void GcStep();

  // Runs the host's own code against the stack inside a protected frame: `body` may raise Lua
  // errors (memory); it must not leave C++ objects with destructors alive across a Lua call that
  // may fail. False, logged, on failure.
  bool Protected(std::string_view what, const std::function<void(lua_State*)>& body);

  // Pushing host values (used by Call and Set).
  static void PushValue(lua_State* L, int64_t v);
  static void PushValue(lua_State* L, int v) { PushValue(L, static_cast<int64_t>(v)); }
  static void PushValue(lua_State* L, double v);
  static void PushValue(lua_State* L, bool v);
  static void PushValue(lua_State* L, std::string_view v);
  static void PushValue(lua_State* L, const std::string& v) { PushValue(L, std::string_view(v)); }
  static void PushValue(lua_State* L, const char* v) { PushValue(L, std::string_view(v)); }
  static void PushValue(lua_State* L, const LuaRef& v) { v.Push(L); }

  // The state behind a raw lua_State (a coroutine's too), for bindings.
  static LuaState* From(lua_State* L);

 private:
  // Calls the function under `nargs` arguments on the stack with the traceback handler; pops all.
  bool PCall(int nargs, std::string_view what);
  bool PushFunction(const LuaRef& fn);
  std::shared_ptr<detail::Core> core_;
};

// Keeps the stack height of a state and restores it when it goes.
class StackGuard {
 public:
  explicit StackGuard(lua_State* L);
  ~StackGuard();
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* L_;
  int top_;
};

// ---- templates ----

template <class... A>
bool LuaState::Call(const LuaRef& fn, std::string_view what, const A&... args) {
  if (!PushFunction(fn)) return false;
  (PushValue(L(), args), ...);
  return PCall(static_cast<int>(sizeof...(A)), what);
}

namespace detail {
// Pops a table and a value pushed over it, storing the value under the key (nothing for no table).
void SetFieldAndPop(lua_State* L, const char* key);
}  // namespace detail

template <class V>
void LuaState::Set(const LuaRef& table, const std::string& key, const V& value) {
  Protected("set", [&](lua_State* L) {
    table.Push(L);
    PushValue(L, value);
    detail::SetFieldAndPop(L, key.c_str());
  });
}

}  // namespace engine::script
