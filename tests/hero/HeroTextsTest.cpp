// The hero scene's texts keeper as the scene builds it: linked to every label that shows a row's text,
// to the pages that ask it, and, on the first frame of a new player, following the device language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "config/LangInfo.h"
#include "config/texts/TextManager.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/HouseLevelUpPage.h"
#include "hero/pages/LotteryPage.h"
#include "hero/pages/SettingPages.h"
#include "hero/pages/ShopPage.h"
#include "player/PlayerInfo.h"
#include "tests/hero/HeroSceneFixture.h"

namespace {

using namespace engine;
using namespace Qz;

class TextsScene : public hero_test::HeroSceneFixture {
 protected:
  TextManager* Keeper() const {
    Transform* t = Root()->transform()->Find("TextManager");
    return t ? t->gameObject()->GetComponent<TextManager>() : nullptr;
  }
  GameObject* Root() const { return pm->gameObject()->transform()->parent()->gameObject(); }
  // Every label the keeper holds shows its row in `lang` (the stage titles aside) in that language's font.
  static void ExpectLabelsIn(const TextManager& tm, int32_t lang) {
    for (const auto& e : TextManager::Labels()) {
      const canvas::Text* label = (tm.*e.label).get();
      if (!label || e.rule == TextManager::Rule::FontOnly) continue;
      SCOPED_TRACE(e.name);
      auto row = LangInfo::GetData(e.rule == TextManager::Rule::Twice ? e.secondId : e.id);
      ASSERT_TRUE(row);
      const std::string& want = row->lang[static_cast<size_t>(lang)];
      EXPECT_EQ(label->text(), e.rule == TextManager::Rule::After300 ? "300" + want : want);
      EXPECT_EQ(label->font(), tm.getCurFont(lang));
    }
  }
};

// A Text of the scene that shows a row's text in some language follows the player's language only
// through the keeper: one left unlinked would stay in the language it was written in.
TEST_F(TextsScene, EveryLabelShowingARowsTextIsTheKeepersAndThePagesAskIt) {
  TextManager* tm = Keeper();
  ASSERT_NE(tm, nullptr);
  std::set<const canvas::Text*> linked;
  for (const auto& e : TextManager::Labels())
    if (tm->*e.label) linked.insert((tm->*e.label).get());
  EXPECT_FALSE(linked.empty());
  std::set<std::string> rowTexts;
  for (int32_t id : LangInfo::GetKeys())
    for (const std::string& text : LangInfo::GetData(id)->lang)
      if (!text.empty()) rowTexts.insert(text);
  for (const canvas::Text* text : Root()->GetComponentsInChildren<canvas::Text>(true))
    if (rowTexts.count(text->text())) {
      EXPECT_TRUE(linked.count(text))
          << text->gameObject()->name() << " shows \"" << text->text() << "\" but no label link names it";
    }
  for (auto font : {tm->chineseFont, tm->englishFont, tm->systemFont, tm->otherFont, tm->numberFont})
    EXPECT_TRUE(font);
  EXPECT_EQ(PageOf<LangPage>(PageType::LANGPAGE)->textManager.get(), tm);
  EXPECT_EQ(PageOf<LotteryPage>(PageType::LOTTERYPAGE)->textManager.get(), tm);
  EXPECT_EQ(PageOf<ShopPage>(PageType::SHOPPAGE)->textManager.get(), tm);
  EXPECT_EQ(PageOf<HouseLevelUpPage>(PageType::HOUSELEVELUPPAGE)->textManager.get(), tm);
}

struct DeviceCase {
  const char* device;  // KELVARROW_SYSTEM_LANGUAGE
  int32_t lang;        // what a new player gets
};

class DeviceLanguage : public TextsScene, public ::testing::WithParamInterface<DeviceCase> {
 protected:
  void BeforeScene() override { ::setenv("KELVARROW_SYSTEM_LANGUAGE", GetParam().device, 1); }
  void TearDown() override {
    ::unsetenv("KELVARROW_SYSTEM_LANGUAGE");
    TextsScene::TearDown();
  }
};

// A new player's first frame after the set-up stores the device's language and writes it into every label;
// the lottery composes its prize line in it; the language page's choice is on every label in the same frame.
TEST_P(DeviceLanguage, TheFirstFrameOfANewPlayerShowsTheDevicesLanguageAndAChoiceRewritesAtOnce) {
  TextManager* tm = Keeper();
  ASSERT_NE(tm, nullptr);
  // The scene starts before the start-up road sets the player up (and stores Chinese): it waits for that.
  Frames(1);
  EXPECT_EQ(PageOf<LotteryPage>(PageType::LOTTERYPAGE)->textManager->lotteryPageTitle->text(), "好运！");
  PlayerInfo::InitNewPlayer();
  Frames(1);
  const int32_t lang = GetParam().lang;
  EXPECT_EQ(PlayerInfo::GetLangType(), lang);
  ExpectLabelsIn(*tm, lang);
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::LOTTERYPAGE});
  NoticeUI::Broadcast(NoticeID::INITLOTTERYPAGE);
  EXPECT_EQ(PageOf<LotteryPage>(PageType::LOTTERYPAGE)->prizeText->text(),
            LangInfo::GetData(11)->lang[static_cast<size_t>(lang)]);
  PageOf<LangPage>(PageType::LANGPAGE)->ApplyLang(static_cast<int>(LangType::JAPANESE));
  ExpectLabelsIn(*tm, static_cast<int32_t>(LangType::JAPANESE));
}

// An unknown device language reads as English.
INSTANTIATE_TEST_SUITE_P(Devices, DeviceLanguage,
                         ::testing::Values(DeviceCase{"en_US", 1}, DeviceCase{"zh_TW", 2},
                                           DeviceCase{"zh_HK", 2}, DeviceCase{"zh_CN", 0},
                                           DeviceCase{"zh", 1}, DeviceCase{"ru_RU", 1},
                                           DeviceCase{"qq_QQ", 1}, DeviceCase{"%%", 1}));

}  // namespace
