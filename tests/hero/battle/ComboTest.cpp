// The combo display: digits and their places, the level and its fall-back, the special-combo texts.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "hero/battle/GamePage.h"

namespace {

// Calls the combo methods on a battle page and reads the values they leave there. The members are
// built in the order declared, so the random source exists before the page that is given it. Only
// the level's fall-back needs a started run, because it is counted by Frame; the special bar is
// stepped directly by its own update.
class ComboTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd;
  Qz::GamePage page{rnd};
};

TEST_F(ComboTest, TheScoreIsWrittenOneFigureATextAndKeptCentred) {
  const struct {
    int score;
    std::vector<std::string> texts;
    // Each figure adds 11 to the running x, or 8 when its text is 1. For 105 that gives 8, 19 and
    // 30. The leading 12 of 12000 is one text and adds 11.
    std::vector<float> xs;
    // The base shifts right by 7.5 for each of the four places left empty: 22.5 for one figure, 15
    // for two, 0 for four.
    float baseX, baseY;
    int level;
  } cases[] = {
      {1234, {"1", "2", "3", "4"}, {8, 19, 30, 41}, 0, 27, 1},
      {2, {"2"}, {11}, 22.5f, 0, 0},
      {105, {"1", "0", "5"}, {8, 19, 30}, 7.5f, 27, 1},
      {11, {"1", "1"}, {8, 16}, 15, 27, 1},
      {12000, {"12", "0", "0", "0"}, {11, 22, 33, 44}, 0, 27, 1},
  };
  for (const auto& k : cases) {
    // The level carries over between calls, so without this reset the expected level would depend
    // on the earlier cases.
    page.curScoreLevel = 0;
    page.ShowCombo(30, 40, k.score);
    for (size_t i = 0; i < k.texts.size(); ++i) {
      // The figures start at index 1 of the arrays.
      EXPECT_EQ(page.comboNumTexts[i + 1], k.texts[i]) << k.score;
      EXPECT_EQ(page.comboNumX[i + 1], k.xs[i]) << k.score;
    }
    EXPECT_EQ(page.comboNumBaseX, k.baseX) << k.score;
    EXPECT_EQ(page.comboNumBaseY, k.baseY) << k.score;
    EXPECT_EQ(page.curScoreLevel, k.level) << k.score;
    EXPECT_EQ(page.comboBaseX, 30);
  }
  const int before = page.comboTopNum;
  // A non-zero start shows that the call itself writes the 0 checked below.
  page.comboNumBaseY = 27;
  page.ShowCombo(0, 0, 0);  // a monster of score 0: counted, no figures
  EXPECT_EQ(page.comboTopNum, before + 1);
  EXPECT_EQ(page.comboNumBaseY, 0);
}

TEST_F(ComboTest, TheLevelClimbsToItsLastAnimationAndFallsBackAfterAHundredFrames) {
  ASSERT_TRUE(page.InitGameHandler({1001}));
  page.StartByTouch();
  for (int i = 0; i < 5; ++i) page.ShowCombo(0, 0, 3);
  EXPECT_EQ(page.curScoreLevel, 4);
  for (int i = 0; i < 99; ++i) page.Frame(1.0 / 45);
  EXPECT_EQ(page.curScoreLevel, 4);
  // The hundredth frame drops the level from 4 straight to 0, not one level at a time.
  page.Frame(1.0 / 45);
  EXPECT_EQ(page.curScoreLevel, 0);
}

TEST_F(ComboTest, TheSpecialTotalPicksItsTextAndLastsTwentySeconds) {
  const std::pair<int, int> cases[] = {{5, 0}, {20, 1}, {6, 2}};  // totals 5, 25, 31
  for (auto [add, text] : cases) {
    page.ShowSpecialCombo(add);
    EXPECT_EQ(page.spComboShownText, text);
  }
  EXPECT_EQ(page.spComboScores[0], 31);
  // 899 steps come to about 19.98 s. Two more follow because the summed float steps may land on
  // either side of 20.
  for (int i = 0; i < 20 * 45 - 1; ++i) page.UpdateSpecialComboBar(1.0f / 45);
  EXPECT_TRUE(page.isSpComboShow);
  page.UpdateSpecialComboBar(1.0f / 45);
  page.UpdateSpecialComboBar(1.0f / 45);
  EXPECT_FALSE(page.isSpComboShow);
  EXPECT_EQ(page.spComboScores[0], 0);
}

}  // namespace
