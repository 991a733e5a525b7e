// Any text run as a script chunk in the sandbox: never a crash, never past the limits, and the state
// runs the next chunk afterwards. The memory cap and budget are small so runaway inputs end quickly.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/script/LuaState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int quiet = [] {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    return 0;
  }();
  (void)quiet;
  engine::script::LuaLimits limits;
  limits.memoryCap = 4u << 20;
  limits.instructionBudget = 200'000;
  engine::script::LuaState lua(limits);
  lua.Run(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (lua.memoryUsed() > limits.memoryCap + (1u << 20)) std::abort();
  if (!lua.Run("ok = 1", "after")) std::abort();
  return 0;
}
