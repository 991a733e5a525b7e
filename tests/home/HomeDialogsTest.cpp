// The scene map and its animals, the album and the card, the tips, the lottery wheel, the scene
// list, the settings dialog and the game-master window, through the real window manager.
#include <gtest/gtest.h>

#include <set>

#include "config/CollectData.h"
#include "config/Decoration.h"
#include "config/LotteryItems.h"
#include "config/SceneInfo.h"
#include "engine/render/Input.h"
#include "engine/ui/Transition.h"
#include "framework/util/Util.h"
#include "home/CollectWindows.h"
#include "home/FakePlatform.h"
#include "home/HomeTestSupport.h"
#include "home/LotteryView.h"
#include "home/MapWindow.h"
#include "home/SettingWindows.h"
#include "player/SaveKeys.h"

namespace kvtest {

using Qz::PlayerInfo;

namespace {

// The counter is a static behind a function because the notice handlers are plain functions and
// cannot reach the fixture. It outlives a test, so Extra sets it back to zero.
int& SoundEvents() {
  static int n = 0;
  return n;
}
void CountSound(Qz::NoticeID, const Qz::NoticeArgs&) {
  ++SoundEvents();
}
int& DiaEvents() {
  static int n = 0;
  return n;
}
void CountDia(Qz::NoticeID, const Qz::NoticeArgs&) {
  ++DiaEvents();
}

// Builds a saved furniture map with the first count slots filled and the others at -1, which the
// map window takes as not furnished. Furnished(9, 8) gives 1002 to 8002 in slots 1 to 8 and -1 in
// slot 9, one short of an unlock.
Qz::IntMap Furnished(int slots, int count) {
  Qz::IntMap map;
  for (int k = 1; k <= slots; ++k) map[k] = k <= count ? k * 1000 + 2 : -1;
  return map;
}

// Marks the pier's Play title so that a refresh shows.
void HomeUI_SetPierPlayTitle(engine::ui::Window* pier) {
  if (pier && pier->contentPane())
    if (auto* play = pier->contentPane()->GetChild("Btn_Play")) play->SetText("stale");
}

}  // namespace

// Runs the real home windows against a scriptable platform and counts the sound and diamond
// notices they broadcast. A test usually prepares saved data or config tables, opens a window with
// Open, clicks its parts by name and then reads controller pages, texts, saved values and the
// counters. Table tests call Again at the top of each round, so that no row sees what the row
// before it saved; window pointers from an earlier round must not be used after that.
class HomeDialogsTest : public HomeTest {
 public:
  void SetUp() override {
    // The base fixture goes first, because Extra replaces things that it has set up.
    HomeTest::SetUp();
    Extra();
  }
  // The real windows in place of the fixture's stand-ins, a fake platform, counters of events.
  void Extra() {
    RegisterHomeWindows();
    auto platform = std::make_unique<FakePlatform>();
    // The raw pointer is taken before the move, since the port owns the fake afterwards. It stays
    // good until the next SetPlatformPort, which Extra follows with a new pointer on each run.
    platform_ = platform.get();
    Qz::SetPlatformPort(std::move(platform));
    SoundEvents() = 0;
    DiaEvents() = 0;
    // The tests expect exact counts even after Again, so a handler has to run once per broadcast
    // however many times Extra has registered it.
    Qz::NoticeUI::RegisterNotice(Qz::NoticeID::CHANGEAUDIO, Qz::NoticeCall(&CountSound));
    Qz::NoticeUI::RegisterNotice(Qz::NoticeID::UPDATEDIA, Qz::NoticeCall(&CountDia));
  }
  // Starts a table row afresh. Levels, config tables and the fake's video choice have to be set
  // after this call, as it rebuilds the state and the fake platform.
  void Again() {
    Reset();
    Extra();
  }
  // Shows a window by its registered name and casts it to W. A window of another class comes back
  // as null, so callers that depend on the type assert on the result.
  template <class W>
  W* Open(const std::string& type) {
    auto* w = dynamic_cast<W*>(manager_->ShowWnd(type, ""));
    Settle();
    return w;
  }
  // False covers both a window that is hidden and one that was never made.
  bool Showing(const std::string& type) const {
    engine::ui::Window* w = manager_->GetWnd(type);
    return w && w->isShowing();
  }
  // The level is stored under 1001, the same key that the game-master test reads back.
  static void SetLevel(int lv) { PlayerInfo::SetGameLv(1001, lv); }

  FakePlatform* platform_ = nullptr;
};

// ---- the map ----

TEST_F(HomeDialogsTest, TheMapOpensTheGardenAndThePierOnlyWhenEverySlotIsFurnished) {
  // The rows sit on both sides of each limit: 8 of 9 tree slots keeps the garden shut and 9 opens
  // it; 6 of 7 garden slots keeps the pier shut and 7 opens it. The last row shows that the juice
  // scene stays locked even with both fully furnished. The pier's unlock is the one row that
  // expects no sound event.
  struct Case {
    int tree, garden;
    const char* button;
    bool locked;  // "Locked " shown
    int sceneId, unlocked, page, sounds;
  } cases[] = {
      {8, 0, "GardenBtnClose", true, 2, 0, 0, 1},   {9, 0, "GardenBtnClose", false, 2, 1, 1, 1},
      {9, 6, "TerminalBtnClose", true, 3, 0, 0, 1}, {9, 7, "TerminalBtnClose", false, 3, 1, 1, 0},
      {9, 7, "JuiceBtnClose", true, 4, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Again();
    OpenHome();
    // Both furniture maps are saved before the map window opens, so what the tap judges is already
    // stored.
    PlayerInfo::SaveUsedDecoraItem(Furnished(9, c.tree));
    PlayerInfo::SaveUsedDecoraItemGarden(Furnished(7, c.garden));
    auto* map = Open<MapWindow>("MapWindow");
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Tap(map, c.button)) << c.button;
    SCOPED_TRACE(std::string(c.button) + " tree " + std::to_string(c.tree) + " garden " +
                 std::to_string(c.garden));
    EXPECT_EQ(AlertText().find("Locked ") != std::string::npos, c.locked);
    EXPECT_EQ(PlayerInfo::GetSceneUnlcok()[c.sceneId], c.unlocked);
    // Scene ids 2, 3 and 4 belong to the controllers "Garden", "Terminal" and "Juice". Page 1 is
    // the open state, so it has to agree with the saved unlock checked above.
    const char* ctrl = c.sceneId == 2 ? "Garden" : c.sceneId == 3 ? "Terminal" : "Juice";
    EXPECT_EQ(PageOf(map, ctrl), c.page);
    EXPECT_EQ(SoundEvents(), c.sounds);
    EXPECT_TRUE(map->isShowing()) << "an unlock stays on the map";
  }
}

// An animal's own controller tells whether it is on the map, and its button's "locked" page tells
// whether it is collected. At level 6 with one animal collected, animals 1 and 2 are shown and
// just the first is on the collected page. Animal 3 appears once the second is collected, so one
// uncollected animal is on offer at a time. Without a level record nothing is shown.
TEST_F(HomeDialogsTest, TheMapShowsEveryCollectedAnimalAndTheLowestCollectableOne) {
  struct Case {
    int lv;  // 0: no record
    std::vector<int32_t> collected;
    std::set<int> onMap, lockedPage;
  } cases[] = {
      {0, {}, {}, {}},
      {2, {}, {1}, {}},
      {6, {1}, {1, 2}, {1}},
      {6, {1, 1}, {1, 2, 3}, {1, 2}},
  };
  for (const Case& c : cases) {
    Again();
    if (c.lv) SetLevel(c.lv);
    // Saved animals are indexed from 0, so animal n is entry n - 1. The length of collected
    // decides how many are saved.
    for (size_t i = 0; i < c.collected.size(); ++i) PlayerInfo::SaveUnlockAnima(static_cast<int32_t>(i), 1);
    auto* map = Open<MapWindow>("MapWindow");
    ASSERT_NE(map, nullptr);
    for (int n = 1; n <= 20; ++n) {
      SCOPED_TRACE("lv " + std::to_string(c.lv) + " animal " + std::to_string(n));
      EXPECT_EQ(PageOf(map, CollectData::GetData(n)->name), c.onMap.count(n) ? 1 : 0);
      EXPECT_EQ(PageOf(Find(map, "Anima_" + std::to_string(n)), "locked"), c.lockedPage.count(n) ? 1 : 0);
    }
    EXPECT_EQ(PageOf(map, "monkey"), 0);
    EXPECT_EQ(PageOf(map, "Garden"), 0);
  }
}

// Collecting saves the animal and pays at once, while the button changes its look when the tip is
// confirmed. Between the two a further tap must be judged by the saved record and not by the
// button's page, or it would pay another 5 diamonds.
TEST_F(HomeDialogsTest, ASecondTapOnACollectableAnimalPaysNothing) {
  for (int n : {1, 2}) {
    Again();
    OpenHome();
    SetLevel(n + 1);
    // The map offers the lowest uncollected animal, so the ones before n have to be collected
    // first. For n = 2 this saves entry 0.
    for (int k = 1; k < n; ++k) PlayerInfo::SaveUnlockAnima(k - 1, 1);
    const int32_t before = PlayerInfo::GetDiamondNum();
    auto* map = Open<MapWindow>("MapWindow");
    const std::string animal = "Anima_" + std::to_string(n);
    ASSERT_TRUE(Tap(map, animal));
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), before + 5);
    EXPECT_EQ(DiaEvents(), 1);
    EXPECT_TRUE(Showing("TipGetWindow"));
    EXPECT_EQ(TextOf(manager_->GetWnd("TipGetWindow"), "text"), "5 diamonds");
    EXPECT_EQ(TextOf(manager_->GetWnd("TipGetWindow"), "title"), "Great");
    EXPECT_EQ(match3_->clicks, n == 1 ? 1 : 0) << "only the first animal clicks";
    // Before the tip is confirmed the button still reads "not collected".
    Settle();
    EXPECT_EQ(PageOf(Find(map, animal), "locked"), 0);
    // The button still shows page 0 here, yet the balance stays at before + 5 and no second
    // diamond notice goes out.
    EXPECT_TRUE(Click(map, animal));
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), before + 5) << "animal " << n;
    EXPECT_EQ(DiaEvents(), 1);
    ASSERT_TRUE(Click(manager_->GetWnd("TipGetWindow"), "SureBtn"));
    EXPECT_FALSE(Showing("TipGetWindow"));
    EXPECT_EQ(PageOf(Find(map, animal), "locked"), 1);
    // With the button on its collected page, the same click now opens the card and leaves the
    // balance alone.
    ASSERT_TRUE(Click(map, animal));
    EXPECT_TRUE(Showing("AnimaWindow")) << "a collected animal opens its card";
    EXPECT_EQ(TextOf(manager_->GetWnd("AnimaWindow"), "Name"), CollectData::GetData(n)->trueName);
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), before + 5);
  }
}

// Writes the keys directly to plant saves with fewer entries than the game expects. Scenes 2 and 3
// then read as closed and animal 2 as not collected. Animal 2 would be entry 1 of a list that has
// just entry 0, so collecting it cannot be recorded, and payment has to wait on that record:
// otherwise each tap would pay again.
TEST_F(HomeDialogsTest, ShortSavedUnlocksReadAsClosedAndAnAnimalThatCannotBeRecordedPaysNothing) {
  Qz::WriteKey(Qz::Keys::SceneUnlock, Qz::IntMap{{1, 1}});
  Qz::WriteKey(Qz::Keys::animaLocked, std::vector<int32_t>{1});
  SetLevel(3);
  OpenHome();
  const int32_t before = PlayerInfo::GetDiamondNum();
  auto* map = Open<MapWindow>("MapWindow");
  EXPECT_EQ(PageOf(map, "Garden"), 0);
  EXPECT_EQ(PageOf(map, "Terminal"), 0);
  EXPECT_EQ(PageOf(map, "belle_l"), 1) << "the missing entry reads as not collected";
  ASSERT_TRUE(Tap(map, "Anima_2"));
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), before);
  EXPECT_FALSE(Showing("TipGetWindow"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "cannot be recorded"));
  EXPECT_EQ(PlayerInfo::GetUnlockAnima().size(), 1u) << "nothing rewritten";
}

TEST_F(HomeDialogsTest, ChangingTheSceneStoresItAndBringsItsWindowToTheFront) {
  HomeWindow* home = OpenHome();
  auto* map = Open<MapWindow>("MapWindow");
  // The name is stored even though no such window exists, and the home window has to survive the
  // call, since it is used again below.
  map->ChangeMap("NoSuchWindow");
  EXPECT_EQ(PlayerInfo::GetCurrentMapName(), "NoSuchWindow");
  PlayerInfo::SaveSceneUnlock(2, 1);
  // The map is hidden and shown again so that it reads the unlock saved a line earlier.
  map->Hide();
  manager_->ShowWnd("MapWindow", "");
  Settle();
  ASSERT_TRUE(Tap(map, "GardenBtn"));
  EXPECT_EQ(PlayerInfo::GetCurrentMapName(), "GardenWindow");
  EXPECT_TRUE(Showing("GardenWindow"));
  EXPECT_FALSE(home->isShowing());
  EXPECT_FALSE(map->isShowing());
  manager_->ShowWnd("MapWindow", "");
  Settle();
  // Page 1 goes with the garden as the current scene; on a new player's map "monkey" is on page 0.
  EXPECT_EQ(PageOf(map, "monkey"), 1);
  ASSERT_TRUE(Tap(map, "homeBtn"));
  EXPECT_EQ(PlayerInfo::GetCurrentMapName(), "HomeWindow");
  EXPECT_TRUE(home->isShowing());
  EXPECT_FALSE(Showing("GardenWindow"));
  // Three scene changes were made in this test, but two notices are expected in total.
  EXPECT_EQ(SoundEvents(), 2);
}

// The isMap flag works for one showing. That showing makes the garden current, saves its unlock,
// selects page 2 of "Garden" with its lock button, and clears the flag. A later showing finds the
// flag down and takes page 1 from the saved unlock.
TEST_F(HomeDialogsTest, TheTutorialHandOverMakesTheGardenCurrentBeforeItsLockIsTapped) {
  OpenHome();
  PlayerInfo::S().isMap = true;
  auto* map = Open<MapWindow>("MapWindow");
  EXPECT_EQ(PlayerInfo::GetCurrentMapName(), "GardenWindow");
  EXPECT_EQ(PlayerInfo::GetSceneUnlcok()[2], 1);
  EXPECT_EQ(PageOf(map, "Garden"), 2);
  EXPECT_FALSE(PlayerInfo::S().isMap);
  manager_->HideLayer("MapWindow");
  manager_->ShowWnd("MapWindow", "");
  EXPECT_EQ(PageOf(map, "Garden"), 1) << "a later showing reads the saved unlock";
}

TEST_F(HomeDialogsTest, TheGardenLockOpensTheGardenAndBackHomeRefreshesThePier) {
  HomeWindow* home = OpenHome();
  PlayerInfo::S().isMap = true;
  auto* map = Open<MapWindow>("MapWindow");
  ASSERT_EQ(PageOf(map, "Garden"), 2);
  // Opening the windows may already have caused tutorial checks, so the count starts again here
  // and the 1 below belongs to the lock tap.
  guideChecks_ = 0;
  ASSERT_TRUE(Click(map, "GardenBtnLock"));
  EXPECT_EQ(guideChecks_, 1);
  EXPECT_EQ(PageOf(map, "Garden"), 1);
  EXPECT_TRUE(Showing("GardenWindow"));
  EXPECT_FALSE(home->isShowing());
  EXPECT_FALSE(map->isShowing());
  EXPECT_EQ(SoundEvents(), 1);
  // From the pier, "BackHome" refreshes the pier and keeps the scene.
  PlayerInfo::SaveSceneUnlock(3, 1);
  manager_->ShowWnd("MapWindow", "");
  Settle();
  ASSERT_TRUE(Tap(map, "TerminalBtn"));
  EXPECT_EQ(PlayerInfo::GetCurrentMapName(), "PierWindow");
  ASSERT_TRUE(Showing("PierWindow"));
  // A refresh writes the button's title anew, so finding any text but the mark afterwards shows
  // that it ran.
  HomeUI_SetPierPlayTitle(manager_->GetWnd("PierWindow"));
  manager_->ShowWnd("MapWindow", "");
  Settle();
  ASSERT_TRUE(Tap(map, "BackHome"));
  EXPECT_FALSE(map->isShowing());
  EXPECT_EQ(PlayerInfo::GetCurrentMapName(), "PierWindow");
  EXPECT_NE(TextOf(manager_->GetWnd("PierWindow"), "Btn_Play"), "stale")
      << "the pier refreshed its Play button";
}

// ---- the album, the card and the tips ----

TEST_F(HomeDialogsTest, TheAlbumShowsAnimalsUnlockedByTheLevelAndOpensTheirCards) {
  // Level 13 lies between animal 5, which opens at 12, and animal 6, which opens at 17. The album
  // goes by level alone: an item is open when its row's locked value is below the player's level,
  // whether or not the animal was collected on the map.
  SetLevel(13);
  OpenHome();
  auto* map = Open<MapWindow>("MapWindow");
  ASSERT_TRUE(Tap(map, "animaHome"));
  Settle();
  EXPECT_EQ(PageOf(map, "Mask"), 1);
  auto* album = dynamic_cast<CollectWindow*>(manager_->GetWnd("CollectWindow"));
  ASSERT_TRUE(album && album->isShowing());
  ASSERT_EQ(album->list->numItems(), 20);
  for (int i = 0; i < 20; ++i) {
    // List items count from 0 and data rows from 1, so item 4 is row 5.
    auto row = CollectData::GetData(i + 1);
    auto* item = album->list->GetChildAt(i)->asCom();
    EXPECT_EQ(PageOf(item, "lock"), row->locked < 13 ? 1 : 0) << i;
    // The lock text is filled in for open items too; the "lock" page decides the state.
    EXPECT_EQ(item->GetChild("lock")->text(), "lv" + std::to_string(row->locked) + " Locked");
  }
  engine::ui::UIHarness::Click(album->list->GetChildAt(5));
  EXPECT_FALSE(Showing("AnimaWindow")) << "locked (17): no action";
  ASSERT_TRUE(engine::ui::UIHarness::Click(album->list->GetChildAt(4)));  // chick, 12: never collected
  EXPECT_EQ(TextOf(manager_->GetWnd("AnimaWindow"), "Name"), "chick");
  EXPECT_EQ(manager_->GetWnd("AnimaWindow")->contentPane()->GetChild("Item")->icon(), "ui://Home/chick_I");
  ASSERT_TRUE(Click(album, "Btn_Close"));
  // The album's close button also puts the map's "Mask" back to 0, which opening the album had set
  // to 1.
  EXPECT_EQ(PageOf(map, "Mask"), 0);
  EXPECT_FALSE(album->isShowing());
}

// Closing the album normally resets the map's mask. With no map opened there is nothing to reset,
// so the album logs a warning and still has to close.
TEST_F(HomeDialogsTest, TheAlbumClosesWithoutAMap) {
  OpenHome();
  auto* album = Open<CollectWindow>("CollectWindow");
  ASSERT_NE(album, nullptr);
  ASSERT_TRUE(Click(album, "Btn_Close"));
  EXPECT_FALSE(album->isShowing());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no map"));
}

// The same tip window is shown three times with an action each time. If a showing added its action
// to the earlier ones instead of replacing them, runs would go 1, 3, 6 and not 1, 2, 3.
TEST_F(HomeDialogsTest, ATipRunsItsActionOncePerShowingAndItsCloseNeverRunsIt) {
  OpenHome();
  int runs = 0;
  for (int show = 0; show < 3; ++show) {
    manager_->ShowWnd(
        "TipGetWindow", "3 diamonds", [&runs] { ++runs; }, "icon_diamonds60", "Great");
    Settle();
    EXPECT_EQ(manager_->GetWnd("TipGetWindow")->contentPane()->GetChild("Get_btn")->icon(),
              "ui://Home/icon_diamonds60");
    ASSERT_TRUE(Click(manager_->GetWnd("TipGetWindow"), "SureBtn"));
    EXPECT_EQ(runs, show + 1);
  }
  manager_->ShowWnd(
      "TipWindow", "plain", [&runs] { ++runs; }, "", "Note");
  Settle();
  auto* tip = manager_->GetWnd("TipWindow");
  EXPECT_EQ(TextOf(tip, "text"), "plain");
  EXPECT_FALSE(Find(tip, "btn_close")->visible);
  // The button is hidden in this layout state, so the test makes it visible to reach its handler.
  // Closing that way must leave runs at 3.
  Find(tip, "btn_close")->visible = true;
  ASSERT_TRUE(Click(tip, "btn_close"));
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(tip->isShowing());
}

// Level 12 offers the chick. Level 13 offers no animal, so the panel must leave its name as it was
// and not clear it.
TEST_F(HomeDialogsTest, TheLevelEndPanelKeepsWhatItHasWhenTheLevelOffersNothing) {
  engine::GameObject* screen = engine::GameObject::Create("MenuComplete");
  auto* panel = screen->AddComponent<Qz::CollectAnima>();
  ASSERT_EQ(Qz::CollectAnima::instance(), panel);
  panel->ShowAnimaInfo(12);
  EXPECT_EQ(panel->Name, "chick");
  panel->ShowAnimaInfo(13);
  EXPECT_EQ(panel->Name, "chick");
  EXPECT_EQ(panel->Icon, "");
}

// ---- the lottery wheel ----

TEST_F(HomeDialogsTest, EveryDrawOfTheWheelMapsToItsPrizeAndNeverToRowFive) {
  OpenHome();
  auto* wheel = Open<LotteryView>("LotteryView");
  ASSERT_NE(wheel, nullptr);
  std::map<int, int> rows;
  std::set<int> slots;
  // Walks through all 1000 draws in place of random spins, so the counts follow from the
  // probabilities and the test cannot fail by chance. The tolerance of 1 below leaves room for
  // rounding at the edges between prizes.
  for (int a = 0; a < 1000; ++a) {
    const int row = LotteryView::PrizeRow(BaseFramework::Util::ProbIdxForDraw(wheel->probList, a));
    ++rows[row];
    auto prize = LotteryItems::GetData(row);
    int slot = 0;
    // Finds the wheel slot by its prize amount, so the amounts of the rows that can be drawn must
    // differ for this to tell the slots apart.
    for (int i = 0; i < 6; ++i)
      if (wheel->rewardNum[static_cast<size_t>(i)] == prize->count) slot = i;
    slots.insert(slot);
  }
  const std::pair<int, int> expected[] = {{1, 200}, {2, 400}, {3, 300}, {4, 90}, {5, 0}, {6, 10}};
  for (auto [row, count] : expected) EXPECT_NEAR(rows[row], count, 1) << "row " << row;
  // The five rows that can be drawn land on five different slots, and slot 4 is not among them.
  EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 5}));
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(
        wheel->contentPane()->GetChild("turn")->asCom()->GetChild("turnItem" + std::to_string(i))->text(),
        std::to_string(i + 1));
}

// Gives row 1 the decoration type and all the chance, so the spin is certain to draw it. With
// decorations to pick from, the wheel stops at RANDOWGET and the popup shows the chosen item's
// picture. With an empty table there is no item to give, so it falls back to slot 0 and the
// ordinary popup.
TEST_F(HomeDialogsTest, ADecorationPrizeStopsAtSlotFourAndAnEmptyPoolPaysRowOne) {
  for (bool emptyPool : {false, true}) {
    Again();
    auto rows = LotteryItems::BuiltInRows();
    rows[0] = {1, "decoration", 1, 1, 0, 100};
    for (size_t i = 1; i < rows.size(); ++i) rows[i].probability = 0;
    LotteryItems::SetRoot(LotteryItems::BuildMap(rows));
    if (emptyPool) Decoration::SetRoot(Decoration::BuildMap({}));
    OpenHome();
    auto* wheel = Open<LotteryView>("LotteryView");
    ASSERT_TRUE(Click(wheel, "Btn_Start"));
    EXPECT_EQ(wheel->rad, emptyPool ? 0 : LotteryView::RANDOWGET);
    // The slot number picks the animation, "t0" to "t5", so a wrong rad would also turn the wheel
    // to the wrong place.
    EXPECT_TRUE(wheel->contentPane()->GetTransition("t" + std::to_string(wheel->rad))->playing());
    // Three seconds let the spin finish and the prize popup open.
    engine::ui::UIHarness::StepSeconds(3);
    EXPECT_EQ(PageOf(wheel, "reward"), 1);
    auto* popup = Find(wheel, "reward");
    EXPECT_EQ(PageOf(popup, "Title"), emptyPool ? 0 : 1);
    if (!emptyPool) {
      EXPECT_EQ(popup->icon(), "ui://Home/" + std::to_string(wheel->decItem->itemId) + "g");
    }
  }
}

// The order of the notices decides the outcome. Pay before close gives 2 diamonds; close before
// pay drops the prize, so the pay notice that follows finds nothing to give. With no video the
// wheel stays open and the prize keeps waiting.
TEST_F(HomeDialogsTest, AWheelPrizeIsPaidOnceWhateverTheVideoDoes) {
  using Video = FakePlatform::Video;
  struct Case {
    Video video;
    int paid;  // diamonds added after one claim
    bool wheelShown;
  } cases[] = {
      {Video::None, 0, true},
      {Video::PaysThenCloses, 2, false},
      {Video::ClosesUnpaid, 0, false},
      {Video::ClosesBeforePay, 0, false},
  };
  for (const Case& c : cases) {
    Again();
    auto rows = LotteryItems::BuiltInRows();
    // Leaves row 2, worth 2 diamonds, as the one possible draw, so the sums below are fixed.
    for (auto& r : rows) r.probability = r.buffID == 2 ? 100 : 0;
    LotteryItems::SetRoot(LotteryItems::BuildMap(rows));
    // Set after Again, which has just put a new fake in place with its default video.
    platform_->video = c.video;
    OpenHome();
    const int32_t before = PlayerInfo::GetDiamondNum();
    auto* wheel = Open<LotteryView>("LotteryView");
    ASSERT_TRUE(Click(wheel, "Btn_Start"));
    engine::ui::UIHarness::StepSeconds(3);
    SCOPED_TRACE(static_cast<int>(c.video));
    // Read before the claim: page 1 offers the video, page 0 is shown when none can be played.
    EXPECT_EQ(PageOf(Find(wheel, "reward"), "btnCtrl"), c.video == Video::None ? 0 : 1);
    EXPECT_EQ(TextOf(wheel, "reward/t4"), "Congratulations to you! Got 2 diamonds～");
    wheel->Claim();
    // The analytics event goes out for the claim itself, even when no video is there.
    EXPECT_EQ(platform_->adEvents.size(), 1u);
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), before + c.paid);
    EXPECT_EQ(wheel->isShowing(), c.wheelShown);
    // Later paid videos, with no spin in between: a prize still waiting (no video was there) is paid
    // once, a paid or lost one never again.
    Qz::NoticeUI::Broadcast(Qz::NoticeID::GETADREWARD);
    Qz::NoticeUI::Broadcast(Qz::NoticeID::GETADREWARD);
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), before + (c.video == Video::None ? 2 : c.paid));
    if (c.video == Video::PaysThenCloses) {
      EXPECT_EQ(AlertText().find("You get a reward: diamonds x2") != std::string::npos, true);
      EXPECT_EQ(PageOf(Find(wheel, "reward"), "btnCtrl"), 0) << "no claim until the next spin";
    }
  }
}

// A spin arms one payment. A reward notice before the spin gives nothing, the first one after it
// gives 3, and the next logs a warning and gives nothing. Spinning again arms the wheel once more,
// which brings the total to 6.
TEST_F(HomeDialogsTest, ASecondGetAdRewardOnAnOpenWheelPaysNothing) {
  platform_->video = FakePlatform::Video::None;
  auto rows = LotteryItems::BuiltInRows();
  for (auto& r : rows) r.probability = r.buffID == 3 ? 100 : 0;
  LotteryItems::SetRoot(LotteryItems::BuildMap(rows));
  OpenHome();
  const int32_t before = PlayerInfo::GetDiamondNum();
  auto* wheel = Open<LotteryView>("LotteryView");
  Qz::NoticeUI::Broadcast(Qz::NoticeID::GETADREWARD);
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), before) << "no spin yet";
  ASSERT_TRUE(Click(wheel, "Btn_Start"));
  engine::ui::UIHarness::StepSeconds(3);
  Qz::NoticeUI::Broadcast(Qz::NoticeID::GETADREWARD);
  Qz::NoticeUI::Broadcast(Qz::NoticeID::GETADREWARD);
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), before + 3);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "nothing paid"));
  ASSERT_TRUE(Click(wheel, "Btn_Start"));
  engine::ui::UIHarness::StepSeconds(3);
  Qz::NoticeUI::Broadcast(Qz::NoticeID::GETADREWARD);
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), before + 6) << "a new spin pays again";
}

// Both counts start at the largest int32_t, so adding a prize has to stop there; a plain signed
// addition would overflow. Type 2 pays diamonds and type 0 juice, and both counts are checked in
// each round.
TEST_F(HomeDialogsTest, AWheelPrizeOnAFullCountLeavesItFull) {
  platform_->video = FakePlatform::Video::None;
  for (int type : {2, 0}) {  // diamonds, juice
    SCOPED_TRACE(type);
    Again();
    auto rows = LotteryItems::BuiltInRows();
    for (auto& r : rows) r.probability = 0;
    rows[1].type = type;
    rows[1].probability = 100;
    LotteryItems::SetRoot(LotteryItems::BuildMap(rows));
    OpenHome();
    PlayerInfo::SetDiamondNum(INT32_MAX);
    PlayerInfo::SetFragmentNum(INT32_MAX);
    auto* wheel = Open<LotteryView>("LotteryView");
    ASSERT_TRUE(Click(wheel, "Btn_Start"));
    engine::ui::UIHarness::StepSeconds(3);
    Qz::NoticeUI::Broadcast(Qz::NoticeID::GETADREWARD);
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), INT32_MAX);
    EXPECT_EQ(PlayerInfo::GetFragmentNum(), INT32_MAX);
  }
}

// ---- the scene list ----

TEST_F(HomeDialogsTest, TheSceneListOpensOnlyTheTreeHouse) {
  OpenHome();
  auto* list = Open<SceneWindow>("SceneWindow");
  ASSERT_EQ(list->list->numItems(), 4);
  EXPECT_EQ(Find(list, "n10")->blurSize, 1);
  // Item i shows scene i + 1. The first is open and selected, and the other three are locked.
  for (int i = 0; i < 4; ++i) {
    auto* item = list->list->GetChildAt(i);
    EXPECT_EQ(PageOf(item, "lock"), i == 0 ? 0 : 1);
    EXPECT_EQ(PageOf(item, "select"), i == 0 ? 1 : 0);
    EXPECT_EQ(item->icon(), "ui://Home/" + SceneInfo::GetData(i + 1)->icon + (i == 0 ? "_normal" : "_lock"));
  }
  ASSERT_TRUE(engine::ui::UIHarness::Click(list->list->GetChildAt(2)));
  EXPECT_NE(AlertText().find("Coming soon!～"), std::string::npos);
  // The alert is confirmed before the next click, so that the tree house item is tapped with no
  // message open.
  ConfirmAlert();
  ASSERT_TRUE(engine::ui::UIHarness::Click(list->list->GetChildAt(0)));
  EXPECT_FALSE(list->isShowing());
  EXPECT_EQ(PlayerInfo::GetCurrentMapName(), "HomeWindow");
}

// ---- settings and the game master ----

TEST_F(HomeDialogsTest, TheSettingsSwitchesFollowTheStoredLevels) {
  // Opening the dialog sets each switch from its stored level: 1, 0 or no value gives page 0 (on),
  // -80 or -100 gives page 1 (muted). The side effects come from the page change, so they happen
  // just when the page shown before differs. With -80 stored and page 0 shown, the switch moves to
  // 1, sets the mixer and clicks. A stored -100 also reads as muted and is written back as -80.
  struct Case {
    std::optional<int> stored;  // "Music" and "Sound"
    int shownBefore;            // the switches' pages before the opening
    int page;
    bool changes;  // mixer set, value stored, click played
    int storedAfter;
  } cases[] = {
      {std::nullopt, 0, 0, false, 0},
      {std::nullopt, 1, 0, true, 1},
      {0, 0, 0, false, 0},
      {1, 0, 0, false, 1},
      {1, 1, 0, true, 1},
      {-80, 0, 1, true, -80},
      {-80, 1, 1, false, -80},
      {-100, 0, 1, true, -80},
  };
  for (const Case& c : cases) {
    Again();
    auto& prefs = engine::io::Prefs::Current();
    if (c.stored) {
      prefs.SetInt("Music", *c.stored);
      prefs.SetInt("Sound", *c.stored);
    }
    OpenHome();
    auto* view = dynamic_cast<SettingView*>(manager_->ShowPopUp("SettingView", ""));
    ASSERT_NE(view, nullptr);
    if (c.shownBefore) {
      // The switches as a previous opening left them, then the dialog shown again.
      view->contentPane()->GetController("Music")->SetSelectedIndex(c.shownBefore);
      view->contentPane()->GetController("Sound")->SetSelectedIndex(c.shownBefore);
      manager_->DisShowAllDialog();
      if (c.stored)
        prefs.SetInt("Music", *c.stored), prefs.SetInt("Sound", *c.stored);
      else
        prefs.DeleteKey("Music"), prefs.DeleteKey("Sound");
      Qz::SetMatch3Port(std::make_unique<Qz::Match3StandIn>());
      match3_ = dynamic_cast<Qz::Match3StandIn*>(&Qz::Match3());
      manager_->ShowPopUp("SettingView", "");
    }
    SCOPED_TRACE((c.stored ? std::to_string(*c.stored) : std::string("absent")) + " shown " +
                 std::to_string(c.shownBefore));
    for (const char* ctrl : {"Music", "Sound"}) EXPECT_EQ(PageOf(view, ctrl), c.page) << ctrl;
    EXPECT_EQ(match3_->HasMixerValue("MusicVolume"), c.changes);
    EXPECT_EQ(match3_->HasMixerValue("SoundVolume"), c.changes);
    // Two clicks, one for each switch that moved.
    EXPECT_EQ(match3_->clicks, c.changes ? 2 : 0);
    EXPECT_EQ(prefs.HasKey("Music"), c.stored.has_value() || c.changes);
    EXPECT_EQ(prefs.GetInt("Music", 0), c.storedAfter);
    EXPECT_EQ(PageOf(view, "GmMode"), 1);
  }
}

// A new player has no stored levels, which reads as sound on, and the switches already stand on
// page 0. No page changes, so no handler runs and the keys stay absent.
TEST_F(HomeDialogsTest, ANewPlayersFirstSettingsOpeningStoresAndPlaysNothing) {
  OpenHome();
  match3_->clicks = 0;
  auto* view = dynamic_cast<SettingView*>(manager_->ShowPopUp("SettingView", ""));
  ASSERT_NE(view, nullptr);
  Settle();
  auto& prefs = engine::io::Prefs::Current();
  EXPECT_FALSE(prefs.HasKey("Music"));
  EXPECT_FALSE(prefs.HasKey("Sound"));
  EXPECT_FALSE(match3_->HasMixerValue("MusicVolume"));
  EXPECT_FALSE(match3_->HasMixerValue("SoundVolume"));
  EXPECT_EQ(match3_->clicks, 0);
  // A tap on the music switch mutes, a second one turns it back on.
  ASSERT_TRUE(Click(view, "MusicBtn"));
  EXPECT_EQ(match3_->GetMixerFloat("MusicVolume"), -80);
  EXPECT_EQ(prefs.GetInt("Music", 0), -80);
  ASSERT_TRUE(Click(view, "MusicBtn"));
  // Turning the music back on stores 1, not the 0 that an absent key reads as.
  EXPECT_EQ(prefs.GetInt("Music", 0), 1);
  EXPECT_EQ(match3_->clicks, 2);
  ASSERT_TRUE(Click(view, "n26"));
  EXPECT_TRUE(Showing("GMWindow"));
  EXPECT_FALSE(view->isShowing());
}

// Level 2 stands for a pause during a video. Opening the settings ends it, leaving 1 for the sound
// level but 0 for the music.
TEST_F(HomeDialogsTest, OpeningTheSettingsEndsAPauseForAVideo) {
  OpenHome();
  PlayerInfo::SetSoundLevel(2);
  PlayerInfo::SetBGM(2);
  PlayerInfo::SetControlMode(1);
  auto* view = dynamic_cast<SettingView*>(manager_->ShowPopUp("SettingView", ""));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(PlayerInfo::GetSoundLevel(), 1);
  EXPECT_EQ(PlayerInfo::GetBGM(), 0);
  EXPECT_EQ(PageOf(view, "HandMode"), 1);
  ASSERT_TRUE(Click(view, "HandModeBtn"));
  EXPECT_EQ(PlayerInfo::GetControlMode(), 0);
  ASSERT_TRUE(Click(view, "Btn_Confirm"));
  EXPECT_FALSE(view->isShowing());
}

TEST_F(HomeDialogsTest, TheGameMasterFieldsApplyOnlyThroughTheirGates) {
  // Each applied function describes the state wanted after the apply button, for refused input as
  // well. Level 101 must leave no record, speed 9 is refused while 10 is taken, and a scale of 0
  // is valid but -1 leaves it at 1. Fifteen lives are cut to 10, which also sets the recovery time
  // to 0. The long number does not fit an int32_t, and must not end up as -1.
  struct Case {
    const char* field;
    const char* text;
    std::function<bool()> applied;
  } cases[] = {
      {"n2", "5",
       [] {
         // The record is tested for null first, as it does not exist until a level has been saved.
         return PlayerInfo::GetGameLv(1001) && PlayerInfo::GetGameLv(1001)->lv == 5 &&
                engine::io::Prefs::Current().GetInt("OpenLevel", 0) == 5;
       }},
      {"n2", "101", [] { return !PlayerInfo::GetGameLv(1001); }},
      {"n7", "250", [] { return PlayerInfo::GetFragmentNum() == 250; }},
      {"n7", "abc", [] { return PlayerInfo::GetFragmentNum() != 250; }},
      {"n7", "99999999999", [] { return PlayerInfo::GetFragmentNum() != -1; }},
      {"n19", "2.5", [] { return PlayerInfo::S().fireMoveDistance == 2.5f; }},
      {"n19", "0.5", [] { return PlayerInfo::S().fireMoveDistance == 0; }},
      {"n19", "99999999999", [] { return PlayerInfo::S().fireMoveDistance == 99999999999.f; }},
      {"n27", "3", [] { return PlayerInfo::GetLifeNum() == 3 && TimeCtrl::instance()->recoverTime == 4170; }},
      {"n27", "15", [] { return PlayerInfo::GetLifeNum() == 10 && TimeCtrl::instance()->recoverTime == 0; }},
      {"n27", "abc", [] { return PlayerInfo::GetLifeNum() == 10; }},
      {"n30", "77", [] { return PlayerInfo::GetDiamondNum() == 77 && Qz::Match3().gems() == 77; }},
      {"n34", "9", [] { return PlayerInfo::GetMatchSpeed() != 9; }},
      {"n34", "10", [] { return PlayerInfo::GetMatchSpeed() == 10; }},
      {"n37", "0", [] { return Qz::Match3().timeScaleItems() == 0; }},
      {"n37", "-1", [] { return Qz::Match3().timeScaleItems() == 1; }},
  };
  for (const Case& c : cases) {
    Again();
    OpenHome();
    auto* gm = Open<GMWindow>("GMWindow");
    ASSERT_NE(gm, nullptr);
    // Sets the text directly, without focus or key input; the next test goes through typing.
    Find(gm, c.field)->SetText(c.text);
    ASSERT_TRUE(Click(gm, "n24"));
    EXPECT_TRUE(c.applied()) << c.field << " = " << c.text;
    EXPECT_FALSE(gm->isShowing());
  }
}

// Typed as a tester types: a tap focuses the field, the text arrives as typed text (the window's, or
// an input script's), and the apply button takes it.
TEST_F(HomeDialogsTest, TextTypedIntoAFocusedGameMasterFieldApplies) {
  OpenHome();
  auto* gm = Open<GMWindow>("GMWindow");
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(Tap(gm, "n37"));
  // The text goes to whichever field has the focus, so the tap above has to come first.
  engine::render::InputState::Get().Text("2.5");
  EXPECT_EQ(TextOf(gm, "n37"), "2.5");
  ASSERT_TRUE(Click(gm, "n24"));
  EXPECT_FLOAT_EQ(Qz::Match3().timeScaleItems(), 2.5f);
}

// On a second showing the level field is empty, while diamonds, speed, scale and the tutorial
// switch keep what was entered. Applying then sends the kept values again, even if the game has
// changed them in between.
TEST_F(HomeDialogsTest, TheGameMasterKeepsDiamondsSpeedAndScaleBetweenShowingsAndSetsTheTutorialSwitch) {
  OpenHome();
  auto* gm = Open<GMWindow>("GMWindow");
  EXPECT_TRUE(Find(gm, "guide")->asButton()->selected);
  Find(gm, "n2")->SetText("3");
  Find(gm, "n30")->SetText("40");
  Find(gm, "n34")->SetText("12");
  Find(gm, "n37")->SetText("1.5");
  Find(gm, "guide")->asButton()->SetSelected(false);
  ASSERT_TRUE(Click(gm, "n24"));
  EXPECT_FALSE(manager_->isGuide);
  EXPECT_EQ(guideChecks_, 1) << "a level entered re-checks the tutorial";
  manager_->ShowWnd("GMWindow", "");
  EXPECT_EQ(TextOf(gm, "n2"), "");
  EXPECT_EQ(TextOf(gm, "n30"), "40");
  EXPECT_EQ(TextOf(gm, "n34"), "12");
  EXPECT_EQ(TextOf(gm, "n37"), "1.5");
  EXPECT_FALSE(Find(gm, "guide")->asButton()->selected);
  // Changes the balance behind the window's back, so that 40 can come back just from the field
  // that was kept.
  PlayerInfo::SetDiamondNum(1);
  ASSERT_TRUE(Click(gm, "n24"));
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 40) << "applied again";
}

}  // namespace kvtest
