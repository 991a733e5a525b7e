// The script host's per-frame cost: AppView::Update calls the script's "update" (a protected call
// with the traceback handler and the instruction budget) and checks the collector's interval. The
// budget is 2 µs per frame. Baseline: a bare lua_pcall of the same function in the same state.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/script/LuaState.h"
#include "framework/script/AppView.h"
#include "framework/script/ChunkFiles.h"

namespace {

void BM_ScriptUpdatePerFrame(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("kv_bench_script_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "res" / "CommonUI");
  std::ofstream(dir / "res" / "settings.json")
      << R"({"aesKey": "BenchKeyBenchKeyBenchKeyBenchKey", "scriptIV": "BenchScriptIV012"})";
  engine::AppOptions options;
  options.resourcesDir = (dir / "res").string();
  options.dataDir = (dir / "data").string();
  {
    engine::App app(options);
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    auto chunk =
        BaseFramework::ChunkFiles::Encrypt("frames = 0 function update() frames = frames + 1 end", "bench");
    std::ofstream(dir / "res" / "CommonUI" / "GameMain.lua", std::ios::binary)
        .write(reinterpret_cast<const char*>(chunk->data()), static_cast<std::streamsize>(chunk->size()));
    auto* host = engine::GameObject::Create("GameMain")->AddComponent<BaseFramework::AppView>();
    if (!host->hasScript()) {
      state.SkipWithError("the host did not start its script");
      return;
    }
    lua_State* L = BaseFramework::AppView::luaEnv().L();
    host->scriptEnv().Push(L);
    lua_getfield(L, -1, "update");
    int bare = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    bench::SideBySide(
        state, [&] { host->Update(); },
        [&] {
          lua_rawgeti(L, LUA_REGISTRYINDEX, bare);
          lua_pcall(L, 0, 0, 0);
        });
    luaL_unref(L, LUA_REGISTRYINDEX, bare);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ScriptUpdatePerFrame)->UseManualTime();

// A backtracking pattern ends by the instruction budget as an endless loop does, and costs about
// the same: the matcher's steps are charged like instructions. Baseline: `while true do end` in
// the same state, ended by the same budget. Both log their budget error alike: that line is expected.
void BM_PatternBombAgainstEndlessLoop(benchmark::State& state) {
  engine::script::LuaLimits limits;
  limits.instructionBudget = 2'000'000;
  engine::script::LuaState lua(limits);
  const bench::ExpectedError expected("instruction budget exceeded");  // both sides end on it, as measured
  bench::SideBySide(
      state, [&] { lua.Run("string.rep('a', 300):find('.-.-.-b')", "bomb"); },
      [&] { lua.Run("while true do end", "loop"); });
}
BENCHMARK(BM_PatternBombAgainstEndlessLoop)->UseManualTime();

}  // namespace
