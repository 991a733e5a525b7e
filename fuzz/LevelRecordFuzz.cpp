// Fuzzes the level file readers and the level check: any bytes are read as a level record, a level
// list, a target list, a catalogue and a debug record, and every record read is checked; each either
// passes, or is refused with a line naming its field. Nothing may crash, hang or allocate without bound.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "match3/levels/LevelJson.h"
#include "match3/levels/LevelValidator.h"

using namespace Fernlace::Scripts::Core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetStderrLevel(engine::LogLevel::Error), true);
  (void)quiet;
  engine::App app;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  TargetEditorScriptable catalogue;
  for (const char* kind : {"Stars", "CollectItems"}) {
    TargetContainer t;
    t.name = kind;
    catalogue.targets.push_back(t);
  }
  LevelCheck check{&catalogue, {1}};
  TargetLevel targets;
  bool haveTargets = ReadTargetLevel(text, targets, error);
  LevelData level;
  if (ReadLevel(text, level, error)) {
    level.CheckLayers();
    ValidateLevel(level, 1, haveTargets ? &targets : nullptr, check);
    LevelData copy = *level.DeepCopy(2);
    (void)copy;
  }
  std::vector<LevelData> levels;
  if (ReadLevelScriptable(text, levels, error))
    for (auto& l : levels) ValidateLevel(l, 1, nullptr, check);
  TargetEditorScriptable read;
  if (ReadCatalogue(text, read, error)) ValidateCatalogue(read);
  DebugSettings settings;
  if (ReadDebugSettings(text, settings, error)) ValidateDebugSettings(settings, 100);
  return 0;
}
