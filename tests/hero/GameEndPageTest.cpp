// The result page: its figures, buttons and sounds by record, the heroes' boxes, the gift of game
// 1003, the gains written once however soon the player leaves, and a stage restarted from the pause
// page that is won.
#include "config/GameConf.h"
#include "config/PropData.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "hero/battle/GamePage.h"
#include "hero/pages/GameEndPage.h"
#include "hero/pages/PausePage.h"
#include "tests/hero/PausePageFixture.h"

namespace kvtest {
namespace {

using Qz::GameEndInfo;
using Qz::GameEndPage;
using Qz::NoticeArgs;
using Qz::NoticeID;
using Qz::NoticeUI;
using Qz::PageType;
using Qz::PlayerInfo;

class GameEndPageTest : public HeroPageScene {
 protected:
  void SetUp() override {
    HeroPageScene::SetUp();
    page = PageOf<GameEndPage>(PageType::GAMEENDPAGE);
    ASSERT_NE(page, nullptr);
    page->setRecoverTime = [this](int life) { recovered.push_back(life); };
  }
  void Show(const GameEndInfo& info) {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEENDPAGE});
    NoticeUI::Broadcast(NoticeID::INITGAMEENDPAGE, {info});
    changes.clear();
  }
  static GameEndInfo Won(int game, int stage, int mode = Qz::LIMITEDMODE) {
    GameEndInfo info;
    info.isWin = true, info.curGameLevel = game, info.chapterID = game % 1000, info.selectLv = stage;
    info.gameMode = mode;
    return info;
  }
  // A run of the game and stage as the stage page starts it, played until it has started.
  void StartRun(int game, int stage) {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, game, stage});
    WaitForPlay();
  }
  // The frames until play has started; a first battle's guide waits for the player's touch.
  void WaitForPlay() {
    for (int i = 0; i < 400 && !core().isPageRunning; ++i) {
      Frames(1);
      if (core().guideShows > 0 && !core().isPageRunning) core().StartByTouch();
    }
    ASSERT_TRUE(core().isPageRunning);
  }
  // A won end, then the frames until the battle page has opened the result page.
  void WinAndWaitForTheResult() {
    core().gameEnd(0);
    for (int i = 0; i < 400 && !page->view().showing(); ++i) Frames(1);
    ASSERT_TRUE(page->view().showing());
  }
  bool ToHub() const {
    return !changes.empty() && Qz::NoticeArg<PageType>(changes.back(), 0) == PageType::SELLPAGE;
  }
  // A box's place in page units from the middle of its holder; none while parked.
  std::optional<float> BoxX(int i) const {
    auto* box = page->heroBox[i].get();
    if (box->x > 1000) return std::nullopt;
    return (box->x + box->width / 2 - box->parent()->width / 2) / 3.6f;
  }
  GameEndPage* page = nullptr;
  std::vector<int> recovered;
};

TEST_F(GameEndPageTest, ThePackageHoldsEveryChildThePageLooksUp) {
  auto pane = engine::ui::UIPackage::CreateComponent(GameEndPage::kPackage, GameEndPage::kComponent);
  ASSERT_NE(pane, nullptr);
  for (const std::string& path : GameEndPage::kPaths())
    EXPECT_NE(pane->GetChildByPath(path), nullptr) << path;
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(pane->GetChildByPath("heroes/heroBox" + std::to_string(i))->asCom()->GetTransition("ChartBox"),
              nullptr);
}

TEST_F(GameEndPageTest, TheRecordDecidesTheFiguresButtonsAndSounds) {
  PlayerInfo::SetLangType(1);  // the sentence in English, as written
  struct Case {
    const char* name;
    GameEndInfo info;
    bool next, again, back, win;
    std::optional<Qz::AudioType> sound;
  };
  GameEndInfo five = Won(1005, 5);
  five.fragmentInc = 40, five.collectNum = 25;
  GameEndInfo last = Won(1000 + Qz::GamePage::LastStage(), Qz::GamePage::LastStage());
  GameEndInfo lost = Won(1002, 2, Qz::SCOREMODE);
  lost.isWin = false;
  const Case cases[] = {
      {"won stage 5", five, true, false, false, true, std::nullopt},
      {"won the last stage: back leads on", last, false, false, true, true, std::nullopt},
      {"lost, score mode", lost, false, true, true, false, Qz::AudioType::GAMEENDNORAML},
      {"won, pattern mode", Won(1004, 4, Qz::PATTERNNUMMODE), true, false, false, true,
       Qz::AudioType::GAMEENDHIGH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recovered.clear();
    page->played.clear();
    const int times = PlayerInfo::GetPlayTimes();
    Show(c.info);
    EXPECT_EQ(page->nextButton->visible, c.next);
    EXPECT_EQ(page->againButton->visible, c.again);
    EXPECT_EQ(page->backButton->visible, c.back);
    EXPECT_EQ(page->winObjs[0]->visible, c.win);
    EXPECT_EQ(page->loseObjs[0]->visible, !c.win);
    EXPECT_FALSE(page->doubleButton->visible);
    EXPECT_EQ(recovered, c.win ? std::vector<int>{-1} : std::vector<int>{});
    EXPECT_EQ(PlayerInfo::GetPlayTimes(), times + 1);
    const bool sounded =
        std::count(page->played.begin(), page->played.end(), Qz::AudioType::GAMEENDHIGH) +
            std::count(page->played.begin(), page->played.end(), Qz::AudioType::GAMEENDNORAML) >
        0;
    EXPECT_EQ(sounded, c.sound.has_value());
    if (c.sound) {
      EXPECT_NE(std::find(page->played.begin(), page->played.end(), *c.sound), page->played.end());
    }
  }
  Show(five);
  EXPECT_EQ(page->fragText->text(), "40");
  EXPECT_EQ(page->collectTextWin->text(), "25");
  EXPECT_EQ(page->bonusTextWin->text(), "15");
  EXPECT_EQ(page->evaluateText->text(), "You collect 40 bottles of juice.");
  EXPECT_EQ(page->stageText->text(), "5-5");
  // The stamp sound 19/12 s of game time after the page opened (time scale 2 on this page).
  page->played.clear();
  Frames(34);
  EXPECT_TRUE(page->played.empty());
  Frames(3);
  EXPECT_EQ(page->played, std::vector<Qz::AudioType>{Qz::AudioType::GP_STAMPDOWN});
}

TEST_F(GameEndPageTest, ARecordMissingChangesNothing) {
  engine::LogCapture log;
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEENDPAGE});
  const int times = PlayerInfo::GetPlayTimes();
  NoticeUI::Broadcast(NoticeID::INITGAMEENDPAGE, {7});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "INITGAMEENDPAGE without a result record"));
  EXPECT_FALSE(page->view().showing());
  EXPECT_EQ(PlayerInfo::GetPlayTimes(), times);
}

TEST_F(GameEndPageTest, TheBoxesShowTheHeroesThatFought) {
  for (int id : {1001, 2001, 3001}) {
    Qz::HeroLocalInfo hero;
    hero.HeroID = id, hero.normalLevel = id / 1000 + 2;
    PlayerInfo::SetCertainHeroLocalInfo(id, hero);
  }
  PlayerInfo::SetHeroSelectList({3001, 1001, 2001});
  Show(Won(1002, 2));
  EXPECT_EQ(BoxX(2), -35.0f);
  EXPECT_EQ(BoxX(0), 0.0f);
  EXPECT_EQ(BoxX(1), 35.0f);
  EXPECT_EQ(BoxX(3), std::nullopt);
  EXPECT_EQ(page->heroBox[2]->asCom()->GetChild("lv")->text(), "LV 5");
  EXPECT_TRUE(page->heroBox[1]->asCom()->GetTransition("ChartBox")->playing());
  // In time mode only the first hero's box shows, in the middle.
  Show(Won(1003, 3, Qz::TIMEMODE));
  EXPECT_EQ(BoxX(2), 0.0f);
  EXPECT_EQ(BoxX(0), std::nullopt);
  EXPECT_EQ(BoxX(1), std::nullopt);
}

TEST_F(GameEndPageTest, TheGiftOfGame1003GivesOnePropPerTakeAndLeadsToTheHub) {
  const auto gift = ::PropData::GetData(103);
  ASSERT_TRUE(gift);
  // Stage 3 twice, then another stage of that game: the take button leads on each time.
  for (int stage : {3, 3, 5}) {
    SCOPED_TRACE(stage);
    const int owned = PlayerInfo::GetPropInfo()[103];
    Show(Won(1003, stage));
    ASSERT_TRUE(Touch(page->nextButton.get()));
    EXPECT_TRUE(page->getProps->visible);  // at once
    EXPECT_EQ(page->view().Find("getProps/Prop_103/Center/name")->text(), gift->name);
    EXPECT_EQ(page->view().Find("getProps/Prop_103/Center/des")->text(), gift->des);
    ASSERT_TRUE(Touch(page->getPropBtn.get()));
    Touch(page->getPropBtn.get());  // a second touch within the delay
    EXPECT_EQ(PlayerInfo::GetPropInfo()[103], owned + 1);
    Frames(6);
    EXPECT_TRUE(ToHub());
    EXPECT_FALSE(page->view().showing());
  }
}

TEST_F(GameEndPageTest, NextTappedOneFrameAfterTheResultOpensWritesTheWonGainsOnce) {
  const int coins = PlayerInfo::GetCoinNum(), diamonds = PlayerInfo::GetDiamondNum(),
            juice = PlayerInfo::GetFragmentNum();
  StartRun(1005, 5);
  core().coinNum = 11, core().diamondNum = 2;
  WinAndWaitForTheResult();
  Frames(1);
  ASSERT_TRUE(Touch(page->nextButton.get()));
  Frames(6);
  ASSERT_TRUE(ToHub());
  Frames(200);  // past the write's own wait
  EXPECT_EQ(core().gains.writes, 1);
  EXPECT_EQ(PlayerInfo::GetCoinNum() - coins, 11);
  EXPECT_EQ(PlayerInfo::GetDiamondNum() - diamonds, 2);
  EXPECT_EQ(std::to_string(PlayerInfo::GetFragmentNum() - juice), page->fragText->text());
}

TEST_F(GameEndPageTest, AWonRestartOfGame1007Stage7FromThePausePageShowsItsStageAndUnlocksTheNext) {
  PlayerInfo::SetGameLv(1001, 7);
  StartRun(1007, 7);
  core().pauseBtn.Click();
  auto* pause = PageOf<Qz::PausePage>(PageType::PAUSEPAGE);
  ASSERT_TRUE(pause->view().showing());
  ASSERT_TRUE(Touch(pause->restartButton.get()));
  starts.clear();
  ASSERT_TRUE(Touch(pause->yesButton.get()));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(Qz::NoticeArg<int>(starts[0], 0), 1007);
  EXPECT_EQ(Qz::NoticeArg<int>(starts[0], 1), 7);
  WaitForPlay();
  WinAndWaitForTheResult();
  EXPECT_EQ(page->stageText->text(), "7-7");
  ASSERT_TRUE(PlayerInfo::GetGameLv(1001));
  EXPECT_EQ(PlayerInfo::GetGameLv(1001)->lv, 8);
}

}  // namespace
}  // namespace kvtest
