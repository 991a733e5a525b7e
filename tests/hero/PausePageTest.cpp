// The pause and continue page over the battle: its faces, the ways back with their time scales, the
// revives by coins, video and diamonds, the boosters bought and picked, and the restart of a stage.
#include <cstdlib>

#include "config/PropData.h"
#include "engine/platform/SdkThread.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "hero/battle/AudioType.h"
#include "hero/battle/GamePage.h"
#include "hero/pages/PausePage.h"
#include "tests/hero/PausePageFixture.h"

namespace kvtest {
namespace {

using Qz::DieOptionType;
using Qz::NoticeArgs;
using Qz::NoticeID;
using Qz::NoticeUI;
using Qz::PageType;
using Qz::PausePage;
using Qz::PlayerInfo;

class PausePageTest : public HeroPageScene {
 protected:
  void SetUp() override {
    HeroPageScene::SetUp();
    page = PageOf<PausePage>(PageType::PAUSEPAGE);
    ASSERT_NE(page, nullptr);
  }
  // As the battle page opens it: paused, the switcher on the pause page, then the init event.
  void Open(NoticeID init, int game = 1007, int stage = 7) {
    engine::Time::SetTimeScale(0);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::PAUSEPAGE});
    NoticeUI::Broadcast(init, {game, stage});
    changes.clear();
  }
  int Continues() const {
    int n = 0;
    for (const NoticeArgs& a : options_)
      if (Qz::NoticeArg<DieOptionType>(a, 0) == DieOptionType::CONTINUE) ++n;
    return n;
  }
  // A way back's page change: to the battle with the game id and nothing more.
  bool BackToBattle(size_t i = 0) const {
    return changes.size() > i && changes[i].size() == 2 &&
           Qz::NoticeArg<PageType>(changes[i], 0) == PageType::GAMEPAGE &&
           Qz::NoticeArg<int>(changes[i], 1) == 1007;
  }
  // The 0.2 s delay at time scale `scale`: whole frames of 1/45 s until it has run.
  void Delay(float scale) { Frames(static_cast<int>(0.2 / (scale / 45.0)) + 2); }
  PausePage* page = nullptr;
};

TEST_F(PausePageTest, ThePackageHoldsEveryChildThePageLooksUp) {
  auto pane = engine::ui::UIPackage::CreateComponent(PausePage::kPackage, PausePage::kComponent);
  ASSERT_NE(pane, nullptr);
  for (const std::string& path : PausePage::kPaths()) EXPECT_NE(pane->GetChildByPath(path), nullptr) << path;
  for (const std::string& url : page->BGMImages)
    EXPECT_NE(engine::ui::UIPackage::GetItemByURL(url), nullptr) << url;
  for (const std::string& url : page->soundImages)
    EXPECT_NE(engine::ui::UIPackage::GetItemByURL(url), nullptr) << url;
}

TEST_F(PausePageTest, TheMenuMovesItsConfirmPanelsAndKeepsTheSettings) {
  PlayerInfo::SetSoundLevel(1);
  Open(NoticeID::INITPAUSEPAGE);
  ASSERT_TRUE(page->view().showing());
  EXPECT_EQ(PausePage::UnitX(page->PauseWrapGO), 0);
  EXPECT_EQ(PausePage::UnitX(page->DieWrapGO), -2000);
  EXPECT_FALSE(page->DieWrapGO->visible);
  EXPECT_EQ(page->soundButton->icon(), page->soundImages[2]);  // any level but 0 shows the loudest look

  ASSERT_TRUE(Touch(page->restartButton.get()));
  EXPECT_EQ(PausePage::UnitX(page->PauseWrapGO), -200);
  EXPECT_EQ(PausePage::UnitX(page->ConfirmRestartWrapGO), 0);
  ASSERT_TRUE(Touch(page->noButton.get()));
  EXPECT_EQ(PausePage::UnitX(page->PauseWrapGO), 0);
  EXPECT_EQ(PausePage::UnitX(page->ConfirmRestartWrapGO), 200);
  ASSERT_TRUE(Touch(page->quitButton.get()));
  EXPECT_FALSE(page->Pause->visible);
  EXPECT_TRUE(page->Confirm->visible);
  Open(NoticeID::INITPAUSEPAGE);
  EXPECT_TRUE(page->Pause->visible);

  // Sound levels 1 -> 2 -> 0 -> 2, each with its look.
  for (int expected : {2, 0, 2}) {
    ASSERT_TRUE(Touch(page->soundButton.get()));
    EXPECT_EQ(PlayerInfo::GetSoundLevel(), expected);
    EXPECT_EQ(page->soundButton->icon(), page->soundImages[expected]);
  }
  const int music = PlayerInfo::GetBGM();
  ASSERT_TRUE(Touch(page->BGMButton.get()));
  EXPECT_EQ(PlayerInfo::GetBGM(), music != 0 ? 0 : 1);
  EXPECT_EQ(page->BGMButton->icon(), page->BGMImages[music != 0 ? 1 : 0]);
  EXPECT_TRUE(changes.empty());
}

TEST_F(PausePageTest, AHandModeButtonStartsNothingForTheModeInUse) {
  std::vector<NoticeArgs> modes;
  Record(NoticeID::CHANGECONTROLMODE, modes);
  PlayerInfo::SetControlMode(0);
  Open(NoticeID::INITPAUSEPAGE);
  EXPECT_TRUE(page->singleSel->visible);
  page->played.clear();
  ASSERT_TRUE(Touch(page->singleHandButton.get()));
  EXPECT_TRUE(page->played.empty());
  EXPECT_TRUE(modes.empty());
  ASSERT_TRUE(Touch(page->twoHandButton.get()));
  EXPECT_EQ(PlayerInfo::GetControlMode(), 1);
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(Qz::NoticeArg<int>(modes[0], 0), 1);
  EXPECT_EQ(page->played, std::vector<Qz::AudioType>{Qz::AudioType::NOR_SET_BTN});
  EXPECT_FALSE(page->singleSel->visible);
  EXPECT_TRUE(page->twoSel->visible);
}

TEST_F(PausePageTest, EachWayBackSetsItsTimeScaleBeforeItsDelayThenTellsTheBattle) {
  struct Case {
    const char* name;
    NoticeID init;
    std::vector<std::string> taps;  // paths below the component, tapped in order
    float scale;
    std::optional<DieOptionType> option;
    int second;  // the option's second item, 0: none
  };
  const Case cases[] = {
      {"resume", NoticeID::INITPAUSEPAGE, {"PauseWrapGO/Pause/backButton"}, 1.5f, std::nullopt, 0},
      {"quit, then play on",
       NoticeID::INITPAUSEPAGE,
       {"PauseWrapGO/Pause/quitButton", "PauseWrapGO/Confirm/quitConfirmButton"},
       1.5f,
       std::nullopt,
       0},
      {"quit confirmed",
       NoticeID::INITPAUSEPAGE,
       {"PauseWrapGO/Pause/quitButton", "PauseWrapGO/Confirm/closeConfirmButton"},
       1.0f,
       DieOptionType::QUIT,
       1},
      {"give up after a death",
       NoticeID::INITDIEPAGE,
       {"DieWrapGO/dieQuitButton"},
       1.5f,
       DieOptionType::QUIT,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.init);
    options_.clear();
    for (const std::string& path : c.taps) ASSERT_TRUE(Touch(page->view().Find(path)));
    EXPECT_EQ(engine::Time::timeScale(), c.scale);
    EXPECT_TRUE(changes.empty());  // not before the delay
    // Further taps while the delay runs are ignored.
    for (const std::string& path : c.taps) Touch(page->view().Find(path));
    Delay(c.scale);
    ASSERT_TRUE(BackToBattle());
    EXPECT_EQ(changes.size(), 1u);
    if (!c.option) {
      EXPECT_TRUE(options_.empty());
      continue;
    }
    ASSERT_EQ(options_.size(), 1u);
    EXPECT_EQ(Qz::NoticeArg<DieOptionType>(options_[0], 0), *c.option);
    EXPECT_EQ(options_[0].size(), c.second ? 2u : 1u);
    EXPECT_FALSE(page->view().showing());  // the switcher moved on and switched the page off
  }
}

TEST_F(PausePageTest, TwoCoinReviveTapsWithinTheDelayCostTwentyCoinsOnce) {
  struct Case {
    int coins, left, continues;
    const char* tint;
  };
  for (const Case& c : {Case{40, 20, 1, PausePage::kWhite}, Case{20, 0, 1, PausePage::kWhite},
                        Case{19, 19, 0, PausePage::kGrey60}}) {
    SCOPED_TRACE(c.coins);
    PlayerInfo::SetCoinNum(c.coins);
    Open(NoticeID::INITDIEPAGE);
    options_.clear();
    EXPECT_EQ(Qz::PageWindow::TintOf(page->dieCoinButton.get()), c.tint);
    ASSERT_TRUE(Touch(page->dieCoinButton.get()));
    Frames(1);
    ASSERT_TRUE(Touch(page->dieCoinButton.get()));  // the second tap, inside the delay
    Delay(1.5f);
    EXPECT_EQ(PlayerInfo::GetCoinNum(), c.left);
    EXPECT_EQ(Continues(), c.continues);
    EXPECT_EQ(BackToBattle(), c.continues == 1);
    if (c.continues) {
      // A coin revive keeps the streak (only the other revives reset it).
      EXPECT_EQ(options_.size(), 1u);
    }
  }
}

TEST_F(PausePageTest, AVideoRevivesOnItsRewardEndsTheRunWhenClosedAndNothingElseAnswers) {
  struct Case {
    const char* name;
    std::optional<NoticeID> result;  // none: no video was loaded, nothing comes back
    int continues, quits, streak;
  };
  for (const Case& c :
       {Case{"reward", NoticeID::GETADREWARD, 1, 0, 0}, Case{"closed", NoticeID::CLOSEREWARDAD, 0, 1, 4},
        Case{"none loaded", std::nullopt, 0, 0, 4}}) {
    SCOPED_TRACE(c.name);
    PlayerInfo::SetConsecutiveWins(4);
    PlayerInfo::SetCoinNum(30), PlayerInfo::SetDiamondNum(9);
    Open(NoticeID::INITDIEPAGE);
    options_.clear();
    ASSERT_TRUE(Touch(page->dieAdButton.get()));
    if (c.result) NoticeUI::Broadcast(*c.result);
    Delay(1.5f);
    EXPECT_EQ(Continues(), c.continues);
    EXPECT_EQ(static_cast<int>(options_.size()) - c.continues, c.quits);
    EXPECT_EQ(PlayerInfo::GetConsecutiveWins(), c.streak);
    EXPECT_EQ(PlayerInfo::GetCoinNum(), 30);
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), 9);
    EXPECT_EQ(page->view().showing(), !c.result);  // with no result the panel waits for another choice
  }
  // The page is left: a video watched elsewhere neither revives nor touches the streak.
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
  options_.clear();
  NoticeUI::Broadcast(NoticeID::GETADREWARD);
  NoticeUI::Broadcast(NoticeID::CLOSEREWARDAD);
  EXPECT_TRUE(options_.empty());
  EXPECT_EQ(PlayerInfo::GetConsecutiveWins(), 4);
}

TEST_F(PausePageTest, AnAdResultAfterAWayBackHasStartedChangesNothing) {
  PlayerInfo::SetConsecutiveWins(3);
  PlayerInfo::SetCoinNum(20);
  Open(NoticeID::INITDIEPAGE);
  options_.clear();
  engine::LogCapture log;
  ASSERT_TRUE(Touch(page->dieCoinButton.get()));
  NoticeUI::Broadcast(NoticeID::GETADREWARD);
  Delay(1.5f);
  EXPECT_EQ(Continues(), 1);
  EXPECT_EQ(PlayerInfo::GetConsecutiveWins(), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "a video reward with no death waiting"));
}

TEST_F(PausePageTest, WithoutANetworkTheVideoButtonIsGreyAndOnlyLogs) {
  engine::net::Reachability::Set(engine::net::NetworkReachability::NotReachable);
  Open(NoticeID::INITDIEPAGE);
  options_.clear();
  EXPECT_EQ(Qz::PageWindow::TintOf(page->dieAdButton.get()), PausePage::kGrey60);
  engine::LogCapture log;
  ASSERT_TRUE(Touch(page->dieAdButton.get()));
  EXPECT_TRUE(log.Contains("Not Has Net Work"));
  Delay(1.5f);
  EXPECT_TRUE(options_.empty());
  EXPECT_TRUE(page->view().showing());
}

TEST_F(PausePageTest, ADiamondReviveSpendsThePickedPropAndAppliesItFromNowOn) {
  const auto revive = ::PropData::GetData(PausePage::kReviveProp);
  const auto speed = ::PropData::GetData(102);
  ASSERT_TRUE(revive && speed);
  struct Case {
    const char* name;
    int diamonds;
    bool pick;
    int continues;
  };
  for (const Case& c :
       {Case{"prop 102 picked", revive->price, true, 1}, Case{"none picked", revive->price, false, 1},
        Case{"one short", revive->price - 1, true, 0}}) {
    SCOPED_TRACE(c.name);
    PlayerInfo::SetConsecutiveWins(2);
    PlayerInfo::SetDiamondNum(c.diamonds);
    PlayerInfo::SavePropInfo(102, 2);
    core().gcInit.HeroSpeedPer = 7;  // a factor left over from before
    core().propBadges = {101};
    Open(NoticeID::INITDIEPAGE);
    options_.clear();
    if (c.pick) {
      ASSERT_TRUE(Touch(page->view().Find("DieWrapGO/prop102/have")));
    }
    ASSERT_TRUE(Touch(page->dieDiamondButton.get()));
    EXPECT_EQ(Continues(), c.continues);  // at once, no delay
    if (!c.continues) {
      EXPECT_EQ(PlayerInfo::GetDiamondNum(), c.diamonds);
      EXPECT_EQ(PlayerInfo::GetPropInfo()[102], 2);
      EXPECT_TRUE(page->view().showing());
      continue;
    }
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), 0);
    EXPECT_EQ(PlayerInfo::GetConsecutiveWins(), 0);
    EXPECT_TRUE(BackToBattle());
    EXPECT_EQ(PlayerInfo::GetPropInfo()[102], c.pick ? 1 : 2);
    EXPECT_EQ(core().propBadges, c.pick ? std::vector<int>{102} : std::vector<int>{});
    EXPECT_FLOAT_EQ(core().gcInit.HeroSpeedPer, c.pick ? 1 + speed->value : 1.0f);
  }
}

TEST_F(PausePageTest, BoostersAreBoughtAtFiveDiamondsAndPickedOneAtATime) {
  PlayerInfo::SetDiamondNum(16);
  Open(NoticeID::INITDIEPAGE);
  EXPECT_TRUE(page->view().Find("DieWrapGO/prop102/not")->visible);
  ASSERT_TRUE(Touch(page->view().Find("DieWrapGO/prop102/add")));
  EXPECT_TRUE(page->buyProp->visible);
  EXPECT_TRUE(page->view().Find("DieWrapGO/buyProp/icon102")->visible);
  EXPECT_FALSE(page->view().Find("DieWrapGO/buyProp/icon101")->visible);
  EXPECT_EQ(page->Des->text(), ::PropData::GetData(102)->des);
  ASSERT_TRUE(Touch(page->addProp.get()));
  ASSERT_TRUE(Touch(page->addProp.get()));
  EXPECT_FALSE(page->delPropGray->visible);
  EXPECT_EQ(page->diaNum->text(), "15");
  ASSERT_TRUE(Touch(page->buyBtn.get()));
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 1);
  EXPECT_EQ(PlayerInfo::GetPropInfo()[102], 3);
  EXPECT_EQ(page->view().Find("DieWrapGO/addDia/dianum")->text(), "1");
  EXPECT_EQ(page->view().Find("DieWrapGO/prop102/have/num")->text(), "3");
  EXPECT_FALSE(page->buyProp->visible);

  // The count never goes below 1, also after the window was closed at a higher count.
  ASSERT_TRUE(Touch(page->view().Find("DieWrapGO/prop101/add")));
  ASSERT_TRUE(Touch(page->addProp.get()));
  ASSERT_TRUE(Touch(page->closeBtnProp.get()));
  ASSERT_TRUE(Touch(page->view().Find("DieWrapGO/prop101/add")));
  for (int i = 0; i < 3; ++i) Touch(page->delProp.get());
  EXPECT_EQ(page->curSelectPropNum, 1);
  EXPECT_EQ(page->proNum->text(), "1");
  EXPECT_TRUE(page->delPropGray->visible);
  // One short: nothing spent, the window closes.
  ASSERT_TRUE(Touch(page->buyBtn.get()));
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 1);
  EXPECT_EQ(PlayerInfo::GetPropInfo()[101], 0);
  EXPECT_FALSE(page->buyProp->visible);

  // Picking: 101, then 103 leaves only 103 marked; 103 again leaves none.
  PlayerInfo::SavePropInfo(101, 1), PlayerInfo::SavePropInfo(103, 1);
  page->ShowPropData();
  ASSERT_TRUE(Touch(page->view().Find("DieWrapGO/prop101/have")));
  ASSERT_TRUE(Touch(page->view().Find("DieWrapGO/prop103/have")));
  EXPECT_FALSE(page->selectIcon[0]->visible);
  EXPECT_TRUE(page->selectIcon[2]->visible);
  ASSERT_TRUE(Touch(page->view().Find("DieWrapGO/prop103/have")));
  for (const auto& mark : page->selectIcon) EXPECT_FALSE(mark->visible);
}

// The whole road of a video: the button asks the ad module, the desktop's pretend video plays (no load
// wait, 1 s long) and its end comes back as the ad module's broadcast.
class PausePageVideo : public PausePageTest {
 protected:
  void SetUp() override {
    ::setenv("KELVARROW_AD_LOAD_DELAY", "0", 1);
    ::setenv("KELVARROW_AD_VIDEO_LENGTH", "1", 1);
    PausePageTest::SetUp();
  }
  void TearDown() override {
    PausePageTest::TearDown();
    for (const char* v : {"KELVARROW_AD_OUTCOME", "KELVARROW_AD_LOAD_DELAY", "KELVARROW_AD_VIDEO_LENGTH"})
      ::unsetenv(v);
  }
  // Frames of 1/45 s, each after the ad stand-ins' thread has done its work.
  void SdkFrames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::platform::SdkThread::Current().WaitIdle();
      Frames(1);
    }
  }
};

TEST_F(PausePageVideo, AWatchedVideoRevivesAndAClosedOneEndsTheRun) {
  struct Case {
    const char* outcome;
    int continues, quits;
  };
  for (const Case& c : {Case{"reward-close", 1, 0}, Case{"close", 0, 1}}) {
    SCOPED_TRACE(c.outcome);
    ::setenv("KELVARROW_AD_OUTCOME", c.outcome, 1);
    SdkFrames(10);  // the units load
    Open(NoticeID::INITDIEPAGE);
    options_.clear();
    ASSERT_TRUE(Touch(page->dieAdButton.get()));
    EXPECT_TRUE(options_.empty());  // the video plays under the paused battle
    SdkFrames(90);
    EXPECT_EQ(Continues(), c.continues);
    EXPECT_EQ(static_cast<int>(options_.size()) - c.continues, c.quits);
    EXPECT_TRUE(BackToBattle());
  }
}

}  // namespace
}  // namespace kvtest
