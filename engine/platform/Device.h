// What the game may ask of the device and of the application build.
//
//   UniqueId(): the device's identifier (the "did" of the game server): a GUID made on the first ask and
//     kept in the file "device-id" at the root of the persistent data folder, beside the preference store
//     and outside the game's data folder, so neither clearing the preferences nor removing the data folder
//     changes it. A file that does not hold a GUID is kept aside as "device-id.corrupt" and a new id made.
//   SystemLanguage(): the setting "systemLanguage" when it is set (a name of SystemLanguageName, or a
//     locale such as "zh_TW"), else the locale of the environment (LC_ALL, LC_MESSAGES, LANG).
//   Country(): the setting "systemCountry" when set, else the locale's territory ("CN"), else "".
//   The application's facts come from settings too: "appVersion", "companyName", "productName",
//   "bundleIdentifier".
//
// All of these are safe to call from any thread.
#pragma once

#include <string>

namespace engine::platform {

enum class SystemLanguage {
  Chinese,             // Chinese with no script or region named
  ChineseSimplified,   // zh_CN, zh_SG, zh_Hans
  ChineseTraditional,  // zh_TW, zh_HK, zh_MO, zh_Hant
  English,
  Other,
};

class Device {
 public:
  static std::string UniqueId();

  static SystemLanguage Language();
  // "Chinese", "ChineseSimplified", "ChineseTraditional", "English", or the other language's English
  // name ("French", ...), "Unknown" when there is none.
  static std::string LanguageName();
  // The ISO 639 code of the language ("zh", "en", "fr"); "" when unknown.
  static std::string LanguageCode();
  static std::string Country();

  static std::string DeviceModel();      // "PC (x86_64)"
  static std::string OperatingSystem();  // "Linux 6.1.0-18-amd64"
  static std::string PlatformName();     // "Linux"
  // True on the phone. The desktop build is never on it; the answer follows the platform bridge
  // (engine/platform/Bridge.h), so a test bridge can stand for the phone.
  static bool IsMobilePlatform();

  static std::string AppVersion();
  static std::string CompanyName();
  static std::string ProductName();
  static std::string BundleIdentifier();
  static std::string EngineName();
  static std::string EngineVersion();

  // The language and country that a locale text names ("zh_TW.UTF-8", "en-US", "zh_Hant_HK").
  struct Locale {
    SystemLanguage language = SystemLanguage::Other;
    std::string code;     // "zh"
    std::string country;  // "TW"
  };
  static Locale ParseLocale(const std::string& text);
};

}  // namespace engine::platform
