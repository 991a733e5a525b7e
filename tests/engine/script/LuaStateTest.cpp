/*
 * Checks the limits and the host interface of the Lua state. Scripts that reach for withheld
 * libraries, load bytecode or run away must fail with a logged error, while ordinary scripts keep
 * working. The tests run chunks and then look at the result, the captured log or the Lua stack.
 * The host side is covered through module loaders, environments, calls with different arguments,
 * and a reference that outlives its state.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/core/Log.h"
#include "engine/script/LuaState.h"

namespace engine::script {
namespace {

// A small cap and budget keep the runaway cases quick.
LuaLimits SmallLimits() {
  LuaLimits limits;
  // 8 MiB: the 64 MiB string.rep case exceeds it with a single string, while the table loop gets
  // there by many small allocations.
  limits.memoryCap = 8u << 20;
  limits.instructionBudget = 2'000'000;
  return limits;
}

// Each script is refused with a logged error, and the state runs the next chunk afterwards.
TEST(LuaSandbox, WhatAScriptMayNotDoEndsInALoggedErrorAndTheStateGoesOn) {
  // In the pcall case the outer loop would swallow an ordinary error and carry on for ever, so Run
  // returns only if the budget error gets past pcall. The coroutine case does its looping on a Lua
  // thread other than the main one, which the budget must stop as well.
  struct Case {
    const char* name;
    const char* script;
    const char* logged;
    bool traceback = true;  // memory errors end without one: nothing may be allocated for it
  } cases[] = {
      {"io", "io.open('/etc/passwd')", "global 'io'"},
      {"os", "os.execute('true')", "global 'os'"},
      {"debug", "debug.getinfo(1)", "global 'debug'"},
      {"package", "package.loadlib('x', 'y')", "global 'package'"},
      {"dofile", "dofile('/etc/passwd')", "global 'dofile'"},
      {"loadfile", "loadfile('/etc/passwd')", "global 'loadfile'"},
      {"binary through load", "assert(load(string.dump(function() return 1 end)))()", "binary chunk"},
      {"string.rep past the cap", "local s = string.rep('x', 64 * 1024 * 1024)", "not enough memory", false},
      {"memory bomb", "local t = {} for i = 1, 1e9 do t[i] = {i} end", "not enough memory", false},
      {"endless loop", "while true do end", "instruction budget exceeded"},
      {"endless loop under pcall", "while true do pcall(function() while true do end end) end",
       "instruction budget exceeded"},
      {"endless loop in a coroutine", "coroutine.wrap(function() while true do end end)()",
       "instruction budget exceeded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LuaState lua(SmallLimits());
    LogCapture log;
    EXPECT_FALSE(lua.Run(c.script, "case"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    if (c.traceback) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, "stack traceback"));
    }
    // A failed run must leave nothing on the stack, or leftovers would pile up over repeated
    // failures.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
    // Drops the expected error, so that the count of 0 below speaks for the second chunk alone.
    log.Clear();
    EXPECT_TRUE(lua.Run("answer = 6 * 7", "next"));
    lua_getglobal(lua.L(), "answer");
    EXPECT_EQ(lua_tointeger(lua.L(), -1), 42);
    lua_pop(lua.L(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
}

TEST(LuaSandbox, ABinaryChunkGivenDirectlyIsRefused) {
  LuaState lua;
  lua_State* L = lua.L();
  // A genuine precompiled chunk, made by this same Lua.
  ASSERT_EQ(luaL_loadstring(L, "return 1"), LUA_OK);
  // lua_dump hands the bytecode over in pieces, so the writer appends each one; returning 0 tells
  // Lua to go on.
  std::string binary;
  lua_dump(
      L,
      [](lua_State*, const void* p, size_t sz, void* ud) -> int {
        static_cast<std::string*>(ud)->append(static_cast<const char*>(p), sz);
        return 0;
      },
      &binary, 0);
  // lua_dump leaves the function on the stack; it is removed before Run is tried.
  lua_settop(L, 0);
  // Escape is the first byte of Lua's binary signature. Without this check the refusal below could
  // be for some other reason.
  ASSERT_EQ(binary[0], '\x1b');
  LogCapture log;
  EXPECT_FALSE(lua.Run(binary, "binary"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "binary chunk"));
}

TEST(LuaSandbox, WhatScriptsMayUseIsThere) {
  LuaState lua;
  LogCapture log;
  // A failing assert raises a Lua error, so the single result of Run covers every line of the
  // script.
  EXPECT_TRUE(lua.Run(R"(
    assert(string.format('%d', 3) == '3')
    assert(table.concat({1, 2}, ',') == '1,2')
    assert(math.floor(2.5) == 2)
    assert(utf8.len('猴子') == 2)
    local co = coroutine.wrap(function() coroutine.yield(1) end)
    assert(co() == 1)
    assert(load('return 5')() == 5)
    assert(select('#', load('return 1', 'n', 't')) == 1)
    print('hello', 1)
  )",
                      "libs"));
  // print joins its arguments with a tab, and its output arrives in the log at Debug level.
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "[lua] hello\t1"));
}

// require asks the host's loaders in the order added; a name no loader serves fails in the script.
TEST(LuaSandbox, RequireIsServedByTheHostsLoadersOnly) {
  LuaState lua;
  std::vector<std::string> asked;
  // Records each name it is asked for and serves only names with a slash. The source it returns
  // reads the module name from `...`, which lets the script check what was passed to its chunk.
  lua.AddLoader([&](const std::string& name) -> std::optional<std::string> {
    asked.push_back(name);
    if (name.find('/') == std::string::npos) return std::nullopt;
    return "return { name = ... }";
  });
  EXPECT_EQ(lua.loaderCount(), 1u);
  LogCapture log;
  // Comparing two tables with == tests identity, so the second require must return the same table
  // and not an equal new one.
  EXPECT_TRUE(lua.Run("m = require('a/b') assert(m.name == 'a/b') assert(require('a/b') == m)", "req"));
  EXPECT_EQ(asked, std::vector<std::string>{"a/b"}) << "a loaded module is kept";
  EXPECT_FALSE(lua.Run("require('ab')", "req"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "module 'ab' not found"));
  // The loader declines this name too, as it has no slash, so success could only come from a
  // library built into Lua.
  EXPECT_FALSE(lua.Run("require('io')", "req")) << "no built-in searcher answers either";
}

TEST(LuaSandbox, CallsReachFunctionsWithEveryArgumentShapeAndEnvironmentsKeepTheirGlobals) {
  LuaState lua;
  // Scripts run with this reference define their globals in it. Later lookups and the final read
  // must use the same one to see them.
  LuaRef env = lua.NewEnvironment();
  ASSERT_TRUE(lua.Run(R"(
    seen = {}
    function none() seen[#seen + 1] = 'none' end
    function int(i) seen[#seen + 1] = math.type(i) .. i end
    function text(s) seen[#seen + 1] = s end
    function two(a, b) seen[#seen + 1] = a .. '+' .. b end
    function tab(t) seen[#seen + 1] = t.k end
    function fails() error('boom') end
  )",
                      "env", &env));
  // lua_getglobal reads the state's real global table, not the environment, so nil shows that
  // nothing leaked out.
  lua_getglobal(lua.L(), "seen");
  EXPECT_TRUE(lua_isnil(lua.L(), -1)) << "the chunk's globals stay in its environment";
  lua_pop(lua.L(), 1);

  LuaRef t = lua.NewTable();
  lua.Set(t, "k", std::string("tk"));
  EXPECT_TRUE(lua.Call(lua.Get(env, "none"), "none"));
  // math.type tells integers from floats: the 7 must arrive as an integer to be recorded as
  // "integer7".
  EXPECT_TRUE(lua.Call(lua.Get(env, "int"), "int", 7));
  EXPECT_TRUE(lua.Call(lua.Get(env, "text"), "text", std::string("x")));
  EXPECT_TRUE(lua.Call(lua.Get(env, "two"), "two", "a", "b"));
  EXPECT_TRUE(lua.Call(lua.Get(env, "tab"), "tab", t));
  EXPECT_FALSE(lua.Call(lua.Get(env, "missing"), "missing")) << "no function: nothing to call";
  LogCapture log;
  EXPECT_FALSE(lua.Call(lua.Get(env, "fails"), "fails"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "lua: fails:"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_TRUE(lua.Get(env, "print").isFunction()) << "globals show through the environment";

  // Runs in the same environment, where `seen` is its own variable and `table` is found among the
  // shared globals. The functions that fail or are missing add no entry, so five remain.
  ASSERT_TRUE(lua.Run("out = table.concat(seen, ',')", "read", &env));
  LuaRef out = lua.Get(env, "out");
  out.Push(lua.L());
  EXPECT_STREQ(lua_tostring(lua.L(), -1), "none,integer7,x,a+b,tk");
  lua_pop(lua.L(), 1);
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST(LuaSandbox, ReferencesGoQuietWhenTheStateIsGone) {
  // Declared outside the block so that it outlives the state it refers to.
  LuaRef kept;
  {
    LuaState lua;
    kept = lua.NewTable();
    EXPECT_TRUE(kept.isTable());
  }
  EXPECT_FALSE(kept.valid());
  EXPECT_FALSE(kept.isTable());
  // Releasing the reference after its state has closed must also return normally.
  kept.Reset();
}

}  // namespace
}  // namespace engine::script
