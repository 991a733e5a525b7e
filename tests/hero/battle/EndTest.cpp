// The end of a run: win or loss by mode, the stage unlock, the gains written once, the death protocol.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePage.h"
#include "hero/pages/UtilPage.h"
#include "player/PlayerInfo.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace Qz;
// Ends runs in the various ways and checks what the page decides and what reaches the saved data.
// Run sets a page up, starts it and forces the mode; gameEnd or a death then settles the result in
// endInfo, and a win leaves gains pending. The gains are written by waiting long enough, by Flush,
// or by the next run's set-up. Saved values last from case to case, so the loops reset them or
// compare differences.
constexpr double kFrame = 1.0 / 45.0;

class EndTest : public kvtest::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The base set-up comes first, since it makes the app whose random generator is used here.
    rnd = std::make_unique<Qz::BattleRandom>(&app_->random());
    page = std::make_unique<GamePage>(*rnd);
  }
  void TearDown() override {
    // Taken down in the reverse order of making: the page uses the random source, which in turn
    // uses the app's generator.
    page.reset();
    rnd.reset();
    PlayerTest::TearDown();
  }
  // A running run of game 1001 at `stage` in `mode`.
  void Run(int mode, int stage = 1) {
    ASSERT_TRUE(page->InitGameHandler({1001, stage}));
    page->StartByTouch();
    // Set after the start, so it replaces whatever mode the stage's own set-up chose.
    page->gameMode = mode;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) page->Frame(kFrame);
  }
  std::unique_ptr<Qz::BattleRandom> rnd;
  std::unique_ptr<GamePage> page;
};

TEST_F(EndTest, OutcomeByModeEndTypeHealthAndScore) {
  const struct {
    const char* name;
    // The end type is 0 for a reached goal or a time-out, 1 for a death or the exit button, and
    // OPTIONQUIT for giving up.
    int mode, type, reborn, health, score, best;
    bool ended, win;
  } cases[] = {
      {"first-life death goes to the continue page", Qz::LIMITEDMODE, 1, 0, 0, 0, 0, false, false},
      {"first-life death in time mode", Qz::TIMEMODE, 1, 0, 0, 0, 0, false, false},
      {"goal reached", Qz::LIMITEDMODE, 0, 0, 3, 0, 0, true, true},
      {"given up", Qz::LIMITEDMODE, GamePage::OPTIONQUIT, 0, 3, 0, 0, true, false},
      {"death after a continue", Qz::PATTERNNUMMODE, 1, 1, 0, 0, 0, true, false},
      {"score above the best, given up", Qz::SCOREMODE, GamePage::OPTIONQUIT, 0, 3, 120, 100, true, true},
      {"score equal to the best", Qz::SCOREMODE, GamePage::OPTIONQUIT, 0, 3, 100, 100, true, false},
      {"time out, hero standing", Qz::TIMEMODE, 0, 0, 3, 0, 0, true, true},
      {"time mode exit button after a continue", Qz::TIMEMODE, 1, 1, 3, 0, 0, true, false},
      {"time out with no health", Qz::TIMEMODE, 0, 0, 0, 0, 0, true, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Both values are saved and would otherwise carry over: a win in one case would make the next
    // case's count 2.
    PlayerInfo::SetConsecutiveWins(0);
    PlayerInfo::SetStageScore(1, k.best);
    Run(k.mode);
    page->rebornTimes = k.reborn;
    page->hero.SetHealth(k.health);
    page->totalScore = k.score;
    page->patternCombineNum = 7;
    page->gameEnd(k.type);
    EXPECT_EQ(page->isPageRunning, !k.ended);
    EXPECT_EQ(PlayerInfo::GetConsecutiveWins(), k.win ? 1 : 0);
    // A first death only leads to the continue page, so the run goes on and there is no result to
    // check.
    if (!k.ended) continue;
    EXPECT_EQ(page->endInfo.isWin, k.win);
    EXPECT_EQ(page->gains.Pending(), k.win);
    // The score shown depends on the mode: the score itself in score mode, 0 in limited mode, and
    // the pattern count of 7 in the others.
    const int shownScore = k.mode == SCOREMODE ? k.score : k.mode == LIMITEDMODE ? 0 : 7;
    EXPECT_EQ(page->endInfo.totalScore, shownScore);
    // Writes the pending gains now, so they do not spill into the next case's set-up.
    page->gains.Flush();
  }
}

TEST_F(EndTest, AWinUnlocksTheNextStageUpToTheLast) {
  const int last = GamePage::LastStage();
  const struct {
    // An empty value means that no level is saved for the game.
    std::optional<int> saved;
    int stage;
    // A win at stage n raises the saved level to n + 1 but does not lower it: with 8 saved, a win
    // at stage 5 leaves 8. The last stage has no successor, so a win there without a saved level
    // writes none.
    std::optional<int> after;
  } cases[] = {
      {std::nullopt, 3, 4},
      {5, 5, 6},
      {8, 5, 8},
      {last, last, last},
      {std::nullopt, last, std::nullopt},
      {last - 1, last - 1, last},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.stage);
    // Wiped for each case, so that an empty saved value really means no entry.
    engine::io::Prefs::Current().DeleteAll();
    if (k.saved) PlayerInfo::SetGameLv(1001, *k.saved);
    Run(Qz::LIMITEDMODE, k.stage);
    page->gameEnd(0);
    const auto lv = PlayerInfo::GetGameLv(1001);
    ASSERT_EQ(lv.has_value(), k.after.has_value());
    if (lv) {
      EXPECT_EQ(lv->lv, *k.after);
    }
    page->gains.Flush();
  }
}

TEST_F(EndTest, AWonRunsGainsAreWrittenOnce) {
  struct Case {
    const char* name;
    bool win;
    int framesBeforeLeaving;  // -1: the player stays
  } cases[] = {
      {"written after 3 s of game time", true, -1},
      {"left one frame after the result page opened", true, 61},
      {"left at once", true, 0},
      {"a lost run writes nothing", false, -1},
      {"a lost run left early writes nothing", false, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The amounts carry over between cases, so the checks below look at the difference.
    const int coins = PlayerInfo::GetCoinNum(), juice = PlayerInfo::GetFragmentNum(),
              diamonds = PlayerInfo::GetDiamondNum();
    Run(Qz::LIMITEDMODE);
    page->coinNum = 11, page->fragNum = 4, page->diamondNum = 2;
    page->gameEnd(k.win ? 0 : GamePage::OPTIONQUIT);
    if (k.framesBeforeLeaving >= 0) {
      Frames(k.framesBeforeLeaving);
      // Leaving the page at 61 frames is well before the 3 s are up, so only the Flush can have
      // written the gains.
      EXPECT_EQ(page->gains.writes, 0);
      page->gains.Flush();  // the battle page is switched off
    } else {
      Frames(130);  // 2.9 s
      EXPECT_EQ(page->gains.writes, 0);
    }
    page->gameEnd(0);  // a second end changes nothing
    // About 6.7 s, enough for the wait to run out by itself. The Flush after it must then find
    // nothing left to write.
    Frames(300);
    page->gains.Flush();
    EXPECT_EQ(page->gains.writes, k.win ? 1 : 0);
    EXPECT_EQ(PlayerInfo::GetCoinNum() - coins, k.win ? 11 : 0);
    EXPECT_EQ(PlayerInfo::GetFragmentNum() - juice, k.win ? 4 : 0);
    EXPECT_EQ(PlayerInfo::GetDiamondNum() - diamonds, k.win ? 2 : 0);
    page->gains.writes = 0;
  }
}

TEST_F(EndTest, ANewRunWritesTheLastWonRunsGainsFirst) {
  const int coins = PlayerInfo::GetCoinNum();
  Run(Qz::LIMITEDMODE);
  page->coinNum = 9;
  page->gameEnd(0);
  // No frame has passed since the win, so the write seen below comes from setting up the new run.
  Run(Qz::LIMITEDMODE);  // before the wait ran out
  EXPECT_EQ(page->gains.writes, 1);
  EXPECT_EQ(PlayerInfo::GetCoinNum() - coins, 9);
}

TEST_F(EndTest, ADeathOpensTheContinuePageOneSecondLaterOnce) {
  Run(Qz::LIMITEDMODE);
  int opened = 0;
  auto onDie = Qz::NoticeCall::From([&opened](NoticeID, const NoticeArgs&) { ++opened; });
  NoticeUI::RegisterNotice(NoticeID::INITDIEPAGE, onDie);
  page->gameEndAndDelHero();
  page->gameEndAndDelHero();  // a second death while one is handled
  // The first death does not end the run; the hero may still continue.
  EXPECT_TRUE(page->isPageRunning);
  // 43 frames are about 0.96 s and the three after them bring it to 1.02 s, so the page has to
  // open in between.
  Frames(43);
  EXPECT_EQ(opened, 0);
  Frames(3);
  EXPECT_EQ(opened, 1);
  // The game stands still while the continue page is open.
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  NoticeUI::UnRegisterNotice(NoticeID::INITDIEPAGE, onDie);
}

TEST_F(EndTest, GivingUpZoomsInWithinAQuarterOfThePage) {
  Run(Qz::LIMITEDMODE);
  page->hero.SetPosition({-400, 900});
  page->DieOptionHandler(NoticeID::DIEOPTION, {static_cast<int>(Qz::DieOptionType::QUIT)});
  EXPECT_FALSE(page->isPageRunning);
  EXPECT_FALSE(page->endInfo.isWin);
  EXPECT_TRUE(page->playDieScale);
  Frames(200);
  // 200 frames are far more than the zoom needs, so it must stop by itself after 60 steps, short
  // of the full scale of 2.
  EXPECT_EQ(page->dieZoomSteps, 60);
  EXPECT_LT(page->dieZoomScale, 2.0f);
  EXPECT_GT(page->dieZoomScale, 1.9f);
  // A quarter of the page in the field units of the hero's place.
  EXPECT_LE(std::abs(page->pageX), 0.25f * 720 / engine::physics::kPhysicsUnitsPerFieldUnit);
  EXPECT_LE(std::abs(page->pageY), 0.25f * 1280 / engine::physics::kPhysicsUnitsPerFieldUnit);
  EXPECT_GT(page->pageX, 0) << "the page moves against the hero's place";
  EXPECT_FALSE(page->playDieScale);
}

TEST_F(EndTest, AnEndedRunIsNotContinued) {
  Run(Qz::LIMITEDMODE);
  // One continue is already used, so the next death ends the run instead of offering another.
  page->rebornTimes = 1;
  page->gameEndAndDelHero();  // a death after a continue ends the run
  ASSERT_FALSE(page->isPageRunning);
  page->DieOptionHandler(NoticeID::DIEOPTION, {static_cast<int>(Qz::DieOptionType::CONTINUE)});
  // A late choice to continue is recorded as QUIT, and the count of continues stays as it was.
  EXPECT_EQ(page->dieOption, Qz::DieOptionType::QUIT);
  EXPECT_EQ(page->rebornTimes, 1);
  Frames(300);
  EXPECT_FALSE(page->isPageRunning);
  // The run was lost, so even 300 frames later there is nothing to write.
  EXPECT_EQ(page->gains.writes, 0);
}

TEST_F(EndTest, APatternRunsCountStopsAtTheChaptersGoal) {
  const struct {
    const char* name;
    int mode;
    bool bonusRow;
    std::function<int(int)> goal;
    // The count of 7 is cut to the goal, so a goal of 5 gives 5 and one of 10 leaves 7. The last
    // case asks the real setting, and its 0 caps the count at 0.
    int count;
  } cases[] = {
      {"over the goal", Qz::PATTERNNUMMODE, false, [](int) { return 5; }, 5},
      {"under the goal", Qz::PATTERNNUMMODE, false, [](int) { return 10; }, 7},
      {"the bonus rows are not capped", Qz::PATTERNNUMMODE, true, [](int) { return 5; }, 7},
      {"another mode", Qz::TIMEMODE, false, [](int) { return 5; }, 7},
      {"the pages' goal", Qz::PATTERNNUMMODE, false, &UtilPage::GetGameTotalScoreSetting, 0},
  };
  std::vector<int> asked;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Stands in for the goal lookup and notes each chapter asked for. The goal function is copied
    // into the lambda, while the list is shared by reference and must outlive the calls.
    page->totalScoreSettingOf = [&asked, goal = k.goal](int n) {
      asked.push_back(n);
      return goal(n);
    };
    Run(k.mode);
    asked.clear();  // the goal shown at the start
    if (k.bonusRow) {
      // Loaded after the start, so the run itself began on its normal rows and only its end sees
      // the bonus ones.
      ASSERT_TRUE(page->gcInit.InitFromFile(GamePage::BONUS_LV));
    }
    page->patternCombineNum = 7;
    page->gameEnd(0);
    EXPECT_EQ(page->endInfo.patternCombineNum, k.count);
    EXPECT_EQ(page->endInfo.totalScore, k.count);
    if (k.mode == Qz::PATTERNNUMMODE && !k.bonusRow) {
      EXPECT_EQ(asked, std::vector<int>{1}) << "chapter 1's goal";
    }
    page->gains.Flush();
  }
}

TEST_F(EndTest, ADieOptionOfAnotherKindChangesNothing) {
  Run(Qz::LIMITEDMODE);
  // The option is expected as an int. Text, or an empty list in the next call, is ignored and the
  // run goes on.
  page->DieOptionHandler(NoticeID::DIEOPTION, {std::string("quit")});
  page->DieOptionHandler(NoticeID::DIEOPTION, {});
  EXPECT_TRUE(page->isPageRunning);
  EXPECT_EQ(page->dieOption, Qz::DieOptionType::NONE);
}

}  // namespace

namespace {

TEST_F(EndTest, TheEndPageEventTakesTheHeroOutOfPlayAndKeepsOnlyTheButtonsPointerEntries) {
  Run(LIMITEDMODE);
  const size_t entries = page->fireBtn.entries.size();
  // The clicks must exist beforehand, or finding them empty later would prove nothing.
  ASSERT_FALSE(page->leftBtn.clicks.empty());
  page->GameEndHandler();
  EXPECT_FALSE(page->isPageRunning);
  EXPECT_EQ(page->gameTick, 10000) << "no page change follows";
  EXPECT_EQ(engine::Time::timeScale(), 2.0f);
  // The hero is moved far away but not removed.
  EXPECT_EQ(page->hero.position().x, 1000);
  EXPECT_EQ(page->hero.position().y, 1000);
  EXPECT_TRUE(page->leftBtn.clicks.empty());
  EXPECT_EQ(page->fireBtn.entries.size(), entries);
  EXPECT_FALSE(page->runEnded) << "no result is built";
  // An ordinary end changes the page after 60 frames, so 100 frames show that this one does not.
  Frames(100);
  EXPECT_FALSE(page->leftToResult || page->leftToHub);
}

}  // namespace
