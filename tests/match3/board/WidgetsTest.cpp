// The level's widgets on the Match3 package: label texts, the score bar's star marks, the target row
// and its marks, and the level clock of a timed level.
#include <gtest/gtest.h>

#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "match3/BoardFixture.h"
#include "match3/board/LevelWidgets.h"

namespace m3test {
namespace {

using Fernlace::Scripts::Core::Counter_;
using Fernlace::Scripts::Core::LevelClock;
using Fernlace::Scripts::Core::LevelHud;
using Fernlace::Scripts::Core::LimitText;
using Fernlace::Scripts::Core::ProgressBarScript;

TEST(Widgets, TheLimitLabelShowsMovesFlooredOrTheClock) {
  struct Case {
    LIMIT kind;
    int limit;
    const char* text;
  } cases[] = {{LIMIT::TIME, 125, "02:05"},  {LIMIT::TIME, 0, "00:00"}, {LIMIT::TIME, -3, "00:00"},
               {LIMIT::TIME, 3600, "60:00"}, {LIMIT::MOVES, -1, "0"},   {LIMIT::MOVES, 12, "12"}};
  for (const Case& c : cases) EXPECT_EQ(LimitText(c.kind, c.limit), c.text) << c.limit;
}

TEST(Widgets, StarMarksStandAtTheirShareOfTheBar) {
  EXPECT_FLOAT_EQ(ProgressBarScript::MarkX(1000, 4000, 400), -100);
  EXPECT_FLOAT_EQ(ProgressBarScript::MarkX(3000, 4000, 400), 100);
  EXPECT_FLOAT_EQ(ProgressBarScript::MarkX(4000, 4000, 400), 200);
  // A star3 of 0 moves nothing (and divides by nothing).
  EXPECT_FLOAT_EQ(ProgressBarScript::MarkX(1000, 0, 400), 0);
}

class WidgetsTest : public BoardFixture {
 protected:
  LevelHud* Hud() {
    auto* obj = engine::GameObject::Create("Hud");
    return obj->AddComponent<LevelHud>();
  }
  std::shared_ptr<LevelData> WithTargets(int n) {
    auto level = FromGrid(". . .\n. . .\n. . .\n", 20, 5);
    TargetContainer kind;
    kind.name = "CollectItems";
    for (int i = 1; i < n; ++i) {
      TargetObject t{1, {{"Item_blue", true}}, 3 + i, false, false};
      level->TargetCounters.push_back(TargetCounter::Make(t, kind, *level));
    }
    return level;
  }
};

TEST_F(WidgetsTest, TheScoreBarFillsCapsAndLightsEachStarOnce) {
  auto level = WithTargets(1);
  level->star1 = 1000;
  level->star2 = 3000;
  level->star3 = 4000;
  Start(level);
  LevelHud* hud = Hud();
  Advance(1);
  ASSERT_NE(hud->view(), nullptr);
  ASSERT_NE(hud->progress.bar, nullptr);
  auto* bar = hud->progress.bar;
  auto* mark1 = hud->progress.stars[0];
  ASSERT_NE(mark1, nullptr);
  EXPECT_FLOAT_EQ(mark1->x + mark1->width / 2, bar->x + bar->width / 2 - bar->width / 4);
  std::vector<int> lit;
  hud->progress.onStar = [&](int i) { lit.push_back(i); };
  lm->Score = 3500;
  Advance(1);
  lm->Score = 9000;
  Advance(2);
  EXPECT_EQ(lit, (std::vector<int>{0, 1, 2}));
  EXPECT_FLOAT_EQ(hud->progress.fill(), hud->progress.maxWidth);
  // A new level starts with no star awarded.
  hud->progress.InitBar(*level);
  EXPECT_EQ(hud->progress.starsAwarded, (std::array<bool, 3>{false, false, false}));
}

TEST_F(WidgetsTest, TheTargetRowIsSizedByItsTargetsAndTheOfferListsTheUnmetOnes) {
  struct Case {
    int targets;
    float width;
  } cases[] = {{1, 250}, {3, 450}};
  for (const Case& c : cases) {
    auto level = WithTargets(c.targets);
    Start(level);
    LevelHud* hud = Hud();
    Advance(1);
    ASSERT_NE(hud->targets.row, nullptr);
    EXPECT_EQ(static_cast<int>(hud->targets.shown.size()), c.targets);
    EXPECT_FLOAT_EQ(hud->targets.width, c.width);
    EXPECT_FLOAT_EQ(hud->targets.height, 165);
    engine::Object::Destroy(hud->gameObject());
    Advance(1);
  }
  // More targets than entries: the first ones.
  auto many = WithTargets(6);
  Start(many);
  LevelHud* hud = Hud();
  Advance(1);
  EXPECT_EQ(static_cast<int>(hud->targets.shown.size()), hud->targets.Entries());
  // The offer's row: the met target is left out.
  auto two = WithTargets(2);
  two->TargetCounters[0].count = 0;
  Fernlace::Scripts::Core::TargetGUIGroup offer;
  offer.row = hud->targets.row;
  offer.preFailed = true;
  offer.SetTargets(*two);
  EXPECT_EQ(offer.shown, (std::vector<int>{1}));
}

TEST_F(WidgetsTest, AnEntryShowsItsCheckWhenMetAndItsCrossWhenTheLevelIsLost) {
  auto level = WithTargets(2);
  Start(level);
  LevelHud* hud = Hud();
  Advance(1);
  auto* e0 = dynamic_cast<engine::ui::GComponent*>(hud->targets.row->GetChild("Target0"));
  auto* e1 = dynamic_cast<engine::ui::GComponent*>(hud->targets.row->GetChild("Target1"));
  ASSERT_TRUE(e0 && e1);
  level->TargetCounters[0].count = 0;
  Advance(15);  // within 0.2 s
  EXPECT_TRUE(e0->GetChild("check")->visible);
  EXPECT_FALSE(e0->GetChild("text")->visible);
  EXPECT_FALSE(e1->GetChild("check")->visible);
  hud->targets.Refresh(*level, GameState::PreFailed);
  EXPECT_TRUE(e1->GetChild("uncheck")->visible);
  EXPECT_FALSE(e0->GetChild("uncheck")->visible);
}

TEST_F(WidgetsTest, TheLevelClockTicksOnlyWhilePlayingAndStopsAtZero) {
  auto level = FromGrid(". . .\n. . .\n. . .\n", 3);
  level->limitType = LIMIT::TIME;
  Start(level);
  lm->gameObject()->AddComponent<LevelClock>();
  lm->SetGameStatus(GameState::Map);
  Advance(120);
  EXPECT_EQ(level->limit, 3);
  lm->SetGameStatus(GameState::Playing);
  Advance(61);
  EXPECT_EQ(level->limit, 2);
  Advance(600);
  EXPECT_EQ(level->limit, 0);
  EXPECT_EQ(Counter_::TextFor("Limit", lm), "00:00");
}

}  // namespace
}  // namespace m3test
