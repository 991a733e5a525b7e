// The garden and the pier on the scene-window base, the battle entry behind their shortage "Go",
// the technique guide and the go-play dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "config/DecorationType.h"
#include "config/GameConf.h"
#include "framework/kernel/NoticeUI.h"
#include "home/GameGuideWindow.h"
#include "home/GardenWindow.h"
#include "home/GotoGameWindow.h"
#include "home/HomeBattle.h"
#include "home/HomeTestSupport.h"
#include "home/PierWindow.h"

namespace kvtest {

using Qz::PlayerInfo;

namespace {

// Lives in a function-local static, so its contents outlast a single test or case. Extra() empties
// it before each new case, which is what lets a size of 1 mean "one page change since this case
// began".
std::vector<std::vector<int32_t>>& PageChanges() {
  static std::vector<std::vector<int32_t>> changes;
  return changes;
}

// Pushes one inner vector per notice, so the outer size counts notices and the inner values are
// the arguments in order. std::any_cast needs the exact type: an argument sent as anything but
// int32_t throws std::bad_any_cast and fails the test.
void RecordPageChange(Qz::NoticeID, const Qz::NoticeArgs& args) {
  std::vector<int32_t> out;
  for (const auto& a : args) out.push_back(std::any_cast<int32_t>(a));
  PageChanges().push_back(out);
}

// An id is foreign if it is -1, has no row in its scene's table, or belongs to another slot. The
// slot is read from the id itself: 3003 saved under slot 1 gives 3003 / 1000 = 3, not 1, and is
// caught. The row check comes in as a lambda because the garden and the pier keep their rows in
// different table types.
bool AnyBoughtListHoldsForeignIds() {
  auto bad = [](const Qz::IntListMap& lists, auto isRow) {
    for (const auto& [slot, ids] : lists)
      for (int32_t id : ids)
        if (id == -1 || !isRow(id) || id / 1000 != slot) return true;
    return false;
  };
  return bad(PlayerInfo::GetBuyedDecoraItemGarden(),
             [](int32_t id) { return DecorationGarden::GetRoot().contains(id); }) ||
         bad(PlayerInfo::GetBuyedDecoraItemPier(),
             [](int32_t id) { return DecorationPier::GetRoot().contains(id); });
}

}  // namespace

// Adds to the home fixture what the two scenes need: their decoration lists, a recorder for page
// changes and helpers that open a scene over the tree house. SetUp() and Again() both end in
// Extra(), so the first case of a test and the later ones start from the same preparation.
class SceneWindowsTest : public HomeTest {
 public:
  void SetUp() override {
    HomeTest::SetUp();
    Extra();
  }
  // Lets one test body run many cases. The order matters: the log is cleared after Reset(), so
  // whatever the reset logs is not counted in the next case, and Extra() comes last to rebuild the
  // lists and the recorder. A window opened before this call belongs to the previous case; open a
  // new one afterwards.
  void Again() {
    Reset();
    log_.Clear();
    Extra();
  }
  void Extra() {
    engine::GameObject* lists = engine::GameObject::Create("SceneLists");
    garden_lists_ = lists->AddComponent<Qz::DecorationInitGarden>();
    pier_lists_ = lists->AddComponent<Qz::DecorationInitpier>();
    // The scenes' bought lists exist from their first reading on, as in a played game.
    PlayerInfo::GetBuyedDecoraItemGarden();
    PlayerInfo::GetBuyedDecoraItemPier();
    // Emptied before the recorder is registered. The tests that expect exactly one recorded change
    // also rely on a single live registration, since a second one would record the same notice
    // twice.
    PageChanges().clear();
    Qz::NoticeUI::RegisterNotice(Qz::NoticeID::CHANGEPAGE, Qz::NoticeCall(&RecordPageChange));
  }

  // The tree house, then the scene above it, as the start-up does for a saved scene.
  template <class W>
  W* Open(const std::string& type) {
    // The map name is set before the tree house opens, so the home already starts with this scene
    // as the current one.
    PlayerInfo::SetCurrentMapName(type);
    OpenHome();
    // The cast yields null if the manager shows nothing or a window of another class. SetData() is
    // then skipped and null is returned, which callers turn into a readable failure with
    // ASSERT_NE.
    auto* w = dynamic_cast<W*>(manager_->ShowWnd(type, ""));
    // Has to be "if constexpr": the two windows take different list types, and a plain "if" would
    // compile both SetData() calls for both windows. Any W other than GardenWindow gets the pier's
    // lists.
    if constexpr (std::is_same_v<W, GardenWindow>) {
      if (w) w->SetData(*garden_lists_);
    } else {
      if (w) w->SetData(*pier_lists_);
    }
    return w;
  }
  GardenWindow* Garden() { return Open<GardenWindow>("GardenWindow"); }
  PierWindow* Pier() { return Open<PierWindow>("PierWindow"); }

  // "card" is the position in the list, not an id or a variant. The cards start at variant 2, so
  // in slot 3's list card 0 is 3002, card 1 is 3003 and card 2 is 3004.
  static bool CardButton(engine::ui::GList* list, int card, const char* button) {
    return engine::ui::UIHarness::Click(list->GetChildAt(card)->asCom()->GetChild(button));
  }
  // Returns null both for a window the manager does not have and for one that exists but is
  // hidden, so a null check covers "never opened" and "closed again" alike.
  engine::ui::Window* Showing(const std::string& type) const {
    engine::ui::Window* w = manager_->GetWnd(type);
    return w && w->isShowing() ? w : nullptr;
  }

  // Both pointers are set anew by Extra() and handed to the window in Open(), so Extra() must have
  // run before a scene is opened.
  Qz::DecorationInitGarden* garden_lists_ = nullptr;
  Qz::DecorationInitpier* pier_lists_ = nullptr;
};

// Runs seven levels through both scenes. A level's battle row is 1000 + level, with the level held
// between 1 and 100. If the row's technique has a guide that was not seen yet, the guide comes
// first and the page change waits until it is closed; otherwise the change is sent at once.
TEST_F(SceneWindowsTest, TheBattleEntryShowsEachTechniqueGuideOnceAndClampsTheLevel) {
  struct Case {
    int level;  // 0: no record
    bool seenBefore;
    const char* guidePage;  // "" when the page changes at once
    std::vector<int32_t> change;
  };
  // The last two rows pin the upper limit: 100 and 150 both end in row 1100 and level 100, and the
  // warning at the end of the loop tells them apart. Level 3 appears twice to show that a guide
  // already seen is skipped.
  const Case cases[] = {
      {0, false, "", {0, 1001, 1}},     {3, false, "12", {0, 1003, 3}}, {3, true, "", {0, 1003, 3}},
      {5, false, "7", {0, 1005, 5}},    {12, false, "", {0, 1012, 12}}, {100, false, "", {0, 1100, 100}},
      {150, false, "", {0, 1100, 100}},
  };
  for (const char* scene : {"GardenWindow", "PierWindow"}) {
    for (const Case& c : cases) {
      Again();
      if (c.level > 0) PlayerInfo::SetGameLv(1001, c.level);
      // Repeats the clamp the battle entry is expected to make, to find the technique of the same
      // row: level 0 becomes 1 and reads row 1001, level 150 becomes 100 and reads row 1100.
      auto tech = GameConf::GetData(1000 + std::min(std::max(c.level, 1), 100))->techType;
      if (c.seenBefore) PlayerInfo::SetFirstInStage(tech, 1);
      IHomeSceneWindow* win = std::string(scene) == "GardenWindow" ? static_cast<IHomeSceneWindow*>(Garden())
                                                                   : static_cast<IHomeSceneWindow*>(Pier());
      ASSERT_NE(win, nullptr);
      Settle();
      win->GotoNextLv();
      const std::string what = std::string(scene) + " level " + std::to_string(c.level);
      auto* guide = dynamic_cast<GameGuideWindow*>(Showing("GameGuideWindow"));
      // Tests the first character, so "" takes the else branch. With a guide, the technique is
      // already marked as seen while the guide is still open, and no page change has been recorded
      // until "bg" is tapped.
      if (*c.guidePage) {
        ASSERT_NE(guide, nullptr) << what;
        EXPECT_EQ(guide->contentPane()->FindController("guidePage")->selectedPage(), c.guidePage) << what;
        EXPECT_EQ(PlayerInfo::GetFirstInStage(tech), 1) << what;
        EXPECT_TRUE(PageChanges().empty()) << what;
        Settle();
        ASSERT_TRUE(Click(guide, "bg"));
        EXPECT_FALSE(guide->isShowing()) << what;
      } else {
        EXPECT_EQ(guide, nullptr) << what;
      }
      // Both branches meet here: with or without a guide, exactly one change must have been sent,
      // so a guide that fired its action twice would fail.
      ASSERT_EQ(PageChanges().size(), 1u) << what;
      EXPECT_EQ(PageChanges()[0], c.change) << what;
      EXPECT_EQ(log_.Contains(engine::LogLevel::Warning, "has no battle row"), c.level > 100) << what;
    }
  }
}

TEST_F(SceneWindowsTest, AReplacedBattleTableWithoutTheRowOrThePageLeavesTheHomeAsItWas) {
  // No row at all: "Go" logs and nothing hides.
  PlayerInfo::SetGameLv(1001, 4);
  PlayerInfo::SetFragmentNum(0);
  // Empties the battle table before the garden opens, so the lookup for level 4 has nothing to
  // find when "Go" is pressed.
  GameConf::SetRoot({});
  GardenWindow* garden = Garden();
  ASSERT_NE(garden, nullptr);
  PlayerInfo::SaveUsedDecoraItemGarden(1, 1002);
  garden->refreshDecoration();
  Settle();
  garden->refreshList(0);
  // Card 1 is 1003, which the player does not own and cannot pay for with 0 juice. Confirming the
  // shortage alert is the "Go" that leads into the battle entry.
  ASSERT_TRUE(CardButton(garden->list, 1, "n6"));
  EXPECT_EQ(AlertText(), "You don't have enough juice");
  ConfirmAlert();
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no battle row for level 4"));
  EXPECT_TRUE(PageChanges().empty());
  EXPECT_NE(Showing("HomeWindow"), nullptr);
  EXPECT_NE(Showing("GardenWindow"), nullptr);

  // A technique without a guide page: logged, the page stays; a press without an action: nothing.
  Again();
  Garden();
  // Opened without RefreshData(), so the guide has no action to run. The tap on "bg" must then
  // leave it open instead of calling an empty function.
  auto* guide = dynamic_cast<GameGuideWindow*>(manager_->ShowWnd("GameGuideWindow", "", {}, "", ""));
  ASSERT_NE(guide, nullptr);
  Settle();
  ASSERT_TRUE(Click(guide, "bg"));
  EXPECT_TRUE(guide->isShowing());
  // 99 is not among the guide's pages, so the page stays on "12", the first in the package's list.
  // The callback would push {99} if it ran.
  guide->RefreshData(99, [] { PageChanges().push_back({99}); });
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no guide page \"99\""));
  EXPECT_EQ(guide->contentPane()->FindController("guidePage")->selectedPage(), "12");
}

// Buying in one slot also settles the previews left in other slots. Ownership has to be looked up
// under the preview's own slot, and the amount of juice is chosen so that a lookup in the wrong
// list changes the alert.
TEST_F(SceneWindowsTest, TheGardenSettlementTestsEachPreviewAgainstItsOwnSlot) {
  struct Case {
    const char* what;
    int juice;
    // -1 selects the simpler path through slot 6; any other value is a card position in slot 5's
    // list, here 2 for 5004.
    int card5;  // the "n6" tapped in slot 5's list
    const char* alert;
  };
  // In the first case 3003 is owned in slot 3 and costs 0, while 5004 costs 1, so 1 juice is
  // enough. Checked against slot 5's list, 3003 would look unowned, the sum would be 2 and the
  // shortage alert would appear instead.
  const Case cases[] = {
      {"cross-slot preview owned in its own slot", 1, 2, "Buy items using 1 juice"},
      {"short by one", 0, -1, "You don't have enough juice"},
      {"cost one", 1, -1, "Buy items using 1 juice"},
  };
  for (const Case& c : cases) {
    Again();
    // Slot 3 owns all three, slot 5 only 5002 (in place): 5004 costs its price, 3003 nothing.
    for (int k : {3, 5}) {
      // For slot 3 the loop runs v from 2 to 4 and saves 3002, 3003 and 3004; for slot 5 it stops
      // at 2 and saves just 5002.
      for (int v = 2; v <= (k == 3 ? 4 : 2); ++v) PlayerInfo::SaveBuyedDecoraItemGarden(k, k * 1000 + v);
      PlayerInfo::SaveUsedDecoraItemGarden(k, k * 1000 + 2);
      PlayerInfo::SaveUnlockGoodsGarden(k, 1);
    }
    PlayerInfo::SetFragmentNum(c.juice);
    GardenWindow* garden = Garden();
    ASSERT_NE(garden, nullptr);
    Settle();
    if (c.card5 >= 0) {
      // refreshList() counts slots from 0, so 2 opens slot 3 and 4 opens slot 5. The preview of
      // 3003 has to survive the switch to slot 5's list, since it is part of the settlement.
      garden->refreshList(2);
      ASSERT_TRUE(CardButton(garden->list, 1, "Btn_coin"));
      EXPECT_EQ(garden->cacheDec.at(3), 3003);
      Settle();
      garden->refreshList(4);
      ASSERT_TRUE(CardButton(garden->list, c.card5, "n6"));
    } else {
      // Slot 6 owns nothing: its cards cost their price (1 with the built-in rows).
      PlayerInfo::SaveUnlockGoodsGarden(6, 1);
      garden->refreshList(5);
      ASSERT_TRUE(CardButton(garden->list, 0, "n6"));
    }
    EXPECT_EQ(AlertText(), c.alert) << c.what;
    if (c.juice == 1) {
      ConfirmAlert();
      EXPECT_EQ(PlayerInfo::GetFragmentNum(), 0);
      if (c.card5 < 0) {
        EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden().at(6), 6002);
      } else {
        // One confirmation puts both pieces in place: the one bought in slot 5 and the one that
        // was only previewed in slot 3.
        EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden().at(5), 5004);
        EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden().at(3), 3003);
      }
    }
  }
}

TEST_F(SceneWindowsTest, SlotTwoPaysOnlyWithEnoughJuiceAndOnlyThenReachesItsLockButton) {
  struct Case {
    int juice;
    bool bought;
  };
  for (const char* scene : {"GardenWindow", "PierWindow"}) {
    // 1039 and 1040 serve as "one short" and "exact". The balance really set is c.juice - 1040 +
    // price, which is price - 1 or price, so the case holds even if the table's price changes.
    for (const Case& c : {Case{1039, false}, Case{1040, true}}) {
      Again();
      const bool isGarden = std::string(scene) == "GardenWindow";
      // The scenes share one price table and differ by an offset: slot 2 is row 11 for the garden
      // and row 18 for the pier.
      const int price = DecorationType::GetData(2 + (isGarden ? 9 : 16))->Price;
      PlayerInfo::SetFragmentNum(c.juice - 1040 + price);
      if (isGarden)
        PlayerInfo::SaveUnlockGoodsGarden(1, 1);
      else
        PlayerInfo::SaveUnlockGoodsPier(1, 1);
      engine::ui::Window* win =
          isGarden ? static_cast<engine::ui::Window*>(Garden()) : static_cast<engine::ui::Window*>(Pier());
      ASSERT_NE(win, nullptr);
      EXPECT_EQ(PageOf(win, "ItemCtrl_2"), 1);
      Settle();
      // The first tap opens the offer, moving "click" to page 1. The counters are zeroed only
      // after it has settled, so the numbers checked below come from the lock button alone.
      ASSERT_TRUE(Tap(win, "Btn_20"));
      EXPECT_EQ(PageOf(Find(win, "Btn_20"), "click"), 1);
      Settle();
      guideChecks_ = 0;
      match3_->clicks = 0;
      ASSERT_TRUE(Tap(win, "Btn_20/lockBtn"));
      const std::string what = std::string(scene) + " " + std::to_string(c.juice);
      // One juice short, the go-play dialog opens once and the saves stay untouched: no bought
      // pieces, -1 as the unlock value and the same balance. With the exact price no dialog opens
      // and the balance ends at 0.
      EXPECT_EQ(Opened()["GotoGameWindow"], c.bought ? 0 : 1) << what;
      // The tap reaches "Btn_20" (its click sound, its offer toggled shut) only after a payment.
      EXPECT_EQ(match3_->clicks, c.bought ? 1 : 0) << what;
      EXPECT_EQ(PageOf(Find(win, "Btn_20"), "click"), 0) << what;
      auto bought = isGarden ? PlayerInfo::GetBuyedDecoraItemByTypeGarden(2)
                             : PlayerInfo::GetBuyedDecoraItemByTypePier(2);
      const std::vector<int32_t> all = {2002, 2003, 2004};
      EXPECT_EQ(bought, c.bought ? all : std::vector<int32_t>()) << what;
      auto unlock = isGarden ? PlayerInfo::GetUnlockGoodsGarden() : PlayerInfo::GetUnlockGoodsPier();
      EXPECT_EQ(unlock.at(2), c.bought ? 1 : -1) << what;
      EXPECT_EQ(PlayerInfo::GetFragmentNum(), c.bought ? 0 : c.juice - 1040 + price) << what;
      EXPECT_EQ(guideChecks_, 0) << what;
    }
  }
}

TEST_F(SceneWindowsTest, ThePierAndGardenUnlockAlongTheirChainsAndLookOnlyAtTheSlotBefore) {
  // A new player: nothing offered but slot 1, whose lock button answers before it is offered.
  PierWindow* pier = Pier();
  ASSERT_NE(pier, nullptr);
  // Page 0 on "ItemCtrl_k" is a slot that is not offered yet, page 1 one that is offered, and page
  // 3, seen below, one that has been unlocked.
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(PageOf(pier, "ItemCtrl_" + std::to_string(k)), 0) << k;
  EXPECT_FALSE(log_.Contains(engine::LogLevel::Warning, "has no controller"));
  Settle();
  ASSERT_TRUE(Tap(pier, "Btn_shua"));
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(PageOf(pier, "push" + std::to_string(k)), k == 1 ? 0 : 2) << k;
  ASSERT_TRUE(Tap(pier, "bgClose"));
  Settle();
  ASSERT_TRUE(Tap(pier, "Btn_10"));
  EXPECT_EQ(PageOf(Find(pier, "Btn_10"), "click"), 1);

  // Slot 3 at exactly its price.
  Again();
  PlayerInfo::SaveUnlockGoodsPier(2, 1);
  // Row 19 is the pier's slot 3, from 3 + 16. Setting the balance to exactly this price checks
  // that equality is enough to pay.
  const int price = DecorationType::GetData(19)->Price;
  PlayerInfo::SetFragmentNum(price);
  pier = Pier();
  Settle();
  ASSERT_TRUE(Tap(pier, "Btn_30"));
  Settle();
  ASSERT_TRUE(Tap(pier, "Btn_30/lockBtn"));
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), 0);
  EXPECT_EQ(PlayerInfo::GetBuyedDecoraItemByTypePier(3), (std::vector<int32_t>{3002, 3003, 3004}));
  // One payment has several effects at once: slot 3 turns to unlocked, slot 4 becomes the next
  // offer, and slot 3's list opens by itself with its three pieces.
  EXPECT_EQ(PageOf(pier, "ItemCtrl_3"), 3);
  EXPECT_EQ(PageOf(pier, "ItemCtrl_4"), 1);
  EXPECT_EQ(PageOf(pier, "Decoration"), 1);
  EXPECT_EQ(pier->list->numItems(), 3);
  EXPECT_EQ(pier->list->GetChildAt(0)->icon(), "ui://Pier/p3002");

  // The garden's slot 3 (1040 juice) paid from 1500.
  Again();
  PlayerInfo::SaveUnlockGoodsGarden(2, 1);
  PlayerInfo::SetFragmentNum(1500);
  GardenWindow* garden = Garden();
  ASSERT_NE(garden, nullptr);
  Settle();
  ASSERT_TRUE(Tap(garden, "Btn_30"));
  Settle();
  ASSERT_TRUE(Tap(garden, "Btn_30/lockBtn"));
  // 1500 - 1040 = 460: the price is subtracted from the balance, which the exact-price case above
  // could not tell apart from emptying it.
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), 460);
  EXPECT_EQ(PlayerInfo::GetBuyedDecoraItemByTypeGarden(3), (std::vector<int32_t>{3002, 3003, 3004}));
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden().at(3), 3002);
  EXPECT_EQ(PlayerInfo::GetUnlockGoodsGarden().at(3), 1);
  EXPECT_EQ(PageOf(garden, "ItemCtrl_3"), 3);
  EXPECT_EQ(PageOf(garden, "ItemCtrl_4"), 1);
  EXPECT_EQ(PageOf(garden, "Decoration"), 1);

  // A gap in the saved chain: 5 unlocked, 4 not.
  Again();
  // Slot 6 is offered because slot 5, right before it, is unlocked. Slot 5 stays on page 0 despite
  // its own saved unlock, because slot 4 is not. Following the chain from slot 1 would give a
  // different result for slot 6.
  PlayerInfo::SaveUnlockGoodsPier(5, 1);
  pier = Pier();
  EXPECT_EQ(PageOf(pier, "ItemCtrl_6"), 1);
  EXPECT_EQ(PageOf(pier, "ItemCtrl_5"), 0);
}

// Mixes previews, confirmations and purchases across slots 1 and 3, where a piece could end up in
// the list of whichever slot happens to be open. Both scenes are prepared up front and run without
// a reset between them, so the juice total covers the two together.
TEST_F(SceneWindowsTest, PreviewsConfirmsReplacesAndPaysInBothScenesRecordOnlyTheirOwnRows) {
  PlayerInfo::SetFragmentNum(5000);
  for (int k : {1, 3}) {
    PlayerInfo::SaveUnlockGoodsGarden(k, 1);
    PlayerInfo::SaveUsedDecoraItemGarden(k, k * 1000 + 2);
    PlayerInfo::SaveBuyedDecoraItemGarden(k, k * 1000 + 2);
    PlayerInfo::SaveUnlockGoodsPier(k, 1);
    PlayerInfo::SaveUsedDecoraItemPier(k, k * 1000 + 2);
    PlayerInfo::SaveBuyedDecoraItemPier(k, k * 1000 + 2);
  }
  for (const char* scene : {"GardenWindow", "PierWindow"}) {
    const bool isGarden = std::string(scene) == "GardenWindow";
    // Works through the shared base template, so the steps below are written once. One of the two
    // pointers is null in each pass, and isGarden decides which may be used.
    DecorSceneWindow<DecorationGarden>* g = isGarden ? Garden() : nullptr;
    DecorSceneWindow<DecorationPier>* p = isGarden ? nullptr : Pier();
    engine::ui::GList* list = isGarden ? g->list : p->list;
    // Takes the slot counted from 1 and converts it to the position counted from 0 that
    // refreshList() expects.
    auto open = [&](int slot) { isGarden ? g->refreshList(slot - 1) : p->refreshList(slot - 1); };
    engine::ui::Window* win =
        isGarden ? static_cast<engine::ui::Window*>(g) : static_cast<engine::ui::Window*>(p);
    Settle();
    open(1);
    ASSERT_TRUE(CardButton(list, 2, "Btn_coin"));
    Settle();
    ASSERT_TRUE(Click(win, "Btn_Yes"));
    Settle();
    open(3);
    ASSERT_TRUE(CardButton(list, 1, "n13"));
    Settle();
    open(1);
    // This preview of 1003 is still pending when 3004 is bought in slot 3 below. It must be saved
    // under slot 1: kept under slot 3 it would be foreign, as 1003 / 1000 = 1.
    ASSERT_TRUE(CardButton(list, 1, "Btn_coin"));
    Settle();
    open(3);
    ASSERT_TRUE(CardButton(list, 2, "n6"));
    ConfirmAlert();
    Settle();
    // A preview thrown away leaves nothing behind.
    open(1);
    ASSERT_TRUE(CardButton(list, 0, "Btn_coin"));
    Settle();
    ASSERT_TRUE(Click(win, "Btn_No"));
    EXPECT_FALSE(AnyBoughtListHoldsForeignIds()) << scene;
  }
  // 1003 is in place although 1002 was previewed last, because "Btn_No" dropped that preview. Four
  // juice over two scenes means two in each.
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItemGarden().at(1), 1003);
  EXPECT_EQ(PlayerInfo::GetUsedDecoraItemPier().at(3), 3004);
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), 5000 - 4);
}

TEST_F(SceneWindowsTest, ThePierPulseAlwaysReturnsToThePicturesOwnScale) {
  PierWindow* pier = Pier();
  ASSERT_NE(pier, nullptr);
  engine::ui::GObject* item = Find(pier, "Item_3002");
  ASSERT_NE(item, nullptr);
  // A scale other than 1 is needed here: with 1, a pulse that simply reset the picture to 1 would
  // pass unnoticed.
  item->SetScale(0.8f, 0.8f);
  // Restarts the pulse every 0.05 seconds, then gives it half a second to finish. A pulse that
  // took the current, half-animated scale as its base would drift further with each restart.
  // Position 2 is slot 3, hence Item_3002.
  for (int i = 0; i < 3; ++i) {
    pier->PlayAnimaScale(2);
    engine::ui::UIHarness::StepSeconds(0.05);
  }
  engine::ui::UIHarness::StepSeconds(0.5);
  EXPECT_FLOAT_EQ(item->scaleX, 0.8f);
  EXPECT_FLOAT_EQ(item->scaleY, 0.8f);
}

TEST_F(SceneWindowsTest, TheGoPlayDialogOpensThePreLevelDialogAndOnlyTheTreeHouseHearsItsPlayButton) {
  struct Case {
    const char* scene;
    int guideChecks;
  };
  for (const Case& c : {Case{"HomeWindow", 1}, Case{"GardenWindow", 0}, Case{"PierWindow", 0}}) {
    Again();
    // Puts the real dialog class behind the name, as the cast below requires. It is repeated in
    // each case because it has to follow Again().
    engine::ui::WindowTypes::Register<GotoGameWindow>("GotoGameWindow");
    // With no lives left the button must still open the pre-level dialog, and the count must still
    // be 0 afterwards.
    PlayerInfo::SetLifeNum(0);
    if (std::string(c.scene) == "GardenWindow")
      Garden();
    else if (std::string(c.scene) == "PierWindow")
      Pier();
    else
      OpenHome();
    engine::ui::Window* dialog = manager_->ShowWnd("GotoGameWindow", "", {}, "", "");
    ASSERT_NE(dynamic_cast<GotoGameWindow*>(dialog), nullptr);
    Settle();
    // Reset after opening and settling, so that checks made while the scene came up are not
    // counted as reactions to the button.
    guideChecks_ = 0;
    ASSERT_TRUE(Click(dialog, "Btn_Yes"));
    EXPECT_EQ(guideChecks_, c.guideChecks) << c.scene;
    EXPECT_FALSE(dialog->isShowing()) << c.scene;
    EXPECT_NE(Showing("StartGameWindow"), nullptr) << c.scene;
    EXPECT_EQ(PlayerInfo::GetLifeNum(), 0);
  }
}

TEST_F(SceneWindowsTest, ShowingTwiceKeepsOneRegistrationPerEventAndTheTipBubbleSize) {
  GardenWindow* garden = Garden();
  ASSERT_NE(garden, nullptr);
  // Hiding and showing again is where a second registration could slip in. One notice must then
  // give two log lines, one per open window; a third would mean a window is listening twice.
  garden->Hide();
  manager_->ShowWnd("GardenWindow", "");
  PlayerInfo::SetFragmentNum(777);
  Qz::NoticeUI::Broadcast(Qz::NoticeID::UPDATEJUICE, {});
  EXPECT_EQ(TextOf(garden, "JuicyComp"), "777");
  int counted = 0;
  for (const auto& e : log_.Entries())
    if (e.message.find("777<<<Get Frag") != std::string::npos) ++counted;
  EXPECT_EQ(counted, 2) << "the tree house's and the garden's, once each";
  garden->SetTips("Locked");
  auto* bubble = Find(garden, "tip")->asCom()->GetChild("n8");
  EXPECT_FLOAT_EQ(bubble->width, 190);
  EXPECT_FLOAT_EQ(bubble->height, 100);
}

// During the pier's and garden's tutorial lines 2 and 12 a previewed card is not marked as in place;
// during lines 2, 3, 9 and 10 the list background keeps the list open. Other lines (the tree
// house's 8 among them) change neither.
TEST_F(SceneWindowsTest, StoryLinesKeepPreviewedCardsAndBlockTheListBackgroundInBothScenes) {
  struct Case {
    int line;
    bool keepsCard;
    bool blocksBackground;
  };
  const Case cases[] = {{0, false, false}, {2, true, true},   {3, false, true}, {8, false, false},
                        {9, false, true},  {10, false, true}, {12, true, false}};
  for (const char* scene : {"GardenWindow", "PierWindow"}) {
    for (const Case& c : cases) {
      Again();
      const bool isGarden = std::string(scene) == "GardenWindow";
      for (int v = 2; v <= 4; ++v)
        isGarden ? PlayerInfo::SaveBuyedDecoraItemGarden(3, 3000 + v)
                 : PlayerInfo::SaveBuyedDecoraItemPier(3, 3000 + v);
      if (isGarden) {
        PlayerInfo::SaveUsedDecoraItemGarden(3, 3002);
        PlayerInfo::SaveUnlockGoodsGarden(3, 1);
      } else {
        PlayerInfo::SaveUsedDecoraItemPier(3, 3002);
        PlayerInfo::SaveUnlockGoodsPier(3, 1);
      }
      const std::string what = std::string(scene) + " line " + std::to_string(c.line);
      // A generic lambda, since the two windows are different classes. A failing ASSERT returns
      // from the lambda alone, so the remaining lines and scenes are still run.
      auto check = [&](auto* win) {
        ASSERT_NE(win, nullptr);
        Settle();
        // Set once the window is open and before its list is filled, so both the preview and the
        // rebuilt list below are made under this tutorial line.
        manager_->stepNowForListBtn = c.line;
        win->refreshList(2);
        EXPECT_EQ(PageOf(win, "Decoration"), 1) << what;
        ASSERT_TRUE(CardButton(win->list, 1, "Btn_coin")) << what;
        EXPECT_EQ(win->cacheDec.at(3), 3003) << what;
        Settle();
        win->refreshList(2);
        ASSERT_EQ(win->list->numItems(), 3) << what;
        // 3002 is in place; 3003 is previewed: in place unless the line keeps it; 3004 is owned.
        const int previewed = c.keepsCard ? 3 : 0;
        EXPECT_EQ(PageOf(win->list->GetChildAt(0), "locked"), 3) << what;
        EXPECT_EQ(PageOf(win->list->GetChildAt(1), "locked"), previewed) << what;
        EXPECT_EQ(PageOf(win->list->GetChildAt(2), "locked"), 3) << what;
        ASSERT_TRUE(Click(win, "Btn_bgNO")) << what;
        EXPECT_EQ(PageOf(win, "Decoration"), c.blocksBackground ? 1 : 0) << what;
        // The preview is dropped (the saved decoration back) only when the background takes the tap.
        EXPECT_EQ(win->cacheDec.at(3), c.blocksBackground ? 3003 : 3002) << what;
      };
      if (isGarden)
        check(Garden());
      else
        check(Pier());
    }
  }
}

// Uses no fixture and opens no window: it reads the package files and checks that the names the
// code builds or looks up exist in them.
TEST(ScenePackages, EveryNameTheScenesUseIsInTheirPackages) {
  struct Pkg {
    const char* file;
    const char* component;
    int slots;
    int itemCtrls;
  };
  // The pier has one "ItemCtrl_" controller more than it has slots, 9 against 8; the garden has 7
  // of both.
  for (const Pkg& p : {Pkg{"Pier.json", "PierWindow", 8, 9}, Pkg{"Home.json", "GardenWindow", 7, 7}}) {
    std::ifstream in(std::string(KV_RESOURCES_DIR) + "/PkgUI/" + p.file);
    ASSERT_TRUE(in) << p.file;
    const nlohmann::json pkg = nlohmann::json::parse(in);
    const auto& comp = pkg["components"][p.component];
    std::set<std::string> names, controllers, transitions;
    // value() gives "" for a child without a name, so unnamed children do not stop the reading.
    for (const auto& c : comp["children"]) names.insert(c.value("name", ""));
    std::map<std::string, int> pages;
    for (const auto& c : comp["controllers"]) pages[c["name"]] = c["pages"].get<int>();
    for (const auto& t : comp["transitions"]) transitions.insert(t["name"]);
    for (int k = 1; k <= p.itemCtrls; ++k)
      EXPECT_EQ(pages["ItemCtrl_" + std::to_string(k)], 6) << p.file << k;
    // Looks one past the last controller to pin the exact number. It uses count() because
    // operator[] would insert the missing name; the lookups through pages[...] depend on that very
    // behaviour, as a missing controller reads as 0 pages and fails.
    EXPECT_EQ(pages.count("ItemCtrl_" + std::to_string(p.itemCtrls + 1)), 0u) << p.file;
    for (int k = 1; k <= p.slots; ++k) {
      // For k = 3 this gives "Btn_30", "pos_30", "Btn_330", "Btn_331" and "Item_3002" to
      // "Item_3004".
      const std::string s = std::to_string(k), kk = s + s;
      EXPECT_EQ(pages["push" + s], 3) << p.file << k;
      for (const std::string& n : {"Btn_" + s + "0", "pos_" + s + "0", "Btn_" + kk + "0", "Btn_" + kk + "1",
                                   "Item_" + s + "002", "Item_" + s + "003", "Item_" + s + "004"})
        EXPECT_TRUE(names.count(n)) << p.file << " " << n;
      if (k != 2) {
        EXPECT_TRUE(names.count("DecoraItem_" + s + "000")) << p.file << k;
      }
    }
    for (const char* n : {"list", "effect", "homeMonkey", "tip", "AnimaTip", "JuicyComp", "LifeComp",
                          "DiaComp", "energyText", "Btn_Play", "Btn_Yes", "Btn_No", "Btn_bgNO", "Btn_shua",
                          "bgClose", "SureBtn", "Btn_home", "Btn_Lottery", "Btn_Setting"})
      EXPECT_TRUE(names.count(n)) << p.file << " " << n;
    // Two pages are the least these need, since the windows switch them between page 0 and page 1.
    for (const char* c : {"Decoration", "DePUSH", "tip", "AnTip", "CollectTip", "Enegry", "mask"})
      EXPECT_GE(pages[c], 2) << p.file << " " << c;
    for (const char* t : {"t5", "anima"}) EXPECT_TRUE(transitions.count(t)) << p.file << " " << t;
    // Slot 1's lock button answers before the slot is offered.
    for (const auto& c : comp["children"]) {
      if (c.value("name", "") != "Btn_10") continue;
      for (const auto& g : c["gears"]) {
        if (g["controller"] == "ItemCtrl_1") {
          EXPECT_EQ(g["pages"], nlohmann::json::array({0, 1})) << p.file;
        }
      }
    }
  }
  std::ifstream in(std::string(KV_RESOURCES_DIR) + "/PkgUI/Home.json");
  const nlohmann::json home = nlohmann::json::parse(in);
  const auto& guide = home["components"]["GameGuideWindow"];
  // The order counts as well as the names: "12" is first and so is the page a guide shows before
  // one has been chosen.
  EXPECT_EQ(guide["controllers"][0]["pages"], nlohmann::json::array({"12", "7", "11", "19", "20"}));
  EXPECT_EQ(guide["children"][0]["name"], "bg");
  std::ifstream pub(std::string(KV_RESOURCES_DIR) + "/PkgUI/Public.json");
  const nlohmann::json go = nlohmann::json::parse(pub)["components"]["GotoGameWindow"];
  std::set<std::string> names;
  for (const auto& c : go["children"]) names.insert(c.value("name", ""));
  EXPECT_TRUE(names.count("Btn_Yes") && names.count("n9"));
  (void)home;
}

}  // namespace kvtest

namespace kvtest {

using Qz::PlayerInfo;

namespace {

// What a card or a lock shows as its cost, in juice: "Owned" and "In place" take none.
int ShownCost(const std::string& title) {
  if (title == "Owned" || title == "In place") return 0;
  // std::stoi throws on a title that does not begin with a number, so an unexpected label fails
  // the test instead of passing as a cost of 0.
  return std::stoi(title);
}

}  // namespace

// Each way a scene takes juice, in the tree house, the garden and the pier alike: what the card or the
// lock shows is what is taken, and the saves hold exactly what was paid for.
TEST_F(SceneWindowsTest, WhatACardOrLockShowsIsWhatIsTakenAndWhatIsSaved) {
  enum class Op { Unlock, BuyUnowned, BuyOwned, Use, Confirm };
  struct Case {
    const char* what;
    Op op;
    bool shortOfJuice;
    std::vector<int32_t> bought;  // the slot's saved list after
    int32_t used;                 // the slot's saved piece after (-1: none)
  };
  // The unlock works on the scene's offered slot s, the others on slot 1 owning 1002 (in place) and,
  // where the case says it owns it, 1003; ids below are for slot 1 and stand for s * 1000 + v.
  const Case cases[] = {
      {"unlock", Op::Unlock, false, {1002, 1003, 1004}, 1002},
      {"unlock one juice short", Op::Unlock, true, {}, -1},
      {"buy unowned", Op::BuyUnowned, false, {1002, 1003}, 1003},
      {"buy unowned one juice short", Op::BuyUnowned, true, {1002}, 1002},
      {"buy owned", Op::BuyOwned, false, {1002, 1003}, 1002},
      {"use", Op::Use, false, {1002, 1003}, 1003},
      {"confirm", Op::Confirm, false, {1002, 1003}, 1003},
  };
  // Plays one case in one scene. It reaches the saves through win->params, so the same steps serve
  // all three windows. The cost is read from the screen before the action, then compared with the
  // drop in the balance and with the saved lists.
  auto run = [&](auto* win, const std::string& scene, int offeredSlot, const Case& c) {
    SCOPED_TRACE(scene + ": " + c.what);
    ASSERT_NE(win, nullptr);
    auto& saves = win->params.saves;
    const int slot = c.op == Op::Unlock ? offeredSlot : 1;
    const int32_t base = slot * 1000;
    if (c.op != Op::Unlock) {
      saves.saveUnlock(slot, 1);
      saves.saveBought(slot, base + 2);
      if (c.op != Op::BuyUnowned) saves.saveBought(slot, base + 3);
      // saveUsed() takes the whole map, so the current one is read and a single entry changed;
      // passing a map with just this slot would not carry the others along.
      Qz::IntMap used = saves.getUsed();
      used[slot] = base + 2;
      saves.saveUsed(used);
    }
    win->refreshDecoration();
    Settle();
    int shown = 0;
    if (c.op == Op::Unlock) {
      auto type = DecorationType::GetData(slot + win->params.decorationTypeOffset);
      ASSERT_TRUE(type);
      // The exact price, or one less when the case is meant to fall short, so the unlock is tested
      // on both sides of its limit.
      PlayerInfo::SetFragmentNum(type->Price - (c.shortOfJuice ? 1 : 0));
      shown = ShownCost(TextOf(win, "Btn_" + std::to_string(slot) + "0"));
      EXPECT_EQ(shown, type->Price);
    } else {
      PlayerInfo::SetFragmentNum(c.shortOfJuice ? 0 : 5000);
      win->refreshList(slot - 1);
    }
    // Taken after the balance is set and before any button is pressed, so the difference at the
    // end is what the action itself took.
    const int32_t before = PlayerInfo::GetFragmentNum();
    engine::ui::GComponent* card = c.op == Op::Unlock ? nullptr : win->list->GetChildAt(1)->asCom();
    if (card) shown = ShownCost(card->text());
    switch (c.op) {
      case Op::Unlock:
        ASSERT_TRUE(Click(win, "Btn_" + std::to_string(slot) + "0"));
        Settle();
        // The lock button belongs to the slot's button and is pressed after the first click has
        // opened the offer.
        ASSERT_TRUE(Click(win, "Btn_" + std::to_string(slot) + "0/lockBtn"));
        break;
      case Op::BuyUnowned:
        ASSERT_TRUE(CardButton(win->list, 1, "n6"));
        if (c.shortOfJuice) {
          EXPECT_EQ(AlertText(), "You don't have enough juice");
        } else {
          EXPECT_EQ(AlertText(), "Buy items using " + std::to_string(shown) + " juice");
          ConfirmAlert();
        }
        break;
      case Op::BuyOwned:
        // Nothing is pressed here: the buy button is hidden on an owned card, and the checks below
        // then confirm that neither juice nor saves have moved.
        EXPECT_FALSE(card->GetChild("n6")->visible) << "nothing to buy";
        break;
      case Op::Use:
        ASSERT_TRUE(CardButton(win->list, 1, "n13"));
        break;
      case Op::Confirm:
        // Card 1 is 1003, already owned, so previewing and confirming it changes the piece in
        // place at no cost.
        ASSERT_TRUE(CardButton(win->list, 1, "Btn_coin"));
        Settle();
        ASSERT_TRUE(Click(win, "Btn_Yes"));
        break;
    }
    Settle();
    EXPECT_EQ(before - PlayerInfo::GetFragmentNum(), c.shortOfJuice ? 0 : shown);
    std::vector<int32_t> bought;
    // Moves the ids of the table from slot 1 to the slot in use. For the tree house's unlock in
    // slot 2, base is 2000 and 1003 becomes 1003 - 1000 + 2000 = 2003.
    for (int32_t id : c.bought) bought.push_back(id - 1000 + base);
    EXPECT_EQ(saves.boughtByType(slot), bought);
    const Qz::IntMap used = saves.getUsed();
    auto at = used.find(slot);
    // A slot missing from the map counts as -1, the same value the table uses for "none", so -1 is
    // compared as it is and not shifted to the slot.
    EXPECT_EQ(at == used.end() ? -1 : at->second, c.used == -1 ? -1 : c.used - 1000 + base);
  };
  // Seven cases in three scenes, each after its own reset, so no juice or piece carries over. The
  // tree house offers slot 2 here, the garden and the pier slot 1.
  for (const Case& c : cases) {
    Again();
    run(OpenHome(), "tree house", 2, c);
    Again();
    run(Garden(), "garden", 1, c);
    Again();
    run(Pier(), "pier", 1, c);
  }
}

}  // namespace kvtest
