// The one check of the level files, used by the loader, the tests and `kelvarrow --check-levels`.
// Each answers the first fault found, naming its field ("fields[0].levelSquares[40]: teleport (9,3)
// outside the 9x9 grid"), or none; the caller puts the file in front ("level 12 invalid: ...").
#pragma once

#include <optional>
#include <set>
#include <string>

#include "match3/levels/DebugSettings.h"
#include "match3/levels/LevelData.h"
#include "match3/levels/Targets.h"

namespace Fernlace::Scripts::Core {

// The most layers one cell may hold.
inline constexpr int kMaxLayersPerCell = 8;

struct LevelCheck {
  const TargetEditorScriptable* catalogue = nullptr;
  // Levels whose win opens an animal box (CollectData.locked): their first field holds an animal block.
  std::set<int> animalLevels;
};

// The level record (after the conversion to layers) and its target list (none: missing).
std::optional<std::string> ValidateLevel(const LevelData& level, int number, const TargetLevel* targets,
                                         const LevelCheck& check);
std::optional<std::string> ValidateCatalogue(const TargetEditorScriptable& catalogue);
std::optional<std::string> ValidateDebugSettings(const DebugSettings& settings, int levelsShipped);

// The animal levels of the built-in table.
std::set<int> AnimalLevels();

}  // namespace Fernlace::Scripts::Core
