/*
 * Turns level, target, catalogue and debug records into checked objects for the game, and runs
 * much the same checks over a folder of level files on disk. For play, LoadForPlay calls
 * LoadlLevel, which takes the record from ScriptableLevelManager, attaches its target catalogue,
 * reads the level's target file and validates them together before a play copy is made. A level
 * that fails any step comes back as null with one logged line. CheckLevelsFolder instead gathers
 * its errors in a report and goes on to the next level. The parsed catalogue is shared through a
 * cache held by the current App.
 */
#include "match3/levels/LevelLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "framework/kernel/Facade.h"
#include "framework/resources/ResourceManager.h"
#include "match3/levels/LevelJson.h"
#include "match3/levels/LevelValidator.h"

namespace Fernlace::Scripts::Core {
namespace {

using engine::Log;

// A record's text through the resource manager, or the built-in resources without one.
std::optional<std::string> LoadText(const std::string& path) {
  auto& facade = BaseFramework::AppFacade::Instance();
  // Once the resource manager is found it alone decides: a path it cannot load is missing, with no
  // second try in the built-in resources.
  if (facade.HasManager("ResourceManager"))
    if (auto* res = facade.GetManager<BaseFramework::ResourceManager>("ResourceManager")) {
      auto asset = res->LoadAsset<BaseFramework::TextAsset>(path);
      if (!asset) return std::nullopt;
      return asset->text();
    }
  auto asset = engine::io::Resources::Load(path);
  if (!asset) return std::nullopt;
  return asset->text();
}

struct CatalogueCache {
  std::shared_ptr<const TargetEditorScriptable> catalogue;
};

// The shared wording for a refused level, so the game log and the folder report read alike.
std::string Invalid(int level, const std::string& error) {
  return "level " + std::to_string(level) + " invalid: " + error;
}

// Nothing is returned only when the file cannot be opened; an empty file gives an empty string,
// which goes on to the reader.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Does not return null. A missing or refused catalogue is logged and cached as an empty one, so
// the load is tried and the error logged once per cache.
std::shared_ptr<const TargetEditorScriptable> LoadingManager::Catalogue() {
  auto& cache = engine::App::Current().Singleton<CatalogueCache>();
  if (cache.catalogue) return cache.catalogue;
  auto made = std::make_shared<TargetEditorScriptable>();
  auto asset = engine::io::Resources::Load("Levels/TargetEditorScriptable");
  std::string error;
  if (!asset) {
    Log::Error("target catalogue missing: Levels/TargetEditorScriptable");
  } else if (!ReadCatalogue(asset->text(), *made, error)) {
    Log::Error("target catalogue invalid: ", error);
    // A refused read may have filled some targets already; clearing them keeps a half-read
    // catalogue out of the cache.
    made->targets.clear();
  } else if (auto bad = ValidateCatalogue(*made)) {
    Log::Error("target catalogue invalid: ", *bad);
    made->targets.clear();
  }
  cache.catalogue = made;
  return made;
}

DebugSettings LoadingManager::LoadDebugSettings() {
  DebugSettings settings;
  auto text = LoadText("Levels/DebugSettings");
  std::string error;
  if (!text) {
    Log::Error("debug record missing: Levels/DebugSettings; the defaults serve");
  } else if (!ReadDebugSettings(*text, settings, error)) {
    Log::Error("debug record invalid: ", error, "; the defaults serve");
    // Drops whatever fields were read before the refusal, so the result is wholly the record's or
    // wholly the defaults.
    settings = DebugSettings{};
  }
  return settings;
}

// Two outcomes return nothing: a missing record leaves `error` untouched, a refused one fills it.
// Callers tell them apart by passing in an empty string.
std::optional<TargetLevel> LoadingManager::LoadTargets(int level, std::string& error) {
  auto text = LoadText("Levels/Targets/TargetLevel" + std::to_string(level));
  if (!text) return std::nullopt;
  TargetLevel targets;
  if (!ReadTargetLevel(*text, targets, error)) {
    error = "Targets/TargetLevel" + std::to_string(level) + ": " + error;
    return std::nullopt;
  }
  return targets;
}

// A level's own record wins over the combined list. If that record is refused the load fails
// there, without falling back to the list.
std::shared_ptr<LevelData> ScriptableLevelManager::LoadLevel(int level, std::string& error) {
  if (auto text = LoadText("Levels/Level_" + std::to_string(level))) {
    auto record = std::make_shared<LevelData>();
    if (!ReadLevel(*text, *record, error)) return nullptr;
    return record->DeepCopy(level);
  }
  if (auto text = LoadText("Levels/LevelScriptable")) {
    std::vector<LevelData> levels;
    if (!ReadLevelScriptable(*text, levels, error)) {
      error = "Levels/LevelScriptable: " + error;
      return nullptr;
    }
    // Levels count from 1 and the list from 0, so level 3 is levels[2]. A number outside the list
    // falls through to the "no record" error.
    if (level >= 1 && level <= static_cast<int>(levels.size())) return levels[level - 1].DeepCopy(level);
  }
  error = "no record (Levels/Level_" + std::to_string(level) + ")";
  return nullptr;
}

std::shared_ptr<LevelData> LoadingManager::LoadlLevel(int level, std::string* errorOut) {
  std::string error;
  auto record = ScriptableLevelManager::LoadLevel(level, error);
  std::optional<TargetLevel> targets;
  if (record) {
    // The target object must be attached before the check is built, because LevelCheck takes a raw
    // pointer to it; `record` keeps it alive during validation.
    record->CheckLayers();
    record->LoadTargetObject();
    std::string targetError;
    targets = LoadTargets(level, targetError);
    LevelCheck check{record->targetEditorObject.get(), AnimalLevels()};
    // Having no target file is allowed and validation gets null; only a target file that was
    // refused stops the level here.
    if (!targets && !targetError.empty()) {
      error = targetError;
    } else if (auto bad = ValidateLevel(*record, level, targets ? &*targets : nullptr, check)) {
      error = *bad;
    } else {
      return record;
    }
  }
  std::string line = Invalid(level, error);
  Log::Error(line);
  if (errorOut) *errorOut = line;
  return nullptr;
}

// The validated record stays as loaded, and the play setup is done on a copy that shares its
// target catalogue object.
std::shared_ptr<LevelData> LoadingManager::LoadForPlay(int level, bool forplay, std::string* error) {
  auto loaded = LoadlLevel(level, error);
  if (!loaded) return nullptr;
  auto copy = loaded->DeepCopyForPlay(level);
  copy->LoadTargetObject(loaded->targetEditorObject);
  std::string targetError;
  // The targets are read again because LoadlLevel keeps its own to itself. `targetError` can go
  // unread, since a refused target file has already failed the load above.
  auto targets = LoadTargets(level, targetError);
  copy->InitTargetObjects(forplay, targets ? &*targets : nullptr);
  return copy;
}

// Counts the records instead of parsing their numbers, so the result is the last level only while
// they run from 1 without a gap, the rule CheckLevelsFolder reports on.
int LoadingManager::GetLastLevelNum() {
  int n = 0;
  for (const auto& name : engine::io::Resources::List("Levels"))
    if (name.rfind("Level_", 0) == 0) ++n;
  return n;
}

LevelsReport CheckLevelsFolder(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  LevelsReport report;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    report.errors.push_back(dir.string() + ": not a folder of levels");
    return report;
  }
  // The catalogue: the folder's, else the shipped one.
  std::shared_ptr<const TargetEditorScriptable> catalogue;
  if (auto text = ReadFile(dir / "TargetEditorScriptable.json")) {
    auto own = std::make_shared<TargetEditorScriptable>();
    std::string error;
    if (!ReadCatalogue(*text, *own, error)) {
      report.errors.push_back("target catalogue invalid: " + error);
    } else if (auto bad = ValidateCatalogue(*own)) {
      report.errors.push_back("target catalogue invalid: " + *bad);
    }
    // A folder catalogue that was refused is reported but still used, so the levels are checked
    // against the folder's own targets and not the shipped ones.
    catalogue = own;
  } else {
    catalogue = LoadingManager::Catalogue();
  }
  std::map<int, fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("Level_", 0) != 0 || entry.path().extension() != ".json") continue;
    // Skips the six characters of "Level_", so "Level_12.json" gives "12". At most six digits
    // keeps std::stoi within range, and refusing a leading zero stops "Level_07" and "Level_7"
    // from claiming the same number.
    std::string digits = entry.path().stem().string().substr(6);
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), ::isdigit) ||
        digits[0] == '0') {
      report.errors.push_back(name + ": not a level file name (Level_<n>.json)");
      continue;
    }
    files[std::stoi(digits)] = entry.path();
  }
  const std::set<int> animals = AnimalLevels();
  int highest = files.empty() ? 0 : files.rbegin()->first;
  for (int n = 1; n <= highest; ++n) {
    auto it = files.find(n);
    if (it == files.end()) {
      // One line for a run of missing records, however long.
      const int last = files.lower_bound(n)->first - 1;
      const std::string run = "levels run 1 to " + std::to_string(highest) + " with no gap)";
      if (last == n) {
        report.errors.push_back(Invalid(n, "no record Level_" + std::to_string(n) + ".json (" + run));
      } else {
        report.errors.push_back("levels " + std::to_string(n) + " to " + std::to_string(last) +
                                " invalid: no records Level_" + std::to_string(n) + ".json to Level_" +
                                std::to_string(last) + ".json (" + run);
      }
      // The loop's own increment then moves on to the next file that exists.
      n = last;
      continue;
    }
    LevelData record;
    std::string error;
    auto text = ReadFile(it->second);
    if (!text || !ReadLevel(*text, record, error)) {
      report.errors.push_back(Invalid(n, text ? error : "unreadable"));
      continue;
    }
    record.CheckLayers();
    std::optional<TargetLevel> targets;
    const fs::path targetFile = dir / "Targets" / ("TargetLevel" + std::to_string(n) + ".json");
    if (auto t = ReadFile(targetFile)) {
      TargetLevel read;
      if (!ReadTargetLevel(*t, read, error)) {
        report.errors.push_back(Invalid(n, "Targets/TargetLevel" + std::to_string(n) + ": " + error));
        continue;
      }
      targets = read;
    }
    LevelCheck check{catalogue.get(), animals};
    if (auto bad = ValidateLevel(record, n, targets ? &*targets : nullptr, check)) {
      report.errors.push_back(Invalid(n, *bad));
      continue;
    }
    // Reached only when the record, its targets and the validation all passed, so this counts good
    // levels, not files.
    ++report.levels;
  }
  // The debug record is optional here: without the file nothing is reported. It is checked against
  // the number of level files found, including those refused above.
  if (auto text = ReadFile(dir / "DebugSettings.json")) {
    DebugSettings settings;
    std::string error;
    if (!ReadDebugSettings(*text, settings, error)) {
      report.errors.push_back("debug record invalid: " + error);
    } else if (auto bad = ValidateDebugSettings(settings, static_cast<int>(files.size()))) {
      report.errors.push_back("debug record invalid: " + *bad);
    }
  }
  return report;
}

}  // namespace Fernlace::Scripts::Core
