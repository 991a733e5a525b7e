// The hero pages' texts: the first-frame language pick, the labels' update and its special labels,
// and the getters.
#include <gtest/gtest.h>

#include <set>

#include "config/LangInfo.h"
#include "config/texts/TextManager.h"
#include "config/texts/TextsFixture.h"
#include "engine/core/Log.h"
#include "player/PlayerInfo.h"

namespace {

using Qz::PlayerInfo;
using Qz::TextManager;

class TextManagerTest : public kvtest::TextsTest {};

std::string Cell(int32_t id, int32_t lang) {
  return LangInfo::GetData(id)->lang[lang];
}

TEST_F(TextManagerTest, TheLabelsAreTheHeroPagesEightyEight) {
  auto labels = TextManager::Labels();
  ASSERT_EQ(labels.size(), 88u);
  std::set<std::string> names;
  TextManager tm;
  std::set<const void*> fields;
  for (const auto& e : labels) {
    names.insert(e.name);
    fields.insert(&(tm.*e.label));
  }
  EXPECT_EQ(names.size(), 88u);
  EXPECT_EQ(fields.size(), 88u);
  EXPECT_STREQ(labels.front().name, "sellPageLottery");
  EXPECT_STREQ(labels.back().name, "gamePageStage1Instruct");
}

// The first frame picks the language from the device until the player's first game.
TEST_F(TextManagerTest, FirstFramePicksTheLanguageFromTheDeviceBeforeTheFirstGame) {
  struct Case {
    const char* device;
    bool firstPlay;
    int32_t stored;    // before the first frame
    int32_t expected;  // after it
    int font;          // index into fonts_
  };
  const std::vector<Case> cases = {
      {"zh_CN", true, 1, 0, 0},  {"zh_TW", true, 1, 2, 2},  {"zh-Hans", true, 2, 0, 0},
      {"zh", true, 0, 1, 1},     {"en_US", true, 0, 1, 1},  {"fr_FR", true, 0, 1, 1},
      {"zh_TW", false, 4, 4, 3}, {"zh_CN", false, 1, 1, 1}, {"en", false, 5, 5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + (c.firstPlay ? " first play" : " played"));
    SetDeviceLanguage(c.device);
    PlayerInfo::SetFirstGamePlay(c.firstPlay);
    PlayerInfo::SetLangType(c.stored);
    TextManager* tm = MakeManager();
    app_->StepFrames(1);
    EXPECT_EQ(PlayerInfo::GetLangType(), c.expected);
    EXPECT_EQ(Label(tm, "sellPageLottery")->font(), fonts_[c.font]);
    EXPECT_EQ(Label(tm, "sellPageLottery")->text(), Cell(1, c.expected));
    EXPECT_EQ(Label(tm, "gamePageStage1Instruct")->text(), Cell(129, c.expected));
    engine::Object::DestroyImmediate(tm->gameObject());
  }
}

TEST_F(TextManagerTest, TheSpecialLabels) {
  PlayerInfo::SetFirstGamePlay(false);
  PlayerInfo::SetLangType(1);
  TextManager* tm = MakeManager();
  Label(tm, "heroPagePower")->SetText(Cell(53, 1));  // already English
  Label(tm, "heroPageSpeed")->SetText(Cell(56, 4));  // Russian
  Label(tm, "sellPageAdAwards")->SetText(Cell(2, 1));
  Label(tm, "stagePageChpTitleMid")->SetText("title");
  for (const auto& e : TextManager::Labels()) Label(tm, e.name)->writes = 0;

  tm->UpdateGlobalText(1);
  EXPECT_EQ(Label(tm, "heroPagePower")->writes, 0);
  EXPECT_EQ(Label(tm, "heroPageSpeed")->writes, 1);
  EXPECT_EQ(Label(tm, "heroPageSpeed")->text(), "SPEED");
  EXPECT_EQ(Label(tm, "sellPageAdAwards")->writes, 1);  // rewritten though it was right
  EXPECT_EQ(Label(tm, "sellPageSellFrag")->writes, 2);  // id 3, then id 4
  EXPECT_EQ(Label(tm, "sellPageSellFrag")->text(), "NEED MORE CAN");
  EXPECT_EQ(Label(tm, "newHandGold")->text(), "300GOLD");
  EXPECT_EQ(Label(tm, "stagePageChpTitleMid")->text(), "title");
  EXPECT_EQ(Label(tm, "stagePageChpTitleMid")->writes, 0);
  EXPECT_EQ(Label(tm, "stagePageChpTitleMid")->font(), fonts_[1]);

  // A second update writes only the three labels that are always written.
  for (const auto& e : TextManager::Labels()) Label(tm, e.name)->writes = 0;
  tm->UpdateGlobalText(1);
  int writes = 0;
  for (const auto& e : TextManager::Labels()) writes += Label(tm, e.name)->writes;
  EXPECT_EQ(Label(tm, "sellPageSellFrag")->writes, 2);  // id 3's text, at once replaced by id 4's
  EXPECT_EQ(Label(tm, "sellPageAdAwards")->writes, 1);
  EXPECT_EQ(Label(tm, "newHandGold")->writes, 1);
  EXPECT_EQ(writes, 4);

  // The comparison reads the stored language: applying Spanish while English is stored writes the
  // labels that do not show the English text.
  tm->UpdateGlobalText(5);
  EXPECT_EQ(Label(tm, "heroPagePower")->text(), Cell(53, 1));
  EXPECT_EQ(Label(tm, "sellPageAdAwards")->text(), Cell(2, 5));
  EXPECT_EQ(Label(tm, "heroPagePower")->font(), fonts_[3]);
}

// Mended: a text id without a row leaves its label and the update goes on.
TEST_F(TextManagerTest, AMissingRowLeavesItsLabelAndTheUpdateGoesOn) {
  PlayerInfo::SetLangType(1);
  TextManager* tm = MakeManager("old");
  {
    engine::LogCapture log;
    tm->UpdateGlobalText(1);
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Out of Data Index LangInfo97");
    EXPECT_EQ(entries[1].message, "Out of Data Index LangInfo119");
    for (const auto& e : TextManager::Labels()) {
      std::string shown = Label(tm, e.name)->text();
      bool keeps = e.rule == TextManager::Rule::FontOnly || e.id == 97 || e.id == 119;
      EXPECT_EQ(shown == "old", keeps) << e.name;
    }
  }
  // A replaced table without a row in the middle: that label alone keeps its text.
  auto rows = LangInfo::GetRoot();
  rows.erase(60);
  LangInfo::SetRoot(rows);
  PlayerInfo::SetLangType(0);
  engine::LogCapture log;
  tm->UpdateGlobalText(0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Out of Data Index LangInfo60"));
  EXPECT_EQ(Label(tm, "pausePageConfirmRestart")->text(), "CONFIRM RESTART?");
  EXPECT_EQ(Label(tm, "pausePageConfirmQuit")->text(), Cell(61, 0));
  EXPECT_EQ(Label(tm, "gamePageStage1Instruct")->text(), Cell(129, 0));
  EXPECT_EQ(tm->getSPChp1Des(0), Cell(66, 0));
  EXPECT_EQ(tm->getPrizeDes(0, 48), "");  // id 60: no row, no text
}

// Mended: a language outside 0-5 reads as English; a label the scene left empty is skipped, said once.
TEST_F(TextManagerTest, ALanguageOutsideTheSixAndAMissingLabel) {
  PlayerInfo::SetLangType(9);
  TextManager* tm = MakeManager("old");
  tm->heroPageJump.reset();
  engine::LogCapture log;
  tm->UpdateGlobalText(9);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LangType 9 is no language; the texts are English"));
  // A warning: the scene may hold no place for a label, which is no fault of a start.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "heroPageJump"));
  {
    // Said once: the next language change goes past it in silence.
    engine::LogCapture again;
    tm->UpdateGlobalText(1);
    EXPECT_FALSE(again.Contains(engine::LogLevel::Warning, "heroPageJump"));
  }
  EXPECT_EQ(Label(tm, "levelUpPageJump")->text(), "JUMP");
  EXPECT_EQ(Label(tm, "levelUpPageJump")->font(), fonts_[1]);
  EXPECT_EQ(tm->getLotteryText(-1), "LOTTERY");
  EXPECT_FALSE(tm->needChange("LOTTERY", LangInfo::GetData(1)->lang));
}

TEST_F(TextManagerTest, Getters) {
  TextManager tm;
  tm.chineseFont = std::make_shared<engine::canvas::Font>(engine::canvas::Font{"c"});
  tm.englishFont = std::make_shared<engine::canvas::Font>(engine::canvas::Font{"e"});
  tm.systemFont = std::make_shared<engine::canvas::Font>(engine::canvas::Font{"s"});
  tm.otherFont = std::make_shared<engine::canvas::Font>(engine::canvas::Font{"o"});
  for (int lang : {3, 4, 5}) EXPECT_EQ(tm.getCurFont(lang), tm.otherFont);
  EXPECT_EQ(tm.getCurFont(2), tm.systemFont);
  EXPECT_EQ(tm.getCurFont(1), tm.englishFont);
  for (int lang : {0, 6, -1}) EXPECT_EQ(tm.getCurFont(lang), tm.chineseFont);

  struct Case {
    std::string got, expected;
  };
  const std::vector<Case> cases = {
      {tm.getHeroName(5001, 1), "MC"},
      {tm.getHeroName(2001, 4), "Джейк"},
      {tm.getHeroName(4001, 2), "八頓"},
      {tm.getPrizeDes(1, 8), "30 CAN!"},
      {tm.getPrizeDoubleDes(1, 0), "10 GOLD!"},
      {tm.getDoubleText(0, 1), Cell(31, 0)},
      {tm.getHLMaxDes(3, 1), ""},  // row 38 is empty
      {tm.getSPDes(1, 1), "BUY GOLD?"},
      {tm.getPrizeText(5), "TUS PREMIOS 0_0"},
      {tm.getAdWindowText(1, 0), "200 Gold"},
      {tm.getAdRemoveText(1, 1), "AD IS REMOVED FOREVER!"},
      {tm.GetRankText(1, 12), "Over 12% Player"},
      {tm.GetRankText(0, 80), "超过 80% 玩家"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
