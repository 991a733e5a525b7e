#include <gtest/gtest.h>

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
  Settle();
  ASSERT_TRUE(Tap(home, "Btn_shua"));
  EXPECT_EQ(PageOf(home, "DePUSH"), 1);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(PageOf(home, "push" + std::to_string(k)), k == 2 ? 0 : 2) << k;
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
    EXPECT_EQ(Opened()["GotoGameWindow"], c.goPlay) << c.juice;
    EXPECT_EQ(guideChecks_, c.guideChecks) << c.juice;
    if (!c.bought) {
      EXPECT_EQ(PageOf(Find(home, "Btn_20"), "click"), 0);
    }
  }
}

}  // namespace kvtest
