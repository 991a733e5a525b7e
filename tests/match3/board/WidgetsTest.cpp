// The level's widgets on the Match3 package: label texts, the score bar's star marks, the target row
// and its marks, and the level clock of a timed level.
#include <gtest/gtest.h>

#include "engine/io/Prefs.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "match3/BoardFixture.h"
#include "match3/board/LevelWidgets.h"
#include "match3/levels/LevelLoader.h"

namespace m3test {
namespace {

using Fernlace::Scripts::Core::Counter_;
using Fernlace::Scripts::Core::LevelClock;
using Fernlace::Scripts::Core::LevelHud;
using Fernlace::Scripts::Core::LimitText;
using Fernlace::Scripts::Core::ProgressBarScript;

// 125 seconds are 2 minutes and 5 seconds. Minutes do not roll over into hours, so 3600 reads
// 60:00, and a limit below zero reads as zero for both kinds.
TEST(Widgets, TheLimitLabelShowsMovesFlooredOrTheClock) {
  struct Case {
    LIMIT kind;
    int limit;
    const char* text;
  } cases[] = {{LIMIT::TIME, 125, "02:05"},  {LIMIT::TIME, 0, "00:00"}, {LIMIT::TIME, -3, "00:00"},
               {LIMIT::TIME, 3600, "60:00"}, {LIMIT::MOVES, -1, "0"},   {LIMIT::MOVES, 12, "12"}};
  for (const Case& c : cases) EXPECT_EQ(LimitText(c.kind, c.limit), c.text) << c.limit;
}

// The x counts from the middle of the bar: the score's share of star3 times the width, less half
// the width. 1000 of 4000 on a bar 400 wide is 100 - 200 = -100, and star3 itself stands at the
// right end, 200.
TEST(Widgets, StarMarksStandAtTheirShareOfTheBar) {
  EXPECT_FLOAT_EQ(ProgressBarScript::MarkX(1000, 4000, 400), -100);
  EXPECT_FLOAT_EQ(ProgressBarScript::MarkX(3000, 4000, 400), 100);
  EXPECT_FLOAT_EQ(ProgressBarScript::MarkX(4000, 4000, 400), 200);
  // A star3 of 0 moves nothing (and divides by nothing).
  EXPECT_FLOAT_EQ(ProgressBarScript::MarkX(1000, 0, 400), 0);
}

class WidgetsTest : public BoardFixture {
 protected:
  // Only adds the component; its view is there after the next frame, which is why the callers
  // advance by one before they look at it.
  LevelHud* Hud() {
    auto* obj = engine::GameObject::Create("Hud");
    return obj->AddComponent<LevelHud>();
  }
  // Gives a level with n targets in all. The grid's level already brings one, so the loop starts
  // at 1 and adds n - 1 more, with amounts from 4 upwards.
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
  // The first mark's centre lies a quarter of the width left of the bar's centre: 1000 of 4000 is
  // a quarter, less the half that moves the origin to the middle.
  EXPECT_FLOAT_EQ(mark1->x + mark1->width / 2, bar->x + bar->width / 2 - bar->width / 4);
  std::vector<int> lit;
  hud->progress.onStar = [&](int i) { lit.push_back(i); };
  // 3500 passes the first two stars in one frame. 9000 then passes the third and lies far over the
  // end of the bar, so it tests the cap as well, while stars 0 and 1 must not be reported again.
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
  // The two widths differ by 200 for two more targets, 100 a target; the height stays the same.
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
    // The HUD of this case is removed, and a frame run, before the next one is made, so that each
    // pass looks at its own row.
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
  // A count of 0 is what makes a target met. The offer's list holds the indices of the level's
  // targets, so the one left is 1, not 0.
  two->TargetCounters[0].count = 0;
  Fernlace::Scripts::Core::TargetGUIGroup offer;
  // The offer borrows the HUD's row, so the HUD has to stay alive while the offer is used.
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
  // The count is changed behind the HUD's back; the row has to find out by its own regular
  // refresh.
  level->TargetCounters[0].count = 0;
  Advance(15);  // within 0.2 s
  EXPECT_TRUE(e0->GetChild("check")->visible);
  EXPECT_FALSE(e0->GetChild("text")->visible);
  EXPECT_FALSE(e1->GetChild("check")->visible);
  // The state is handed over directly, so the cross can be tested without failing the level. The
  // met entry must keep its check and get no cross.
  hud->targets.Refresh(*level, GameState::PreFailed);
  EXPECT_TRUE(e1->GetChild("uncheck")->visible);
  EXPECT_FALSE(e0->GetChild("uncheck")->visible);
}

TEST_F(WidgetsTest, TheLevelClockTicksOnlyWhilePlayingAndStopsAtZero) {
  auto level = FromGrid(". . .\n. . .\n. . .\n", 3);
  level->limitType = LIMIT::TIME;
  Start(level);
  lm->gameObject()->AddComponent<LevelClock>();
  // Two seconds pass outside of play and must not cost any time.
  lm->SetGameStatus(GameState::Map);
  Advance(120);
  EXPECT_EQ(level->limit, 3);
  lm->SetGameStatus(GameState::Playing);
  Advance(61);
  EXPECT_EQ(level->limit, 2);
  // Ten seconds for the two that are left: the clock has to stop at 0 and not run below it.
  Advance(600);
  EXPECT_EQ(level->limit, 0);
  EXPECT_EQ(Counter_::TextFor("Limit", lm), "00:00");
}

TEST_F(WidgetsTest, TheLevelCaptionNamesTheLevelInPlayNotTheStoredOneToOpen) {
  engine::io::Prefs::Current().SetInt("OpenLevel", 100);
  engine::io::Prefs::Current().SetInt("Score62", 1230);
  // With no level started yet, the caption falls back to the stored OpenLevel.
  EXPECT_EQ(Counter_::TextFor("Level", lm), "100");
  Start(FromGrid(". . .\n. . .\n. . .\n", 3), 62);
  // The stored number is still 100, so 62 can only come from the running level. The best score
  // below is read from the key of that same level, Score62.
  EXPECT_EQ(Counter_::TextFor("Level", lm), "62");
  EXPECT_EQ(Counter_::TextFor("BestScore", lm), "Best score:1230");
}

TEST(Widgets, OnlyTheBubbleOfTheLevelsLimitKindShows) {
  using Fernlace::Scripts::Core::boubleType;
  struct Case {
    LIMIT kind;
    boubleType::Type bubble;
    bool shown;
  } cases[] = {{LIMIT::MOVES, boubleType::Type::MOVE, true},
               {LIMIT::MOVES, boubleType::Type::TIME, false},
               {LIMIT::TIME, boubleType::Type::TIME, true},
               {LIMIT::TIME, boubleType::Type::MOVE, false}};
  for (const Case& c : cases) {
    engine::ui::GObject image;
    // The image starts out as the opposite of what is expected, so a ShowType that did nothing
    // would fail in all four cases.
    image.visible = !c.shown;
    boubleType b;
    b.curTy = c.bubble;
    b.image = &image;
    b.ShowType(c.kind);
    EXPECT_EQ(image.visible, c.shown) << static_cast<int>(c.kind) << " " << static_cast<int>(c.bubble);
  }
}

TEST_F(WidgetsTest, TheMascotPlaysByItsTypeAndGoesBackToNormalAfterItsWait) {
  using Fernlace::Scripts::Core::MonkeyBones;
  using A = MonkeyBones::AnimaType;
  // Three of the types go back to game_normal by themselves, the other four stay as they are. Two
  // start in their own way: game_normal plays the wave first, and game_Takeahat plays nothing
  // until its wait is over.
  struct Case {
    A type;
    const char* first;  // "" : nothing at once
    bool loops;
    bool normalLater;
  } cases[] = {{A::youlose, "youlose", true, false},
               {A::youwin, "youwin", true, false},
               {A::goal, "goal", false, false},
               {A::game_wave, "game_wave", false, true},
               {A::Notenoughsteps, "Notenoughsteps", true, false},
               {A::game_Takeahat, "", false, true},
               {A::game_normal, "game_wave", false, true}};
  for (const Case& c : cases) {
    // Every animation gets a length of one second, yet the change is expected later than that, so
    // the wait does not simply follow the length.
    engine::ui::GSkeletonLoader skeleton;
    for (const char* n :
         {"youlose", "youwin", "goal", "game_wave", "Notenoughsteps", "game_Takeahat", "game_normal"})
      skeleton.animationLengths[n] = 1.0f;
    MonkeyBones m;
    m.An = &skeleton;
    m.Type = c.type;
    m.SetTimeScale();
    EXPECT_EQ(skeleton.animationName, c.first) << c.first;
    // Where nothing has started, the loop flag says nothing about the type and is not checked.
    if (*c.first) {
      EXPECT_EQ(skeleton.loop, c.loops) << c.first;
    }
    Advance(84);  // 1.4 s
    EXPECT_EQ(skeleton.animationName, c.first) << c.first;
    // The two waits look just before and just after the change: 84 frames are 1.4 s and 96 are 1.6
    // s, around a wait of 1.5 s.
    Advance(12);
    EXPECT_EQ(skeleton.animationName, c.normalLater ? "game_normal" : c.first) << c.first;
    if (c.normalLater) {
      EXPECT_TRUE(skeleton.loop);
    }
  }
  // A combo: the hat once, then normal again 1.5 s later.
  engine::ui::GSkeletonLoader skeleton;
  skeleton.animationLengths = {{"game_Takeahat", 1.0f}, {"game_normal", 1.0f}, {"youwin", 1.0f}};
  {
    MonkeyBones m;
    m.An = &skeleton;
    m.ShowWordsAnima();
    EXPECT_EQ(skeleton.animationName, "game_Takeahat");
    Advance(96);
    EXPECT_EQ(skeleton.animationName, "game_normal");
    // Starts a second wait just before the mascot goes out of scope. The two seconds run
    // afterwards are longer than that wait, so the hat staying on shows that the wait ended with
    // its owner.
    m.ShowWordsAnima();
  }
  // Gone before its wait is over: nothing fires on it.
  Advance(120);
  EXPECT_EQ(skeleton.animationName, "game_Takeahat");
}

TEST_F(WidgetsTest, TheStarTargetsNumberPulsesEveryFiveSeconds) {
  auto level = WithTargets(2);
  TargetContainer stars;
  stars.name = "Stars";
  // The amount of 2 is what the number by the star shows further down.
  TargetObject t{0, {{"Star", true}}, 2, false, false};
  level->TargetCounters.push_back(TargetCounter::Make(t, stars, *level));
  Start(level);
  LevelHud* hud = Hud();
  Advance(1);
  ASSERT_TRUE(hud->starPulse.active);
  auto* number = hud->view()->GetChildByPath("ProgressBar/Stars/Savecount");
  ASSERT_NE(number, nullptr);
  EXPECT_TRUE(number->parent()->visible);
  EXPECT_EQ(number->text(), "2");
  // With the frame above this makes 299, one short of five seconds, so there is no pulse yet. Two
  // more frames bring the first.
  Advance(60 * 5 - 2);
  EXPECT_EQ(hud->starPulse.pulses, 0);
  Advance(2);
  EXPECT_EQ(hud->starPulse.pulses, 1);
  Advance(24);  // 0.4 s: at its largest
  EXPECT_NEAR(number->scaleX, 1.2f, 0.02f);
  // One way takes 24 frames, so four times there and back are eight ways. One has been run above;
  // the other seven follow, with half a second to spare.
  Advance(24 * 7 + 30);  // four times there and back, then at rest
  EXPECT_NEAR(number->scaleX, 1.0f, 0.02f);
  // This ends at frame 823 since the HUD was made: past the second pulse at 600 and before a third
  // at 900. The interval runs from pulse to pulse, not from the end of the movement.
  Advance(60 * 5);
  EXPECT_EQ(hud->starPulse.pulses, 2);
}

// None of the targets here is a Stars target, so the group around the number is hidden. The number
// itself still exists in the view, which is why its parent is checked.
TEST_F(WidgetsTest, AStarTargetShowingTheScoreHasNoPulse) {
  auto level = WithTargets(2);
  Start(level);
  LevelHud* hud = Hud();
  Advance(1);
  EXPECT_FALSE(hud->starPulse.active);
  auto* number = hud->view()->GetChildByPath("ProgressBar/Stars/Savecount");
  ASSERT_NE(number, nullptr);
  EXPECT_FALSE(number->parent()->visible);
}

TEST_F(WidgetsTest, TheMenuTargetIconsShowTheOpenLevelsTargets) {
  using Fernlace::Scripts::Core::MenuTargetIcon;
  engine::ui::UIPackage::AddPackage("PkgUI/Match3");
  // The menu has to stay alive for the whole test: holder and the icons are only pointers into it.
  auto menu = engine::ui::UIPackage::CreateComponent("Match3", "MenuPlay");
  ASSERT_NE(menu, nullptr);
  auto* holder = dynamic_cast<engine::ui::GComponent*>(menu->GetChildByPath("Image/Targets"));
  ASSERT_NE(holder, nullptr);
  MenuTargetIcon icons;
  icons.Bind(holder);
  ASSERT_GE(icons.images.size(), 3u);
  engine::io::Prefs::Current().SetInt("OpenLevel", 2);
  icons.OnEnable();
  // The expected pictures come from the loader, for the same level the icons read from the
  // preferences, so the test holds when the level's targets change.
  auto record = LoadingManager::LoadForPlay(2, true);
  ASSERT_NE(record, nullptr);
  auto sprites = record->GetTargetSprites();
  ASSERT_FALSE(sprites.empty());
  // Slots beyond the number of sprites have to be hidden, not left with an old picture.
  for (size_t i = 0; i < icons.images.size(); ++i) {
    EXPECT_EQ(icons.images[i]->visible, i < sprites.size()) << i;
    if (i < sprites.size()) {
      EXPECT_EQ(icons.images[i]->icon(), sprites[i]) << i;
    }
  }
  // A level that does not load leaves them hidden.
  engine::LogCapture log;
  engine::io::Prefs::Current().SetInt("OpenLevel", 999);
  icons.OnEnable();
  for (auto* img : icons.images) EXPECT_FALSE(img->visible);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "does not load"));
}

TEST(Widgets, ThePackageHoldsEveryNameTheLevelsWidgetsLookUp) {
  // This test uses no fixture, so it sets up its own engine before it loads the package.
  engine::App app;
  engine::ui::UIPackage::AddPackage("PkgUI/Match3");
  // The widgets find their parts by these paths, so renaming a child in the package without
  // changing the code shows up here. Of numbered children only some are listed, such as the first
  // and last of the play menu's icons.
  struct Case {
    const char* component;
    std::vector<const char*> paths;
  } cases[] = {
      {"LevelHUD",
       {"Limit", "LimitCaption", "Score", "Level", "TargetScore", "ProgressBar", "ProgressBar/bar",
        "ProgressBar/Stars/Savecount", "Star1/lit", "Star2/lit", "Star3/lit", "TargetGUIGroup/Target0/image",
        "TargetGUIGroup/Target0/text", "TargetGUIGroup/Target0/check", "TargetGUIGroup/Target0/uncheck",
        "bubbleMove", "bubbleTime", "Mascot"}},
      {"LevelTutorial", {"tutorial/text", "Single/singleText"}},
      {"PrePlay", {"Image/level"}},
      {"MenuPlay", {"Image/Targets/description", "Image/Targets/icon0", "Image/Targets/icon3"}}};
  for (const Case& c : cases) {
    auto made = engine::ui::UIPackage::CreateComponent("Match3", c.component);
    ASSERT_NE(made, nullptr) << c.component;
    for (const char* path : c.paths)
      EXPECT_NE(made->GetChildByPath(path), nullptr) << c.component << "/" << path;
  }
}

}  // namespace
}  // namespace m3test
