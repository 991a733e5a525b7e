#include "engine/script/LuaState.h"

#include <cstdlib>
#include <lua.hpp>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/script/LuaPatterns.h"

namespace engine::script {

namespace detail {

// What the state, its references and its C functions share. The allocator's user data.
struct Core {
  lua_State* L = nullptr;
  LuaState* owner = nullptr;
  LuaLimits limits;
  size_t used = 0;
  int depth = 0;  // calls from the host under way (nested ones count)
  int64_t spent = 0;
  bool overBudget = false;
  std::vector<LuaState::Loader> loaders;
};

void SetFieldAndPop(lua_State* L, const char* key) {
  if (lua_istable(L, -2))
    lua_setfield(L, -2, key);
  else
    lua_pop(L, 1);
  lua_pop(L, 1);
}

}  // namespace detail

using detail::Core;

namespace {

// The count hook fires every kHookStep instructions while the budget lasts, then at every one.
constexpr int kHookStep = 1000;

Core* CoreOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return static_cast<Core*>(ud);
}

void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
  Core* core = static_cast<Core*>(ud);
  size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    core->used -= old;
    return nullptr;
  }
  // The cap holds for scripts: the host's own few allocations between calls always succeed, so
  // nothing outside a protected call can meet a memory error.
  if (core->depth > 0 && nsize > old && core->used - old + nsize > core->limits.memoryCap) return nullptr;
  void* p = std::realloc(ptr, nsize);
  if (!p) return nullptr;
  core->used = core->used - old + nsize;
  return p;
}

void CountHook(lua_State* L, lua_Debug*);

// Raises the budget error (it does not return).
void OverBudget(lua_State* L, Core* core) {
  if (!core->overBudget) {
    core->overBudget = true;
    // Every instruction from now on fails, in this thread and the main one, until the host has
    // control again: a pcall in the script cannot swallow the end.
    lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
    if (core->L != L) lua_sethook(core->L, CountHook, LUA_MASKCOUNT, 1);
  }
  luaL_error(L, "instruction budget exceeded (%I instructions)",
             static_cast<lua_Integer>(core->limits.instructionBudget));
}

void CountHook(lua_State* L, lua_Debug*) {
  Core* core = CoreOf(L);
  if (core->depth == 0) return;  // collector finalisers between calls
  int step = lua_gethookcount(L);
  core->spent += step;
  if (!core->overBudget && step != kHookStep) lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookStep);
  if (core->spent <= core->limits.instructionBudget) return;
  OverBudget(L, core);
}

// A call from the host (nested ones share the outer one's budget).
void EnterHostCall(Core& core) {
  if (core.depth++ > 0) return;
  core.spent = 0;
  core.overBudget = false;
}

void LeaveHostCall(Core& core) {
  if (--core.depth > 0) return;
  core.spent = 0;  // the finalisers until the next call share a budget
  if (core.overBudget) {
    core.overBudget = false;
    lua_sethook(core.L, CountHook, LUA_MASKCOUNT, kHookStep);
  }
}

int Traceback(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  if (!msg) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
      msg = lua_tostring(L, -1);
    else
      msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  luaL_traceback(L, L, msg, 1);
  return 1;
}

int Print(lua_State* L) {
  int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; ++i) {
    luaL_tolstring(L, i, nullptr);
    if (i > 1) luaL_addchar(&b, '\t');
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  size_t len = 0;
  const char* text = lua_tolstring(L, -1, &len);
  engine::Log::Debug("[lua] ", std::string_view(text, len));
  return 0;
}

constexpr const char* kFinalisers = "kv.finalisers";  // object -> its sentinel, keys weak
constexpr const char* kSentinel = "kv.finaliser";     // the sentinels' metatable

// The collector runs a finaliser with the debug hooks off, and between calls from the host, so a
// script's own __gc would escape both the instruction budget and the memory cap. The sandbox never
// lets the collector call a script's __gc: setmetatable gives the object a sentinel (a userdata
// only the registry knows, holding the object), and when the object goes, the sentinel's host
// finaliser runs the object's __gc of that moment in a fresh coroutine, hooks on, under the cap
// and the budget of the call under way; between calls, all finalisers share one budget (a budget
// each would let many objects multiply it), renewed when the next call from the host ends.
int RunFinaliser(lua_State* L) {
  Core* core = CoreOf(L);
  lua_getiuservalue(L, 1, 1);  // 2: the object
  // Once only, as the collector does; a later setmetatable marks the object again.
  lua_getfield(L, LUA_REGISTRYINDEX, kFinalisers);
  lua_pushvalue(L, 2);
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_settop(L, 2);
  if (!lua_getmetatable(L, 2)) return 0;  // 3
  lua_pushliteral(L, "__gc");
  if (lua_rawget(L, 3) == LUA_TNIL) return 0;  // 4: the finaliser
  lua_State* co = lua_newthread(L);
  lua_pushvalue(L, 4);
  lua_pushvalue(L, 2);
  lua_xmove(L, co, 2);
  lua_sethook(co, CountHook, LUA_MASKCOUNT, core->overBudget ? 1 : kHookStep);
  ++core->depth;
  int results = 0;
  int status = lua_resume(co, L, 1, &results);
  --core->depth;
  if (status == LUA_YIELD) {
    engine::Log::Error("lua: __gc: a finaliser may not yield; it was stopped");
  } else if (status != LUA_OK) {
    const char* msg = lua_tostring(co, -1);
    if (!msg) msg = "(error without a message)";
    // A memory error gets no traceback: nothing may be allocated for it.
    if (status != LUA_ERRMEM) msg = (luaL_traceback(L, co, msg, 0), lua_tostring(L, -1));
    engine::Log::Error("lua: __gc: ", msg);
  }
  return 0;
}

// The base library's setmetatable, but a metatable with __gc gives the object a sentinel in place
// of the collector's own mark (see RunFinaliser).
int SetMetatable(lua_State* L) {
  const int type = lua_type(L, 2);
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_argexpected(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table");
  if (luaL_getmetafield(L, 1, "__metatable") != LUA_TNIL)
    return luaL_error(L, "cannot change a protected metatable");
  lua_settop(L, 2);
  bool finalised = false;
  if (type == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    finalised = lua_rawget(L, 2) != LUA_TNIL;
    lua_pop(L, 1);
  }
  if (!finalised) {
    lua_setmetatable(L, 1);
    return 1;
  }
  // The sentinel first: when it cannot be made, nothing has changed.
  lua_getfield(L, LUA_REGISTRYINDEX, kFinalisers);  // 3
  lua_pushvalue(L, 1);
  if (lua_rawget(L, 3) == LUA_TNIL) {
    lua_newuserdatauv(L, 0, 1);  // 5
    lua_pushvalue(L, 1);
    lua_setiuservalue(L, 5, 1);
    luaL_setmetatable(L, kSentinel);
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 5);
    lua_rawset(L, 3);
  }
  lua_settop(L, 2);
  // __gc is out of sight while the metatable is set, so the collector does not mark the object.
  lua_pushliteral(L, "__gc");
  lua_rawget(L, 2);  // 3
  lua_pushliteral(L, "__gc");
  lua_pushnil(L);
  lua_rawset(L, 2);
  lua_pushvalue(L, 2);
  lua_setmetatable(L, 1);
  lua_pushliteral(L, "__gc");
  lua_pushvalue(L, 3);
  lua_rawset(L, 2);
  lua_settop(L, 1);
  return 1;
}

// The base library's load, with the mode forced to text.
int TextOnlyLoad(lua_State* L) {
  if (lua_gettop(L) < 3) lua_settop(L, 3);
  lua_pushliteral(L, "t");
  lua_replace(L, 3);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// Asks the host's loaders for the module's text; leaves the compiled chunk (LUA_OK), an error
// message (another status) or nothing (-1, no loader has it) on the stack. No C++ object with a
// destructor is alive when a Lua call here could fail.
int FindModule(lua_State* L, Core* core, const char* name) {
  for (const auto& loader : core->loaders) {
    int status = -1;
    {
      std::optional<std::string> text;
      try {
        text = loader(name);
      } catch (const std::exception& e) {
        engine::Log::Error("lua: the loader of '", name, "' failed: ", e.what());
      }
      if (!text) continue;
      std::string chunkName = std::string("@") + name;
      status = luaL_loadbufferx(L, text->data(), text->size(), chunkName.c_str(), "t");
    }
    return status;
  }
  return -1;
}

int Require(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  if (lua_getfield(L, 2, name) != LUA_TNIL && lua_toboolean(L, -1)) return 1;
  lua_pop(L, 1);
  int status = FindModule(L, CoreOf(L), name);
  if (status == -1) return luaL_error(L, "module '%s' not found", name);
  if (status != LUA_OK) return lua_error(L);
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  if (!lua_isnil(L, -1))
    lua_setfield(L, 2, name);
  else
    lua_pop(L, 1);
  if (lua_getfield(L, 2, name) == LUA_TNIL) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
    lua_pushvalue(L, -1);
    lua_setfield(L, 2, name);
  }
  return 1;
}

void OpenSandbox(lua_State* L) {
  static const luaL_Reg libs[] = {
      {LUA_GNAME, luaopen_base},       {LUA_STRLIBNAME, luaopen_string}, {LUA_TABLIBNAME, luaopen_table},
      {LUA_MATHLIBNAME, luaopen_math}, {LUA_UTF8LIBNAME, luaopen_utf8},  {LUA_COLIBNAME, luaopen_coroutine},
  };
  for (const auto& lib : libs) {
    luaL_requiref(L, lib.name, lib.func, 1);
    if (lib.func == luaopen_string) detail::OpenPatterns(L);
    lua_pop(L, 1);
  }
  lua_pushglobaltable(L);
  lua_pushnil(L);
  lua_setfield(L, -2, "dofile");
  lua_pushnil(L);
  lua_setfield(L, -2, "loadfile");
  lua_pushcfunction(L, Print);
  lua_setfield(L, -2, "print");
  lua_getfield(L, -1, "load");
  lua_pushcclosure(L, TextOnlyLoad, 1);
  lua_setfield(L, -2, "load");
  lua_pushcfunction(L, Require);
  lua_setfield(L, -2, "require");
  lua_pushcfunction(L, SetMetatable);
  lua_setfield(L, -2, "setmetatable");
  lua_pop(L, 1);
  lua_newtable(L);
  lua_newtable(L);
  lua_pushliteral(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_setfield(L, LUA_REGISTRYINDEX, kFinalisers);
  luaL_newmetatable(L, kSentinel);
  lua_pushcfunction(L, RunFinaliser);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);
}

// Body of Protected: the std::function travels as light user data.
int RunBody(lua_State* L) {
  auto* body = static_cast<const std::function<void(lua_State*)>*>(lua_touserdata(L, 1));
  lua_remove(L, 1);
  (*body)(L);
  return 0;
}

}  // namespace

void detail::ChargeSteps(lua_State* L, int64_t steps) {
  Core* core = CoreOf(L);
  if (core->depth == 0) return;
  core->spent += steps;
  if (core->overBudget || core->spent > core->limits.instructionBudget) OverBudget(L, core);
}

// ---- LuaRef ----

LuaRef::~LuaRef() {
  Reset();
}

LuaRef::LuaRef(LuaRef&& other) noexcept : core_(std::move(other.core_)), ref_(other.ref_) {
  other.ref_ = LUA_NOREF;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
  if (this != &other) {
    Reset();
    core_ = std::move(other.core_);
    ref_ = other.ref_;
    other.ref_ = LUA_NOREF;
  }
  return *this;
}

bool LuaRef::valid() const {
  return ref_ != LUA_NOREF && ref_ != LUA_REFNIL && !core_.expired();
}

bool LuaRef::isFunction() const {
  auto core = core_.lock();
  if (!core || !valid()) return false;
  StackGuard guard(core->L);
  return lua_rawgeti(core->L, LUA_REGISTRYINDEX, ref_) == LUA_TFUNCTION;
}

bool LuaRef::isTable() const {
  auto core = core_.lock();
  if (!core || !valid()) return false;
  StackGuard guard(core->L);
  return lua_rawgeti(core->L, LUA_REGISTRYINDEX, ref_) == LUA_TTABLE;
}

void LuaRef::Reset() {
  if (auto core = core_.lock(); core && ref_ != LUA_NOREF && ref_ != LUA_REFNIL)
    luaL_unref(core->L, LUA_REGISTRYINDEX, ref_);
  core_.reset();
  ref_ = LUA_NOREF;
}

void LuaRef::Push(lua_State* L) const {
  if (valid())
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  else
    lua_pushnil(L);
}

LuaRef LuaRef::Copy() const {
  LuaRef copy;
  auto core = core_.lock();
  if (!core || !valid()) return copy;
  Push(core->L);
  copy.core_ = core;
  copy.ref_ = luaL_ref(core->L, LUA_REGISTRYINDEX);
  return copy;
}

LuaState* LuaRef::state() const {
  auto core = core_.lock();
  return core ? core->owner : nullptr;
}

// ---- StackGuard ----

StackGuard::StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
StackGuard::~StackGuard() {
  lua_settop(L_, top_);
}

// ---- LuaState ----

LuaState::LuaState(LuaLimits limits) : core_(std::make_shared<Core>()) {
  core_->limits = limits;
  core_->owner = this;
  core_->L = lua_newstate(Allocate, core_.get());
  if (!core_->L) {
    engine::Log::Error("lua: cannot make a state");
    std::abort();
  }
  lua_atpanic(core_->L, [](lua_State* L) -> int {
    engine::Log::Error("lua: unprotected error: ", lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    std::abort();
  });
  OpenSandbox(core_->L);
  lua_sethook(core_->L, CountHook, LUA_MASKCOUNT, kHookStep);
}

LuaState::~LuaState() {
  lua_State* L = core_->L;
  core_->owner = nullptr;
  auto keep = std::move(core_);  // references see the state gone once this ends
  keep->loaders.clear();
  // The finalisers still due run now, all under one budget and the cap: closing always ends.
  EnterHostCall(*keep);
  lua_close(L);
}

lua_State* LuaState::L() const {
  return core_->L;
}
const LuaLimits& LuaState::limits() const {
  return core_->limits;
}
size_t LuaState::memoryUsed() const {
  return core_->used;
}

LuaState* LuaState::From(lua_State* L) {
  return CoreOf(L)->owner;
}

size_t LuaState::AddLoader(Loader loader) {
  core_->loaders.push_back(std::move(loader));
  return core_->loaders.size();
}

size_t LuaState::loaderCount() const {
  return core_->loaders.size();
}

bool LuaState::PCall(int nargs, std::string_view what) {
  lua_State* L = core_->L;
  int base = lua_gettop(L) - nargs;  // the function's slot
  lua_pushcfunction(L, Traceback);
  lua_insert(L, base);
  EnterHostCall(*core_);
  int status = lua_pcall(L, nargs, 0, base);
  LeaveHostCall(*core_);
  bool ok = status == LUA_OK;
  if (!ok) {
    const char* msg = lua_tostring(L, -1);
    engine::Log::Error("lua: ", what, ": ", msg ? msg : "(error without a message)");
  }
  lua_settop(L, base - 1);
  return ok;
}

bool LuaState::PushFunction(const LuaRef& fn) {
  lua_State* L = core_->L;
  fn.Push(L);
  if (lua_isfunction(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

bool LuaState::Run(std::string_view text, const std::string& chunkName, const LuaRef* env) {
  lua_State* L = core_->L;
  ++core_->depth;  // compiling counts against the cap too
  int status = luaL_loadbufferx(L, text.data(), text.size(), chunkName.c_str(), "t");
  --core_->depth;
  if (status != LUA_OK) {
    const char* msg = lua_tostring(L, -1);
    engine::Log::Error("lua: ", chunkName, ": ", msg ? msg : "cannot load");
    lua_pop(L, 1);
    return false;
  }
  if (env) {
    env->Push(L);
    if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
  }
  return PCall(0, chunkName);
}

bool LuaState::Compile(std::string_view text, const std::string& chunkName, std::string* error) {
  lua_State* L = core_->L;
  ++core_->depth;
  int status = luaL_loadbufferx(L, text.data(), text.size(), chunkName.c_str(), "t");
  --core_->depth;
  if (status != LUA_OK && error) {
    const char* msg = lua_tostring(L, -1);
    *error = msg ? msg : "cannot load";
  }
  lua_pop(L, 1);
  return status == LUA_OK;
}

LuaRef LuaState::PopRef() {
  lua_State* L = core_->L;
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return {};
  }
  int id = luaL_ref(L, LUA_REGISTRYINDEX);  // before any C++ object is made: it may raise
  LuaRef ref;
  ref.core_ = core_;
  ref.ref_ = id;
  return ref;
}

LuaRef LuaState::Globals() {
  lua_pushglobaltable(core_->L);
  return PopRef();
}

LuaRef LuaState::NewTable() {
  lua_newtable(core_->L);
  return PopRef();
}

LuaRef LuaState::NewEnvironment() {
  lua_State* L = core_->L;
  lua_newtable(L);
  lua_newtable(L);
  lua_pushglobaltable(L);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  return PopRef();
}

LuaRef LuaState::Get(const LuaRef& table, const std::string& key) {
  LuaRef result;
  // Protected: the lookup may run a metatable's __index.
  Protected("get", [&](lua_State* L) {
    table.Push(L);
    if (!lua_istable(L, -1)) return;
    lua_getfield(L, -1, key.c_str());
    lua_remove(L, -2);
    result = PopRef();
  });
  return result;
}

void LuaState::GcStep() {
  EnterHostCall(*core_);
  lua_gc(core_->L, LUA_GCSTEP, 0);
  LeaveHostCall(*core_);
}

bool LuaState::Protected(std::string_view what, const std::function<void(lua_State*)>& body) {
  lua_State* L = core_->L;
  lua_pushcfunction(L, RunBody);
  lua_pushlightuserdata(L, const_cast<std::function<void(lua_State*)>*>(&body));
  return PCall(1, what);
}

void LuaState::PushValue(lua_State* L, int64_t v) {
  lua_pushinteger(L, static_cast<lua_Integer>(v));
}
void LuaState::PushValue(lua_State* L, double v) {
  lua_pushnumber(L, v);
}
void LuaState::PushValue(lua_State* L, bool v) {
  lua_pushboolean(L, v ? 1 : 0);
}
void LuaState::PushValue(lua_State* L, std::string_view v) {
  lua_pushlstring(L, v.data(), v.size());
}

}  // namespace engine::script
