// Localised texts by index: the table "Localization/<language>" (one entry a line: a decimal index, a
// colon, the text). One manager for the game, kept across scene loads.
//
// Reading a table: lines end at "\n" (a "\r" before it is dropped); the index is the part before the
// first colon, trimmed; the text is everything after that colon (colons included), trimmed. A line
// with no colon or whose index is no whole number is skipped with a warning; an index given again is
// warned about and the later line wins; blank lines are skipped quietly.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace Fernlace::Scripts::Core {

// What the game keeps across scene loads for the levels (the language chosen, the levels passed).
struct CrosssceneData {
  std::optional<std::string> selectedLanguage;
  int passLevelCounter = 0;
  int totalLevels = 0;
  bool openNextLevel = false;
  static CrosssceneData& Get();  // the current App's
};

class LocalizationManager : public engine::Behaviour {
 public:
  static LocalizationManager* THIS();

  // The table parsed; `where` names it in warnings.
  static std::map<int, std::string> ParseTable(std::string_view text, const std::string& where);

  void Awake() override;
  void OnDestroy() override;

  // The language's table, or English's when it has none; false when neither is there (no table).
  bool LoadLanguage(const std::string& language);
  // The chosen language, else the device's ("English" when it names none).
  std::string GetSystemLanguage() const;
  // The table's text of the index when a table is loaded and the text is not empty; `defaultText` when
  // the table has none; "" when no table is loaded.
  std::string GetText(int index, const std::string& defaultText) const;
  bool loaded() const { return dic_.has_value(); }

 private:
  std::optional<std::map<int, std::string>> dic_;
};

}  // namespace Fernlace::Scripts::Core
