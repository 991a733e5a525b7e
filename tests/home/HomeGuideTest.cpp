// The home tutorial driver over its built-in chapters and lines, and the tutorial layer: cut-outs,
// the hand, the bubble, "Next" and which taps the layer lets through.
#include <gtest/gtest.h>

#include <optional>

#include "config/StoryLine.h"
#include "engine/ui/GRoot.h"
#include "framework/kernel/RootModule.h"
#include "home/FakePlatform.h"
#include "home/GuideView.h"
#include "home/HomeGuide.h"
#include "home/HomeTestSupport.h"
#include "player/InstructModule.h"
#include "player/SaveKeys.h"

namespace kvtest {

using Qz::PlayerInfo;

// Fixture for the tutorial driver and its layer. A test puts saves in place, opens the tree house
// and calls CheckGuide or ExcuteGuide, or shows the layer and calls it directly. Results are then
// read from the captured log (which lines ran), from tutorial_ (chapter index and steps), from
// platform_ (reported events) and from the layer's own children.
class HomeGuideTest : public HomeTest {
 public:
  // The base runs first because its Reset creates the manager_ that Extra connects the driver to.
  void SetUp() override {
    HomeTest::SetUp();
    Extra();
  }
  // Has to follow every Reset: the manager there is a new one, with a plain counter in its
  // checkGuide hook, and has no tutorial driver until ConnectHomeGuide runs.
  void Extra() {
    RegisterHomeWindows();
    auto platform = std::make_unique<FakePlatform>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The port owns
    // the fake from then on, so platform_ holds good only until the next Extra installs another.
    platform_ = platform.get();
    Qz::SetPlatformPort(std::move(platform));
    Qz::HomeGuide::ConnectHomeGuide(*manager_);
    tutorial_ = Qz::RootModule::Instance()->GetModule<Qz::InstructModule>();
  }
  // Starts the next case of a table inside one test. log_ belongs to the fixture and outlives
  // Reset, so without the Clear, Executed would also return the lines of earlier cases. Window
  // pointers taken before the call must be fetched again.
  void Again() {
    Reset();
    log_.Clear();
    Extra();
  }
  // The story lines ExcuteGuide was asked for, in order.
  std::vector<int> Executed() const {
    std::vector<int> lines;
    for (const auto& e : log_.Entries()) {
      // An entry counts only when it has both marks, so other messages that mention a line are
      // passed over. The 5 below is the length of "\nLine"; std::stoi then skips blanks and stops
      // at the first character that is no digit, and throws if no number follows.
      const auto at = e.message.find("ExcuteGuide type");
      const auto line = e.message.find("\nLine");
      if (at != std::string::npos && line != std::string::npos)
        lines.push_back(std::stoi(e.message.substr(line + 5)));
    }
    return lines;
  }
  // Null until the layer has been created. A hidden layer is still returned, so a test that asks
  // whether the tutorial shows must check isShowing as well.
  GuideView* Layer() const { return dynamic_cast<GuideView*>(manager_->GetWnd("GuideView")); }

  FakePlatform* platform_ = nullptr;
  Qz::InstructModule* tutorial_ = nullptr;
};

// A highlight line whose path ends on a graph or on nothing never shows: the window manager finds no
// component there and the layer stays hidden. Every shipped line leads to one.
TEST_F(HomeGuideTest, EveryHighlightLineLeadsToAComponentOfItsWindowsPackage) {
  std::vector<StoryLine> rows;
  for (int32_t key : StoryLine::GetKeys()) rows.push_back(*StoryLine::GetData(key));
  ASSERT_EQ(rows.size(), 20u);
  // Comparing with an empty list, rather than asking for emptiness, makes a failure print each
  // faulty line.
  EXPECT_EQ(Qz::HomeGuide::StoryTargetFaults(rows), std::vector<std::string>{});

  StoryLine graph = rows[8];
  graph.comp = "HomeWindow/listPanel";
  StoryLine missing = rows[8];
  missing.comp = "HomeWindow/noSuchChild";
  EXPECT_EQ(Qz::HomeGuide::StoryTargetFaults({graph, missing}),
            (std::vector<std::string>{"line 9: HomeWindow/listPanel leads to no component",
                                      "line 9: HomeWindow/noSuchChild leads to no component"}));
}

TEST_F(HomeGuideTest, CheckGuideChoosesTheLineSavesTheProgressAndReportsTheStep) {
  using Events = std::vector<std::pair<int32_t, int32_t>>;
  struct Case {
    const char* what;
    bool isGuide;
    // Counts from 0, so index 1 is chapter 2.
    int index;
    std::optional<int> step;  // saved step of the index; none: no step dictionary
    int level;                // 0: no record
    int juice;
    bool isFirst;
    bool bedFurnished;
    // Zero and a missing key are separate cases: both must hold chapter 4 back, but they reach the
    // code through different stock contents.
    std::optional<int> booster103;  // none: the stock lacks the key
    std::vector<int> shown;
    int indexAfter;
    int stepAfter;  // of the index the call began with
    // Pairs of chapter number, which is the index plus one, and line. An event can go out without
    // its line being shown: chapter 3 at level 1 reports {3, 14} while shown stays empty.
    Events events;
  } cases[] = {
      {"switched off", false, 0, std::nullopt, 0, 0, true, false, 1, {}, 0, 0, {}},
      {"new player", true, 0, std::nullopt, 0, 0, true, false, 1, {1}, 0, 1, {{1, 1}}},
      {"quit at line 5", true, 0, 4, 0, 0, true, false, 1, {1}, 0, 1, {{1, 1}}},
      {"chapter 1 goes on", true, 0, 2, 0, 0, false, false, 1, {3}, 0, 3, {{1, 3}}},
      {"chapter 2 restarted early", true, 1, 1, 1, 0, true, false, 1, {7}, 1, 1, {{2, 7}}},
      {"chapter 2 restarted late", true, 1, 3, 1, 0, true, false, 1, {12}, 2, 1, {{2, 12}}},
      {"chapter 2 with the bed bought", true, 1, 0, 1, 0, false, true, 1, {12}, 2, 1, {{2, 12}}},
      {"chapter 2 first run, bed bought", true, 1, 0, 1, 0, true, true, 1, {12}, 2, 1, {{2, 12}}},
      {"chapter 2 goes on", true, 1, 2, 1, 0, false, false, 1, {9}, 1, 3, {{2, 9}}},
      {"chapter 2 past its lines", true, 1, 7, 1, 0, false, false, 1, {}, 2, 7, {}},
      {"chapter 2 step far past", true, 1, 40, 1, 0, false, false, 1, {}, 2, 40, {}},
      {"chapter 3 at level 1 waits", true, 2, 0, 1, 0, false, false, 1, {}, 2, 0, {{3, 14}}},
      {"chapter 3 starts at level 2", true, 2, 0, 2, 0, false, false, 1, {14}, 2, 1, {{3, 14}}},
      {"chapter 3 closed on a restart", true, 2, 3, 2, 0, true, false, 1, {}, 3, 3, {}},
      {"chapter 3 restarted early", true, 2, 2, 2, 0, true, false, 1, {14}, 2, 1, {{3, 14}}},
      {"chapter 2 above its cap", true, 1, 2, 3, 0, false, false, 1, {}, 1, 2, {}},
      {"chapter 3 above its cap", true, 2, 0, 4, 0, false, false, 1, {}, 2, 0, {}},
      {"chapter 4 at level 5", true, 3, 0, 5, 0, false, false, 1, {18}, 3, 1, {{4, 18}}},
      {"chapter 4 without the booster", true, 3, 0, 5, 0, false, false, 0, {}, 3, 0, {}},
      {"chapter 4, booster missing", true, 3, 0, 5, 0, false, false, std::nullopt, {}, 3, 0, {}},
      {"chapter 4 at level 4", true, 3, 0, 4, 0, false, false, 1, {}, 3, 0, {}},
      {"chapter 4 at level 6", true, 3, 0, 6, 0, false, false, 1, {}, 3, 0, {}},
      {"chapter 5 closes at level 5", true, 4, 0, 5, 0, false, false, 1, {}, 5, 0, {}},
      {"chapter 6 waits for juice", true, 5, 0, 1, 1399, false, false, 1, {}, 6, 0, {}},
      {"the tutorial is over", true, 15, 0, 1, 0, true, false, 1, {}, 15, 0, {}},
  };
  for (const Case& c : cases) {
    Again();
    SCOPED_TRACE(c.what);
    // All of the state is set before the window opens, so the tree house and the check both see
    // the same saves.
    manager_->isGuide = c.isGuide;
    manager_->isFirst = c.isFirst;
    tutorial_->SaveInstructIndex(c.index);
    if (c.step) tutorial_->SaveInstuctSteps(c.index, *c.step);
    if (c.level) PlayerInfo::SetGameLv(1001, c.level);
    PlayerInfo::SetFragmentNum(c.juice);
    if (c.bedFurnished) PlayerInfo::SaveUsedDecoraItem(2, 2002);
    if (c.booster103)
      PlayerInfo::SavePropInfo(103, *c.booster103);
    else
      Qz::WriteKey(Qz::Keys::propNum, Qz::IntMap{{101, 1}, {102, 1}});
    OpenHome();
    // Drops what opening the window logged, so that the checks below see only the messages of this
    // one CheckGuide call.
    log_.Clear();
    manager_->CheckGuide(nullptr);
    EXPECT_EQ(Executed(), c.shown);
    EXPECT_EQ(tutorial_->instructIndex, c.indexAfter);
    EXPECT_EQ(tutorial_->GetStep(c.index), c.stepAfter);
    EXPECT_EQ(platform_->guideEvents, c.events);
    // A tutorial that is switched off must return before it touches anything: the first-run flag
    // stays set, and the message that GuideView was not found, which hiding an unopened layer
    // would leave, is absent.
    if (!c.isGuide) {
      EXPECT_TRUE(manager_->isFirst);
      EXPECT_FALSE(log_.Contains("没有找到:GuideView")) << "nothing is hidden";
    }
    if (c.index == 15) {
      EXPECT_TRUE(log_.Contains("新手已结束"));
    }
  }
}

TEST_F(HomeGuideTest, ALineWhoseTargetIsMissingHidesTheLayerAndKeepsTheSavedStep) {
  OpenHome();
  tutorial_->SaveInstructIndex(2);
  // Chapter 3 waits at level 1, so without this record the first check would show no line.
  PlayerInfo::SetGameLv(1001, 2);
  manager_->CheckGuide(nullptr);  // line 14, "HomeWindow/Btn_home"
  Settle();
  ASSERT_NE(Layer(), nullptr);
  // Shows that the layer was up before the second check, so the hidden state below is a change and
  // not just the starting state.
  EXPECT_TRUE(Layer()->isShowing());
  manager_->CheckGuide(nullptr);  // line 15, "MapWindow/Anima_1": no map
  Settle();
  EXPECT_FALSE(Layer()->isShowing());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "points at \"MapWindow/Anima_1\""));
  EXPECT_EQ(tutorial_->GetStep(2), 2);
}

TEST_F(HomeGuideTest, ASlotLineThatNamesNoNumberOrFindsNoTreeHouseIsSkipped) {
  auto rows = StoryLine::BuiltInRows();
  rows[0] = {1, 2, "abc", "", 1, 0.2f, 1, 0, 0, 0};
  rows[1] = {2, 2, "4", "", 1, 0.2f, 1, 0, 0, 0};
  StoryLine::SetRoot(StoryLine::BuildMap(rows));
  // Both lines run before OpenHome on purpose: the first fails on its text and the second on the
  // absent window, which gives two different errors.
  manager_->ExcuteGuide(1);
  manager_->ExcuteGuide(2);
  Settle();
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no number"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no tree-house window"));
  HomeWindow* home = OpenHome();
  manager_->isGuide = false;  // the slot line's own check stays quiet
  manager_->ExcuteGuide(2);
  Settle();
  EXPECT_EQ(PageOf(home, "ItemCtrl_4"), 1);
}

TEST_F(HomeGuideTest, TwoChecksWithinALinesDelayShowBothLinesAndTheLaterOneStays) {
  HomeWindow* home = OpenHome();
  tutorial_->SaveInstructIndex(1);
  manager_->CheckGuide(nullptr);  // line 7 in 0.2 s
  engine::ui::UIHarness::StepSeconds(0.1);
  manager_->CheckGuide(nullptr);  // line 8 in 0.2 s; line 7's timer runs on
  // Line 8 points at the lock's pay button, which shows once the lock is tapped open.
  Find(home, "Btn_20")->asCom()->FindController("click")->SetSelectedIndex(1);
  EXPECT_EQ(Executed(), (std::vector<int>{7, 8}));
  engine::ui::UIHarness::StepSeconds(0.15);
  ASSERT_NE(Layer(), nullptr);
  EXPECT_EQ(TextOf(Layer(), "guideText/title"), StoryLine::GetData(7)->storyText) << "line 7 appeared";
  engine::ui::UIHarness::StepSeconds(0.5);
  EXPECT_TRUE(Layer()->isShowing());
  EXPECT_EQ(TextOf(Layer(), "guideText/title"), "") << "then line 8, which has no text";
  auto* lock = Find(home, "Btn_20/lockBtn");
  EXPECT_FLOAT_EQ(Find(Layer(), "window")->width, GuideView::CutOut(lock->width, lock->height).width)
      << "the later line holds the layer";
  EXPECT_EQ(tutorial_->GetStep(1), 2);
}

// ---- the layer ----

TEST_F(HomeGuideTest, TheCutOutFramesTheTargetAndTheHandPointsAtItsMiddleFromBelow) {
  // The rectangle is relative to the target's own top left corner, so a negative x or y means that
  // the frame starts outside the target.
  struct Case {
    float w, h;
    engine::ui::Rect cut;
  } cases[] = {{8, 6, {-1, -2, 10, 10}}, {100, 40, {-7.5f, 1.25f, 105, 40}}};
  for (const Case& c : cases) {
    auto r = GuideView::CutOut(c.w, c.h);
    EXPECT_FLOAT_EQ(r.x, c.cut.x);
    EXPECT_FLOAT_EQ(r.y, c.cut.y);
    EXPECT_FLOAT_EQ(r.width, c.cut.width);
    EXPECT_FLOAT_EQ(r.height, c.cut.height);
  }
  HomeWindow* home = OpenHome();
  auto* layer = dynamic_cast<GuideView*>(manager_->ShowLayer("GuideView"));
  ASSERT_NE(layer, nullptr);
  auto target = std::make_unique<engine::ui::GComponent>();
  target->SetSize(100, 40);
  target->SetXY(200, 300);
  // AddChild takes ownership and leaves `target` empty; t points to the same component, now inside
  // the pane.
  auto* t = home->contentPane()->AddChild(std::move(target))->asCom();
  for (int hand = 0; hand <= 3; ++hand) {
    layer->ActGuideComp(t, hand, 1);
    auto* n18 = Find(layer, "n18");
    // The point comes from the second cut-out above, in the target's coordinates: the middle of
    // its width, -7.5 + 105 / 2 = 45, and its lower edge, 1.25 + 40 = 41.25. It is carried over to
    // the layer's pane because the hand is placed there.
    const auto point = t->TransformPoint({45, 41.25f}, layer->contentPane());
    EXPECT_FLOAT_EQ(n18->x, point.x);
    EXPECT_FLOAT_EQ(n18->y, point.y);
    EXPECT_FLOAT_EQ(n18->rotation, -260.f * hand);
    EXPECT_FALSE(n18->visible) << "the hand shows once the frame has moved";
    EXPECT_EQ(Find(layer, "n5")->visible, hand == 2) << "hand kind 2 keeps Next";
    Settle();
    EXPECT_EQ(n18->visible, hand != 3) << hand;
    EXPECT_FLOAT_EQ(Find(layer, "guideText")->y, layer->pos.y + 150);
  }
  manager_->stepNowForListBtn = 3;
  layer->ActGuideComp(t, 0, 0);
  Settle();
  EXPECT_FALSE(Find(layer, "n18")->visible) << "line 3 shows no hand";
}

TEST_F(HomeGuideTest, TheBubbleGrowsWithItsText) {
  OpenHome();
  auto* layer = dynamic_cast<GuideView*>(manager_->ShowLayer("GuideView"));
  ASSERT_NE(layer, nullptr);
  // The plain rows sit on both sides of each change: the height starts at 100 and grows by 25 for
  // every full 48 letters, so 47 give 100, 48 and 95 give 125, and 96 give 150.
  struct Case {
    std::string text;
    float height;
  } cases[] = {
      {StoryLine::GetData(1)->storyText, 125},
      {StoryLine::GetData(9)->storyText, 100},
      {StoryLine::GetData(12)->storyText, 225},
      {std::string(47, 'a'), 100},
      {std::string(48, 'a'), 125},
      {std::string(95, 'a'), 125},
      {std::string(96, 'a'), 150},
  };
  for (const Case& c : cases) {
    layer->ActGuideText(c.text, 1, 2, 0);
    auto* n8 = Find(layer, "guideText/n8");
    EXPECT_FLOAT_EQ(n8->width, 607);
    EXPECT_FLOAT_EQ(n8->height, c.height) << c.text.size();
    // The page of "player" is the third argument passed to ActGuideText above.
    EXPECT_EQ(PageOf(Find(layer, "guideText"), "player"), 2);
  }
}

TEST_F(HomeGuideTest, NextWhileTypingShowsTheWholeTextAndTheNextTapAdvances) {
  OpenHome();
  int checks = 0;
  // Replaces the driver's hook with a counter, so that an advance is counted and no real line
  // changes the layer during the test.
  manager_->hooks.checkGuide = [&checks](engine::ui::GObject*) { ++checks; };
  auto* layer = dynamic_cast<GuideView*>(manager_->ShowLayer("GuideView"));
  ASSERT_NE(layer, nullptr);
  layer->ShowNextBtn(true);
  // The click itself succeeds, as the button is shown and takes it; only the count tells that it
  // was ignored.
  EXPECT_TRUE(Click(layer, "n5"));
  EXPECT_EQ(checks, 0) << "no text shown: ignored";
  const std::string text = StoryLine::GetData(1)->storyText;
  layer->ActGuideText(text, 1, 0, 1.5f);
  // Two frames are far less than the 1.5 s the text takes to type, so the next tap arrives in
  // mid-text.
  Step(2);
  auto* title = Find(layer, "guideText/title")->asTextField();
  ASSERT_NE(title, nullptr);
  EXPECT_LT(title->ShownText().size(), text.size());
  ASSERT_TRUE(Click(layer, "n5"));
  EXPECT_EQ(checks, 0);
  EXPECT_EQ(title->ShownText(), text);
  ASSERT_TRUE(Click(layer, "n5"));
  EXPECT_EQ(checks, 1);
}

// Quit after winning level 1, before the map line: the restart's first showing of the tree house
// would open the pre-level dialog over "Map", the target of the line the tutorial brings back, and no
// tap could reach either. The line comes without the dialog; a dialog over a target anyway keeps the
// line waiting, hidden, until it closes.
TEST_F(HomeGuideTest, ALineNeverPointsAtATargetUnderAnotherWindow) {
  manager_->isFirst = true;
  tutorial_->SaveInstructIndex(2);
  tutorial_->SaveInstuctSteps(2, 1);
  PlayerInfo::SetGameLv(1001, 2);
  PlayerInfo::SetLead(true);
  HomeWindow* home = OpenHome();
  Settle();
  engine::ui::Window* dialog = manager_->GetWnd("StartGameWindow");
  // The dialog may never have been created, so a null window counts as not showing.
  EXPECT_FALSE(dialog && dialog->isShowing()) << "no pre-level dialog while a line is due";
  EXPECT_EQ(Executed(), std::vector<int>{14});
  ASSERT_TRUE(Layer() && Layer()->isShowing());
  // The map button takes the tap through the cut-out, and the chapter goes on on the map.
  ASSERT_TRUE(Tap(home, "Btn_home"));
  Settle();
  engine::ui::Window* map = manager_->GetWnd("MapWindow");
  EXPECT_TRUE(map && map->isShowing());
  EXPECT_EQ(Executed(), (std::vector<int>{14, 15}));

  // The same line with the pre-level dialog open over its target.
  Again();
  tutorial_->SaveInstructIndex(2);
  tutorial_->SaveInstuctSteps(2, 0);
  PlayerInfo::SetGameLv(1001, 2);
  home = OpenHome();
  Settle();
  dialog = manager_->ShowWnd("StartGameWindow", "", {}, "", "");
  ASSERT_TRUE(dialog && dialog->isShowing());
  Settle();
  // Checks the setup: if the dialog left the button free, the line would show at once and the rest
  // would prove nothing.
  ASSERT_NE(engine::ui::GRoot::inst().HitTest(Find(home, "Btn_home")->LocalToGlobal({75, 50})),
            Find(home, "Btn_home"))
      << "the dialog is meant to cover the map button";
  log_.Clear();
  // Again left isFirst false, so the line comes from this call. The two waits after it give the
  // covered line a full second in which to repeat its message.
  manager_->CheckGuide(nullptr);
  Settle();
  Settle();
  EXPECT_EQ(Executed(), std::vector<int>{14});
  EXPECT_FALSE(Layer() && Layer()->isShowing()) << "the line waits hidden: taps reach the dialog";
  int told = 0;
  for (const auto& e : log_.Entries()) told += e.message.find("is covered") != std::string::npos;
  EXPECT_EQ(told, 1) << "the wait is told once";
  // No further CheckGuide follows: the waiting line has to notice by itself that its target is
  // free.
  manager_->DisShowWnd("StartGameWindow");
  Settle();
  ASSERT_TRUE(Layer() && Layer()->isShowing()) << "the line shows once the dialog is gone";
  ASSERT_TRUE(Tap(home, "Btn_home"));
  Settle();
  map = manager_->GetWnd("MapWindow");
  EXPECT_TRUE(map && map->isShowing());
}

// Uses Tap and not Click: Click names its object, while Tap gives the touch to whatever lies on
// top at that point, which is what the layer has to decide.
TEST_F(HomeGuideTest, ATapInsideTheCutOutReachesTheTargetAndOneOutsideIsSwallowed) {
  HomeWindow* home = OpenHome();
  auto* layer = dynamic_cast<GuideView*>(manager_->ShowLayer("GuideView"));
  ASSERT_NE(layer, nullptr);
  int play = 0, lottery = 0;
  Find(home, "Btn_Play")->onClick.Add([&play] { ++play; });
  Find(home, "Btn_Lottery")->onClick.Add([&lottery] { ++lottery; });
  layer->ActGuideText("Click there", 1, 0, 0);
  layer->ActGuideComp(Find(home, "Btn_Play")->asCom(), 1, 0);
  Settle();
  // True says only that something took the tap. The counter, still 0, shows that it was not the
  // button.
  EXPECT_TRUE(Tap(home, "Btn_Lottery"));
  EXPECT_EQ(lottery, 0);
  EXPECT_TRUE(Tap(home, "Btn_Play"));
  EXPECT_EQ(play, 1);
}

}  // namespace kvtest
