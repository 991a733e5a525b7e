// The score and its level-ups, fly points reaching their boards, and the hearts.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "hero/battle/GamePage.h"

namespace {

using Qz::GamePage;

// The page is built bare, without InitGameHandler or StartByTouch, so each test sets the fields it
// relies on. rnd stands before page because page is constructed with it.
class ScoreTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd;
  GamePage page{rnd};
  std::vector<std::string> sounds;
  int ends = 0;
  void SetUp() override {
    page.playAudio = [this](const char* s) { sounds.push_back(s); };
    // The run's end is only counted here, so the page keeps its state and a test can go on reading
    // it afterwards.
    page.endRun = [this](int) { ++ends; };
  }
};

// With a threshold of 30, 20 leaves 20 gathered and 15 more makes 35: one level, and the gathered
// score restarts at 0, not 5. The award looks at one gain at a time, so 6000 at once earns it
// while 3000 twice, the same sum, gives two levels and no award.
TEST_F(ScoreTest, ScoreModeLevelsTheHeroOnceACrossingAndAwardsOnlyABigSingleGain) {
  const struct {
    std::vector<int> gains;
    int levelUps, acc;
    bool award;
  } cases[] = {
      {{20, 15}, 1, 0, false},  // the excess 5 is dropped
      {{29}, 0, 29, false},        {{6000}, 1, 0, true},
      {{3000, 3000}, 2, 0, false}, {{90}, 1, 0, false},  // one level however far past the threshold
  };
  // One page serves all the cases, so whatever AddScore accumulates is put back first; otherwise a
  // level or an award from one row would count in the next.
  for (const auto& k : cases) {
    page.gameMode = Qz::SCOREMODE;
    page.levelUpScore = 30;
    page.levelAccScore = page.totalScore = page.stageScore = page.comboScore = 0;
    page.hero.firePower = 1;
    page.hero.awardTick = 0;
    int sum = 0;
    for (int g : k.gains) page.AddScore(g), sum += g;
    EXPECT_EQ(page.hero.firePower, 1 + k.levelUps) << k.gains[0];
    EXPECT_EQ(page.levelAccScore, k.acc) << k.gains[0];
    EXPECT_EQ(page.hero.awardTick != 0, k.award) << k.gains[0];
    EXPECT_EQ(page.totalScore, sum);
    EXPECT_EQ(page.stageScore, sum);
    EXPECT_EQ(page.comboScore, sum);
    // Both boards show the whole sum, not the last gain: after 20 and 15 they read "35".
    EXPECT_EQ(page.scoreBoardText, std::to_string(sum));
    EXPECT_EQ(page.bigScoreBoardText, std::to_string(sum));
  }
  EXPECT_EQ(ends, 0);  // the stage level stays 0: no level-up of the stage
}

// The gain of 6000 would bring both a level and an award in score mode, so the untouched fire
// power, award tick and board text show that the mode alone holds them back.
TEST_F(ScoreTest, OutsideScoreModeOnlyTheThreeScoresGrow) {
  page.gameMode = Qz::PATTERNNUMMODE;
  page.levelUpScore = 30;
  page.hero.firePower = 1;
  page.AddScore(6000);
  EXPECT_EQ(page.totalScore, 6000);
  EXPECT_EQ(page.stageScore, 6000);
  EXPECT_EQ(page.comboScore, 6000);
  EXPECT_EQ(page.levelAccScore, 0);
  EXPECT_EQ(page.hero.firePower, 1);
  EXPECT_EQ(page.hero.awardTick, 0);
  EXPECT_EQ(page.scoreBoardText, "0");
}

TEST_F(ScoreTest, ARisingStageLevelEndsTheRun) {
  page.gameMode = Qz::SCOREMODE;
  page.gameLevel = 1003;
  std::vector<int> asked;
  page.stageLevelOf = [&](int n, int score) {
    asked.push_back(n);
    return score >= 100 ? 1 : 0;
  };
  page.AddScore(50);
  EXPECT_EQ(ends, 0);
  page.AddScore(50);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(page.stageLevelUps, 1);
  EXPECT_EQ(page.stageLogoLevelText, "1");
  // Level 1003 is asked about as number 3, and the two gains make four questions in all.
  EXPECT_EQ(asked, (std::vector<int>{3, 3, 3, 3}));
  EXPECT_EQ(sounds.back(), "GP_LEVELTEXTSHOW");
}

// The counts are set beforehand, as a pick-up would have done, and the arrival just copies them to
// the board. The 5 points passed with every fly point are not added for these tags, which is why
// the total is still 0 at the end.
TEST_F(ScoreTest, AFlyPointOnItsBoardShowsTheCountRaisedAtPickUp) {
  page.gameMode = Qz::PATTERNNUMMODE;
  page.coinNum = 7, page.diamondNum = 3, page.fragNum = 12;
  const struct {
    const char* fly;
    const char* board;
    bool matched;
    const char* sound;
    // A pointer to member names the board text to check; it is null for the stage score board,
    // where only the match, flash and sound are checked.
    std::string GamePage::*text;
    const char* shown;
  } cases[] = {
      {GamePage::coinFlyPointTag, GamePage::coinBoardTag, true, "SP_COINFLY", &GamePage::coinBoardText, "7"},
      {GamePage::diamondFlyPointTag, GamePage::diamondBoardTag, true, "SP_DIAMONDFLY",
       &GamePage::diamondBoardText, "3"},
      {GamePage::fragFlyPointTag, GamePage::fragmentBoardTag, true, "SP_COINFLY",
       &GamePage::fragmentBoardText, "12"},
      {GamePage::blockFlyPointTag, GamePage::stageScoreBoardTag, true, "SP_COINFLY", nullptr, nullptr},
      // A fly point crossing another board passes by: no count shown, no flash.
      {GamePage::coinFlyPointTag, GamePage::diamondBoardTag, false, nullptr, &GamePage::diamondBoardText,
       "0"},
      {GamePage::fragFlyPointTag, GamePage::scoreBoardTag, false, nullptr, &GamePage::scoreBoardText, "0"},
  };
  for (const auto& k : cases) {
    // Texts and sounds are cleared for each row, so a "7" left by an earlier coin cannot pass for
    // a fresh one.
    page.coinBoardText = page.diamondBoardText = page.fragmentBoardText = "0";
    sounds.clear();
    const int flashes = page.boardFlashes;
    page.fragNumsText = "";
    EXPECT_EQ(page.FlyPointArrived(k.fly, 5, k.board), k.matched) << k.fly << " " << k.board;
    EXPECT_EQ(page.boardFlashes, flashes + (k.matched ? 1 : 0)) << k.fly;
    if (k.sound) {
      EXPECT_EQ(sounds, std::vector<std::string>{k.sound}) << k.fly;
    } else {
      EXPECT_TRUE(sounds.empty()) << k.fly;
    }
    if (k.text) {
      EXPECT_EQ(page.*k.text, k.shown) << k.fly;
    }
    EXPECT_EQ(page.fragNumsText, "12") << k.fly;  // refreshed whatever was touched
  }
  EXPECT_EQ(page.totalScore, 0);
}

// Score points count on arrival, unlike coins, whose number was raised earlier: 40 and then 2 give
// 42, with one sound for each.
TEST_F(ScoreTest, AScoreFlyPointOnTheScoreBoardAddsItsPoints) {
  page.gameMode = Qz::PATTERNNUMMODE;
  EXPECT_TRUE(page.FlyPointArrived(GamePage::scoreFlyPointTag, 40, GamePage::scoreBoardTag));
  EXPECT_TRUE(page.FlyPointArrived(GamePage::scoreFlyPointTag, 2, GamePage::scoreBoardTag));
  EXPECT_EQ(page.totalScore, 42);
  EXPECT_EQ(sounds, (std::vector<std::string>{"GP_SCOREFLY", "GP_SCOREFLY"}));
}

// Hearts up to the health are lit, those from there to the maximum are spent, and those beyond the
// maximum are not owned. The maximum wins over the health: 5 of 3 lights three hearts and leaves
// two not owned. Values above five, as in 9 of 9, simply fill the row.
TEST_F(ScoreTest, HeartsFollowHealthAndMaximum) {
  using C = GamePage::HeartColor;
  const C L = GamePage::heartLit, S = GamePage::heartSpent, N = GamePage::heartNotOwned;
  const struct {
    int health, maxHealth;
    std::array<C, 5> hearts;
  } cases[] = {
      {3, 4, {L, L, L, S, N}}, {5, 3, {L, L, L, N, N}}, {0, 5, {S, S, S, S, S}},
      {9, 9, {L, L, L, L, L}}, {2, 0, {L, L, S, S, S}},  // no maximum: the owned hearts stay as they are
  };
  for (const auto& k : cases) {
    page.healthImgs.fill(L);
    page.hero.health = k.health, page.hero.maxHealth = k.maxHealth;
    page.UpdateInfo();
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(page.healthImgs[i], k.hearts[i]) << k.health << "/" << k.maxHealth << " " << i;
  }
  // A negative health leaves the colours as they were.
  page.healthImgs = {S, L, S, L, S};
  // The alternating colours set just before would show a repaint of either kind, all lit or all
  // spent.
  page.hero.health = -1, page.hero.maxHealth = 5;
  page.UpdateInfo();
  EXPECT_EQ(page.healthImgs, (std::array<C, 5>{S, L, S, L, S}));
}

}  // namespace
