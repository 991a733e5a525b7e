/*
 * Answers configuration lookups by key from two sources: an environment variable named after the
 * key, then the JSON file in the resources folder. The typed getters go through Lookup, which
 * tries the environment first and falls back to FromFile, and then convert the text they get. File
 * values are flattened to text once and kept in a mutex-guarded cache, one for the current App or
 * one for the process when there is none. Secret keys are dropped while the file loads and refused
 * by Lookup, so their values come out through Secret alone.
 */
#include "engine/io/Settings.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"

namespace engine::io {

namespace {

constexpr std::string_view kSecretKeys[] = {"mailPassword"};

bool IsSecret(std::string_view key) {
  for (auto s : kSecretKeys) {
    if (s == key) return true;
  }
  return false;
}

// Recurses into arrays, so nested ones come out flat: [1,["a","b"]] becomes "1,a,b", the form
// GetList splits again. Strings are taken without their JSON quotes, which dump() would add.
std::string ToText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_array()) {
    std::string out;
    for (const auto& item : value) {
      if (!out.empty()) out += ",";
      out += ToText(item);
    }
    return out;
  }
  return value.dump();
}

using Values = std::map<std::string, std::string, std::less<>>;

Values LoadFile() {
  Values values;
  auto file = Paths::ResourcesPath() / "settings.json";
  if (!FileExists(file)) {
    Log::Warning("Settings: no ", file.string(), "; every setting takes its default");
    return values;
  }
  auto text = ReadFile(file);
  if (!text) return values;
  // The last argument turns parse exceptions off; malformed text gives a discarded value, tested
  // next.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Settings: ", file.string(), " is not a JSON object; every setting takes its default");
    return values;
  }
  for (const auto& [key, value] : doc.items()) {
    if (IsSecret(key)) {
      Log::Warning("Settings: the secret \"", key, "\" in settings.json is ignored; set ",
                   Settings::EnvironmentName(key), " instead");
      continue;
    }
    // A null counts as not set: Has answers false and the getters use their defaults.
    if (value.is_null()) continue;
    values.emplace(key, ToText(value));
  }
  return values;
}

struct SettingsCache {
  std::mutex mutex;
  bool loaded = false;
  Values values;
};

std::optional<std::string> FromFile(std::string_view key) {
  // Without an App (tools) the file is read once per resources folder for the process.
  static SettingsCache processCache;
  static std::string processCacheDir;
  SettingsCache& cache = App::HasCurrent() ? App::Current().Singleton<SettingsCache>() : processCache;
  // The process cache belongs to one folder, so a changed resources path marks it unloaded. This
  // lock ends with the block because the mutex is locked again below and is not recursive.
  if (!App::HasCurrent()) {
    std::lock_guard lock(cache.mutex);
    std::string dir = Paths::ResourcesPath().string();
    if (dir != processCacheDir) {
      cache.loaded = false;
      processCacheDir = dir;
    }
  }
  std::lock_guard lock(cache.mutex);
  if (!cache.loaded) {
    cache.values = LoadFile();
    cache.loaded = true;
  }
  auto it = cache.values.find(key);
  if (it == cache.values.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> FromEnvironment(std::string_view key) {
  const char* value = std::getenv(Settings::EnvironmentName(key).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> Lookup(std::string_view key) {
  if (IsSecret(key)) return std::nullopt;
  if (auto env = FromEnvironment(key)) return env;
  return FromFile(key);
}

}  // namespace

std::string Settings::EnvironmentName(std::string_view key) {
  std::string out = "KELVARROW_";
  for (size_t i = 0; i < key.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(key[i]);
    // An underscore goes before a capital that follows a small letter or digit, or that ends a run
    // of capitals and starts a word: "HTTPPort" gives HTTP_PORT, since the second P has a small
    // letter after it. In "tableFileIV" the V has none, so IV stays whole.
    if (std::isupper(c) && i > 0) {
      unsigned char prev = static_cast<unsigned char>(key[i - 1]);
      bool nextLower = i + 1 < key.size() && std::islower(static_cast<unsigned char>(key[i + 1]));
      if (std::islower(prev) || std::isdigit(prev) || (std::isupper(prev) && nextLower)) out += '_';
    }
    out += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
  }
  return out;
}

std::string Settings::Get(std::string_view key, std::string_view defaultValue) {
  auto value = Lookup(key);
  return value ? *value : std::string(defaultValue);
}

bool Settings::Has(std::string_view key) {
  return Lookup(key).has_value();
}

int64_t Settings::GetInt(std::string_view key, int64_t defaultValue) {
  auto value = Lookup(key);
  if (!value || value->empty()) return defaultValue;
  char* end = nullptr;
  errno = 0;
  long long parsed = std::strtoll(value->c_str(), &end, 10);
  // errno catches a number out of range, end at the start catches text without digits, and a
  // character left at end catches a tail such as "12x".
  if (errno != 0 || end == value->c_str() || *end != '\0') {
    Log::Error("Settings: \"", std::string(key), "\" is not a whole number: ", *value);
    return defaultValue;
  }
  return parsed;
}

double Settings::GetDouble(std::string_view key, double defaultValue) {
  auto value = Lookup(key);
  if (!value || value->empty()) return defaultValue;
  double parsed = 0;
  const char* first = value->data();
  const char* last = first + value->size();
  // from_chars ignores the locale and skips no leading blanks, so " 1.5" is refused, as is "1.5x"
  // because end stops before last.
  auto [end, ec] = std::from_chars(first, last, parsed);
  if (ec != std::errc() || end != last) {
    Log::Error("Settings: \"", std::string(key), "\" is not a number: ", *value);
    return defaultValue;
  }
  return parsed;
}

bool Settings::GetBool(std::string_view key, bool defaultValue) {
  auto value = Lookup(key);
  if (!value) return defaultValue;
  if (*value == "true" || *value == "1") return true;
  // A set but empty value means false here, while GetInt and GetDouble take their default for it.
  // The match is exact: "True" is logged and gives the default.
  if (*value == "false" || *value == "0" || value->empty()) return false;
  Log::Error("Settings: \"", std::string(key), "\" is not true or false: ", *value);
  return defaultValue;
}

std::vector<std::string> Settings::GetList(std::string_view key) {
  std::vector<std::string> items;
  auto value = Lookup(key);
  if (!value) return items;
  size_t start = 0;
  // The test is <= so that the text after the last comma is visited too; start then becomes size +
  // 1 and ends the loop. "a, b,,c" gives "a", "b" and "c".
  while (start <= value->size()) {
    size_t comma = value->find(',', start);
    if (comma == std::string::npos) comma = value->size();
    std::string item = value->substr(start, comma - start);
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.pop_back();
    size_t lead = 0;
    while (lead < item.size() && std::isspace(static_cast<unsigned char>(item[lead]))) ++lead;
    item.erase(0, lead);
    if (!item.empty()) items.push_back(std::move(item));
    start = comma + 1;
  }
  return items;
}

std::optional<std::string> Settings::Secret(std::string_view key) {
  return FromEnvironment(key);
}

void Settings::Reload() {
  if (!App::HasCurrent()) return;
  auto& cache = App::Current().Singleton<SettingsCache>();
  std::lock_guard lock(cache.mutex);
  // Nothing is read here; the next lookup that reaches FromFile loads the file again.
  cache.loaded = false;
  cache.values.clear();
}

}  // namespace engine::io
