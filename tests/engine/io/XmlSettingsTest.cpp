/*
 * Covers two readers: XML documents parsed from strings, and settings looked up in settings.json
 * with environment variables laid over them. Tests with their own settings write the file first,
 * then start a log capture, then build the App, so that errors from reading the file are caught
 * whenever they are logged. Settings are then asked for through static calls. Variables set along
 * the way belong to the whole process and are cleared by the SettingsTest fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "engine/io/TestDir.h"
#include "engine/io/Xml.h"

namespace {

using engine::io::XmlDocument;

TEST(Xml, ReadsTheBundleMapShapeWithTextUntrimmed) {
  auto doc = XmlDocument::Parse(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<files>\n"
      "  <a1><fileName>UI/Home</fileName><assetName> Home </assetName><bundleName>ui.bundle</bundleName>"
      "<deps><d>common.bundle</d><d>font &amp; icons</d></deps></a1>\n"
      "  <other><fileName>x</fileName></other>\n</files>");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_STREQ(doc.root().name(), "files");
  // The line breaks and spaces between elements do not count as nodes: the first child is a1, and
  // its next sibling is other.
  auto first = doc.root().first_child();
  EXPECT_EQ(engine::io::XmlText(first.child("assetName")), " Home ");
  std::vector<std::string> deps;
  for (auto d : first.child("deps").children()) deps.push_back(engine::io::XmlText(d));
  EXPECT_EQ(deps, (std::vector<std::string>{"common.bundle", "font & icons"}));
  EXPECT_EQ(engine::io::XmlText(first.next_sibling().child("fileName")), "x");
}

TEST(Xml, MalformedDocumentsGiveAnErrorWithItsOffset) {
  // Offsets count bytes from 0. In the first text "<files>" fills 0 to 6, "<a>" 7 to 9 and "</" 10
  // and 11, which puts the wrong name at 12. An unclosed "<files>" is reported at its last
  // character, and "just text" at its end.
  const std::pair<std::string, std::ptrdiff_t> cases[] = {
      {"<files><a></b></files>", 12},  // at the mismatched name
      {"<files>", 6},
      {"", 0},
      {"just text", 9},
  };
  for (const auto& [text, offset] : cases) {
    auto doc = XmlDocument::Parse(text);
    EXPECT_FALSE(doc.ok()) << text;
    EXPECT_FALSE(doc.root()) << text;
    EXPECT_EQ(doc.errorOffset(), offset) << text << ": " << doc.error();
    EXPECT_NE(doc.error().find("offset"), std::string::npos) << doc.error();
  }
  auto doc = XmlDocument::Parse("<files>\n  <a>\n</files>");
  EXPECT_NE(doc.error().find("line 3"), std::string::npos) << doc.error();
}

TEST(Xml, EntitiesAreNeverResolved) {
  kvtest::TestDir dir;
  // The file exists and can be read, so its text missing from the result means the entity was not
  // followed.
  ASSERT_TRUE(engine::io::WriteFileAtomic(dir / "secret.txt", "TOP SECRET"));
  std::string text = "<!DOCTYPE files [<!ENTITY xxe SYSTEM \"file://" + (dir / "secret.txt").string() +
                     "\"><!ENTITY big \"aaaaaaaaaa\">]><files><f>&xxe;&big;</f></files>";
  auto doc = XmlDocument::Parse(text);
  // Such a document still parses; the references simply are not replaced, neither the external one
  // nor the one defined inline.
  ASSERT_TRUE(doc.ok()) << doc.error();
  std::string inner = engine::io::XmlText(doc.root().child("f"));
  EXPECT_EQ(inner.find("TOP SECRET"), std::string::npos);
  EXPECT_EQ(inner.find("aaaaaaaaaa"), std::string::npos);
}

class SettingsTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so one test's variables cannot override the
  // settings of the next in the same process. A test that sets another variable needs it added to
  // this list.
  void TearDown() override {
    for (const char* name : {"KELVARROW_WEB_URL", "KELVARROW_UPDATE_URL", "KELVARROW_MAIL_PASSWORD",
                             "KELVARROW_AD_REWARDED_UNITS"}) {
      ::unsetenv(name);
    }
  }
};

TEST_F(SettingsTest, TheShippedFileHoldsTheBuildKeys) {
  engine::App app;  // the repository's resources/
  // Only the lengths are checked, so the values can change without touching this test.
  EXPECT_EQ(engine::Settings::Get("aesKey").size(), 32u);
  EXPECT_EQ(engine::Settings::Get("tableFileIV").size(), 16u);
  EXPECT_EQ(engine::Settings::Get("scriptIV").size(), 16u);
  EXPECT_EQ(engine::Settings::Get("updateUrl", "unset"), "");
  EXPECT_EQ(engine::Settings::GetInt("mailPort", 0), 25);
  EXPECT_FALSE(engine::Settings::Has("mailPassword"));
}

TEST_F(SettingsTest, TheEnvironmentOverridesAndSecretsComeOnlyFromIt) {
  kvtest::TestDir dir;
  ASSERT_TRUE(engine::io::WriteFileAtomic(
      dir / "settings.json",
      R"({"webUrl": "http://127.0.0.1:1/", "updateUrl": "http://u/", "mailPassword": "in-the-file",
          "adRewardedUnits": ["aa", "bb"], "flag": true, "n": 12})"));
  engine::AppOptions options;
  options.resourcesDir = dir.path().string();
  // Started before the App so that the capture spans loading as well as lookups; the checks at the
  // end search all of it.
  engine::LogCapture log;
  engine::App app(options);
  EXPECT_EQ(engine::Settings::Get("webUrl"), "http://127.0.0.1:1/");
  EXPECT_EQ(engine::Settings::GetList("adRewardedUnits"), (std::vector<std::string>{"aa", "bb"}));
  EXPECT_TRUE(engine::Settings::GetBool("flag", false));
  EXPECT_EQ(engine::Settings::GetInt("n", 0), 12);
  EXPECT_EQ(engine::Settings::Get("missing", "dflt"), "dflt");

  ::setenv("KELVARROW_WEB_URL", "http://127.0.0.1:2/", 1);
  ::setenv("KELVARROW_UPDATE_URL", "", 1);
  ::setenv("KELVARROW_AD_REWARDED_UNITS", " cc , dd,", 1);
  // The App was already running when the variable was set, so the environment is consulted at
  // lookup, not just at start-up.
  EXPECT_EQ(engine::Settings::Get("webUrl"), "http://127.0.0.1:2/");
  EXPECT_EQ(engine::Settings::Get("updateUrl", "x"), "");
  // A list from the environment is split at commas, its parts are trimmed and empty ones dropped:
  // " cc , dd," gives two entries, not three.
  EXPECT_EQ(engine::Settings::GetList("adRewardedUnits"), (std::vector<std::string>{"cc", "dd"}));

  // The file's copy of a secret is ignored, and its value appears in no log line.
  EXPECT_FALSE(engine::Settings::Secret("mailPassword"));
  EXPECT_EQ(engine::Settings::Get("mailPassword", "none"), "none");
  ::setenv("KELVARROW_MAIL_PASSWORD", "from-the-env", 1);
  EXPECT_EQ(engine::Settings::Secret("mailPassword").value(), "from-the-env");
  // Get keeps answering the default even now that the variable is set; the value is handed out by
  // Secret.
  EXPECT_EQ(engine::Settings::Get("mailPassword", "none"), "none");
  // The warning names the variable to use instead, never the value found in the file.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "KELVARROW_MAIL_PASSWORD"));
  EXPECT_FALSE(log.Contains("in-the-file"));
  EXPECT_FALSE(log.Contains("from-the-env"));
}

TEST_F(SettingsTest, EnvironmentNames) {
  // An underscore goes before a capital that follows a small letter or a digit, and before the
  // last capital of a run when a small letter follows it: IVKey splits into IV and KEY, while the
  // IV ending tableFileIV stays whole. A digit stays with the letters before it, as in AD2.
  const std::pair<const char*, const char*> cases[] = {
      {"aesKey", "KELVARROW_AES_KEY"},
      {"tableFileIV", "KELVARROW_TABLE_FILE_IV"},
      {"scriptIV", "KELVARROW_SCRIPT_IV"},
      {"webUrl", "KELVARROW_WEB_URL"},
      {"mailPassword", "KELVARROW_MAIL_PASSWORD"},
      {"IVKey", "KELVARROW_IV_KEY"},
      {"ad2Unit", "KELVARROW_AD2_UNIT"},
  };
  for (const auto& [key, env] : cases) EXPECT_EQ(engine::Settings::EnvironmentName(key), env);
}

TEST_F(SettingsTest, AMalformedFileLeavesEveryDefault) {
  kvtest::TestDir dir;
  // The text stops right after the colon, so even the key that was already readable is not used.
  ASSERT_TRUE(engine::io::WriteFileAtomic(dir / "settings.json", "{\"webUrl\": "));
  engine::AppOptions options;
  options.resourcesDir = dir.path().string();
  engine::LogCapture log;
  engine::App app(options);
  EXPECT_EQ(engine::Settings::Get("webUrl", "dflt"), "dflt");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "settings.json"));
}

}  // namespace

namespace {

// Numbers may be written as JSON numbers or as strings: "1e-3" reads as 0.001. "0,5" is refused as
// a whole rather than read as 0 up to the comma, so it gives the default and an error naming the
// key. The default 9 differs from every stored value, so a fallback cannot pass for a real
// reading.
TEST(Settings, DecimalNumbersReadInTheCLocale) {
  kvtest::TestDir dir;
  ASSERT_TRUE(engine::io::WriteFileAtomic(dir / "settings.json",
                                          R"({"half": 0.5, "whole": 2, "tiny": "1e-3", "word": "0,5"})"));
  engine::AppOptions options;
  options.resourcesDir = dir.path().string();
  engine::LogCapture log;
  engine::App app(options);
  EXPECT_EQ(engine::Settings::GetDouble("half", 9), 0.5);
  EXPECT_EQ(engine::Settings::GetDouble("whole", 9), 2.0);
  EXPECT_EQ(engine::Settings::GetDouble("tiny", 9), 0.001);
  EXPECT_EQ(engine::Settings::GetDouble("missing", 9), 9.0);
  EXPECT_EQ(engine::Settings::GetDouble("word", 9), 9.0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"word\" is not a number"));
}

}  // namespace
