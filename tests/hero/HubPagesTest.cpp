// The hub and the stage page in the shipped hero scene: the home windows through a recording port,
// the countdown on a fake clock, the exchange's tiers, the stage list and its scroll.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/SellPage.h"
#include "hero/pages/StagePage.h"
#include "player/PlayerInfo.h"
#include "tests/hero/HeroSceneFixture.h"

namespace {

using namespace engine;
using namespace Qz;

// Stands in for the home windows and keeps every call in order with its component pointer, so a
// test can compare both the sequence and the exact lists object handed over.
struct RecordingPort : HubHomePort {
  std::vector<std::pair<std::string, Component*>> shown;
  void ShowHomeWindow(const std::string& name, Component* lists) override { shown.emplace_back(name, lists); }
};

// Drives the hub and stage pages of the built scene by notices and button presses. The hub's home
// windows end in the port, page changes in changes and init notices in inits. A press acts a few
// frames later, so tests step frames before they read the records.
class HubPages : public hero_test::HeroSceneFixture {
 protected:
  void BeforeScene() override {
    auto fake = std::make_unique<FakeClock>();
    // The raw pointer is taken before the move: the app owns the clock afterwards, and the tests
    // still need to turn it.
    clock = fake.get();
    app->SetClock(std::move(fake));
  }
  void SetUp() override {
    // A fatal failure in the base SetUp leaves only that function. The wrapper stops here too,
    // before pm is used.
    ASSERT_NO_FATAL_FAILURE(HeroSceneFixture::SetUp());
    hub = pm->Page(PageType::SELLPAGE)->gameObject()->GetComponent<SellPage>();
    stage = pm->Page(PageType::STAGEPAGE)->gameObject()->GetComponent<StagePage>();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(stage, nullptr);
    hub->homePort = &port;
    NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, NoticeCall::From([this](NoticeID, const NoticeArgs& a) {
                               changes.push_back(a);
                             }));
    // All six init notices share one list, so comparing the whole list also shows that no second
    // page was initialised.
    for (NoticeID id : {NoticeID::INITSTAGEPAGE, NoticeID::INITALLHEROPAGE, NoticeID::INITSHOPPAGE,
                        NoticeID::INITSETTINGPAGE, NoticeID::INITGMPAGE, NoticeID::INITSELLPAGE})
      NoticeUI::RegisterNotice(
          id, NoticeCall::From([this](NoticeID i, const NoticeArgs&) { inits.push_back(i); }));
  }
  // A touch: the button's pointer-down entry, as the canvas calls it.
  static void Press(GameObject* button) {
    // A fatal assertion in this helper ends the helper and not the calling test, which goes on
    // with the failure recorded.
    ASSERT_NE(button, nullptr);
    auto* trigger = button->GetComponent<canvas::EventTrigger>();
    ASSERT_NE(trigger, nullptr) << button->name();
    trigger->OnPointerDown({});
  }
  // Changes the page first and then sends the init, whose arguments pick the level-up effect. Both
  // records are emptied at the end, so a test sees just what follows the opening.
  void OpenHub(NoticeArgs args = {}) {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
    NoticeUI::Broadcast(NoticeID::INITSELLPAGE, args);
    changes.clear();
    inits.clear();
  }
  void OpenStage(NoticeArgs args = {}) {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::STAGEPAGE});
    NoticeUI::Broadcast(NoticeID::INITSTAGEPAGE, args);
    changes.clear();
    inits.clear();
  }
  // The last CHANGEPAGE's arguments as ints.
  std::vector<int> LastChange() const {
    // The first argument is a PageType and the rest are read as ints. With no change recorded the
    // result is empty, so a comparison fails cleanly where back() on an empty vector would be
    // undefined.
    std::vector<int> out;
    if (changes.empty()) return out;
    for (size_t i = 0; i < changes.back().size(); ++i)
      out.push_back(i == 0 ? static_cast<int>(NoticeArg<PageType>(changes.back(), 0))
                           : NoticeArg<int>(changes.back(), i));
    return out;
  }

  FakeClock* clock = nullptr;
  SellPage* hub = nullptr;
  StagePage* stage = nullptr;
  RecordingPort port;
  std::vector<NoticeArgs> changes;
  std::vector<NoticeID> inits;
};

TEST_F(HubPages, EveryInitShowsTheTreeHouseThenTheCurrentHomeScenesWindowWithItsLists) {
  // Any component will do as a lists object, since the test compares pointers and not contents.
  auto lists = [](const char* name) -> Component* {
    return GameObject::Create(name)->AddComponent<canvas::RectTransform>();
  };
  Component *house = lists("house"), *garden = lists("garden"), *pier = lists("pier");
  hub->decorationInit = Ref<Component>(house);
  hub->decorationInitGarden = Ref<Component>(garden);
  hub->decorationInitPier = Ref<Component>(pier);
  struct Case {
    const char* map;
    std::vector<std::pair<std::string, Component*>> shown;
  };
  // The house window comes first in each case, and a map name with no window of its own adds
  // nothing after it. The pairs are compared in order, so showing the garden before the house
  // would fail.
  for (const Case& c : {Case{"HomeWindow", {{"HomeWindow", house}}},
                        Case{"GardenWindow", {{"HomeWindow", house}, {"GardenWindow", garden}}},
                        Case{"PierWindow", {{"HomeWindow", house}, {"PierWindow", pier}}},
                        Case{"SomewhereElse", {{"HomeWindow", house}}}}) {
    SCOPED_TRACE(c.map);
    PlayerInfo::SetCurrentMapName(c.map);
    // The whole record is compared, so calls left from the previous map would break the next case.
    port.shown.clear();
    OpenHub();
    EXPECT_EQ(port.shown, c.shown);
  }
}

TEST_F(HubPages, TheLevelTextAndTheLevelUpEffectFollowTheInitsArgument) {
  // Counts the children of allStaticUI beyond the level-up animators, so 0 means that no effect
  // object has been added.
  auto effects = [&] {
    return hub->allStaticUI->transform()->childCount() - int(hub->animHouseLevelUps.size());
  };
  // Entries 2 and 3 are read by index below, so a shorter list has to stop the test here.
  ASSERT_GE(hub->animHouseLevelUps.size(), 5u);
  // The saved level counts from zero and the text from one: 0 reads LEVEL 1 and 4 reads LEVEL 5.
  for (int level : {0, 4}) {
    PlayerInfo::SetHouseLevel(level);
    OpenHub();
    EXPECT_EQ(hub->levelText->text(), "LEVEL " + std::to_string(level + 1));
  }
  EXPECT_EQ(effects(), 0);
  for (auto& anim : hub->animHouseLevelUps) EXPECT_FALSE(anim->IsInState("start"));
  OpenHub({3});
  EXPECT_EQ(effects(), 1);
  EXPECT_TRUE(hub->animHouseLevelUps[3]->IsInState("start"));
  EXPECT_FALSE(hub->animHouseLevelUps[2]->IsInState("start"));
  OpenHub({17});  // no such entry: nothing
  // Still the one effect from the init with 3, as nothing removes it in between.
  EXPECT_EQ(effects(), 1);
}

TEST_F(HubPages, TheLotteryCountdownCountsDownEachSecondAndStaysOnceTheWaitHasPassed) {
  // After 2038 too: the difference is taken in 64 bits.
  for (int64_t start : {int64_t{1767225600}, int64_t{2500000000}}) {
    SCOPED_TRACE(start);
    // With the tick 100 s back and a wait of 600 s, 500 s remain, which is 00:08:20. One second
    // later 499 s remain, or 00:08:19.
    clock->SetUtcSeconds(start);
    PlayerInfo::SetLotteryTick(start - 100);  // (which sets the next wait)
    // Has to follow the tick, whose setter would otherwise replace the 600.
    PlayerInfo::SetLotteryWaitTime(600);
    OpenHub();
    // The init's first pass still counts with the wait the page had (10 s on a new page).
    if (start != 1767225600) {
      EXPECT_EQ(hub->lotteryText->text(), "00:08:20");
    }
    clock->AdvanceSeconds(1);
    Frames(23);  // one second of game time at the hub's scale 2
    EXPECT_EQ(hub->lotteryText->text(), "00:08:19");
    // 599 of the 600 seconds have now passed, which leaves one.
    clock->SetUtcSeconds(start + 499);
    Frames(23);
    EXPECT_EQ(hub->lotteryText->text(), "00:00:01");
    clock->SetUtcSeconds(start + 600);
    // About two seconds of game time, so the text gets more than one tick in which it could
    // wrongly move on after the wait is over.
    Frames(46);
    EXPECT_EQ(hub->lotteryText->text(), "00:00:01");
  }
}

TEST_F(HubPages, EachButtonOpensItsPageAndTheGameButtonMovesAnEarlyTutorialOn) {
  std::vector<int> removed, shownSteps;
  // The two hooks record the steps the tutorial is told to remove and to show, so the test can
  // check them after all five buttons have been pressed.
  HeroTutorial::Get().secondRemoveInstruct = [&](int s) { removed.push_back(s); };
  HeroTutorial::Get().firstShowInstruct = [&](int s) {
    shownSteps.push_back(s);
    return true;
  };
  struct Case {
    GameObject* button;
    PageType page;
    NoticeID init;
  };
  OpenHub();
  // The game button comes first, while the tutorial is still early. The other four then run at
  // index 8 and must add nothing to the two step lists.
  for (const Case& c : {Case{hub->gameButton.get(), PageType::STAGEPAGE, NoticeID::INITSTAGEPAGE},
                        Case{hub->heroButton.get(), PageType::ALLHEROPAGE, NoticeID::INITALLHEROPAGE},
                        Case{hub->shopButton.get(), PageType::SHOPPAGE, NoticeID::INITSHOPPAGE},
                        Case{hub->settingButton.get(), PageType::SETTINGPAGE, NoticeID::INITSETTINGPAGE},
                        Case{hub->gmSettingButton.get(), PageType::GMSETTINGPAGE, NoticeID::INITGMPAGE}}) {
    SCOPED_TRACE(c.button->name());
    OpenHub();
    Press(c.button);
    // With 23 frames to a second of game time, 3 frames are about 0.13 s and 6 about 0.26 s, so
    // the two checks lie on either side of the delay.
    Frames(3);
    EXPECT_TRUE(changes.empty());  // 0.2 s of game time first
    Frames(3);
    EXPECT_EQ(LastChange(), std::vector<int>{int(c.page)});
    EXPECT_EQ(inits, std::vector<NoticeID>{c.init});
  }
  // One entry for five presses: step 2 was removed and step 8 shown by the game button alone.
  EXPECT_EQ(removed, std::vector<int>{2});
  EXPECT_EQ(shownSteps, std::vector<int>{8});
  EXPECT_EQ(HeroTutorial::Index(), 8);
  OpenHub();
  Press(hub->gameButton.get());
  Frames(6);
  EXPECT_EQ(removed.size(), 1u);  // at 8 the tutorial is left alone
  OpenHub();
  // The lottery button has a press handler, but even after the delay it asks for no page change.
  Press(hub->lotteryButton.get());
  Frames(6);
  EXPECT_TRUE(changes.empty());
}

// Adds a start state for the juice-to-coin exchange: a given house level and juice, 100 coins, and
// an exchange that began at this moment.
class HubExchange : public HubPages {
 protected:
  void Start(int houseLevel, int32_t juice) {
    PlayerInfo::SetHouseLevel(houseLevel);
    PlayerInfo::SetFragmentNum(juice);
    PlayerInfo::SetCoinNum(100);
    PlayerInfo::SetIsFragmentExchange(true);
    PlayerInfo::SetFragmentExchangeTick(PlayerInfo::UtcSeconds());
    // A test may call Start more than once. Emptying the points and the button handle lets the
    // following init build them afresh, so the counts belong to this house level and not to the
    // last one.
    hub->coinFlyPoints.clear();
    hub->pointerDownFragmentExchangeNewButton = {};
    OpenHub();
  }
};

TEST_F(HubExchange, ARunningExchangePreparesHiddenPointsByTierAndShowsThemWhenReady) {
  // House level 2 prepares 20 points and level 0 prepares 10. The juice is 0 in both, so becoming
  // ready depends on the clock and not on what the player can pay.
  for (auto [level, points] : {std::pair{2, 20}, std::pair{0, 10}}) {
    SCOPED_TRACE(level);
    Start(level, 0);
    ASSERT_EQ(hub->coinFlyPoints.size(), size_t(points));
    for (auto& p : hub->coinFlyPoints) EXPECT_FALSE(p->GetComponent<canvas::Image>()->enabled());
    EXPECT_FALSE(hub->pointerDownFragmentExchangeNewButton);
    clock->AdvanceSeconds(300);
    // Moving the clock alone changes nothing on screen; these frames give the hub the tick in
    // which it notices that the wait is over.
    Frames(23);
    for (auto& p : hub->coinFlyPoints) EXPECT_TRUE(p->GetComponent<canvas::Image>()->enabled());
    EXPECT_TRUE(hub->fragmentExchangeImgAnimator->IsInState("end"));
    EXPECT_TRUE(hub->pointerDownFragmentExchangeNewButton);
  }
}

TEST_F(HubExchange, TheCollectTakesTheHighestTierThePlayersJuiceCovers) {
  struct Case {
    int houseLevel;
    int32_t juice;
    int32_t juiceAfter, coinsAfter;
    bool collected;
  };
  // The coins start at 100, so the rows give the prices: 10 juice buys 10 coins, 50 buys 50, and
  // at house level 2 100 buys 200. Level 2 with 60 juice cannot pay 100 and falls back to the 50
  // tier, leaving 10 juice and 150 coins.
  for (const Case& c : {Case{1, 60, 10, 150, true}, Case{1, 30, 20, 110, true}, Case{2, 120, 20, 300, true},
                        Case{2, 60, 10, 150, true}, Case{0, 5, 5, 100, false}, Case{1, 9, 9, 100, false}}) {
    SCOPED_TRACE(std::to_string(c.houseLevel) + "/" + std::to_string(c.juice));
    Start(c.houseLevel, c.juice);
    LogCapture log;
    // Called directly with the clock standing still, so just the level and the juice decide the
    // outcome.
    hub->Collect();
    EXPECT_EQ(PlayerInfo::GetFragmentNum(), c.juiceAfter);
    EXPECT_EQ(PlayerInfo::GetCoinNum(), c.coinsAfter);
    // Too little juice for any tier: nothing changes, the exchange stays ready.
    EXPECT_EQ(PlayerInfo::GetIsFragmentExchange(), !c.collected);
    EXPECT_EQ(hub->coinFlyPoints.empty(), c.collected);
  }
}

TEST_F(HubPages, OnlyTheHubsOwnCoinPointsArriveAtItsBoard) {
  OpenHub();
  GameObject* board = hub->transform()->Find("coinBoard")->gameObject();
  // Both points come from the hub's own template and parent, so the tag is the one difference
  // between them.
  auto point = [&](const char* tag) {
    GameObject* p = GameObject::Instantiate(hub->coinFlyTemplate.get(), hub->allFlyPoint->transform());
    p->SetTag(tag);
    return p;
  };
  GameObject* shopPoint = point("ShopCoinFlyPoint");
  NoticeUI::Broadcast(NoticeID::FLYPOINTCOLL, {shopPoint, board});
  EXPECT_EQ(shopPoint->transform()->parent(), hub->allFlyPoint->transform());
  EXPECT_FALSE(board->GetComponent<anim::Animator>()->IsInState("blink"));
  GameObject* own = point(SellPage::coinFlyPointTag);
  NoticeUI::Broadcast(NoticeID::FLYPOINTCOLL, {own, board});
  // Arrival takes the point out of its parent at once, with no frame stepped; the shop's point
  // above kept its parent.
  EXPECT_EQ(own->transform()->parent(), nullptr);
  EXPECT_TRUE(board->GetComponent<anim::Animator>()->IsInState("blink"));
}

// ---- the stage page ----

TEST_F(HubPages, ANewPlayersStagePageShowsOneNodeAndPlayUnlocksChapterOneAndStartsStageOne) {
  // An empty selection makes the page fall back to 1001, which is checked below.
  PlayerInfo::SetHeroSelectList({});
  OpenStage();
  EXPECT_EQ(stage->midChapterNum, 1);
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(stage->Node(n)->activeSelf(), n == 1) << n;
  EXPECT_EQ(stage->playerHead->transform()->localPosition(), stage->Node(1)->transform()->localPosition());
  EXPECT_EQ(PlayerInfo::GetHeroSelectList(), std::vector<int32_t>{1001});
  // Opening the page leaves the chapter locked; the unlock is written by the press on play.
  EXPECT_EQ(PlayerInfo::GetStageUnlock(1), 0);
  Press(stage->playButton.get());
  Frames(6);
  EXPECT_EQ(PlayerInfo::GetStageUnlock(1), 1);
  EXPECT_EQ(LastChange(), (std::vector<int>{int(PageType::GAMEPAGE), 1001, 1}));
}

TEST_F(HubPages, TheStageListScrollsToTheSelectedStageFromStageNine) {
  struct Case {
    int saved;
    float contentY;
  };
  // Read before any opening, so it is the position the scene itself gives the list.
  const float unscrolled = stage->scrollView->content->transform()->localPosition().y;
  // The scrolled positions follow 1488 - 70 * stage: 858 for 9, 648 for 12 and 88 for 20. Stages 5
  // and 8 must leave the list where it was.
  for (const Case& c :
       {Case{5, unscrolled}, Case{8, unscrolled}, Case{9, 858}, Case{12, 648}, Case{20, 88}}) {
    SCOPED_TRACE(c.saved);
    // Each case starts from the scene's position, so a scroll left by the one before cannot pass
    // for a result.
    stage->scrollView->content->transform()->SetLocalPosition({0, unscrolled, 0});
    PlayerInfo::SetGameLv(1001, c.saved);
    OpenStage();
    EXPECT_FLOAT_EQ(stage->scrollView->content->transform()->localPosition().y, c.contentY);
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(stage->Node(n)->activeSelf(), n <= c.saved) << n;
    EXPECT_EQ(stage->playerHead->transform()->localPosition(),
              stage->Node(c.saved)->transform()->localPosition());
  }
  // Stage 3 picked on stage 12's list: the marker moves, the list stays, play starts stage 3.
  Press(stage->Node(3));
  Frames(6);
  EXPECT_EQ(stage->playerHead->transform()->localPosition(), stage->Node(3)->transform()->localPosition());
  // 88 is where the last case, stage 20, left the list. Following stage 3 would have moved it.
  EXPECT_FLOAT_EQ(stage->scrollView->content->transform()->localPosition().y, 88);
  Press(stage->playButton.get());
  Frames(6);
  // The game id is 1000 plus the stage, so stage 3 is sent as 1003 together with 3.
  EXPECT_EQ(LastChange(), (std::vector<int>{int(PageType::GAMEPAGE), 1003, 3}));
}

TEST_F(HubPages, ASavedStageBeyondTheBattleTableIsClampedToTheLastStage) {
  const int last = GamePage::LastStage();
  // The test needs a table longer than the 20 nodes, so that the clamped stage still lies beyond
  // the last node.
  ASSERT_GT(last, 20);
  PlayerInfo::SetGameLv(1001, last + 40);
  LogCapture log;
  OpenStage();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "saved stage " + std::to_string(last + 40)));
  EXPECT_EQ(stage->selectLv, last);
  for (int n = 1; n <= 20; ++n) EXPECT_TRUE(stage->Node(n)->activeSelf());
  // The scroll rule goes on past the twentieth node with the clamped stage, not with the saved
  // one.
  EXPECT_FLOAT_EQ(stage->scrollView->content->transform()->localPosition().y, 1488.0f - 70.0f * last);
  Press(stage->playButton.get());
  Frames(6);
  EXPECT_EQ(LastChange(), (std::vector<int>{int(PageType::GAMEPAGE), 1000 + last, last}));
  EXPECT_EQ(PlayerInfo::GetGameLv(1001)->lv, last + 40);  // the save itself is left alone
}

TEST_F(HubPages, TheChapterFollowsTheInitsArgumentsAndALockedChapterCannotBePlayed) {
  OpenStage({true});  // the roster's tutorial call
  EXPECT_EQ(stage->midChapterNum, 4);
  Press(stage->playButton.get());
  Frames(6);
  // Chapter 4 sends its id with no stage number after it, unlike play in chapter 1.
  EXPECT_EQ(LastChange(), (std::vector<int>{int(PageType::GAMEPAGE), 1004}));
  OpenStage();  // a later call keeps chapter 4
  EXPECT_EQ(stage->midChapterNum, 4);
  OpenStage({1, 2, 3, 4});
  EXPECT_EQ(stage->midChapterNum, 1);
  // This notice sets the chapter without opening the page, and the init without arguments then
  // keeps it.
  NoticeUI::Broadcast(NoticeID::STAGEPAGEMIDSET, {2});
  OpenStage();
  EXPECT_EQ(stage->midChapterNum, 2);
  auto* trigger = stage->playButton->GetComponent<canvas::EventTrigger>();
  // A locked chapter leaves play with no trigger or an empty one. Press would fail on a missing
  // trigger, so the test inspects it directly.
  EXPECT_TRUE(trigger == nullptr || trigger->triggers.empty());
  for (auto& image : stage->playButtonImgs) EXPECT_FLOAT_EQ(image->color.r, 77.0f / 255);
  // Close to 0.9 s of game time, well past the button delay, so a late page change would have
  // shown up.
  Frames(20);
  EXPECT_TRUE(changes.empty());
  // Back to the hub from any chapter.
  Press(stage->backButton.get());
  Frames(6);
  EXPECT_EQ(LastChange(), std::vector<int>{int(PageType::SELLPAGE)});
  EXPECT_EQ(inits.back(), NoticeID::INITSELLPAGE);
}

}  // namespace
