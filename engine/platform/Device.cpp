/*
 * Tells the program which device it runs on: a lasting id, language and country, system and
 * product names. The id is read from a file or made once, then cached for the App under a mutex.
 * Language and country are worked out anew at each call from the settings and the environment,
 * through CurrentLocale and ParseLocale, so a changed setting shows at the next call. The
 * remaining answers come from uname, from settings with defaults, or are constants.
 */
#include "engine/platform/Device.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <regex>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "engine/platform/Bridge.h"

namespace engine::platform {
namespace {

constexpr const char* kIdFile = "device-id";

struct IdCache {
  std::mutex mutex;
  // Empty until the first UniqueId call; an id is never empty, so no separate flag is needed.
  std::string id;
};

// Accepts the whole text only, in lower-case hex digits grouped 8-4-4-4-12. An id in upper case or
// in braces is refused, and LoadOrMakeId would then replace it. The pattern is compiled once, at
// the first call.
bool IsGuid(const std::string& text) {
  static const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  return std::regex_match(text, guid);
}

// Removes the line feed that LoadOrMakeId stores after the id, and any blanks an editor left. The
// casts are needed because isspace is undefined for negative char values.
std::string Trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t lead = 0;
  while (lead < s.size() && std::isspace(static_cast<unsigned char>(s[lead]))) ++lead;
  return s.substr(lead);
}

// Runs with the cache's mutex held by UniqueId. A file that cannot be read is treated like one
// with bad content: it is moved aside and a new id is made.
std::string LoadOrMakeId() {
  auto file = io::Paths::PersistentDataPath() / kIdFile;
  if (io::FileExists(file)) {
    if (auto text = io::ReadFile(file)) {
      std::string id = Trimmed(*text);
      if (IsGuid(id)) return id;
    }
    // Kept for whoever looks into it; the device gets a new identity either way.
    auto aside = file;
    // Appends to the name, giving device-id.corrupt. A file set aside earlier under that name is
    // replaced.
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    Log::Error("Device: ", file.string(), " holds no device id; kept as ", aside.string(),
               " and a new id made");
  }
  std::string id = crypto::NewGuid();
  // If storing fails, the new id is still returned and cached, but the next run will find no file
  // and make another.
  if (!io::WriteFileAtomic(file, id + "\n"))
    Log::Error("Device: the device id could not be stored in ", file.string(),
               "; it holds for this run only");
  return id;
}

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct NamedLanguage {
  const char* code;
  const char* name;
};
// The languages a device may name beside Chinese and English, by their English names.
constexpr NamedLanguage kLanguages[] = {
    {"fr", "French"},   {"de", "German"},    {"es", "Spanish"}, {"pt", "Portuguese"}, {"it", "Italian"},
    {"ru", "Russian"},  {"ja", "Japanese"},  {"ko", "Korean"},  {"ar", "Arabic"},     {"nl", "Dutch"},
    {"pl", "Polish"},   {"tr", "Turkish"},   {"th", "Thai"},    {"vi", "Vietnamese"}, {"id", "Indonesian"},
    {"sv", "Swedish"},  {"uk", "Ukrainian"}, {"cs", "Czech"},   {"el", "Greek"},      {"he", "Hebrew"},
    {"hi", "Hindi"},    {"hu", "Hungarian"}, {"fi", "Finnish"}, {"da", "Danish"},     {"no", "Norwegian"},
    {"ro", "Romanian"}, {"ms", "Malay"},
};

// The setting, then the environment's locale.
std::string LocaleText() {
  // The usual POSIX precedence, the strongest first. Empty values and the neutral locales C and
  // POSIX are skipped, so LC_ALL=C with LANG=fr_FR.UTF-8 gives the latter. C.UTF-8 is not skipped,
  // but ParseLocale then rejects its one-letter code.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") return v;
  }
  return "";
}

Device::Locale FromNameOrLocale(const std::string& text) {
  const std::pair<const char*, Device::Locale> names[] = {
      {"Chinese", {SystemLanguage::Chinese, "zh", ""}},
      {"ChineseSimplified", {SystemLanguage::ChineseSimplified, "zh", "CN"}},
      {"ChineseTraditional", {SystemLanguage::ChineseTraditional, "zh", "TW"}},
      {"English", {SystemLanguage::English, "en", ""}},
  };
  // Full names are tried before locale parsing and must match in case. French gives the code fr
  // with language Other; fr_FR matches no name and goes on to ParseLocale.
  for (const auto& [name, locale] : names)
    if (text == name) return locale;
  for (const auto& l : kLanguages)
    if (text == l.name) return {SystemLanguage::Other, l.code, ""};
  return Device::ParseLocale(text);
}

Device::Locale CurrentLocale() {
  std::string setting = io::Settings::Get("systemLanguage");
  // The setting takes precedence over the environment.
  Device::Locale locale = FromNameOrLocale(setting.empty() ? LocaleText() : setting);
  std::string country = io::Settings::Get("systemCountry");
  // Replaces the country only. With the locale zh_CN and the setting TW the language stays
  // ChineseSimplified while the country reads TW. The text is used as written, without a change to
  // upper case.
  if (!country.empty()) locale.country = country;
  return locale;
}

}  // namespace

// zh_Hant_HK.UTF-8 loses its encoding and splits into zh, Hant and HK: code zh, script hant,
// country HK, language ChineseTraditional. Underscore and hyphen separate alike, so zh-Hant-HK
// gives the same. Text that does not start with a language code returns the Locale as constructed.
Device::Locale Device::ParseLocale(const std::string& text) {
  Locale out;
  std::string t = text.substr(0, text.find_first_of(".@"));
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= lets an empty text yield one empty part, which the length check below rejects. After
  // the last part start is one past the end, which stops the loop.
  while (start <= t.size()) {
    size_t sep = t.find_first_of("_-", start);
    if (sep == std::string::npos) sep = t.size();
    parts.push_back(t.substr(start, sep - start));
    start = sep + 1;
  }
  if (parts.empty() || parts[0].size() < 2 || parts[0].size() > 3 ||
      !std::all_of(parts[0].begin(), parts[0].end(), [](unsigned char c) { return std::isalpha(c); }))
    return out;
  out.code = Lower(parts[0]);
  std::string script;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // Parts are told apart by length: four characters are a script, two or three a country, so
    // es-419 has the country 419. Other lengths are ignored, and a later part of the same kind
    // replaces an earlier one.
    if (p.size() == 4) {
      script = Lower(p);
    } else if (p.size() == 2 || p.size() == 3) {
      out.country = p;
      for (auto& c : out.country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  // Without a script the country decides: SG means simplified, MO traditional. A bare zh, or one
  // with another country, stays plain Chinese.
  if (out.code == "zh") {
    if (script == "hans" || out.country == "CN" || out.country == "SG")
      out.language = SystemLanguage::ChineseSimplified;
    else if (script == "hant" || out.country == "TW" || out.country == "HK" || out.country == "MO")
      out.language = SystemLanguage::ChineseTraditional;
    else
      out.language = SystemLanguage::Chinese;
  } else if (out.code == "en") {
    out.language = SystemLanguage::English;
  }
  return out;
}

std::string Device::UniqueId() {
  auto& cache = App::Current().Singleton<IdCache>();
  // Held while the file is read or written, so that two threads asking first cannot each make an
  // id of their own.
  std::lock_guard lock(cache.mutex);
  if (cache.id.empty()) cache.id = LoadOrMakeId();
  return cache.id;
}

SystemLanguage Device::Language() {
  return CurrentLocale().language;
}

std::string Device::LanguageName() {
  Locale l = CurrentLocale();
  switch (l.language) {
    case SystemLanguage::Chinese:
      return "Chinese";
    case SystemLanguage::ChineseSimplified:
      return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional:
      return "ChineseTraditional";
    case SystemLanguage::English:
      return "English";
    case SystemLanguage::Other:
      break;
  }
  // The language is Other here, so the code picks the name. A code outside the table, or none at
  // all, ends as Unknown.
  for (const auto& named : kLanguages)
    if (l.code == named.code) return named.name;
  return "Unknown";
}

std::string Device::LanguageCode() {
  return CurrentLocale().code;
}

std::string Device::Country() {
  return CurrentLocale().country;
}

std::string Device::DeviceModel() {
  utsname u{};
  // If uname fails, the answer is the general name without the machine; otherwise it reads like PC
  // (x86_64).
  if (::uname(&u) != 0) return "PC";
  return std::string("PC (") + u.machine + ")";
}

std::string Device::OperatingSystem() {
  utsname u{};
  if (::uname(&u) != 0) return "Linux";
  // Kernel name and release, not the distribution's.
  return std::string(u.sysname) + " " + u.release;
}

std::string Device::PlatformName() {
  return "Linux";
}

bool Device::IsMobilePlatform() {
  // Asks the installed bridge, so a test with a RecordingBridge counts as mobile while
  // PlatformName still says Linux.
  return Bridge::Current().OnPlatform();
}

std::string Device::AppVersion() {
  return io::Settings::Get("appVersion", "1.0.0");
}
std::string Device::CompanyName() {
  return io::Settings::Get("companyName", "Kelvarrow");
}
std::string Device::ProductName() {
  return io::Settings::Get("productName", "kelvarrow");
}
std::string Device::BundleIdentifier() {
  // Also the answer of the desktop bridge to getPackageName, so changing the setting changes both.
  return io::Settings::Get("bundleIdentifier", "app.kelvarrow.game");
}
std::string Device::EngineName() {
  return "Kelvarrow Engine";
}
std::string Device::EngineVersion() {
  return "1.0";
}

}  // namespace engine::platform
