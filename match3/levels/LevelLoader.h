// Loading the level records by resource path: "Levels/Level_12" (else element 11 of
// "Levels/LevelScriptable"), its targets "Levels/Targets/TargetLevel12", the catalogue
// "Levels/TargetEditorScriptable" and the debug record "Levels/DebugSettings". Records and targets come
// through the framework's resource manager (a delivered bundle replaces a shipped file) when the
// facade has one, else from the built-in resources; the catalogue always from the built-in resources.
//
// Every record is checked (LevelValidator.h) as it loads: a missing or invalid one is refused with
// the error logged ("level 12 invalid: fields[0].levelSquares[40]: ...") and the load answers none.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match3/levels/DebugSettings.h"
#include "match3/levels/LevelData.h"
#include "match3/levels/Targets.h"

namespace Fernlace::Scripts::Core {

class ScriptableLevelManager {
 public:
  // The stored record of the level, as a private copy; none with the reason in `error`.
  static std::shared_ptr<LevelData> LoadLevel(int level, std::string& error);
};

class LoadingManager {
 public:
  // The record converted to layers and checked, with the catalogue attached; none (logged) when
  // missing or invalid.
  static std::shared_ptr<LevelData> LoadlLevel(int level, std::string* error = nullptr);
  // LoadlLevel, then the copy played: it becomes LevelData::THIS, its counters built (when `forplay`).
  static std::shared_ptr<LevelData> LoadForPlay(int level, bool forplay, std::string* error = nullptr);
  // The number of level records shipped (files "Levels/Level_<n>" of the built-in resources).
  static int GetLastLevelNum();
  // The catalogue of the built-in resources, read once per App; empty (logged) when missing or bad.
  static std::shared_ptr<const TargetEditorScriptable> Catalogue();
  // The debug record; the defaults (logged) when missing or bad.
  static DebugSettings LoadDebugSettings();
  // A level's target list; none when missing or bad (the reason in `error`).
  static std::optional<TargetLevel> LoadTargets(int level, std::string& error);
};

// A folder of level files checked as a whole (`kelvarrow --check-levels DIR`): every Level_<n>.json with
// its Targets/TargetLevel<n>.json, the folder's catalogue and debug record when it has them (else the
// shipped catalogue, and no count check). One line per bad file.
struct LevelsReport {
  int levels = 0;
  std::vector<std::string> errors;
};
LevelsReport CheckLevelsFolder(const std::filesystem::path& dir);

}  // namespace Fernlace::Scripts::Core
