// Keyed labels: the module's map by device language, and the localised label.
#include <gtest/gtest.h>

#include "config/LanguageData.h"
#include "config/texts/LocalModule.h"
#include "config/texts/TextEx.h"
#include "config/texts/TextsFixture.h"
#include "engine/core/GameObject.h"

namespace {

using Qz::LocalModule;
using Qz::TextEx;

class LocalModuleTest : public kvtest::TextsTest {};

TEST_F(LocalModuleTest, TheMapFollowsTheDeviceLanguage) {
  struct Case {
    const char* device;
    const char* next;   // "next-stage"
    const char* house;  // "54"
    const char* blast;  // "2"
  };
  const char* kBlastEnglish = "Blast <color=#ff2727>  {0} </color> fruits to win.";
  const std::vector<Case> cases = {
      {"en", "next stage", "Tree House", kBlastEnglish},
      {"zh-Hant", "下一关", "树屋小家", "击破水果获胜"},
      {"fr_FR", "next stage", "Tree House", kBlastEnglish},
      // Mended: the `chinese` cells of "1" to "60" are empty; the Chinese text stands in the next cell.
      {"zh", "下一关", "树屋小家", "击破水果获胜"},
      {"zh-Hans", "下一关", "树屋小家", "击破水果获胜"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    engine::App app;
    SetDeviceLanguage(c.device);
    LocalModule* module = LocalModule::Instance();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->dic.size(), 61u);
    EXPECT_EQ(module->GetValue("next-stage"), c.next);
    EXPECT_EQ(module->GetValue("54"), c.house);
    EXPECT_EQ(module->GetValue("2"), c.blast);
    EXPECT_EQ(LocalModule::Local("54", "x"), c.house);
    EXPECT_EQ(module->GetValue("99"), "99");
    EXPECT_EQ(module->GetValue("99", "fallback"), "fallback");
    EXPECT_EQ(module->GetValue("NEXT-STAGE", ""), "");
    ASSERT_TRUE(TextEx::TranslateCall());
    EXPECT_EQ(TextEx::TranslateCall()("55", ""), module->GetValue("55"));

    // Built once: a later change of the device language is not followed.
    SetDeviceLanguage("en");
    EXPECT_EQ(LocalModule::Instance()->GetValue("54"), c.house);
  }
}

TEST_F(LocalModuleTest, AKnownKeyWithNoTextShowsEmpty) {
  SetDeviceLanguage("en_GB");
  LanguageData::SetRoot(
      LanguageData::BuildMap({{"blank", "", "", "", "", 0, ""}, {"k", "", "K", "", "", 0, ""}}));
  EXPECT_EQ(LocalModule::Instance()->GetValue("blank", "def"), "");
  EXPECT_EQ(LocalModule::Instance()->GetValue("k"), "K");
  EXPECT_EQ(LocalModule::Instance()->GetValue("54"), "54");
}

TEST_F(LocalModuleTest, ALocalisedLabelTranslatesWhatItIsGiven) {
  SetDeviceLanguage("en_US");
  auto* label = engine::GameObject::Create("label")->AddComponent<TextEx>("54", true);
  EXPECT_EQ(label->text(), "Tree House");  // its scene text, translated when loaded
  EXPECT_EQ(label->storekey, "54");

  struct Write {
    std::string value;
    std::string shown, storekey;
  };
  const std::vector<Write> writes = {
      {"54", "Tree House", "54"},  // the key it holds: nothing happens (the map was changed, below)
      {"55", "Garden", "55"},
      {"not a key", "not a key", "not a key"},
      {"", "", ""},  // empties the label and forgets the key
      {"55", "Garden", "55"},
      {"28", " room", "28"},
  };
  LocalModule::Instance()->dic["54"] = "changed";
  for (const auto& w : writes) {
    SCOPED_TRACE(w.value);
    label->SetText(w.value);
    EXPECT_EQ(label->text(), w.shown);
    EXPECT_EQ(label->storekey, w.storekey);
  }

  auto* plain = engine::GameObject::Create("plain")->AddComponent<TextEx>("54", false);
  EXPECT_EQ(plain->text(), "54");
  for (const char* value : {"55", "", "next-stage"}) {
    plain->SetText(value);
    EXPECT_EQ(plain->text(), value);
  }
  EXPECT_EQ(plain->storekey, "");
  EXPECT_EQ(TextEx::FontPath(), "Resources/Prefabs/font");
}

}  // namespace
