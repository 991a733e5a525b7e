/*
 * Checks how decoration rows travel from the table to a lottery draw. Rows are first grouped into
 * slot lists, GenerateLotteryPool then gathers from those lists what the player can still win, and
 * GetLotteryItem draws from that pool by weight. Each stage works on the result of the one before,
 * so a new table has to be regrouped before the pool is rebuilt, and a purchase or level shows
 * only after the pool is generated again.
 */
#include <gtest/gtest.h>

#include "home/HomeTestSupport.h"

namespace kvtest {

using Qz::PlayerInfo;

class DecorationListsTest : public HomeTest {
 protected:
  template <class Rows>
  static std::vector<int32_t> Ids(const Rows& rows) {
    std::vector<int32_t> ids;
    for (const auto& r : rows) ids.push_back(r->itemId);
    return ids;
  }
  // For type 0 the price column is the level to be passed; for type 1 it is a price.
  static Decoration Row(int32_t id, int32_t type, int32_t price, int32_t weight) {
    return Decoration{id, "d", "", type, price, 1, weight};
  }
};

TEST_F(DecorationListsTest, TheThreeScenesGroupTheirRowsBySlot) {
  auto* garden = engine::GameObject::Find("GameMain")->AddComponent<Qz::DecorationInitGarden>();
  auto* pier = engine::GameObject::Find("GameMain")->AddComponent<Qz::DecorationInitpier>();
  // This handle is taken early to show that grouping fills the same list object in place, so a
  // window that already holds it sees the rows.
  auto shared = home_lists_->listDecorations;  // given to a window before the grouping
  Step(1);
  ASSERT_EQ(shared->size(), 9u);
  EXPECT_EQ(Ids(home_lists_->listDecoration(3)), (std::vector<int32_t>{3002, 3003, 3004}));
  EXPECT_EQ(garden->listDecorations->size(), 7u);
  EXPECT_EQ(Ids(garden->listDecoration(7)), (std::vector<int32_t>{7002, 7003, 7004}));
  EXPECT_EQ(pier->listDecorations->size(), 8u);
  EXPECT_EQ(Ids(pier->listDecoration(8)), (std::vector<int32_t>{8002, 8003, 8004}));
  // Keys outside the slots are in no list; rows are sorted within a slot whatever the table order.
  Decoration::SetRoot(Decoration::BuildMap(
      {Row(2004, 1, 1, 1), Row(999, 1, 1, 1), Row(2002, 1, 1, 1), Row(10002, 1, 1, 1), Row(2003, 1, 1, 1)}));
  // The slot is the thousands of the id: 2004 goes to slot 2, while 999 and 10002 would need slots
  // 0 and 10. The total of 3 also shows that regrouping drops the earlier table's rows.
  home_lists_->InitData();
  EXPECT_EQ(Ids(home_lists_->listDecoration(2)), (std::vector<int32_t>{2002, 2003, 2004}));
  size_t total = 0;
  for (const auto& slot : *shared) total += slot.size();
  EXPECT_EQ(total, 3u);
}

TEST_F(DecorationListsTest, ThePoolHoldsWhatThePlayerCanStillWin) {
  Step(1);
  home_lists_->GenerateLotteryPool();
  ASSERT_EQ(home_lists_->lotteryList.size(), 27u);
  EXPECT_EQ(home_lists_->lotteryList.front()->itemId, 1002);
  EXPECT_EQ(home_lists_->lotteryList.back()->itemId, 9004);
  PlayerInfo::SaveBuyedDecoraItem(1, 1002);
  home_lists_->GenerateLotteryPool();
  // The bought 1002 leaves the pool, so 27 becomes 26 and 1003 moves to the front.
  EXPECT_EQ(home_lists_->lotteryList.size(), 26u);
  EXPECT_EQ(home_lists_->lotteryList.front()->itemId, 1003);
  for (const auto& dec : home_lists_->listDecoration(1)) PlayerInfo::SaveBuyedDecoraItem(1, dec->itemId);
  for (int k = 2; k <= 9; ++k)
    for (const auto& dec : home_lists_->listDecoration(k)) PlayerInfo::SaveBuyedDecoraItem(k, dec->itemId);
  home_lists_->GenerateLotteryPool();
  EXPECT_TRUE(home_lists_->lotteryList.empty());
  EXPECT_EQ(home_lists_->GetLotteryItem(), nullptr);
}

TEST_F(DecorationListsTest, LevelRowsJoinAboveTheirLevelAndWeightsDecideTheDraw) {
  // 1002 is won by level (above 5), 1003 weighs nothing, 1004 is bought with juice.
  Decoration::SetRoot(Decoration::BuildMap({Row(1002, 0, 5, 10), Row(1003, 1, 1, 0), Row(1004, 1, 1, 30)}));
  Step(1);
  struct Case {
    int level;  // 0: no record
    bool owns1002;
    std::vector<int32_t> pool;
  };
  // The cases build on each other, since levels and purchases stay recorded. Level 5 is not above
  // 5, so 1002 joins at 6, and owning it does not take it out again.
  for (const Case& c : {Case{0, false, {1003, 1004}}, Case{5, false, {1003, 1004}},
                        Case{6, false, {1002, 1003, 1004}}, Case{6, true, {1002, 1003, 1004}}}) {
    if (c.level > 0) PlayerInfo::SetGameLv(1001, c.level);
    if (c.owns1002) PlayerInfo::SaveBuyedDecoraItem(1, 1002);
    home_lists_->GenerateLotteryPool();
    EXPECT_EQ(Ids(home_lists_->lotteryList), c.pool) << c.level;
  }
  // 1003 (weight 0) is never drawn among rows that weigh something.
  app_->random().Seed(7);
  // The weights are 10, 0 and 30. Two hundred draws from three rows also show that a draw leaves
  // the pool as it is.
  for (int i = 0; i < 200; ++i) EXPECT_NE(home_lists_->GetLotteryItem()->itemId, 1003);
  // Nothing left but rows that weigh 0: the first of them.
  Decoration::SetRoot(Decoration::BuildMap({Row(1003, 1, 1, 0), Row(1004, 1, 1, 0)}));
  // The lists still hold the former rows until this regroups them.
  home_lists_->generateList();
  home_lists_->GenerateLotteryPool();
  EXPECT_EQ(home_lists_->totalWeight, 0);
  EXPECT_EQ(home_lists_->GetLotteryItem()->itemId, 1003);
}

}  // namespace kvtest
