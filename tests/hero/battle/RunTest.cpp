// The run: INITGAMEPAGE set-up and its checks, the start, the pattern clock, a restart in the bonus
// phase, and the state hash of a seeded run.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "hero/battle/Background.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/Qzstick.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace {

constexpr double kFrame = 1.0 / 45.0;

class RunTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd{&app.random()};
  Qz::GamePage page{rnd};
  void Frames(int n) {
    for (int i = 0; i < n; ++i) page.Frame(kFrame);
  }
};

TEST_F(RunTest, SetUpTakesTheGameIdAndTheStage) {
  Qz::PlayerInfo::SetFirstGamePlay(false);  // past the first battle's guide: play starts by itself
  const struct {
    std::vector<int> items;
    int stage;
  } cases[] = {{{1003, 7}, 7}, {{1003}, 1}};
  for (const auto& k : cases) {
    ASSERT_TRUE(page.InitGameHandler(k.items));
    EXPECT_EQ(page.gameLevel, 1003);
    EXPECT_EQ(page.previousStage, k.stage);
    EXPECT_EQ(page.startY, -37);
    EXPECT_FALSE(page.isPageRunning);
    Frames(149);  // 3.3 s: 149 frames of 1/45 s counted from the frame after the set-up
    EXPECT_FALSE(page.isPageRunning);
    Frames(1);
    EXPECT_TRUE(page.isPageRunning);
  }
}

TEST_F(RunTest, TheScoreHintShowsOnTheFirstBattleOnlyAndPlayShowsThePatternGoal) {
  // A new player: never played a battle nor chose a prop.
  engine::io::Prefs::Current().DeleteAll();
  Qz::PlayerInfo::InitNewPlayer();
  engine::LogCapture log;
  page.totalScoreSettingOf = [](int n) { return 10 * n; };
  const struct {
    int32_t before;
    bool hint;
  } battles[] = {{0, true}, {1, false}, {7, false}};
  for (const auto& b : battles) {
    Qz::WriteKey(Qz::Keys::Stage1PlayTimes, b.before);
    ASSERT_TRUE(page.InitGameHandler({1003, 2}));
    EXPECT_EQ(page.scoreInstructShown, b.hint);
    EXPECT_EQ(Qz::ReadKey(Qz::Keys::Stage1PlayTimes), b.before + 1);
    EXPECT_EQ(page.scoreBoardText, "0");  // the goal shows only once play starts
    page.StartByTouch();
    const std::string goal = std::to_string(page.patternCombineNum) + "/30";
    EXPECT_EQ(page.scoreBoardText, goal);
    EXPECT_EQ(page.bigScoreBoardText, goal);
    EXPECT_EQ(page.stageLogoLevelText,
              "Blast <color=#ff2727>" +
                  std::to_string(page.gcInit.GetSectionLengthByLevelAndChapter(page.previousStage, 0)) +
                  "</color> Fruits, You Will Win.");
  }
  // A player who never counted a battle or chose a prop has nothing broken to report.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "UsedProp"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Stage1PlayTimes"));
}

TEST_F(RunTest, BadSetUpRequestsLeaveThePageAsItWas) {
  ASSERT_TRUE(page.InitGameHandler({1002}));
  page.StartByTouch();
  Frames(10);
  const int tick = page.tick;
  EXPECT_FALSE(page.InitGameHandler({}));
  EXPECT_FALSE(page.InitGameHandler({1002, 1, 9}));
  EXPECT_FALSE(page.leftToHub);
  EXPECT_FALSE(page.InitGameHandler({4242}));  // no such level: back to the hub
  EXPECT_TRUE(page.leftToHub);
  EXPECT_EQ(page.tick, tick);
  EXPECT_EQ(page.gameLevel, 1002);
  EXPECT_TRUE(page.isPageRunning);
}

TEST_F(RunTest, ATouchStartDropsTheTimedStart) {
  ASSERT_TRUE(page.InitGameHandler({1001}));
  page.StartByTouch();
  for (const auto& call : page.PendingCalls()) EXPECT_NE(call.name, "startGame");
  EXPECT_TRUE(page.isPageRunning);
}

// Play starts with the hero invincible for its interval: on its own layer, hits cost nothing and it does
// not fire in the first quarter; then it is back on its layer and a hit costs health again.
TEST_F(RunTest, EveryStartOfPlayMakesTheHeroInvincibleUntilItsIntervalEnds) {
  Qz::PlayerInfo::SetFirstGamePlay(false);
  ASSERT_TRUE(page.InitGameHandler({1001}));
  page.blockInterval = 1 << 30;  // no blocks to meet
  Frames(10);
  Qz::Hero& hero = page.hero;
  EXPECT_FALSE(hero.isInvincible());  // the set-up alone does not
  EXPECT_EQ(hero.body->layer(), hero.origLayer);
  page.StartByTouch();
  const int interval = hero.invincibleInterval;
  ASSERT_EQ(interval, 100);
  const int full = hero.GetHealth();
  for (int frame = 0; frame < interval - 1; ++frame) {
    ASSERT_TRUE(hero.isInvincible()) << frame;
    ASSERT_EQ(hero.body->layer(), hero.invLayer) << frame;
    ASSERT_EQ(hero.DecHealth(1, false), full) << frame;
    if (frame < interval / 4) {
      hero.fireTick = hero.fireInterval;
      hero.Fire();
      ASSERT_EQ(page.ActiveShots(), 0) << frame;
    }
    page.Frame(kFrame);
  }
  EXPECT_FALSE(hero.isInvincible());
  EXPECT_EQ(hero.body->layer(), hero.origLayer);
  hero.fireTick = hero.fireInterval;
  hero.Fire();
  EXPECT_EQ(page.ActiveShots(), 1);
  EXPECT_EQ(hero.DecHealth(1, false), full - 1);
}

TEST_F(RunTest, PatternsComeOnTheFirstFrameAndThenEveryInterval) {
  ASSERT_TRUE(page.InitGameHandler({1001}));
  page.StartByTouch();
  page.blockInterval = 65;
  std::vector<int> steps;
  for (int f = 1; f <= 200; ++f) {
    const int index = page.curGPCIIndex, left = page.patternCurLength;
    page.Frame(kFrame);
    if (page.curGPCIIndex != index || page.patternCurLength != left) steps.push_back(f);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 65, 130, 195}));
}

// A running frame: the board, the monsters, the hearts, the board flashes' sweep, the background on
// the hero's place, the hero's guards, the special-combo bar; a frame after the run's end does none.
TEST_F(RunTest, TheFrameStepRunsItsStepsInOrder) {
  ASSERT_TRUE(page.InitGameHandler({1001}));
  page.StartByTouch();
  Qz::Background* back = engine::GameObject::Create("scene1")->AddComponent<Qz::Background>();
  for (const char* name : {"scene", "far", "near"})
    back->layers.emplace_back(engine::GameObject::Create(name));
  page.curBack = back;
  int sweeps = 0;
  page.sweepBoardUpdates = [&] { ++sweeps; };
  std::vector<const char*> trace;
  page.frameTrace = &trace;
  page.hero.SetPosition({-35, 14});
  page.Frame(kFrame);
  const std::vector<std::string> order(trace.begin(), trace.end());
  EXPECT_EQ(order, (std::vector<std::string>{"board", "updateMonsters", "UpdateInfo", "updateBoardUpdate",
                                             "updateBackground", "avoidHero", "specialCombo"}));
  EXPECT_EQ(sweeps, 1);
  const engine::Vector2 at = page.hero.position();
  EXPECT_EQ(back->layers[1]->transform()->localPosition(), engine::Vector3(at.x / -7, at.y / -7, 0));
  EXPECT_EQ(back->layers[2]->transform()->localPosition(), engine::Vector3(at.x / -10, at.y / -10, 0));
  trace.clear();
  page.isPageRunning = false;
  page.Frame(kFrame);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(sweeps, 1);
  page.frameTrace = nullptr;
}

TEST_F(RunTest, ARestartInTheBonusPhaseFiresNothingOfTheOldRun) {
  ASSERT_TRUE(page.InitGameHandler({1001}));
  page.StartByTouch();
  Frames(100);
  page.startBonusTime();
  Frames(200);  // startBonus has run; the silence, the bomb signal and the win are pending
  ASSERT_EQ(page.bonusRule, Qz::GamePage::BONUS_LV);
  ASSERT_TRUE(page.InitGameHandler({1001}));
  page.StartByTouch();
  Frames(45 * 25);
  EXPECT_FALSE(page.gameWon);
  EXPECT_EQ(page.bonusRule, 0);
  EXPECT_FALSE(page.isOnBonusChanged);
  EXPECT_TRUE(page.autoBombCache);
  EXPECT_EQ(page.bonusStarts, 0);
  EXPECT_TRUE(page.isPageRunning);
}

TEST_F(RunTest, AContinueBringsTheHeroBackWithHalfItsHealthButAtLeastOne) {
  ASSERT_TRUE(page.InitGameHandler({1001}));
  page.StartByTouch();
  Frames(20);
  page.isPageRunning = false;
  for (auto [fullHealth, expected] : {std::pair{3, 1}, {1, 1}, {8, 4}}) {
    Qz::PlayerInfo::SetHealth(fullHealth);  // the game-master's health: what the reload gives
    page.hero.SetHealth(0);
    page.InitForNextHero();
    EXPECT_EQ(page.hero.GetHealth(), expected);
    EXPECT_EQ(page.hero.position().y, page.hero.heroStartY + 50);
  }
  EXPECT_EQ(page.rebornTimes, 3);
  Frames(6);  // 0.1 s later play goes on
  EXPECT_TRUE(page.isPageRunning);
}

TEST_F(RunTest, TheSameSeedGivesTheSameRunAndAnotherSeedAnother) {
  auto run = [](uint64_t seed) {
    engine::App app;
    app.random().Seed(seed);
    Qz::BattleRandom rnd{&app.random()};
    Qz::GamePage page{rnd};
    page.InitGameHandler({1001, 1});
    page.StartByTouch();
    for (int i = 0; i < 2000; ++i) page.Frame(kFrame);
    EXPECT_GT(page.CountBlockNum(), 0);
    return page.StateHash();
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

TEST_F(RunTest, PlayStartsWithTheJoystickShownAtItsHomeAndTheBonusHidesIt) {
  Qz::PlayerInfo::SetFirstGamePlay(false);  // the first battle keeps the stick for its guide
  Qz::Qzstick stick;
  page.stickController = &stick;
  const struct {
    int mode;
    int home;
  } cases[] = {{0, 0}, {1, -40}};
  for (const auto& k : cases) {
    Qz::PlayerInfo::SetControlMode(k.mode);
    stick.shown = false;
    ASSERT_TRUE(page.InitGameHandler({1001}));
    EXPECT_TRUE(stick.shown);
    EXPECT_EQ(page.autoFireBtn.sprite, "autoFireOff");
    stick.bgPos = {30, 30, 0};  // a touch moved the base
    page.StartByTouch();
    EXPECT_EQ(stick.offsetX, k.home) << k.mode;
    EXPECT_EQ(stick.objectPos.x, k.home) << k.mode;
    EXPECT_FLOAT_EQ(stick.bgPos.y, -46.6f) << "recentred";
    EXPECT_EQ(page.autoFireBtn.sprite, "autoFireOn");
    EXPECT_TRUE(page.pauseBtn.interactable);
    page.startBonusTime();
    EXPECT_FALSE(stick.shown) << "the bonus plays itself";
  }
  page.stickController = nullptr;
}

}  // namespace
