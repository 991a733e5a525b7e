/*
 * Drives the level start dialog through a real tree house window and checks what the player sees
 * and what gets stored. Open writes the level, opens the home, shows the dialog by name and lets
 * the UI settle; the tests then tap controls and read pages, texts, player data and the recording
 * match3_ and timer_ objects. The tests that loop over cases call Reset before each one, because
 * stock, lives and level progress are shared state.
 */
#include <gtest/gtest.h>

#include "engine/platform/Analytics.h"
#include "home/HomeTestSupport.h"

namespace kvtest {

using Qz::PlayerInfo;

class StartGameWindowTest : public HomeTest {
 protected:
  // The tree house at `level` (0: no record), then the dialog as its Play button opens it.
  StartGameWindow* Open(int level) {
    if (level) PlayerInfo::SetGameLv(1001, level);
    // The tree house has to be open before the dialog is shown; without it the dialog closes
    // itself at once, as the last test checks.
    home_ = OpenHome();
    // The cast gives null if the manager returns another window or none, so callers that test many
    // levels assert the result first.
    auto* dialog = dynamic_cast<StartGameWindow*>(manager_->ShowWnd("StartGameWindow", ""));
    Settle();
    return dialog;
  }
  // Booster ids start at 101 and list children at 0, so id 103 is child 2. The id is not
  // range-checked here.
  engine::ui::GObject* Booster(StartGameWindow* dialog, int id) { return dialog->list->GetChildAt(id - 101); }
  // Each event is returned as its serialized parameters, so one string comparison covers the level
  // and the booster list together.
  static std::vector<std::string> StartEvents() {
    std::vector<std::string> out;
    for (const auto& r : engine::platform::AnalyticsLog::Current().Records("account", "event"))
      if (r.name == "StartGame") out.push_back(r.params.dump());
    return out;
  }
  // Null until Open runs, so a test that reads the tree house must open the dialog through Open.
  HomeWindow* home_ = nullptr;
};

// Names and counts are parallel lists in the dialog's display order. Level 12 lists the same five
// targets as level 1 in another order, and level 13 keeps a target whose count is 0. Levels
// without usable data give empty lists and a logged error, yet the dialog still opens.
TEST_F(StartGameWindowTest, TargetsAreCountedFromTheLevelsOwnFields) {
  struct Case {
    int level;
    std::vector<std::string> names;
    std::vector<int32_t> counts;
    const char* logged;
  };
  const Case cases[] = {
      {1, {"game_item_f", "game_item_a_1", "game_item_c_1", "extra-item-2x3", "cherry"}, {3, 4, 3, 4, 7}, ""},
      {9, {"extra-item-2x3"}, {3}, ""},
      {88, {"extra-item-2x3"}, {3}, ""},
      {12,
       {"game_item_f", "game_item_a_1", "extra-item-2x3", "game_item_c_1", "cherry"},
       {2, 1, 3, 2, 7},
       ""},
      {13, {"extra-item-2x3", "game_item_f"}, {0, 3}, ""},
      {14, {}, {}, "level 14 invalid"},
      {15, {}, {}, "level 15 has no field; no targets"},
      {2, {}, {}, "level 2 has no level record; no targets"},
  };
  for (const Case& c : cases) {
    Reset();
    StartGameWindow* dialog = Open(c.level);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->texName, c.names) << c.level;
    EXPECT_EQ(dialog->texCount, c.counts) << c.level;
    // The default of 0 matches no case, so a dialog that never stored the level would fail here.
    EXPECT_EQ(engine::io::Prefs::Current().GetInt("OpenLevel", 0), c.level)
        << "title, targets and start agree";
    EXPECT_EQ(TextOf(dialog, "titleText"), std::to_string(c.level));
    // This must stop the test on a mismatch, because the next lines read child 0 of both lists.
    ASSERT_EQ(dialog->taskList->numItems(), static_cast<int>(c.names.size()));
    if (!c.names.empty()) {
      EXPECT_EQ(dialog->taskList->GetChildAt(0)->icon(), "ui://Home/" + c.names[0]);
      EXPECT_EQ(dialog->taskList1->GetChildAt(0)->text(), std::to_string(c.counts[0]));
    }
    // An empty expected message skips the log check.
    if (*c.logged) {
      EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, c.logged)) << c.level;
    }
    EXPECT_EQ(PageOf(dialog, "type"), 3);
    EXPECT_EQ(PageOf(dialog, "guideProp"), 1);
  }
}

// Each booster costs 5 diamonds, so buying two from 12 leaves 2, which is then too little for even
// one more.
TEST_F(StartGameWindowTest, TheBuyPanelCountsAndBuysBoostersWithDiamonds) {
  PlayerInfo::SetDiamondNum(12);
  StartGameWindow* dialog = Open(1);
  engine::ui::GObject* booster = Booster(dialog, 101);
  EXPECT_EQ(PageOf(booster, "locked"), 0);
  EXPECT_EQ(booster->icon(), "ui://Home/item_101");
  engine::ui::UIHarness::TapOn(booster);  // an out-of-stock booster does not react
  EXPECT_EQ(PageOf(booster, "select"), 0);
  ASSERT_TRUE(engine::ui::UIHarness::TapOn(booster->asCom()->GetChild("button_add")));
  EXPECT_EQ(PageOf(dialog, "add"), 1);
  EXPECT_EQ(TextOf(dialog, "text"), "MARMALADE");
  EXPECT_EQ(TextOf(dialog, "DiaComp"), "12");
  struct Step {
    const char* button;
    const char* amount;
    const char* price;
    int del;
  };
  // The steps run on one open panel, so each starts from the amount the step before left. The
  // first "del" shows that the amount stops at 1; the "del" page is 0 there and 1 for larger
  // amounts.
  for (const Step& s :
       {Step{"del", "1", "5", 0}, Step{"add_Btn", "2", "10", 1}, Step{"add_Btn", "3", "15", 1},
        Step{"del", "2", "10", 1}, Step{"del", "1", "5", 0}, Step{"add_Btn", "2", "10", 1}}) {
    ASSERT_TRUE(Tap(dialog, s.button)) << s.button;
    EXPECT_EQ(TextOf(dialog, "numText"), s.amount) << s.button;
    EXPECT_EQ(TextOf(dialog, "price"), s.price) << s.button;
    EXPECT_EQ(PageOf(dialog, "del"), s.del) << s.button;
  }
  ASSERT_TRUE(Tap(dialog, "buy"));
  EXPECT_EQ(PlayerInfo::GetPropInfo().at(101), 2);
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 2);
  EXPECT_EQ(TextOf(home_, "DiaComp"), "2") << "UPDATEDIA reached the tree house";
  EXPECT_EQ(PageOf(dialog, "add"), 0);
  EXPECT_EQ(booster->text(), "2");
  EXPECT_EQ(booster->asCom()->GetChild("name")->text(), "MARMALADE") << "each booster shows its name";
  EXPECT_EQ(PageOf(booster, "locked"), 1);
  EXPECT_EQ(PageOf(booster, "select"), 1) << "the bought booster comes up picked";
  // Not enough diamonds: nothing bought, the dialogs close.
  ASSERT_TRUE(engine::ui::UIHarness::TapOn(booster->asCom()->GetChild("button_add")));
  // With 2 diamonds left, the smallest price of 5 cannot be paid.
  ASSERT_TRUE(Tap(dialog, "buy"));
  EXPECT_EQ(PlayerInfo::GetPropInfo().at(101), 2);
  EXPECT_FALSE(dialog->isShowing());
}

TEST_F(StartGameWindowTest, StartingSpendsThePickedBoostersALifeAndEntersTheLevel) {
  // The second case picks 103 before 101 while the event lists 101 first, so the logged order does
  // not follow the picks.
  struct Case {
    std::vector<int> picked;
    const char* event;
  };
  for (const Case& c :
       {Case{{}, R"({"lv":7,"props":[]})"}, Case{{103, 101}, R"({"lv":7,"props":[101,103]})"}}) {
    Reset();
    // Two of each in stock makes one spent booster read 1 and an untouched one 2.
    for (int id : {101, 102, 103}) PlayerInfo::SavePropInfo(id, 2);
    StartGameWindow* dialog = Open(7);
    // Cleared after Open so that only the picks and the start are counted.
    guideChecks_ = 0;
    for (int id : c.picked) ASSERT_TRUE(engine::ui::UIHarness::Click(Booster(dialog, id)));
    ASSERT_TRUE(Tap(dialog, "Btn_Yes"));
    EXPECT_EQ(StartEvents(), std::vector<std::string>{c.event});
    for (int id : {101, 102, 103}) {
      bool spent = std::find(c.picked.begin(), c.picked.end(), id) != c.picked.end();
      EXPECT_EQ(PlayerInfo::GetPropInfo().at(id), spent ? 1 : 2) << id;
      // The booster id is also the value of the match-3 booster enum, so the cast needs no table.
      EXPECT_EQ(match3_->boosts.count(static_cast<Qz::Match3Booster>(id)), spent ? 1u : 0u) << id;
    }
    EXPECT_EQ(match3_->startedLevels, std::vector<int32_t>{7});
    EXPECT_EQ(timer_->recoverTime, 600) << "one life's recovery owed";
    EXPECT_EQ(match3_->cameraDepth, 1);
    EXPECT_TRUE(match3_->settingsButtonActive);
    EXPECT_FALSE(home_->isShowing());
    EXPECT_FALSE(dialog->isShowing());
    EXPECT_EQ(guideChecks_, static_cast<int>(c.picked.size()) + 1) << "each pick, then the start";
  }
}

TEST_F(StartGameWindowTest, WithoutLivesTheCurrentScenesPanelShowsAndNothingIsSpent) {
  struct Case {
    const char* scene;
  };
  for (const Case& c : {Case{"HomeWindow"}, Case{"GardenWindow"}}) {
    Reset();
    PlayerInfo::SavePropInfo(102, 1);
    StartGameWindow* dialog = Open(3);
    // The pick is made while lives remain, so a booster is waiting to be spent when the start is
    // refused; its stock must still read 1 afterwards.
    ASSERT_TRUE(engine::ui::UIHarness::Click(Booster(dialog, 102)));
    PlayerInfo::SetLifeNum(0);
    PlayerInfo::SetCurrentMapName(c.scene);  // the garden is not open: the tree house's panel
    ASSERT_TRUE(Tap(dialog, "Btn_Yes1"));
    EXPECT_FALSE(dialog->isShowing());
    EXPECT_EQ(PageOf(home_, "Enegry"), 1) << c.scene;
    EXPECT_TRUE(match3_->startedLevels.empty());
    EXPECT_EQ(PlayerInfo::GetPropInfo().at(102), 1);
    EXPECT_TRUE(StartEvents().empty());
  }
}

TEST_F(StartGameWindowTest, WithoutTheTreeHouseTheDialogClosesAtOnce) {
  Step(1);
  engine::ui::Window* dialog = manager_->ShowWnd("StartGameWindow", "");
  // The manager still returns the window object, although it is no longer showing.
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isShowing());
  EXPECT_TRUE(log_.Contains("OnShown"));
}

}  // namespace kvtest
