/*
 * Loads a table of numbered texts for the player's language and answers lookups from it. Awake
 * registers the first manager as the App's instance, picks the language and calls LoadLanguage,
 * which fetches the text through LoadTable and has ParseTable turn it into the map GetText reads.
 * A load that finds no table leaves an earlier one in place.
 */
#include "match3/services/LocalizationManager.h"

#include <cctype>
#include <charconv>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/platform/Device.h"
#include "framework/kernel/Facade.h"
#include "framework/resources/ResourceManager.h"
#include "match3/levels/LevelLoader.h"

namespace Fernlace::Scripts::Core {
namespace {

struct LocalizationSlot {
  engine::Ref<LocalizationManager> instance;
};
LocalizationSlot& Slot() {
  return engine::App::Current().Singleton<LocalizationSlot>();
}

// The result is a view into the same characters. The casts matter because std::isspace is
// undefined for negative values, which UTF-8 bytes become where char is signed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// When the framework's resource manager is there its answer is final: an asset it lacks is not
// looked for in the engine's Resources.
std::optional<std::string> LoadTable(const std::string& path) {
  auto& facade = BaseFramework::AppFacade::Instance();
  if (facade.HasManager("ResourceManager"))
    if (auto* res = facade.GetManager<BaseFramework::ResourceManager>("ResourceManager")) {
      auto asset = res->LoadAsset<BaseFramework::TextAsset>(path);
      return asset ? std::optional<std::string>(asset->text()) : std::nullopt;
    }
  auto asset = engine::io::Resources::Load(path);
  return asset ? std::optional<std::string>(asset->text()) : std::nullopt;
}

}  // namespace

CrosssceneData& CrosssceneData::Get() {
  return engine::App::Current().Singleton<CrosssceneData>();
}

LocalizationManager* LocalizationManager::THIS() {
  return Slot().instance.get();
}

std::map<int, std::string> LocalizationManager::ParseTable(std::string_view text, const std::string& where) {
  std::map<int, std::string> dic;
  int lineNo = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline empties the text here, which ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trim(line).empty()) continue;
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      engine::Log::Warning(where, " line ", lineNo, ": no colon; skipped");
      continue;
    }
    std::string_view key = Trim(line.substr(0, colon));
    int index = 0;
    auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
    // from_chars stops at the first character that is no digit, so the end must be checked too:
    // "12a" yields 12 but leaves ptr at the "a" and is skipped.
    if (key.empty() || ec != std::errc() || ptr != key.data() + key.size()) {
      engine::Log::Warning(where, " line ", lineNo, ": \"", key, "\" is no index; skipped");
      continue;
    }
    if (dic.count(index))
      engine::Log::Warning(where, " line ", lineNo, ": index ", index, " again; the later text serves");
    // Copied into a string, because the views point into the caller's text, which need not outlive
    // the map.
    dic[index] = std::string(Trim(line.substr(colon + 1)));
  }
  return dic;
}

void LocalizationManager::Awake() {
  // A second manager destroys its own object and loads nothing, so the first one keeps its table.
  if (Slot().instance && Slot().instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  Slot().instance = this;
  if (!transform()->parent()) DontDestroyOnLoad(gameObject());
  LoadLanguage(GetSystemLanguage());
}

void LocalizationManager::OnDestroy() {
  // A duplicate destroyed by Awake comes through here as well and must not clear the live
  // instance.
  if (Slot().instance.get() == this) Slot().instance.reset();
}

std::string LocalizationManager::GetSystemLanguage() const {
  if (auto chosen = CrosssceneData::Get().selectedLanguage) return *chosen;
  std::string device = engine::platform::Device::LanguageName();
  return device.empty() || device == "Unknown" ? "English" : device;
}

bool LocalizationManager::LoadLanguage(const std::string& language) {
  std::string used = language;
  auto text = LoadTable("Localization/" + language);
  if (!text && language != "English") {
    // Kept so that warnings from ParseTable name the table really read, not the language asked
    // for.
    used = "English";
    text = LoadTable("Localization/English");
  }
  if (!text) {
    engine::Log::Warning("no localisation table for ", language, " nor English");
    return false;
  }
  dic_ = ParseTable(*text, "Localization/" + used);
  return true;
}

std::string LocalizationManager::GetText(int index, const std::string& defaultText) const {
  if (!dic_) return "";
  auto it = dic_->find(index);
  if (it == dic_->end() || it->second.empty()) return defaultText;
  return it->second;
}

}  // namespace Fernlace::Scripts::Core
