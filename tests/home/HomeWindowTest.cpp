#include <gtest/gtest.h>

#include <array>

#include "config/Decoration.h"
#include "config/DecorationType.h"
#include "home/HomeTestSupport.h"

namespace kvtest {

using Qz::PlayerInfo;

class HomeWindowTest : public HomeTest {};

TEST_F(HomeWindowTest, ANewPlayerSeesNoSlotAGoButtonAndTheBedAsTheFreeDrawerEntry) {
  HomeWindow* home = OpenHome();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(log_.Contains("OnShown homewindow"));
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(PageOf(home, "ItemCtrl_" + std::to_string(k)), 0) << k;
  EXPECT_EQ(TextOf(home, "Btn_Play"), "Go");
  EXPECT_EQ(TextOf(home, "JuicyComp"), "200");
  EXPECT_EQ(TextOf(home, "LifeComp"), "10");
  // The bed's lock names the bed and its price before any tap.
  auto bed = DecorationType::GetData(2);
  ASSERT_TRUE(bed);
  EXPECT_EQ(TextOf(home, "Btn_20/name"), bed->name);
  EXPECT_EQ(TextOf(home, "Btn_20"), std::to_string(bed->Price));
  Settle();
  ASSERT_TRUE(Tap(home, "Btn_shua"));
  EXPECT_EQ(PageOf(home, "DePUSH"), 1);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(PageOf(home, "push" + std::to_string(k)), k == 2 ? 0 : 2) << k;
  // The offered bed's row says what it costs; a locked slot's says it is locked.
  EXPECT_EQ(TextOf(home, "Btn_221"), "Bed: unlock for " + std::to_string(bed->Price));
  EXPECT_EQ(TextOf(home, "Btn_111"), "Chair (locked)");
}

TEST_F(HomeWindowTest, TheBedBoughtByTappingItsLockAndPayButtons) {
  struct Case {
    int juice;
    int juiceAfter;
    int page;
    bool bought;
    int goPlay;
    int guideChecks;
  };
  for (const Case& c : {Case{200, 100, 3, true, 0, 1}, Case{99, 99, 0, false, 1, 0}}) {
    Reset();
    PlayerInfo::SetFragmentNum(c.juice);
    HomeWindow* home = OpenHome();
    ASSERT_NE(home, nullptr);
    Settle();
    guideChecks_ = 0;
    ASSERT_TRUE(Tap(home, "Btn_20"));
    EXPECT_EQ(PageOf(Find(home, "Btn_20"), "click"), 1);
    guideChecks_ = 0;
    Settle();
    ASSERT_TRUE(Tap(home, "Btn_20/lockBtn"));
    EXPECT_EQ(PlayerInfo::GetFragmentNum(), c.juiceAfter) << c.juice;
    EXPECT_EQ(PageOf(home, "ItemCtrl_2"), c.page) << c.juice;
    std::vector<int32_t> expected;
    if (c.bought) expected = {2002, 2003, 2004};
    EXPECT_EQ(PlayerInfo::GetBuyedDecoraItemByType(2), expected) << c.juice;
    EXPECT_EQ(PlayerInfo::GetUnlockGoods().at(2), c.bought ? 1 : -1);
    EXPECT_EQ(PlayerInfo::GetUsedDecoraItem().at(2), c.bought ? 2002 : -1);
    EXPECT_EQ(Opened()["GotoGameWindow"], c.goPlay) << c.juice;
    EXPECT_EQ(guideChecks_, c.guideChecks) << c.juice;
    if (!c.bought) {
      EXPECT_EQ(PageOf(Find(home, "Btn_20"), "click"), 0);
    }
  }
}

// The names the tables give are their Chinese row as given; every language shows its own, at the
// showing after it is chosen, on the cards and the pieces alike. A name with no caption shows as given.
TEST_F(HomeWindowTest, DecorationNamesShowInThePlayersLanguage) {
  PlayerInfo::SaveUnlockGoods(4, 1);
  struct Case {
    int32_t lang;
    std::array<const char*, 3> names;  // 4002, 4003, 4004
  };
  const Case cases[] = {{0, {"精致的柜子", "很精致的柜子", "非常精致的柜子"}},
                        {1, {"Fine cabinet", "Very fine cabinet", "Exquisite cabinet"}},
                        {3, {"素敵な戸棚", "とても素敵な戸棚", "最高に素敵な戸棚"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    PlayerInfo::SetLangType(c.lang);
    HomeWindow* home = OpenHome();
    ASSERT_NE(home, nullptr);
    Settle();
    home->refreshDecoration();  // as each showing does
    home->refreshList(3);
    ASSERT_EQ(home->list->numItems(), 3);
    for (int i = 0; i < 3; ++i) {
      const std::string id = std::to_string(4002 + i);
      EXPECT_EQ(home->list->GetChildAt(i)->asCom()->GetChild("name")->text(), c.names[i]) << id;
      EXPECT_EQ(TextOf(home, "Item_" + id), c.names[i]) << id;
    }
  }
  engine::LogCapture log;
  EXPECT_EQ(Qz::HomeUI::DecorationName("新的家具", 1), "新的家具");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "新的家具"));
}

}  // namespace kvtest

namespace kvtest {

using Qz::PlayerInfo;

namespace {

// Slot k unlocked with variant 2 in use, as a purchase leaves it.
void Unlocked(int k) {
  for (int v = 2; v <= 4; ++v) PlayerInfo::SaveBuyedDecoraItem(k, k * 1000 + v);
  PlayerInfo::SaveUsedDecoraItem(k, k * 1000 + 2);
  PlayerInfo::SaveUnlockGoods(k, 1);
}

std::string OfferedSlots(engine::ui::Window* home) {
  std::string out;
  for (int k = 1; k <= 9; ++k)
    if (HomeTest::PageOf(home, "ItemCtrl_" + std::to_string(k)) == 1) out += std::to_string(k);
  return out;
}

bool AnyBoughtListHoldsMinusOne() {
  for (const auto& [slot, ids] : PlayerInfo::GetBuyedDecoraItem())
    for (int32_t id : ids)
      if (id == -1) return true;
  return false;
}

}  // namespace

TEST_F(HomeWindowTest, TheChainOffersEachSlotOnceTheSlotBeforeIsUnlocked) {
  struct Case {
    int level;  // 0: no record
    std::vector<int> unlocked;
    const char* offered;
    const char* play;
  };
  const Case cases[] = {
      {0, {}, "", "Go"},
      {1, {}, "", "Go"},
      {2, {}, "", "2"},
      {3, {}, "9", "3"},
      {3, {9}, "4", "3"},
      {3, {9, 4, 1}, "5", "3"},
      {1, {5}, "6", "Go"},
      {150, {}, "9", "100"},
      {3, {9, 4, 1, 5, 6, 3, 8}, "7", "3"},
      {3, {9, 4, 1, 5, 6, 3, 8, 7}, "", "3"},
  };
  for (const Case& c : cases) {
    Reset();
    if (c.level > 0) PlayerInfo::SetGameLv(1001, c.level);
    for (int k : c.unlocked) Unlocked(k);
    HomeWindow* home = OpenHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(OfferedSlots(home), c.offered) << c.level << " " << c.unlocked.size();
    EXPECT_EQ(TextOf(home, "Btn_Play"), c.play) << c.level;
    for (int k : c.unlocked) EXPECT_EQ(PageOf(home, "ItemCtrl_" + std::to_string(k)), 3);
    // The drawer: 1 unlocked, 0 on offer (and the bed), 2 not reachable yet.
    home->SetPushInfo();
    for (int k = 1; k <= 9; ++k) {
      bool unlocked = std::find(c.unlocked.begin(), c.unlocked.end(), k) != c.unlocked.end();
      bool offered = std::string(c.offered).find(std::to_string(k)) != std::string::npos;
      int expected = unlocked ? 1 : offered || k == 2 ? 0 : 2;
      EXPECT_EQ(PageOf(home, "push" + std::to_string(k)), expected) << "slot " << k;
    }
  }
}

TEST_F(HomeWindowTest, UnlockingASlotWithExactlyItsPriceBuysItsThreeDecorationsAndOffersTheNext) {
  PlayerInfo::SetGameLv(1001, 3);
  Unlocked(9);
  PlayerInfo::SetFragmentNum(250);
  HomeWindow* home = OpenHome();
  Settle();
  ASSERT_TRUE(Tap(home, "Btn_40"));
  EXPECT_EQ(TextOf(home, "Btn_40"), "250");
  EXPECT_EQ(TextOf(home, "Btn_40/name"), "Side cabinet");
  EXPECT_EQ(PageOf(Find(home, "Btn_40"), "color"), 0);
  Settle();
  guideChecks_ = 0;
  ASSERT_TRUE(Tap(home, "Btn_40/lockBtn"));
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), 0);
  EXPECT_EQ(PlayerInfo::GetBuyedDecoraItemByType(4), (std::vector<int32_t>{4002, 4003, 4004}));
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItem().at(4), 4002);
  EXPECT_EQ(PageOf(home, "ItemCtrl_4"), 3);
  EXPECT_EQ(OfferedSlots(home), "1");
  EXPECT_EQ(PageOf(home, "Decoration"), 1) << "the slot's list opens";
  EXPECT_EQ(home->list->numItems(), 3);
  EXPECT_EQ(guideChecks_, 0) << "slot 4's pay goes no further than its pay button";
  EXPECT_EQ(TextOf(home, "JuicyComp"), "0");
}

TEST_F(HomeWindowTest, CardStatesFollowTheSavedSlotThePreviewsAndTheLevel) {
  struct Case {
    const char* what;
    int slot;
    int storyLine;
    int level;
    bool levelRow;  // 4002 turned into a row won by level 5
    std::vector<int> locked;
    std::string icon0;
  };
  const Case cases[] = {
      {"placed slot", 4, 0, 0, false, {0, 3, 3}, "ui://Home/4002l"},
      {"tutorial line 8 keeps the card", 4, 8, 0, false, {3, 3, 3}, "ui://Home/4002l"},
      {"slot with nothing placed", 1, 0, 0, false, {1, 1, 1}, "ui://Home/1002u"},
      {"level row not yet reached", 4, 0, 5, true, {2, 3, 3}, "ui://Home/4002u"},
      {"level row reached", 4, 0, 6, true, {3, 3, 3}, "ui://Home/4002l"},
  };
  for (const Case& c : cases) {
    Reset();
    if (c.levelRow) {
      auto rows = Decoration::BuiltInRows();
      for (auto& r : rows)
        if (r.itemId == 4002) r.unlockType = 0, r.unlockPrice = 5;
      Decoration::SetRoot(Decoration::BuildMap(rows));
    }
    if (c.level) PlayerInfo::SetGameLv(1001, c.level);
    Unlocked(4);
    HomeWindow* home = OpenHome();
    manager_->stepNowForListBtn = c.storyLine;
    home->refreshList(c.slot - 1);
    EXPECT_EQ(PageOf(home, "Decoration"), c.storyLine == 8 ? 2 : 1) << c.what;
    ASSERT_EQ(home->list->numItems(), 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(PageOf(home->list->GetChildAt(i), "locked"), c.locked[i]) << c.what << i;
    EXPECT_EQ(home->list->GetChildAt(0)->icon(), c.icon0) << c.what;
    if (c.locked[0] == 2) {
      EXPECT_FALSE(home->list->GetChildAt(0)->enabled());
      EXPECT_EQ(home->list->GetChildAt(0)->asCom()->GetChild("limit")->text(), "Need level5");
    }
    // The list background takes no tap during line 8; otherwise it drops the list.
    ASSERT_TRUE(Click(home, "Btn_bgNO"));
    EXPECT_EQ(PageOf(home, "Decoration"), c.storyLine == 8 ? 2 : 0) << c.what;
  }
}

TEST_F(HomeWindowTest, TheSettlementChargesEachPreviewAgainstItsOwnSlot) {
  struct Case {
    const char* what;
    bool own4003;
    int juice;
    int cardInSlot1;    // the "n6" tapped in slot 1's list
    const char* alert;  // none: that card is owned and shows no "n6"
  };
  // Slot 1 owns only 1002, in place: 1003 costs its price (1), 4003 nothing where slot 4 owns it.
  const Case cases[] = {
      {"preview owned in its own slot", true, 1, 1, "Buy items using 1 juice"},
      {"preview not owned", false, 2, 1, "Buy items using 2 juice"},
      {"short by one", false, 1, 1, "You don't have enough juice"},
      {"the placed decoration", true, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    Reset();
    PlayerInfo::SetGameLv(1001, 3);
    Unlocked(9);
    PlayerInfo::SaveBuyedDecoraItem(1, 1002);
    PlayerInfo::SaveUsedDecoraItem(1, 1002);
    PlayerInfo::SaveUnlockGoods(1, 1);
    PlayerInfo::SaveUsedDecoraItem(4, 4002);
    PlayerInfo::SaveBuyedDecoraItem(4, 4002);
    if (c.own4003) PlayerInfo::SaveBuyedDecoraItem(4, 4003);
    PlayerInfo::SaveUnlockGoods(4, 1);
    PlayerInfo::SetFragmentNum(c.juice);
    HomeWindow* home = OpenHome();
    Settle();
    home->refreshList(3);
    ASSERT_TRUE(engine::ui::UIHarness::Click(home->list->GetChildAt(1)->asCom()->GetChild("Btn_coin")));
    EXPECT_EQ(home->cacheDec.at(4), 4003);
    EXPECT_EQ(PageOf(home, "ItemCtrl_4"), 4);
    Settle();
    home->refreshList(0);
    engine::ui::GObject* buy = home->list->GetChildAt(c.cardInSlot1)->asCom()->GetChild("n6");
    if (!c.alert) {
      EXPECT_FALSE(buy->visible) << c.what;
      EXPECT_EQ(home->list->GetChildAt(c.cardInSlot1)->text(), "In place") << c.what;
      continue;
    }
    ASSERT_TRUE(engine::ui::UIHarness::Click(buy));
    EXPECT_EQ(AlertText(), c.alert) << c.what;
  }
}

TEST_F(HomeWindowTest, ConfirmsPlacementsAndPaymentsRecordOnlyRealDecorations) {
  // Slots 1 and 4 unlocked, each owning only the decoration in place; the other slots hold -1.
  for (int k : {1, 4}) {
    PlayerInfo::SaveBuyedDecoraItem(k, k * 1000 + 2);
    PlayerInfo::SaveUsedDecoraItem(k, k * 1000 + 2);
    PlayerInfo::SaveUnlockGoods(k, 1);
  }
  PlayerInfo::SetFragmentNum(5);
  HomeWindow* home = OpenHome();
  Settle();
  auto cardButton = [home](int card, const char* button) {
    return engine::ui::UIHarness::Click(home->list->GetChildAt(card)->asCom()->GetChild(button));
  };
  // Yes: the preview is saved as owned and placed, without a charge.
  home->refreshList(3);
  ASSERT_TRUE(cardButton(2, "Btn_coin"));
  ASSERT_TRUE(Click(home, "Btn_Yes"));
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItem().at(4), 4004);
  EXPECT_EQ(PageOf(home, "Decoration"), 0);
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), 5);
  EXPECT_FALSE(AnyBoughtListHoldsMinusOne());
  Settle();
  // "n13": placed at once, owned, no charge.
  home->refreshList(3);
  ASSERT_TRUE(cardButton(1, "n13"));
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItem().at(4), 4003);
  EXPECT_EQ(PlayerInfo::GetBuyedDecoraItemByType(4), (std::vector<int32_t>{4002, 4004, 4003}));
  EXPECT_FALSE(AnyBoughtListHoldsMinusOne());
  // Pay: the juice is read again at the confirm, and never goes below 0.
  home->refreshList(0);
  ASSERT_TRUE(cardButton(1, "n6"));
  EXPECT_EQ(AlertText(), "Buy items using 1 juice");
  PlayerInfo::SetFragmentNum(0);  // spent elsewhere while the dialog stood
  ConfirmAlert();
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), 0);
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItem().at(1), 1002) << "nothing bought";
  Settle();
  PlayerInfo::SetFragmentNum(3);
  home->refreshList(0);
  ASSERT_TRUE(cardButton(1, "n6"));
  ConfirmAlert();
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), 2);
  EXPECT_EQ(TextOf(home, "JuicyComp"), "2");
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItem().at(1), 1003);
  EXPECT_EQ(PlayerInfo::GetBuyedDecoraItemByType(1), (std::vector<int32_t>{1002, 1003}));
  EXPECT_FALSE(AnyBoughtListHoldsMinusOne());
}

TEST_F(HomeWindowTest, TheShortageGoTakesThePlayRoadAndNeverStartsALevelWithoutLives) {
  struct Case {
    int lives;
    int energyPage;
    int preLevelShown;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{3, 0, 1}}) {
    Reset();
    PlayerInfo::SaveUsedDecoraItem(4, 4002);
    PlayerInfo::SaveBuyedDecoraItem(4, 4002);
    PlayerInfo::SetFragmentNum(0);
    HomeWindow* home = OpenHome();
    PlayerInfo::SetLifeNum(c.lives);
    timer_->recoverTime = c.lives == 0 ? 5970 : 0;
    Settle();
    home->refreshList(3);
    ASSERT_TRUE(engine::ui::UIHarness::Click(home->list->GetChildAt(1)->asCom()->GetChild("n6")));
    EXPECT_EQ(AlertText(), "You don't have enough juice");
    ConfirmAlert();
    EXPECT_EQ(PageOf(home, "Decoration"), 0);
    EXPECT_EQ(PageOf(home, "Enegry"), c.energyPage) << c.lives;
    engine::ui::Window* dialog = manager_->GetWnd("StartGameWindow");
    EXPECT_EQ(dialog && dialog->isShowing() ? 1 : 0, c.preLevelShown) << c.lives;
    EXPECT_TRUE(home->isShowing());
    EXPECT_TRUE(match3_->startedLevels.empty()) << c.lives;
    if (c.lives == 0) {
      // The owed seconds fall again at 0 lives: the 20th tick gives the first life back.
      for (int i = 0; i < 19; ++i) timer_->recoverLife();
      EXPECT_EQ(PlayerInfo::GetLifeNum(), 0);
      timer_->recoverLife();
      EXPECT_EQ(PlayerInfo::GetLifeNum(), 1);
    }
  }
}

TEST_F(HomeWindowTest, TheTipBubbleIsSizedFromItsText) {
  struct Case {
    std::string text;
    bool longText;
    std::array<int32_t, 3> measures;
    float width, height;
  };
  const std::string han30 = [] {
    std::string s;
    for (int i = 0; i < 30; ++i) s += "家";
    return s;
  }();
  const Case cases[] = {
      {"Locked", false, {0, 6, 15}, 190, 100},
      {han30, true, {1, 30, 30}, 607, 125},
      {std::string(48, 'a'), true, {1, 48, 15}, 607, 125},
      {std::string(47, 'a'), false, {0, 47, 15}, 805, 100},
      {"\xC2\xA0" + han30.substr(0, 69) + " ", false, {0, 24, 30}, 820, 100},
  };
  HomeWindow* home = OpenHome();
  for (const Case& c : cases) {
    EXPECT_EQ(Qz::HomeUI::isLenth(c.text), c.longText) << c.text;
    EXPECT_EQ(Qz::HomeUI::IsHanZi(c.text), c.measures) << c.text;
    home->SetTips(c.text);
    engine::ui::GObject* bubble = Find(home, "tip/n8");
    EXPECT_EQ(bubble->width, c.width) << c.text;
    EXPECT_EQ(bubble->height, c.height) << c.text;
    EXPECT_EQ(PageOf(home, "tip"), 1);
    EXPECT_EQ(Find(home, "tip")->icon(), "ui://Home/Hicon_talklogo02");
  }
  engine::ui::UIHarness::StepSeconds(1.1);
  EXPECT_EQ(PageOf(home, "tip"), 0);
  // The drawer's locked entries show the tip "Locked".
  ASSERT_TRUE(Tap(home, "Btn_shua"));
  ASSERT_TRUE(Tap(home, "Btn_441"));
  EXPECT_EQ(TextOf(home, "tip"), "Locked");
  EXPECT_EQ(PageOf(home, "DePUSH"), 0);
}

}  // namespace kvtest

namespace kvtest {

using Qz::NoticeID;
using Qz::NoticeUI;
using Qz::PlayerInfo;

// The tutorial layer, standing in: records what it is asked to show.
class GuideViewStandIn : public OtherLayerWindow, public IGuideView {
 public:
  GuideViewStandIn() : OtherLayerWindow("GuideView") {}
  void ShowTalk(bool active) override { calls.push_back(std::string("talk ") + (active ? "on" : "off")); }
  void ClearText() override { calls.push_back("clear"); }
  void ActGuideText(const std::string& text, int, int player, float) override {
    calls.push_back("text " + std::to_string(player) + " " + text);
  }
  void ActGuideComp(engine::ui::GComponent* comp, int handType, float) override {
    calls.push_back("comp " + (comp ? comp->name : std::string("none")) + " " + std::to_string(handType));
  }
  static std::vector<std::string> calls;
};
std::vector<std::string> GuideViewStandIn::calls;

TEST_F(HomeWindowTest, ShownTheHandlersComeBeforeTheTickAndRegisterOnce) {
  engine::io::Prefs::Current().SetString("recoverTime", "600");
  PlayerInfo::SetStampTime(PlayerInfo::GetCurTimeStamp());
  size_t handlersAtTick = 0;
  NoticeUI::RegisterNotice(NoticeID::UPDATELIFE, Qz::NoticeCall::From([&](NoticeID, const Qz::NoticeArgs&) {
                             handlersAtTick = NoticeUI::HandlerCount(NoticeID::UPDATELIFE);
                           }));
  HomeWindow* home = OpenHome();
  EXPECT_EQ(handlersAtTick, 2u) << "the window's lives handler heard the tick";
  EXPECT_EQ(TextOf(home, "LifeComp"), "9");
  for (int i = 0; i < 2; ++i) {
    manager_->DisShowWnd("HomeWindow");
    EXPECT_EQ(NoticeUI::HandlerCount(NoticeID::UPDATEJUICE), 0u);
    manager_->ShowWnd("HomeWindow", "");
  }
  for (NoticeID id : {NoticeID::UPDATEJUICE, NoticeID::UPDATEDIA, NoticeID::ZOne})
    EXPECT_EQ(NoticeUI::HandlerCount(id), 1u) << Qz::NoticeIDName(id);
  EXPECT_EQ(NoticeUI::HandlerCount(NoticeID::UPDATELIFE), 2u);
  PlayerInfo::SetFragmentNum(77);
  NoticeUI::Broadcast(NoticeID::UPDATEJUICE);
  EXPECT_EQ(TextOf(home, "JuicyComp"), "77");
}

TEST_F(HomeWindowTest, PlayOpensThePreLevelDialogOrTheOutOfLivesPanel) {
  struct Case {
    int lives;
    const char* owed;
    const char* panel;
  };
  for (const Case& c :
       {Case{0, "5430", "Sorry,Your energy is low,restore in\n90 minutes"},
        Case{0, "6000", "Sorry,Your energy is low,restore in\n99 minutes"}, Case{4, "3600", ""}}) {
    Reset();
    PlayerInfo::SetLifeNum(c.lives);
    if (*c.owed) engine::io::Prefs::Current().SetString("recoverTime", c.owed);
    PlayerInfo::SetStampTime(PlayerInfo::GetCurTimeStamp());
    HomeWindow* home = OpenHome();
    Settle();
    guideChecks_ = 0;
    ASSERT_TRUE(Tap(home, "Btn_Play"));
    engine::ui::Window* dialog = manager_->GetWnd("StartGameWindow");
    const bool noLives = PlayerInfo::GetLifeNum() < 1;
    EXPECT_EQ(dialog != nullptr && dialog->isShowing(), !noLives) << c.owed;
    EXPECT_EQ(PageOf(home, "Enegry"), noLives ? 1 : 0) << c.owed;
    EXPECT_EQ(guideChecks_, noLives ? 0 : 1);
    if (noLives) {
      EXPECT_EQ(TextOf(home, "energyText"),
                *c.panel ? c.panel : "Sorry,Your energy is low,restore in\n0 minutes");
      Settle();
      ASSERT_TRUE(Tap(home, "SureBtn"));
      EXPECT_EQ(PageOf(home, "Enegry"), 0);
    }
  }
}

TEST_F(HomeWindowTest, TheFirstShowingOpensTheRatingPromptOrThePreLevelDialog) {
  struct Case {
    int level;  // 0: no record
    bool rated;
    const char* scene;
    bool isFirst;
    int rate;
    bool preLevel;
  };
  const Case cases[] = {
      {9, false, "HomeWindow", true, 1, false},  {9, true, "HomeWindow", true, 0, false},
      {5, false, "HomeWindow", true, 0, false},  {4, false, "HomeWindow", true, 0, true},
      {4, false, "HomeWindow", false, 0, false}, {4, false, "GardenWindow", true, 0, false},
      {0, false, "HomeWindow", true, 0, false},
  };
  for (const Case& c : cases) {
    Reset();
    manager_->isFirst = c.isFirst;
    if (c.level) PlayerInfo::SetGameLv(1001, c.level);
    if (c.rated) engine::io::Prefs::Current().SetInt("Rate", 1);
    PlayerInfo::SetCurrentMapName(c.scene);
    OpenHome();
    EXPECT_EQ(Opened()["RateWindow"], c.rate) << c.level << c.scene;
    engine::ui::Window* dialog = manager_->GetWnd("StartGameWindow");
    EXPECT_EQ(dialog != nullptr && dialog->isShowing(), c.preLevel) << c.level << c.scene << c.isFirst;
    EXPECT_EQ(engine::io::Prefs::Current().GetInt("Rate", 0), c.level == 9 || c.rated ? 1 : 0);
  }
}

// The prompt is kept for a later showing while its window cannot open (a build without it).
TEST_F(HomeWindowTest, ARatingPromptThatCannotOpenIsOfferedAgain) {
  PlayerInfo::SetGameLv(1001, 9);
  PlayerInfo::SetCurrentMapName("HomeWindow");
  engine::ui::WindowTypes::Unregister("RateWindow");
  OpenHome();
  EXPECT_EQ(Opened()["RateWindow"], 0);
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("Rate", 0), 0);
}

TEST_F(HomeWindowTest, TheLevelStartedIsTheCounterAtMost100) {
  struct Case {
    int level;  // 0: no record
    int opened;
  };
  for (const Case& c : {Case{0, 1}, Case{12, 12}, Case{150, 100}}) {
    Reset();
    if (c.level) PlayerInfo::SetGameLv(1001, c.level);
    HomeWindow* home = OpenHome();
    home->GotoNextLv();
    EXPECT_EQ(engine::io::Prefs::Current().GetInt("OpenLevel", 0), c.opened);
    EXPECT_EQ(match3_->openLevel, c.opened);
    EXPECT_TRUE(match3_->isAnimaMove);
    EXPECT_EQ(match3_->startedLevels, std::vector<int32_t>{c.opened});
  }
}

TEST_F(HomeWindowTest, SavedSlotsOrIdsTheWindowCannotShowAreSkippedAndKept) {
  Qz::IntMap used = PlayerInfo::GetUsedDecoraItem();
  used[4] = 4009;
  used[12] = 12002;
  used[3] = 3003;
  used[5] = 2003;
  PlayerInfo::SaveUsedDecoraItem(used);
  HomeWindow* home = OpenHome();
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "saved decoration 2003 of slot 5 belongs to slot 2"));
  EXPECT_EQ(PageOf(home, "ItemCtrl_5"), 0);
  EXPECT_TRUE(
      log_.Contains(engine::LogLevel::Warning, "saved decoration 4009 of slot 4 is no row of Decoration"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "saved slot 12 has no controller ItemCtrl_12"));
  EXPECT_EQ(PageOf(home, "ItemCtrl_4"), 0);
  EXPECT_EQ(PageOf(home, "ItemCtrl_3"), 4);
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItem(), used) << "nothing rewritten until the player acts";
}

TEST_F(HomeWindowTest, AnUnreadableSavedCountShowsItsDefaultKeepsACopyAndIsToldOnce) {
  const std::string bad = "%%% not a saved value";
  engine::io::Prefs::Current().SetString("FragmentNum", bad);
  HomeWindow* home = OpenHome();
  EXPECT_EQ(TextOf(home, "JuicyComp"), "200");
  EXPECT_EQ(engine::io::Prefs::Current().GetString("FragmentNum.corrupt"), bad);
  engine::ui::Window* tip = manager_->GetWnd("TipWindow");
  ASSERT_TRUE(tip && tip->isShowing());
  EXPECT_EQ(TextOf(tip, "text"), "Your saved juice could not be read; a copy is kept.");

  Reset(/*keepSaves=*/true);  // the next start on the same folder
  home = OpenHome();
  EXPECT_EQ(TextOf(home, "JuicyComp"), "200");
  EXPECT_EQ(engine::io::Prefs::Current().GetString("FragmentNum.corrupt"), bad);
  tip = manager_->GetWnd("TipWindow");
  EXPECT_FALSE(tip && tip->isShowing()) << "told once per kept copy";
}

TEST_F(HomeWindowTest, TheConfirmationPlaysTheEffectAtTheSlotAndPulsesItsPictures) {
  struct Case {
    int slot;
    float scale;
    bool pulses;
  };
  for (const Case& c : {Case{9, 200, false}, Case{3, 50, true}}) {
    Reset();
    Unlocked(c.slot);
    HomeWindow* home = OpenHome();
    Settle();
    home->refreshList(c.slot - 1);
    ASSERT_TRUE(Click(home, "Btn_Yes"));
    ASSERT_TRUE(home->Effect);
    EXPECT_TRUE(home->Effect->activeSelf());
    EXPECT_EQ(home->Effect->transform()->localScale().x, c.scale);
    engine::ui::GObject* effect = Find(home, "effect");
    engine::ui::GObject* pos = Find(home, "pos_" + std::to_string(c.slot) + "0");
    EXPECT_EQ(effect->x, pos->x);
    EXPECT_EQ(effect->y, pos->y);
    EXPECT_EQ(engine::ui::Tweens::IsTweening(Find(home, "Item_" + std::to_string(c.slot) + "001")), c.pulses);
    EXPECT_EQ(home->gLoader3D->animationName, "jump");
    EXPECT_TRUE(log_.Contains("currentType==" + std::to_string(c.slot - 1)));
    engine::ui::UIHarness::StepSeconds(0.4);
    EXPECT_EQ(Find(home, "Item_" + std::to_string(c.slot) + "001")->scaleX, 1.0f);
  }
}

TEST_F(HomeWindowTest, TheLastSlotOfTheChainEndsWithTheClosingWordsOnce) {
  struct Case {
    bool guide;
    size_t calls;
  };
  for (const Case& c : {Case{true, 4}, Case{false, 0}}) {
    Reset();
    GuideViewStandIn::calls.clear();
    engine::ui::WindowTypes::Register<GuideViewStandIn>("GuideView");
    manager_->isGuide = c.guide;
    PlayerInfo::SetFragmentNum(2000);
    HomeWindow* home = OpenHome();
    ASSERT_TRUE(home->PayJuice(1040, 6, Find(home, "Btn_70")));
    EXPECT_TRUE(home->isHomeFinash);
    Settle();
    ASSERT_TRUE(Click(home, "Btn_Yes"));
    ASSERT_EQ(GuideViewStandIn::calls.size(), c.calls);
    EXPECT_EQ(home->isHomeFinash, !c.guide);
    EXPECT_EQ(PlayerInfo::S().isMap, c.guide);
    if (c.guide) {
      EXPECT_EQ(GuideViewStandIn::calls[0], "talk on");
      EXPECT_EQ(
          GuideViewStandIn::calls[2].rfind("text 0 Hooray! My tree house has been completely renovated", 0),
          0u);
      EXPECT_EQ(GuideViewStandIn::calls[3], "comp Btn_home 0");
    }
    Settle();
    home->refreshList(6);
    ASSERT_TRUE(Click(home, "Btn_No"));
    EXPECT_EQ(GuideViewStandIn::calls.size(), c.calls) << "a second close shows nothing";
    PlayerInfo::S().isMap = false;
  }
}

TEST_F(HomeWindowTest, TheMascotReturnsToStandAndIdlesOnlyWhenFree) {
  HomeWindow* home = OpenHome();
  EXPECT_EQ(home->gLoader3D->animationName, "drinkjuice");
  EXPECT_TRUE(home->IsPlaying());
  engine::ui::UIHarness::StepSeconds(2.5);
  EXPECT_EQ(home->gLoader3D->animationName, "stand");
  EXPECT_TRUE(home->gLoader3D->loop);
  EXPECT_FALSE(home->IsPlaying());
  // A jump cut short by a new showing: its timer still returns the mascot to stand early.
  home->playAnimation("jump");
  engine::ui::UIHarness::StepSeconds(0.5);
  manager_->DisShowWnd("HomeWindow");
  manager_->ShowWnd("HomeWindow", "");
  EXPECT_EQ(home->gLoader3D->animationName, "drinkjuice");
  engine::ui::UIHarness::StepSeconds(0.8);
  EXPECT_EQ(home->gLoader3D->animationName, "stand");
  EXPECT_FALSE(home->IsPlaying());
  // The window manager's idle draw every ten seconds picks one of the three idle animations.
  manager_->timeAdd = 0;
  engine::ui::UIHarness::StepSeconds(10.1);
  const std::string idle = home->gLoader3D->animationName;
  EXPECT_TRUE(idle == "scroll" || idle == "drinkjuice" || idle == "stand2") << idle;
}

}  // namespace kvtest

namespace kvtest {

TEST_F(HomeWindowTest, ARelativePulseSwingsAroundItsFirstScaleHoweverOftenItRuns) {
  HomeWindow* home = OpenHome();
  home->params.pulse = {1.05f, 0.95f, true, {}};  // the pier's form
  engine::ui::GObject* item = Find(home, "Item_3002");
  item->SetScale(0.8f, 0.8f);
  for (int i = 0; i < 3; ++i) {
    home->PlayAnimaScale(2);
    engine::ui::UIHarness::StepSeconds(0.12);  // cut short in its second step
  }
  engine::ui::UIHarness::StepSeconds(0.5);
  EXPECT_FLOAT_EQ(item->scaleX, 0.8f);
  EXPECT_FLOAT_EQ(item->scaleY, 0.8f);
}

}  // namespace kvtest

namespace kvtest {

TEST_F(HomeWindowTest, WithoutItsEffectResourceTheConfirmationStillPulsesAndSaves) {
  // Resources holding the UI packages and nothing else.
  const auto resources =
      std::filesystem::temp_directory_path() / ("kv-home-res-" + std::to_string(::getpid()));
  std::filesystem::remove_all(resources);
  std::filesystem::create_directories(resources / "PkgUI");
  for (const char* pkg : {"Home.json", "Public.json"})
    std::filesystem::copy_file(std::filesystem::path(KV_RESOURCES_DIR) / "PkgUI" / pkg,
                               resources / "PkgUI" / pkg);
  resourcesDir_ = resources.string();
  Reset();
  Unlocked(4);
  HomeWindow* home = OpenHome();
  Settle();
  home->refreshList(3);
  ASSERT_TRUE(engine::ui::UIHarness::Click(home->list->GetChildAt(1)->asCom()->GetChild("Btn_coin")));
  ASSERT_TRUE(Click(home, "Btn_Yes"));
  EXPECT_FALSE(home->Effect);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no effect \"ChangeItem\"; skipped"));
  EXPECT_TRUE(engine::ui::Tweens::IsTweening(Find(home, "Item_4001")));
  EXPECT_EQ(Qz::PlayerInfo::GetUsedDecoraItem().at(4), 4003);
  resourcesDir_.clear();
  std::filesystem::remove_all(resources);
}

}  // namespace kvtest

namespace kvtest {

using Qz::PlayerInfo;

TEST_F(HomeWindowTest, ACardSaysWhatBuyingItTakesAndEachPieceShowsItsOwnPictureAndName) {
  PlayerInfo::SaveBuyedDecoraItem(4, 4002);
  PlayerInfo::SaveBuyedDecoraItem(4, 4003);
  PlayerInfo::SaveUsedDecoraItem(4, 4002);
  PlayerInfo::SaveUnlockGoods(4, 1);
  HomeWindow* home = OpenHome();
  ASSERT_NE(home, nullptr);
  Settle();
  home->refreshList(3);
  struct Card {
    const char* title;
    bool buyShown;
  };
  const Card cards[] = {{"In place", false}, {"Owned", false}, {"1", true}};
  ASSERT_EQ(home->list->numItems(), 3);
  for (int i = 0; i < 3; ++i) {
    engine::ui::GComponent* card = home->list->GetChildAt(i)->asCom();
    const int32_t id = 4002 + i;
    EXPECT_EQ(card->text(), cards[i].title) << id;
    EXPECT_EQ(card->GetChild("n6")->visible, cards[i].buyShown) << id;
    EXPECT_EQ(card->GetChild("name")->text(), Decoration::GetData(id)->name) << id;
    // The piece in the room is the card's picture with the card's name.
    engine::ui::GObject* piece = Find(home, "Item_" + std::to_string(id));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->icon(), "ui://Home/" + std::to_string(id) + "l");
    EXPECT_EQ(piece->text(), Decoration::GetData(id)->name);
  }
  EXPECT_EQ(TextOf(home, "DecoraItem_1000"), DecorationType::GetData(1)->name);
}

}  // namespace kvtest
