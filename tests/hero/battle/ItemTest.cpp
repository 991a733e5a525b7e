// Pick-ups: the gain the hero takes from each kind, an item credited and returned once whatever the
// order and number of its contacts, the spawner's copied heal item destroyed after one heal, and an
// item kept on top of the block it touched.
#include <gtest/gtest.h>

#include "config/BuffInfo.h"
#include "engine/core/App.h"
#include "hero/battle/GamePage.h"
#include "tests/hero/battle/StartedRunFixture.h"

namespace {

using Qz::GamePage;
using Qz::SpawnedItem;
using Qz::Touched;

class ItemTest : public battle_test::StartedRunFixture {
 protected:
  Touched HeroTouch() const {
    Touched t;
    t.tag = GamePage::heroTag, t.hero = true;
    return t;
  }
  static Touched ItemTouch(SpawnedItem& item, const char* tag) {
    Touched t;
    t.tag = tag, t.item = &item;
    return t;
  }
};

TEST_F(ItemTest, EachKindGivesItsGainOnceAndGoesBackOnce) {
  page.gcInit.ScorePer = 1.5f;
  const struct {
    const char* kind;
    const char* tag;
    int amount;
    int coins, diamonds, frags;
    const char* sound;
    const char* board;  // the fly point's board; "" none
  } cases[] = {
      {"coin", GamePage::coinItemTag, 4, 4, 0, 0, "GP_HEROGETCOIN", GamePage::coinBoardTag},
      {"diamond", GamePage::diamondItemTag, 2, 0, 2, 0, "GP_HEROGETDIAMOND", GamePage::diamondBoardTag},
      {"frag", GamePage::fragItemTag, 3, 0, 0, 4, "GP_HEROGETFRAG", GamePage::fragmentBoardTag},  // 4.5 cut
      {"healItem", GamePage::healItemTag, 2, 0, 0, 0, "GP_HEROGETHEAL", ""},
      {"wildItem", GamePage::wildItemTag, 1, 0, 0, 0, "GP_HEROGETCOIN", ""},
  };
  for (const auto& k : cases) {
    for (bool heroFirst : {true, false}) {
      page.coinNum = page.diamondNum = page.fragNum = 0;
      page.flyPoints.clear();
      page.hero.SetHealth(1);
      sounds.clear();
      const int returned = page.itemsReturned;
      SpawnedItem item{k.kind, k.amount, 10, 20, true, 90, 2};
      // Two contacts of the same item with the hero in one step, from both sides.
      for (int i = 0; i < 2; ++i) {
        if (heroFirst) page.HeroCollHandler(page.hero, ItemTouch(item, k.tag));
        page.ItemCollHandler(item, HeroTouch());
        if (!heroFirst) page.HeroCollHandler(page.hero, ItemTouch(item, k.tag));
      }
      const std::string what = std::string(k.kind) + (heroFirst ? " hero first" : " item first");
      EXPECT_EQ(page.coinNum, k.coins) << what;
      EXPECT_EQ(page.diamondNum, k.diamonds) << what;
      EXPECT_EQ(page.fragNum, k.frags) << what;
      EXPECT_EQ(sounds, std::vector<std::string>{k.sound}) << what;
      EXPECT_EQ(page.itemsReturned, returned + 1) << what;
      EXPECT_FALSE(item.active) << what;
      if (*k.board) {
        ASSERT_EQ(page.flyPoints.size(), 1u) << what;
        EXPECT_EQ(page.flyPoints[0].target, k.board) << what;
        EXPECT_EQ(page.flyPoints[0].num, k.amount) << what;  // unscaled
      } else {
        EXPECT_TRUE(page.flyPoints.empty()) << what;
      }
      if (std::string(k.kind) == "healItem") {
        EXPECT_EQ(page.hero.GetHealth(), 3) << what;
      }
      if (std::string(k.kind) == "wildItem") {
        EXPECT_GT(page.hero.wildTimer, 0) << what;
      }
    }
  }
}

TEST_F(ItemTest, ASpawnersHealItemHealsOnceAndIsDestroyedNotReturned) {
  page.hero.SetHealth(1);
  SpawnedItem copy{"healItem", 1, 0, 0, true, 0, 0, false};
  for (int i = 0; i < 3; ++i) {
    page.HeroCollHandler(page.hero, ItemTouch(copy, GamePage::healItemTag));
    page.ItemCollHandler(copy, HeroTouch());
  }
  EXPECT_EQ(page.hero.GetHealth(), 2);
  EXPECT_EQ(page.itemsDestroyed, 1);
  EXPECT_EQ(page.itemsReturned, 0);
}

TEST_F(ItemTest, AWeightedDropPutsAHealCopyAtTheTopOfTheDrawnColumn) {
  const int heal = BuffInfo::GetData(1)->healNum;
  const struct {
    int column, draw, weight;
    bool dropped;
  } cases[] = {{3, 999, 1000, true}, {0, 0, 1000, true}, {9, 499, 500, true}, {5, 700, 500, false}};
  for (auto k : cases) {
    page.items.clear();
    page.gcInit.buffWeight = {k.weight};
    rnd.Script({k.column, k.draw});
    page.GenerateBuffItem();
    ASSERT_EQ(page.items.size(), k.dropped ? 1u : 0u) << k.column << " " << k.draw;
    if (!k.dropped) continue;
    const SpawnedItem& item = page.items[0];
    EXPECT_EQ(item.templateName, "healItem");
    EXPECT_EQ(item.x, -76 + 17 * k.column);
    EXPECT_EQ(item.y, GamePage::blockTop);
    EXPECT_FALSE(item.pooled) << "a copy of the template";
    EXPECT_EQ(item.amount, heal);
  }
}

TEST_F(ItemTest, AnItemUnderABlocksTopIsLiftedOntoIt) {
  Qz::Block block("usualBlock");
  Touched onBlock;
  onBlock.tag = GamePage::blockTag, onBlock.block = &block, onBlock.y = -20, onBlock.h = 18;
  const struct {
    float y, after;
  } cases[] = {{-25, -2}, {-20, -20}, {-5, -5}};  // below its centre: on top; at or above: stays
  for (const auto& k : cases) {
    SpawnedItem coin{"coin", 1, 0, k.y, true};
    page.ItemCollHandler(coin, onBlock);
    EXPECT_EQ(coin.y, k.after) << k.y;
    EXPECT_TRUE(coin.active);
  }
  // A wrong tag or a missing component changes nothing.
  SpawnedItem coin{"coin", 1, 0, -25, true};
  Touched untagged = onBlock;
  untagged.tag = "Wall";
  page.ItemCollHandler(coin, untagged);
  Touched notHero;
  notHero.tag = GamePage::heroTag;
  page.ItemCollHandler(coin, notHero);
  EXPECT_EQ(coin.y, -25);
  EXPECT_TRUE(coin.active);
  // An item of another tag than its kind's is not taken by the hero.
  page.HeroCollHandler(page.hero, ItemTouch(coin, GamePage::diamondItemTag));
  EXPECT_EQ(page.coinNum, 0);
}

}  // namespace

namespace {

TEST_F(ItemTest, AnUntouchedItemBlinksAndGoesAtTenPointTwoSeconds) {
  const struct {
    double age;
    bool shown;
  } looks[] = {{1.9, true},  {2.05, false}, {2.15, true},  {3.15, false},
               {8.35, true}, {8.45, false}, {9.95, false}, {10.15, true}};
  for (const auto& k : looks) EXPECT_EQ(GamePage::ItemShownAt(k.age), k.shown) << k.age;
  page.items.push_back({"coin", 1, 0, 0, true});
  page.items.push_back({"healItem", 1, 0, 0, true, 0, 0, false});
  constexpr double kFrame = 1.0 / 45;
  int frames = 0;
  while (!page.items.empty() && frames < 1000) page.Frame(kFrame), ++frames;
  EXPECT_EQ(frames, 459);  // 10.2 s of frames
  EXPECT_EQ(page.itemsReturned, 1);
  EXPECT_EQ(page.itemsDestroyed, 1);  // the copy is destroyed at the end of its blink
  // Paused by the time scale, an item stays.
  page.items.push_back({"coin", 1, 0, 0, true});
  for (int i = 0; i < 1000; ++i) page.Frame(0);
  EXPECT_EQ(page.items.size(), 1u);
}

}  // namespace

namespace {

TEST_F(ItemTest, AWildItemCarriesItsRowsTimeAndPower) {
  page.items.clear();
  page.generateWild(1, 0, 0);
  ASSERT_EQ(page.items.size(), 1u);
  EXPECT_EQ(page.items[0].wildTime, 5);  // the built-in row 2
  EXPECT_EQ(page.items[0].wildPower, 1);
  const int interval = page.hero.fireInterval;
  page.HeroCollHandler(page.hero, ItemTouch(page.items[0], GamePage::wildItemTag));
  EXPECT_EQ(page.hero.wildTimer, 5 * 30);
  EXPECT_LE(page.hero.fireInterval, interval);
}

}  // namespace
