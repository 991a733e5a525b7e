// The hero tutorial on the shipped hero scene's mask: a step lifts its button in place under the
// cover with a hand and puts it back; the first battles' hints; the award's show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/RootModule.h"
#include "framework/storage/StorageModule.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/Qzstick.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/HideButton.h"
#include "hero/pages/SceneFile.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace Qz {
namespace {

using namespace engine;

class HeroTutorialSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("kv-herotutorial-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<App>(options);
    io::Prefs::Current().DeleteAll();
    scene = BuildHeroSceneFile();
    ASSERT_NE(scene, nullptr);
    scene->SetActive(true);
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
    tutorial = RootModule::Instance()->GetModule<InstructModule>();
    ASSERT_NE(tutorial, nullptr);
    tutorial->Init();
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  void Frames(int n) { app->StepFrames(n, 1.0 / 45); }
  GameObject* Button(int i) { return mask->instructButtons[size_t(i)].get(); }
  GameObject* Mask() { return mask->gameObject(); }
  static int32_t SavedIndex() { return StorageModule::LoadStructDef<int32_t>(StorageKey::InstructIndex, -1); }

  std::filesystem::path dir;
  std::unique_ptr<App> app;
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

TEST_F(HeroTutorialSteps, TheFirstBattlesHintsUseTheirButtonTextAndHandAndTheThirdEndsTheFirstPlay) {
  struct Case {
    int lv;
    int button;
    const char* text;
    bool hand, hand1, firstPlayAfter;
  };
  tutorial->SaveInstructIndex(10);
  for (const Case& c : {Case{1, 9, "Drag to move \nPress to shoot", false, true, true},
                        Case{2, 9, "Drag to jump", true, false, true},
                        Case{3, 10, "Try to break 10 pineapples", false, false, false}}) {
    SCOPED_TRACE(c.lv);
    PlayerInfo::SetFirstGamePlay(true);
    const Vector3 local = Button(c.button)->transform()->localPosition();
    EXPECT_TRUE(tutorial->ShowInstructAtGame(c.lv));
    Frames(3);
    EXPECT_EQ(Button(c.button)->transform()->parent(), Mask()->transform());
    EXPECT_EQ(mask->guideText->text(), c.text);
    EXPECT_TRUE(mask->guideText->gameObject()->activeSelf());
    EXPECT_EQ(mask->handButton->activeSelf(), c.hand);
    EXPECT_EQ(mask->handButton1->activeSelf(), c.hand1);
    EXPECT_EQ(mask->nextBtn->activeSelf(), c.lv == 3);
    EXPECT_EQ(PlayerInfo::GetFirstGamePlay(), c.firstPlayAfter);
    EXPECT_EQ(tutorial->instructIndex, 10);  // hints leave the index alone
    tutorial->RemoveGameInstruct(c.lv);
    EXPECT_EQ(Button(c.button)->transform()->parent(), holder->transform());
    EXPECT_EQ(Button(c.button)->transform()->localPosition(), local);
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
  EXPECT_EQ(Button(10)->transform()->parent(), Mask()->transform());
  battle = true;
  next->onClick.Invoke();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Button(10)->transform()->parent(), holder->transform());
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
    const Vector3 local = Button(9)->transform()->localPosition();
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
    EXPECT_EQ(Button(9)->transform()->parent() == Mask()->transform(), c.guide);
    EXPECT_EQ(PlayerInfo::GetControlMode(), c.guide ? 0 : 1);  // the guide is played one-handed
    if (c.guide) {
      EXPECT_EQ(mask->guideText->text(), "Drag to jump");
      touch();
      EXPECT_TRUE(page.isPageRunning);
      EXPECT_FALSE(Mask()->activeSelf());
      EXPECT_EQ(Button(9)->transform()->parent(), holder->transform());
      EXPECT_EQ(Button(9)->transform()->localPosition(), local);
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

}  // namespace
}  // namespace Qz
