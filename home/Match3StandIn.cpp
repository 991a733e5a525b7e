/*
 * Reads level views from JSON and records what the home asks of the level side. LoadLevel takes
 * the level number from the preferences, reads that level's file and hands the text to Parse,
 * which gives a complete view or none. LoadLevel also sets the level that StartGame falls back on
 * when no open level was set, so that fallback needs a LoadLevel first.
 */
#include "home/Match3StandIn.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"

namespace Qz {

using nlohmann::json;

namespace {

// Throws instead of returning an error, so a bad value deep in a list reaches the one catch in
// Parse. `where` is the path so far: "targets[0]" with key "count" gives "targets[0].count: not a
// whole number". A 3.0 is refused too, since the parser holds it as a float.
int32_t IntField(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return 0;
  if (!it->is_number_integer()) throw std::runtime_error(where + "." + key + ": not a whole number");
  // Read into 64 bits first, so that 3000000000 is refused by the range check instead of being
  // narrowed to a wrong number.
  int64_t v = it->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(where + "." + key + ": out of range");
  return static_cast<int32_t>(v);
}

// Null means the key is absent, which Parse treats as an empty list. The pointer leads into `obj`,
// so it is valid only while the parsed document lives.
const json* ListField(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!it->is_array()) throw std::runtime_error(where + "." + key + ": not a list");
  return &*it;
}

}  // namespace

Match3StandIn::Match3StandIn(std::string folderPath) : folder(std::move(folderPath)) {}

// `error` is written only on failure. Syntax errors of the JSON library derive from std::exception
// and leave by the same catch as the form checks, and the view is a local, so a half-filled one
// never gets out.
std::optional<Match3LevelView> Match3StandIn::Parse(const std::string& text, std::string& error) {
  try {
    json doc = json::parse(text);
    if (!doc.is_object()) throw std::runtime_error("the view is not an object");
    Match3LevelView view;
    if (const json* targets = ListField(doc, "targets", "")) {
      for (size_t i = 0; i < targets->size(); ++i) {
        const json& t = (*targets)[i];
        std::string where = "targets[" + std::to_string(i) + "]";
        if (!t.is_object()) throw std::runtime_error(where + ": not an object");
        Match3TargetView target;
        if (const json* names = ListField(t, "extraObjects", where))
          for (const json& n : *names) {
            if (!n.is_string()) throw std::runtime_error(where + ".extraObjects: not a name");
            target.extraObjects.push_back(n.get<std::string>());
          }
        target.count = IntField(t, "count", where);
        view.TargetCounters.push_back(std::move(target));
      }
    }
    if (const json* fields = ListField(doc, "fields", "")) {
      for (size_t f = 0; f < fields->size(); ++f) {
        const json& field = (*fields)[f];
        std::string where = "fields[" + std::to_string(f) + "]";
        if (!field.is_object()) throw std::runtime_error(where + ": not an object");
        Match3FieldView fieldView;
        if (const json* squares = ListField(field, "levelSquares", where)) {
          for (size_t s = 0; s < squares->size(); ++s) {
            const json& sq = (*squares)[s];
            std::string at = where + ".levelSquares[" + std::to_string(s) + "]";
            if (!sq.is_object()) throw std::runtime_error(at + ": not an object");
            // Filled by position: the order must stay that of Match3SquareView's members, or the
            // numbers land in the wrong ones without a compile error.
            fieldView.levelSquares.push_back({IntField(sq, "block", at), IntField(sq, "obstacle", at),
                                              IntField(sq, "blockLayer", at),
                                              IntField(sq, "obstacleLayer", at)});
          }
        }
        view.fields.push_back(std::move(fieldView));
      }
    }
    return view;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

std::optional<Match3LevelView> Match3StandIn::LoadLevel(bool) {
  int32_t level = engine::io::Prefs::Current().GetInt("OpenLevel", 0);
  if (level == 0) level = 1;
  // Set before the file is looked for, so currentLevel() names the requested level even when
  // loading fails.
  current = level;
  if (folder.empty()) {
    engine::Log::Error("level ", level, ": no level record");
    return std::nullopt;
  }
  std::filesystem::path path = std::filesystem::path(folder) / ("Level_" + std::to_string(level) + ".json");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error("level ", level, ": no level record at ", path.string());
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto view = Parse(text.str(), error);
  if (!view) {
    engine::Log::Error("level ", level, " invalid: ", path.string(), ": ", error);
    return std::nullopt;
  }
  // Parse does not read a level number from the text, so the view's level is still 0 until this
  // line.
  view->level = level;
  return view;
}

void Match3StandIn::StartGame() {
  // The level the home asked for last (InitScript.openLevel), else the one loaded.
  int32_t level = openLevel != 0 ? openLevel : current;
  // Recorded before the callback, so onStartGame already finds its level at the end of the list.
  // With openLevel 0 and current 7, a 7 is recorded.
  startedLevels.push_back(level);
  engine::Log::Debug("StartGame level ", level);
  if (onStartGame) onStartGame(level);
}

}  // namespace Qz
