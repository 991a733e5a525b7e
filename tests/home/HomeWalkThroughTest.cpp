// A fresh player walked through the whole home tutorial on a fake clock, as a player would: each
// highlighted target tapped by its position once its line has appeared, through the real window
// manager, toolkit, preferences and tables.
#include <gtest/gtest.h>

#include "framework/kernel/RootModule.h"
#include "home/FakePlatform.h"
#include "home/GuideView.h"
#include "home/HomeGuide.h"
#include "home/HomeTestSupport.h"
#include "home/LeadWindow.h"
#include "player/InstructModule.h"

namespace kvtest {

using Qz::PlayerInfo;

class HomeWalkThroughTest : public HomeTest {
 public:
  void SetUp() override {
    HomeTest::SetUp();
    RegisterHomeWindows();
    auto platform = std::make_unique<FakePlatform>();
    platform_ = platform.get();
    Qz::SetPlatformPort(std::move(platform));
    Qz::HomeGuide::ConnectHomeGuide(*manager_);
    tutorial_ = Qz::RootModule::Instance()->GetModule<Qz::InstructModule>();
    manager_->isFirst = true;
    // The stand-in wins each level it is given and the home shows again.
    match3_->onStartGame = [this](int32_t level) {
      owedAtStart_ = TimeCtrl::instance()->recoverTime;
      PlayerInfo::SetGameLv(1001, level + 1);
      manager_->ShowWnd("HomeWindow", "");
    };
  }

  struct Progress {
    int stepNow, index, step;
    size_t events;
    bool operator==(const Progress&) const = default;
  };
  Progress Now() const {
    return {manager_->stepNowForListBtn, tutorial_->instructIndex,
            tutorial_->GetStep(tutorial_->instructIndex), platform_->guideEvents.size()};
  }
  // Waits `seconds`, then taps the centre of `path` of window `type` as a finger would.
  void TapAfter(double seconds, const std::string& type, const std::string& path) {
    engine::ui::UIHarness::StepSeconds(seconds);
    // The path as the tutorial names its targets (numbers are list items).
    engine::ui::GComponent* target = manager_->GetCompByPath(type + "/" + path);
    ASSERT_NE(target, nullptr) << type << "/" << path;
    EXPECT_TRUE(engine::ui::UIHarness::TapOn(target)) << type << "/" << path;
  }

  FakePlatform* platform_ = nullptr;
  Qz::InstructModule* tutorial_ = nullptr;
  int64_t owedAtStart_ = -1;
};

TEST_F(HomeWalkThroughTest, AFreshPlayerIsWalkedFromTheLeadInToTheFirstBooster) {
  OpenHome();
  // The start-up's rule for the lead-in: tree house, no lead, index 0, switched on, level <= 1.
  ASSERT_FALSE(PlayerInfo::GetLead());
  ASSERT_EQ(tutorial_->instructIndex, 0);
  ASSERT_NE(manager_->ShowWnd("LeadWindow", ""), nullptr);
  auto* lead = dynamic_cast<LeadWindow*>(manager_->GetWnd("LeadWindow"));
  ASSERT_NE(lead, nullptr);

  struct Tap {
    double wait;
    const char* window;
    const char* path;
    Progress after;
  };
  const std::vector<Tap> taps = {
      // Chapter 1 in the lead-in: three talks, the tree, "Get", the house.
      // Each talk types one character a frame: tapped once the whole text shows.
      {5.0, "GuideView", "n5", {2, 0, 2, 2}},
      {2.5, "GuideView", "n5", {3, 0, 3, 3}},
      {2.5, "GuideView", "n5", {4, 0, 4, 4}},
      {1.5, "LeadWindow", "tree_F", {5, 0, 5, 5}},
      {3.5, "LeadWindow", "Get", {6, 0, 6, 6}},
      {1.0, "LeadWindow", "tree_S", {7, 1, 1, 7}},
      // Chapter 2 in the tree house: the bed, its pay button, a card, the confirm, the thanks, Play,
      // the pre-level start.
      {1.0, "HomeWindow", "Btn_20", {8, 1, 2, 8}},
      {1.0, "HomeWindow", "Btn_20/lockBtn", {9, 1, 3, 9}},
      {1.0, "HomeWindow", "list/0/Btn_coin", {10, 1, 4, 10}},
      {1.0, "HomeWindow", "Btn_Yes", {11, 1, 5, 11}},
      {2.5, "GuideView", "n5", {12, 1, 6, 12}},
      {1.5, "HomeWindow", "Btn_Play", {13, 1, 7, 13}},
      // The start closes chapter 2; the stand-in wins level 1 and the home opens chapter 3.
      {1.0, "StartGameWindow", "Btn_Yes", {14, 2, 1, 14}},
      {1.0, "HomeWindow", "Btn_home", {15, 2, 2, 15}},
      {1.0, "MapWindow", "Anima_1", {16, 2, 3, 16}},
      {1.0, "TipGetWindow", "SureBtn", {17, 2, 4, 17}},
      // The album's tap finds the chapter's end: index 3, no line, no event.
      {1.0, "MapWindow", "animaHome", {17, 3, 0, 17}},
  };
  std::vector<Progress> seen;
  for (const Tap& t : taps) {
    const int32_t diamonds = PlayerInfo::GetDiamondNum();
    TapAfter(t.wait, t.window, t.path);
    engine::ui::UIHarness::StepSeconds(0.1);
    seen.push_back(Now());
    EXPECT_EQ(seen.back(), t.after) << t.window << "/" << t.path << ": line " << seen.back().stepNow
                                    << " index " << seen.back().index << " step " << seen.back().step
                                    << " events " << seen.back().events;
    const std::string path = std::string(t.window) + "/" + t.path;
    if (path == "LeadWindow/tree_S") {
      EXPECT_TRUE(PlayerInfo::GetLead());
      EXPECT_FALSE(lead->isShowing());
    }
    if (path == "StartGameWindow/Btn_Yes") {
      EXPECT_EQ(match3_->startedLevels, std::vector<int32_t>{1});
      EXPECT_EQ(owedAtStart_, 600) << "one life's recovery owed at the start";
      EXPECT_EQ(PlayerInfo::GetGameLv(1001)->lv, 2);
    }
    if (path == "MapWindow/Anima_1") {
      EXPECT_EQ(PlayerInfo::GetDiamondNum(), diamonds + 5) << "its diamonds once";
    }
  }
  EXPECT_EQ(PlayerInfo::GetBuyedDecoraItemByType(2).size(), 3u) << "the bed was bought";

  // Chapter 4: at level 5, with one MULTICOLOR booster; the home is shown again after a level.
  ASSERT_TRUE(Click(manager_->GetWnd("CollectWindow"), "Btn_Close"));
  ASSERT_TRUE(Click(manager_->GetWnd("MapWindow"), "BackHome"));
  PlayerInfo::SetGameLv(1001, 5);
  PlayerInfo::SavePropInfo(103, 1);
  manager_->DisShowWnd("HomeWindow");
  manager_->ShowWnd("HomeWindow", "");
  const std::vector<Tap> chapter4 = {
      {1.0, "HomeWindow", "Btn_Play", {19, 3, 2, 19}},
      {1.0, "StartGameWindow", "list/2", {20, 3, 3, 20}},
      {1.0, "StartGameWindow", "Btn_Yes", {20, 4, 0, 20}},
  };
  for (const Tap& t : chapter4) {
    TapAfter(t.wait, t.window, t.path);
    engine::ui::UIHarness::StepSeconds(0.1);
    EXPECT_EQ(Now(), t.after) << t.window << "/" << t.path << ": line " << Now().stepNow << " index "
                              << Now().index << " step " << Now().step << " events " << Now().events;
  }
  EXPECT_EQ(PlayerInfo::GetPropInfo()[103], 0) << "the booster was spent";
  EXPECT_EQ(match3_->boosts[Qz::Match3Booster::ColorfullBomb], 1);

  std::vector<std::pair<int32_t, int32_t>> expected;
  const std::pair<int, std::vector<int>> chapters[] = {
      {1, {1, 2, 3, 4, 5, 6}}, {2, {7, 8, 9, 10, 11, 12, 13}}, {3, {14, 15, 16, 17}}, {4, {18, 19, 20}}};
  for (const auto& [chapter, lines] : chapters)
    for (int line : lines) expected.emplace_back(chapter, line);
  EXPECT_EQ(platform_->guideEvents, expected);
  EXPECT_EQ(tutorial_->instructIndex, 4);
}

TEST_F(HomeWalkThroughTest, TheTreeWaitsForItsLineAndNextEndsTheLeadInAtAnyStage) {
  OpenHome();
  auto* lead = dynamic_cast<LeadWindow*>(manager_->ShowWnd("LeadWindow", ""));
  ASSERT_NE(lead, nullptr);
  engine::ui::UIHarness::StepSeconds(2.4);
  EXPECT_EQ(PageOf(lead, "Step"), 0) << "the opening lasts 2.5 s";
  engine::ui::UIHarness::StepSeconds(0.5);
  EXPECT_EQ(PageOf(lead, "Step"), 1);
  EXPECT_EQ(manager_->stepNowForListBtn, 1);
  match3_->clicks = 0;
  ASSERT_TRUE(Click(lead, "tree_F"));
  EXPECT_EQ(match3_->clicks, 0) << "before line 4 the tree does nothing";
  EXPECT_EQ(PageOf(lead, "TreeBtn"), 1);
  ASSERT_TRUE(Click(lead, "Next"));
  EXPECT_EQ(tutorial_->instructIndex, 1);
  EXPECT_TRUE(PlayerInfo::GetLead());
  EXPECT_FALSE(lead->isShowing());
  engine::ui::UIHarness::StepSeconds(0.3);
  EXPECT_EQ(manager_->stepNowForListBtn, 7);
  EXPECT_EQ(platform_->guideEvents.back(), (std::pair<int32_t, int32_t>{2, 7}));
  auto* layer = dynamic_cast<GuideView*>(manager_->GetWnd("GuideView"));
  ASSERT_TRUE(layer && layer->isShowing()) << "chapter 2's first line points at the bed";
}

// The tutorial's talk layer stands over the lead-in and takes every tap, but for the lead-in's skip: a
// tap where it shows ends the lead-in, a tap elsewhere goes on with the talk.
TEST_F(HomeWalkThroughTest, ATapOnSkipWhileTheTalkIsUpEndsTheLeadIn) {
  OpenHome();
  auto* lead = dynamic_cast<LeadWindow*>(manager_->ShowWnd("LeadWindow", ""));
  ASSERT_NE(lead, nullptr);
  engine::ui::UIHarness::StepSeconds(3.5);
  auto* layer = dynamic_cast<GuideView*>(manager_->GetWnd("GuideView"));
  ASSERT_TRUE(layer && layer->isShowing()) << "story line 1 talks";
  EXPECT_EQ(manager_->stepNowForListBtn, 1);
  ASSERT_TRUE(engine::ui::UIHarness::ClickAt(360, 400));  // the talk goes on
  engine::ui::UIHarness::StepSeconds(0.5);
  EXPECT_TRUE(lead->isShowing());
  EXPECT_FALSE(PlayerInfo::GetLead());
  ASSERT_TRUE(engine::ui::UIHarness::TapOn(Find(lead, "Next")));
  EXPECT_TRUE(PlayerInfo::GetLead());
  EXPECT_FALSE(lead->isShowing());
  EXPECT_EQ(tutorial_->instructIndex, 1);
}

}  // namespace kvtest
