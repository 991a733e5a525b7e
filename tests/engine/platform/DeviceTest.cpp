/*
 * Checks how a device is identified and how its language and country are found. The id tests start
 * several Apps in turn on one data folder, which plays restarts of the same device. The locale
 * test runs the parser on plain texts, and the setting tests change environment variables that
 * take precedence over the locale. Those variables belong to the whole process, so a fixture
 * removes them after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/TestDir.h"
#include "engine/platform/Device.h"

namespace {

using engine::platform::Device;
using engine::platform::SystemLanguage;

engine::AppOptions InFolder(const kvtest::TestDir& dir) {
  engine::AppOptions options;
  options.dataDir = (dir / "data").string();
  return options;
}

TEST(Device, TheUniqueIdIsMadeOnceAndOutlivesClearedPrefsAndARemovedDataFolder) {
  kvtest::TestDir dir;
  std::string first;
  {
    // The block ends this App before the next one starts on the same folder, so a matching id has
    // to come from disk.
    engine::App app(InFolder(dir));
    first = Device::UniqueId();
    // The form is 8-4-4-4-12 lower-case hex digits; the repeated group covers the three middle
    // parts.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"))) << first;
    EXPECT_EQ(Device::UniqueId(), first);
    engine::io::Prefs::Current().DeleteAll();
    // Makes sure there is a folder for the removal below. The id is stored beside it, as
    // data/device-id, and so outlives it.
    std::filesystem::create_directories(dir / "data" / "kelvarrow");
  }
  std::filesystem::remove_all(dir / "data" / "kelvarrow");  // what the start view's repair removes
  {
    engine::App app(InFolder(dir));
    EXPECT_EQ(Device::UniqueId(), first);
  }
  // A file that holds no id is kept aside and the device gets a new one, stored for the next start.
  engine::io::WriteFileAtomic(dir / "data" / "device-id", "not an id");
  std::string second;
  {
    // Made before the App, so the error is caught whether the id is read at the start or on first
    // use.
    engine::LogCapture log;
    engine::App app(InFolder(dir));
    second = Device::UniqueId();
    EXPECT_NE(second, first);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "holds no device id"));
  }
  // The unreadable content is moved aside unchanged, not overwritten.
  EXPECT_EQ(*engine::io::ReadFile(dir / "data" / "device-id.corrupt"), "not an id");
  engine::App app(InFolder(dir));
  EXPECT_EQ(Device::UniqueId(), second);
}

TEST(Device, LocalesNameTheLanguageAndCountry) {
  struct Case {
    const char* text;
    SystemLanguage language;
    const char* code;
    const char* country;
  };
  // For Chinese, a script or a country picks the written form, and a bare "zh" picks neither. Both
  // "_" and "-" separate parts, and whatever follows "." or "@" is dropped. A script is not taken
  // for a country: zh_Hant_HK gives HK, and zh-Hans gives none.
  const Case cases[] = {
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, "zh", "CN"},
      {"zh-Hans", SystemLanguage::ChineseSimplified, "zh", ""},
      {"zh_SG", SystemLanguage::ChineseSimplified, "zh", "SG"},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional, "zh", "TW"},
      {"zh_Hant_HK", SystemLanguage::ChineseTraditional, "zh", "HK"},
      {"zh", SystemLanguage::Chinese, "zh", ""},
      {"en_US.UTF-8", SystemLanguage::English, "en", "US"},
      {"fr_FR@euro", SystemLanguage::Other, "fr", "FR"},
      {"", SystemLanguage::Other, "", ""},
      {"C.UTF-8", SystemLanguage::Other, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto l = Device::ParseLocale(c.text);
    EXPECT_EQ(l.language, c.language);
    EXPECT_EQ(l.code, c.code);
    EXPECT_EQ(l.country, c.country);
  }
}

class DeviceSettingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ::unsetenv("KELVARROW_SYSTEM_LANGUAGE");
    ::unsetenv("KELVARROW_SYSTEM_COUNTRY");
  }
};

TEST_F(DeviceSettingTest, TheLanguageSettingWinsOverTheLocale) {
  // One App serves all the cases, so a changed setting must take effect on the next query without
  // a restart.
  engine::App app;
  // The setting may be a language name or a locale. German and ja_JP both count as Other but keep
  // their own name and code, and the unknown "xx" is passed on as the code with the name Unknown.
  const std::tuple<const char*, SystemLanguage, const char*, const char*> cases[] = {
      {"ChineseTraditional", SystemLanguage::ChineseTraditional, "ChineseTraditional", "zh"},
      {"Chinese", SystemLanguage::Chinese, "Chinese", "zh"},
      {"English", SystemLanguage::English, "English", "en"},
      {"German", SystemLanguage::Other, "German", "de"},
      {"ja_JP", SystemLanguage::Other, "Japanese", "ja"},
      {"xx", SystemLanguage::Other, "Unknown", "xx"},
  };
  for (const auto& [setting, language, name, code] : cases) {
    SCOPED_TRACE(setting);
    ::setenv("KELVARROW_SYSTEM_LANGUAGE", setting, 1);
    EXPECT_EQ(Device::Language(), language);
    EXPECT_EQ(Device::LanguageName(), name);
    EXPECT_EQ(Device::LanguageCode(), code);
  }
  ::setenv("KELVARROW_SYSTEM_LANGUAGE", "zh_TW", 1);
  // Without a country setting, the country comes from the locale in the language setting. The
  // country setting then overrides it.
  EXPECT_EQ(Device::Country(), "TW");
  ::setenv("KELVARROW_SYSTEM_COUNTRY", "HK", 1);
  EXPECT_EQ(Device::Country(), "HK");
  EXPECT_FALSE(Device::IsMobilePlatform());
}

}  // namespace
