// Fuzzes the input-script reader and its player: any bytes are refused with a reason or give a script
// that plays to its end on a bare stage; nothing may crash or hang.
#include <cstdint>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetStderrLevel(engine::LogLevel::Error), true);
  (void)quiet;
  engine::App app;
  std::string error;
  auto script = engine::render::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size),
                                                   "fuzz", &error);
  if (!script) return 0;
  auto& input = engine::render::InputState::Get();
  // Bounded: late events are only reached when their time comes, so the clock jumps to them.
  for (int frame = 0; frame < 64 && !script->finished(); ++frame) {
    input.BeginFrame();
    script->Feed(input, frame < 32 ? frame / 60.0 : 1e9);
  }
  return 0;
}
