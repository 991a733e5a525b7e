// Reading and writing the level files (LevelFormat.md). Readers are strict: an unknown field, a value
// of the wrong kind or a name outside its enumeration is refused, and `error` names the field
// ("fields[0].levelSquares[40].blocks[0].squareType: unknown square type \"Jely\"").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "match3/levels/DebugSettings.h"
#include "match3/levels/LevelData.h"
#include "match3/levels/Targets.h"

namespace Fernlace::Scripts::Core {

// Grids larger than this are refused before their cells are read.
inline constexpr int kMaxGridSide = 16;

bool ReadLevel(std::string_view text, LevelData& out, std::string& error);
bool ReadLevelScriptable(std::string_view text, std::vector<LevelData>& out, std::string& error);
bool ReadTargetLevel(std::string_view text, TargetLevel& out, std::string& error);
bool ReadCatalogue(std::string_view text, TargetEditorScriptable& out, std::string& error);
bool ReadDebugSettings(std::string_view text, DebugSettings& out, std::string& error);

// The written forms: fields in declared order, cells one per line, defaults of a cell left out.
std::string WriteLevel(const LevelData& level);
std::string WriteTargetLevel(const TargetLevel& targets);
std::string WriteCatalogue(const TargetEditorScriptable& catalogue);
std::string WriteDebugSettings(const DebugSettings& settings);

}  // namespace Fernlace::Scripts::Core
