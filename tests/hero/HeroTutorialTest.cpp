// The hero tutorial on the shipped hero scene's mask: a step lifts its button in place under the
// cover with a hand and puts it back; the first battles' hints; the award's show; the walk of a new
// player from the logo's end through the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/render/DrawList.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/kernel/RootModule.h"
#include "framework/storage/StorageModule.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/Qzstick.h"
#include "hero/pages/AllHeroPage.h"
#include "hero/pages/CardParts.h"
#include "hero/pages/HeroPage.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/HeroUpgradePages.h"
#include "hero/pages/HideButton.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/SellPage.h"
#include "hero/pages/StagePage.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"
#include "tests/hero/HeroSceneFixture.h"

namespace Qz {
namespace {

using namespace engine;

class HeroTutorialSteps : public hero_test::HeroSceneFixture {
 protected:
  void SetUp() override {
    HeroSceneFixture::SetUp();
    if (HasFatalFailure()) return;
    scene = pm->transform()->root()->gameObject();
    mask = scene->transform()->Find("Canvas/HideButton")->gameObject()->GetComponent<HideButton>();
    ASSERT_NE(mask, nullptr);
    // Eleven small targets on a page of their own, so that the test knows where each was.
    holder = GameObject::Create("holder");
    holder->AddComponent<canvas::RectTransform>();
    holder->transform()->SetParent(scene->transform()->Find("Canvas"), false);
    holder->transform()->SetLocalPosition({10, 20, 0});
    mask->instructButtons.clear();
    for (int i = 0; i < 11; ++i) {
      GameObject* b = GameObject::Create("instruct" + std::to_string(i));
      auto* rect = b->AddComponent<canvas::RectTransform>();
      rect->sizeDelta = {100, 60};
      b->AddComponent<canvas::Image>();
      b->transform()->SetParent(holder->transform(), false);
      b->transform()->SetLocalPosition({float(i * 5), float(-i * 7), 0});
      mask->instructButtons.emplace_back(b);
    }
    // The first battles' hint targets (the stick's area, the goal board) on the same page.
    mask->battleHints.clear();
    for (int i = 0; i < 2; ++i) {
      GameObject* b = GameObject::Create("hint" + std::to_string(i));
      b->AddComponent<canvas::RectTransform>()->sizeDelta = {120, 80};
      b->AddComponent<canvas::Image>();
      b->transform()->SetParent(holder->transform(), false);
      b->transform()->SetLocalPosition({float(-40 - i * 9), float(30 + i * 11), 0});
      mask->battleHints.emplace_back(b);
    }
    tutorial = RootModule::Instance()->GetModule<InstructModule>();
    ASSERT_NE(tutorial, nullptr);
    tutorial->Init();
  }
  GameObject* Button(int i) { return mask->instructButtons[size_t(i)].get(); }
  GameObject* Hint(int stage) { return mask->battleHints[stage < 3 ? 0 : 1].get(); }
  GameObject* Mask() { return mask->gameObject(); }
  static int32_t SavedIndex() { return StorageModule::LoadStructDef<int32_t>(StorageKey::InstructIndex, -1); }

  GameObject* scene = nullptr;
  GameObject* holder = nullptr;
  HideButton* mask = nullptr;
  InstructModule* tutorial = nullptr;
};

TEST_F(HeroTutorialSteps, OnlyTheDueStepLiftsItsButtonInPlaceUnderTheCoverAndTheRemoveGivesItBack) {
  // Before any highlight the removes only switch the mask off.
  tutorial->ShowHideLayer();
  tutorial->SecondRemoveInstruct(2);
  tutorial->RemoveGameInstruct(1);
  EXPECT_FALSE(Mask()->activeSelf());
  EXPECT_EQ(Button(4)->transform()->parent(), holder->transform());

  tutorial->SaveInstructIndex(4);
  EXPECT_FALSE(HeroTutorial::FirstShow(5));  // not due
  EXPECT_FALSE(Mask()->activeSelf());
  EXPECT_EQ(tutorial->instructIndex, 4);

  const Vector3 onScreen = Button(4)->transform()->position();
  const Vector3 local = Button(4)->transform()->localPosition();
  EXPECT_EQ(InstructModule::GetGlobalPosition(Button(4)->transform()),
            local + holder->transform()->localPosition() + holder->transform()->parent()->localPosition() +
                scene->transform()->localPosition());
  ASSERT_TRUE(HeroTutorial::FirstShow(4));
  EXPECT_TRUE(Mask()->activeSelf());
  Frames(3);  // the two short waits
  EXPECT_EQ(Button(4)->transform()->parent(), Mask()->transform());
  EXPECT_EQ(Button(4)->transform()->position(), onScreen);
  EXPECT_TRUE(Button(4)->activeSelf());
  EXPECT_FALSE(Button(0)->activeSelf());  // every other target switched off
  EXPECT_EQ(mask->handButton->transform()->parent(), Button(4)->transform());
  EXPECT_EQ(mask->handButton->transform()->localPosition(), Vector3(180, -75, 0));
  EXPECT_TRUE(mask->handButton->activeSelf());
  EXPECT_FALSE(mask->handButton1->activeSelf());
  EXPECT_FALSE(mask->guideText->gameObject()->activeSelf());
  EXPECT_EQ(tutorial->instructIndex, 5);
  EXPECT_EQ(SavedIndex(), 5);
  EXPECT_FALSE(tutorial->HasFinishInstruct());

  HeroTutorial::SecondRemove(5);
  EXPECT_EQ(Button(4)->transform()->parent(), holder->transform());
  EXPECT_EQ(Button(4)->transform()->localPosition(), local);
  EXPECT_EQ(mask->handButton->transform()->parent(), Mask()->transform());
  EXPECT_EQ(mask->handButton->transform()->localPosition(), Vector3(-5000, 0, 0));
  EXPECT_EQ(mask->handButton1->transform()->localPosition(), Vector3(-5000, 0, 0));
  EXPECT_FALSE(Mask()->activeSelf());
}

TEST_F(HeroTutorialSteps, TargetsAreOffOnlyWhileAStepShowsAndANewStepPutsTheLastLiftedButtonBack) {
  Button(2)->SetActive(false);  // a page's button that is hidden of itself
  tutorial->SaveInstructIndex(3);
  ASSERT_TRUE(tutorial->FirstShowInstruct(3));
  Frames(3);
  // The roster's fill lights step 4 with nothing cleared in between.
  ASSERT_TRUE(tutorial->FirstShowInstruct(4));
  Frames(3);
  EXPECT_EQ(Button(3)->transform()->parent(), holder->transform());
  EXPECT_EQ(Button(4)->transform()->parent(), Mask()->transform());
  for (int i : {0, 3, 10}) EXPECT_FALSE(Button(i)->activeSelf()) << i;
  tutorial->SecondRemoveInstruct(5);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(Button(i)->activeSelf(), i != 2) << i;  // each as its page had it
    EXPECT_EQ(Button(i)->transform()->parent(), holder->transform()) << i;
  }
}

// A window over the pages opens its cover (no hole) and is hidden at once, as the binary hides the home
// windows over a hero page: with no step the cover goes; a step keeps its mask, hole and guide text.
TEST_F(HeroTutorialSteps, AWindowHiddenAtOnceTakesItsCoverAndAStepShowingKeepsItsHole) {
  struct Case {
    const char* what;
    int step;  // -1: none
    int framesBefore;
  };
  for (const Case& c : {Case{"no step", -1, 0}, Case{"a step just begun", 4, 0}, Case{"a step shown", 4, 3},
                        Case{"step nine shown", 9, 3}}) {
    SCOPED_TRACE(c.what);
    if (c.step >= 0) {
      tutorial->SaveInstructIndex(c.step);
      ASSERT_TRUE(tutorial->FirstShowInstruct(c.step));
    }
    Frames(c.framesBefore);
    tutorial->ShowHideLayer();
    tutorial->WindowGone();
    Frames(3);
    EXPECT_EQ(Mask()->activeSelf(), c.step >= 0);
    if (c.step >= 0) {
      EXPECT_EQ(Button(c.step)->transform()->parent(), Mask()->transform());
      EXPECT_GT(mask->material->GetFloat("_SliderX"), 0.1f);  // the hole is open again
      EXPECT_EQ(mask->guideText->gameObject()->activeSelf(), c.step == 9);
    }
    tutorial->SecondRemoveInstruct(0);
  }
}

TEST_F(HeroTutorialSteps, StepNineShowsTheSecondHandAndTheGuideText) {
  tutorial->SaveInstructIndex(8);
  ASSERT_TRUE(tutorial->FirstShowInstruct(8));
  Frames(3);
  EXPECT_EQ(tutorial->instructIndex, 9);
  tutorial->SecondRemoveInstruct(8);
  ASSERT_TRUE(tutorial->FirstShowInstruct(9));
  Frames(3);
  EXPECT_FALSE(mask->handButton->activeSelf());
  EXPECT_TRUE(mask->handButton1->activeSelf());
  EXPECT_EQ(mask->handButton1->transform()->parent(), Button(9)->transform());
  EXPECT_EQ(mask->handButton1->transform()->localPosition(), Vector3(25, -25, 0));
  EXPECT_TRUE(mask->guideText->gameObject()->activeSelf());
  EXPECT_EQ(SavedIndex(), 10);
}

TEST_F(HeroTutorialSteps, TheFirstBattlesHintsUseTheirTargetTextAndHandAndTheThirdEndsTheFirstPlay) {
  struct Case {
    int lv;
    const char* text;
    bool hand, hand1, firstPlayAfter;
  };
  tutorial->SaveInstructIndex(10);
  for (const Case& c : {Case{1, "Drag to move \nPress to shoot", false, true, true},
                        Case{2, "Drag to jump", true, false, true},
                        Case{3, "Try to break 10 pineapples", false, false, false}}) {
    SCOPED_TRACE(c.lv);
    PlayerInfo::SetFirstGamePlay(true);
    const Vector3 local = Hint(c.lv)->transform()->localPosition();
    EXPECT_TRUE(tutorial->ShowInstructAtGame(c.lv));
    Frames(3);
    EXPECT_EQ(Hint(c.lv)->transform()->parent(), Mask()->transform());
    for (int i : {9, 10}) EXPECT_EQ(Button(i)->transform()->parent(), holder->transform()) << i;
    EXPECT_EQ(mask->guideText->text(), c.text);
    EXPECT_TRUE(mask->guideText->gameObject()->activeSelf());
    EXPECT_EQ(mask->handButton->activeSelf(), c.hand);
    EXPECT_EQ(mask->handButton1->activeSelf(), c.hand1);
    EXPECT_EQ(mask->nextBtn->activeSelf(), c.lv == 3);
    EXPECT_EQ(PlayerInfo::GetFirstGamePlay(), c.firstPlayAfter);
    EXPECT_EQ(tutorial->instructIndex, 10);  // hints leave the index alone
    tutorial->RemoveGameInstruct(c.lv);
    EXPECT_EQ(Hint(c.lv)->transform()->parent(), holder->transform());
    EXPECT_EQ(Hint(c.lv)->transform()->localPosition(), local);
    EXPECT_FALSE(Mask()->activeSelf());
  }
  EXPECT_TRUE(Button(9)->activeSelf());  // the third hint's remove switches button 9 back on
}

TEST_F(HeroTutorialSteps, TheThirdHintsNextButtonStartsTheRunOnceHoweverOftenTheHintShowed) {
  int starts = 0;
  bool battle = false;
  InstructSlots::Get().startBattleRun = [&] {
    if (battle) ++starts;
    return battle;
  };
  auto* next = mask->nextBtn->GetComponent<canvas::Button>();
  ASSERT_NE(next, nullptr);
  for (int shown = 0; shown < 3; ++shown) {  // three runs of stage 3, each started by a touch
    if (shown > 0) tutorial->RemoveGameInstruct(3);
    tutorial->ShowInstructAtGame(3);
    Frames(3);
  }
  next->onClick.Invoke();  // no battle page: nothing starts, the hint stays
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(Hint(3)->transform()->parent(), Mask()->transform());
  battle = true;
  next->onClick.Invoke();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Hint(3)->transform()->parent(), holder->transform());
  EXPECT_FALSE(Mask()->activeSelf());
  // A touch on the goal board starts the run only while the board lies in the hole.
  auto* board = Hint(3)->GetComponent<canvas::EventTrigger>();
  ASSERT_NE(board, nullptr);
  board->OnPointerDown({});
  EXPECT_EQ(starts, 1);
  tutorial->ShowInstructAtGame(3);
  Frames(3);
  board->OnPointerDown({});
  EXPECT_EQ(starts, 2);
  EXPECT_FALSE(Mask()->activeSelf());
}

// The first battle waits for the player: 3.3 s after its set-up the stick comes back, the guide is set
// one-handed and the tutorial's hint shows; a stick touch takes the hint away and starts the run. A
// touch before the guide starts the run at once and no hint shows later; a later battle has no guide.
TEST_F(HeroTutorialSteps, TheFirstBattlesGuideShowsTheHintUntilAStickTouchStartsTheRun) {
  struct Case {
    const char* what;
    bool firstBattle;
    int touchAtFrame;  // -1: none before the guide
    bool guide;
  };
  for (const Case& c :
       {Case{"first battle", true, -1, true}, Case{"touched before the guide", true, 20, false},
        Case{"a later battle", false, -1, false}}) {
    SCOPED_TRACE(c.what);
    BattleRandom rnd{&app->random()};
    GamePage page{rnd};
    Qzstick stick;
    page.stickController = &stick;
    HeroTutorial::WireBattle(page);
    auto touch = [&] {
      page.HandleControlHandler(NoticeID::HANDLE_CONTROL, {ControlAction::Begin, 30.0f, Vector3{0, 0, 0}});
    };
    PlayerInfo::SetFirstGamePlay(c.firstBattle);
    PlayerInfo::SetControlMode(1);
    const Vector3 local = Hint(2)->transform()->localPosition();
    ASSERT_TRUE(page.InitGameHandler({1001, 2}));
    EXPECT_EQ(stick.shown, !c.firstBattle);
    for (int f = 0; f < 150; ++f) {  // 3.3 s of 1/45 s frames
      if (f == c.touchAtFrame) touch();
      page.Frame(1.0 / 45);
    }
    Frames(3);  // the hint's short waits
    EXPECT_TRUE(stick.shown);
    EXPECT_EQ(page.guideShows, c.guide ? 1 : 0);
    EXPECT_EQ(page.isPageRunning, !c.guide);
    EXPECT_EQ(Mask()->activeSelf(), c.guide);
    EXPECT_EQ(Hint(2)->transform()->parent() == Mask()->transform(), c.guide);
    EXPECT_EQ(PlayerInfo::GetControlMode(), c.guide ? 0 : 1);  // the guide is played one-handed
    if (c.guide) {
      EXPECT_EQ(mask->guideText->text(), "Drag to jump");
      touch();
      EXPECT_TRUE(page.isPageRunning);
      EXPECT_FALSE(Mask()->activeSelf());
      EXPECT_EQ(Hint(2)->transform()->parent(), holder->transform());
      EXPECT_EQ(Hint(2)->transform()->localPosition(), local);
    }
    for (int f = 0; f < 200; ++f) page.Frame(1.0 / 45);
    EXPECT_EQ(page.guideShows, c.guide ? 1 : 0);  // nothing of the guide comes back over the play
  }
}

TEST_F(HeroTutorialSteps, TheAwardComesIntoViewOnlyAfterTheLastStepWhileHero2001IsNotOwned) {
  // The shipped award page carries the tag.
  GameObject* award = GameObject::FindWithTag("NewHandAward");
  ASSERT_NE(award, nullptr);
  struct Case {
    int32_t index;
    bool own2001;
    bool shown;
  };
  for (const Case& c : {Case{10, false, false}, Case{11, true, false}, Case{11, false, true}}) {
    SCOPED_TRACE(c.index);
    award->transform()->SetLocalPosition({-5000, 0, 0});
    std::vector<HeroLocalInfo> heroes{NewPlayerHero()};
    if (c.own2001) {
      heroes.push_back(NewPlayerHero());
      heroes.back().HeroID = 2001;
    }
    WriteKey(Keys::HeroInfoList, heroes);
    tutorial->SaveInstructIndex(c.index);
    EXPECT_EQ(tutorial->HasFinishInstruct(), c.index >= 11);
    tutorial->ShowNewHandAward();
    EXPECT_EQ(award->transform()->localPosition() == Vector3(0, 0, 0), c.shown);
  }
}

// The shipped hero scene as the game starts it, the logo's end included, played by taps on the screen.
class HeroTutorialScene : public hero_test::HeroSceneFixture {
 protected:
  void SetUp() override {
    HeroSceneFixture::SetUp();
    if (HasFatalFailure()) return;
    GameObject* scene = pm->transform()->root()->gameObject();
    mask = scene->transform()->Find("Canvas/HideButton")->gameObject()->GetComponent<HideButton>();
    ASSERT_TRUE(pm && mask);
    Frames(130);  // the logo's 0.5 s, then the sequence's 2 s
    tutorial = RootModule::Instance()->GetModule<InstructModule>();
    ASSERT_NE(tutorial, nullptr);
  }
  template <class T>
  T* Of(PageType type) {
    return PageOf<T>(type);
  }
  // A tap where the button is drawn, then the press's 0.2 s delay and a step's two short waits.
  void Tap(GameObject* button) {
    ASSERT_NE(button, nullptr);
    HeroSceneFixture::Tap(DrawnCentre(button));
    Frames(15);
  }
  bool Lifted(GameObject* b) { return b && b->transform()->parent() == mask->gameObject()->transform(); }
  static int32_t SavedIndex() { return StorageModule::LoadStructDef<int32_t>(StorageKey::InstructIndex, -1); }

  HideButton* mask = nullptr;
  InstructModule* tutorial = nullptr;
};

TEST_F(HeroTutorialScene, TheWalkThroughThePagesEndsPastTheLastLitButtonWithTheFirstPlayOver) {
  auto* hub = Of<SellPage>(PageType::SELLPAGE);
  auto* roster = Of<AllHeroPage>(PageType::ALLHEROPAGE);
  auto* detail = Of<HeroPage>(PageType::HEROPAGE);
  auto* levelUp = Of<HeroLevelUpPage>(PageType::HEROLEVELUP);
  auto* stage = Of<StagePage>(PageType::STAGEPAGE);
  ASSERT_TRUE(hub && roster && detail && levelUp && stage);
  // Step 0 at the logo's end; every other target is off while it shows.
  ASSERT_EQ(SavedIndex(), 1);
  EXPECT_TRUE(Lifted(hub->gameButton.get()));
  EXPECT_FALSE(hub->heroButton->activeSelf());
  // The player record is made and the home tutorial, whose chapters share the index, clears the step
  // and moves the index on to 4.
  PlayerInfo::InitNewPlayer();
  tutorial->SecondRemoveInstruct(0);
  tutorial->SaveInstructIndex(4);
  EXPECT_TRUE(hub->heroButton->activeSelf());  // given back, not lost with the step
  EXPECT_FALSE(Lifted(hub->gameButton.get()));

  // Each lit button is the only one a tap reaches; its press puts it back and lights the next page's.
  Tap(hub->heroButton.get());
  // The roster hands over the detail button of the first owned hero's card, made at its fill.
  GameObject* cardDetail = mask->instructButtons[4].get();
  ASSERT_NE(cardDetail, nullptr);
  EXPECT_TRUE(cardDetail->CompareTag(roster->heroDetailTag));
  EXPECT_TRUE(Lifted(cardDetail));
  EXPECT_EQ(SavedIndex(), 5);
  Tap(roster->backButton.get());  // under the cover: swallowed
  EXPECT_EQ(SavedIndex(), 5);
  struct Step {
    GameObject* tap;
    GameObject* lit;  // what the next step lights
    int32_t index;    // saved after it
  };
  Tap(cardDetail);
  EXPECT_TRUE(cardDetail->transform()->IsChildOf(roster->heroPositions[0]->transform()));  // back in its card
  EXPECT_TRUE(Lifted(detail->levelUpButton.get()));
  EXPECT_EQ(SavedIndex(), 6);
  const Step steps[] = {
      {detail->levelUpButton.get(), levelUp->upgradeButton.get(), 7},
      {levelUp->upgradeButton.get(), nullptr, 7},  // the level-up; its window lights nothing
      {levelUp->windowConfirmButton.get(), detail->backButton.get(), 8},
      {detail->backButton.get(), roster->battleButton.get(), 9},
      {roster->battleButton.get(), stage->playButton.get(), 10},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.tap->name());
    Tap(step.tap);
    EXPECT_FALSE(Lifted(step.tap));
    if (step.lit) {
      EXPECT_TRUE(Lifted(step.lit));
    }
    EXPECT_EQ(mask->gameObject()->activeSelf(), step.lit != nullptr);
    EXPECT_EQ(SavedIndex(), step.index);
  }
  EXPECT_EQ(PlayerInfo::GetCertainHeroLocalInfo(1001)->normalLevel, 2);  // paid by the tutorial
  // Step 9: the second hand and the guide text.
  EXPECT_TRUE(mask->handButton1->activeSelf());
  EXPECT_TRUE(mask->guideText->gameObject()->activeSelf());
  EXPECT_TRUE(tutorial->HasFinishInstruct());
  EXPECT_TRUE(tutorial->GetFirstFinishInstruct());

  Tap(stage->playButton.get());
  EXPECT_EQ(stage->playButton->transform()->parent(), stage->playButtonBase->transform());
  EXPECT_FALSE(mask->gameObject()->activeSelf());
  // The first battles' hints, as the battle page shows and removes them: their target is on the stage page,
  // parked away during the battle, so none covers it; the third ends the first play all the same.
  for (int lv = 1; lv <= 3; ++lv) {
    SCOPED_TRACE(lv);
    EXPECT_TRUE(PlayerInfo::GetFirstGamePlay());
    tutorial->ShowInstructAtGame(lv);
    Frames(3);
    EXPECT_FALSE(Lifted(stage->playButton.get()));
    tutorial->RemoveGameInstruct(lv);
    EXPECT_FALSE(mask->gameObject()->activeSelf());
  }
  EXPECT_FALSE(PlayerInfo::GetFirstGamePlay());
  EXPECT_EQ(SavedIndex(), 10);
  EXPECT_TRUE(tutorial->HasFinishInstruct());
  // The next play from the hub (as the result page leads back): its remove leaves every page's buttons
  // where they belong, each switched on as before.
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
  NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  Frames(1);
  Tap(hub->gameButton.get());
  Tap(stage->playButton.get());
  for (GameObject* b :
       {hub->gameButton.get(), hub->heroButton.get(), roster->battleButton.get(), detail->backButton.get(),
        detail->levelUpButton.get(), levelUp->upgradeButton.get(), stage->playButton.get()}) {
    SCOPED_TRACE(b->name());
    EXPECT_FALSE(Lifted(b));
    EXPECT_TRUE(b->activeSelf());
  }
  EXPECT_EQ(roster->battleButton->transform()->parent(), roster->transform());
  EXPECT_EQ(stage->playButton->transform()->parent(), stage->playButtonBase->transform());
}

// The scene's targets are the pages' own buttons, by step; the entries no page lights stay empty, the
// roster's card button comes with its fill.
TEST_F(HeroTutorialScene, TheTargetsAreThePagesOwnButtonsByStep) {
  auto* hub = Of<SellPage>(PageType::SELLPAGE);
  auto* roster = Of<AllHeroPage>(PageType::ALLHEROPAGE);
  auto* detail = Of<HeroPage>(PageType::HEROPAGE);
  auto* levelUp = Of<HeroLevelUpPage>(PageType::HEROLEVELUP);
  auto* stage = Of<StagePage>(PageType::STAGEPAGE);
  ASSERT_TRUE(hub && roster && detail && levelUp && stage);
  struct Case {
    GameObject* target;
    GameObject* alternate;
  };
  const Case cases[] = {
      {hub->gameButton.get(), nullptr},
      {nullptr, nullptr},
      {nullptr, nullptr},
      {hub->heroButton.get(), nullptr},
      {nullptr, nullptr},  // the first owned hero's card, made at the roster's fill
      {detail->levelUpButton.get(), nullptr},
      {levelUp->upgradeButton.get(), nullptr},
      {detail->backButton.get(), nullptr},
      {roster->battleButton.get(), stage->playButton.get()},  // the hub's game button leads to the stage
      {stage->playButton.get(), nullptr},
  };  // no target 10 (the third hint's): the steps end at 9
  ASSERT_EQ(mask->instructButtons.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mask->instructButtons[i].get(), cases[i].target);
    GameObject* alternate = i < mask->instructAlternates.size() ? mask->instructAlternates[i].get() : nullptr;
    EXPECT_EQ(alternate, cases[i].alternate);
    if (cases[i].target) {
      EXPECT_NE(cases[i].target->GetComponent<canvas::Button>(), nullptr);
    }
  }
  tutorial->SaveInstructIndex(9);
  EXPECT_FALSE(tutorial->HasFinishInstruct());
  tutorial->SaveInstructIndex(10);
  EXPECT_TRUE(tutorial->HasFinishInstruct());
}

// A hint whose target is off the screen (here the battle page itself is parked away, and so is the
// stage page whose play button the hints once pointed at) would put the hole off the screen and the
// mask would swallow the touch that starts the run. The hint stays off; the third still ends the first play.
TEST_F(HeroTutorialScene, AHintWhoseTargetIsOnAPageParkedAwayLeavesTheBattleUncovered) {
  auto* stage = Of<StagePage>(PageType::STAGEPAGE);
  ASSERT_TRUE(stage);
  ASSERT_GT(std::abs(stage->playButton->transform()->position().x), 1000.0f)
      << "the stage page is not parked";
  for (int lv = 1; lv <= 3; ++lv) {
    SCOPED_TRACE(lv);
    engine::LogCapture log;
    EXPECT_TRUE(PlayerInfo::GetFirstGamePlay());
    EXPECT_TRUE(tutorial->ShowInstructAtGame(lv));
    Frames(3);
    EXPECT_FALSE(mask->gameObject()->activeSelf());
    EXPECT_FALSE(Lifted(stage->playButton.get()));
    ASSERT_NE(mask->BattleHintTarget(lv), nullptr) << "the shipped scene has a target for each hint";
    EXPECT_FALSE(Lifted(mask->BattleHintTarget(lv)));
    EXPECT_TRUE(log.Contains("is not on the screen"));
  }
  EXPECT_FALSE(PlayerInfo::GetFirstGamePlay());
}

}  // namespace
}  // namespace Qz
