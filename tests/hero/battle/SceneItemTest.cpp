// Pick-ups in the battle scene: an item's object touching the hero is credited and pooled once
// whatever the order of the two reports, the spawner's heal copy heals once and goes, and the two
// throws of an item's object (the spawn's, then the narrower one of its first start).
#include <gtest/gtest.h>

#include "config/BuffInfo.h"
#include "engine/core/Log.h"
#include "engine/pool/ScenePools.h"
#include "hero/battle/BuffItem.h"
#include "hero/battle/SceneHero.h"
#include "tests/hero/battle/BattleSceneFixture.h"

namespace {

using namespace engine;
using Qz::NoticeID;
using Qz::NoticeUI;
using Qz::SpawnedItem;

using battle_test::kFrame;

class SceneItem : public battle_test::BattleSceneFixture {
 protected:
  LogCapture log;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    StartLevel();
    // The hero resting on the floor.
    for (int i = 0; i < 30; ++i) app.Step(kFrame);
  }

  // The item's object, or none.
  GameObject* ObjectOf(uint64_t id) {
    for (Qz::BuffItem* b : Object::FindObjectsOfType<Qz::BuffItem>(true))
      if (b->itemId == id) return b->gameObject();
    return nullptr;
  }
  // An item dropped onto the hero.
  uint64_t DropOnHero(SpawnedItem item) {
    const Vector2 at = page().hero.position();
    item.x = at.x, item.y = at.y + 1;
    const uint64_t id = page().SpawnItem(item).id;
    scene->SyncScene();
    return id;
  }
};

TEST_F(SceneItem, ACoinTouchingTheHeroIsCreditedOnceAndGoesBackToItsPoolOnce) {
  const int coins = page().coinNum, returned = page().itemsReturned;
  const uint64_t id = DropOnHero({"coin", 3});
  GameObject* coin = ObjectOf(id);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->tag(), "Coin");
  EXPECT_EQ(coin->GetComponent<Qz::CoinItem>()->getCoinNum(), 3);
  int reports = 0;
  auto count = Qz::NoticeCall::From([&reports](NoticeID, const Qz::NoticeArgs&) { ++reports; });
  NoticeUI::RegisterNotice(NoticeID::COINITEMCOLL, count);
  for (int i = 0; i < 20; ++i) app.Step(kFrame);
  NoticeUI::UnRegisterNotice(NoticeID::COINITEMCOLL, count);
  EXPECT_GE(reports, 1);
  EXPECT_EQ(page().coinNum, coins + 3);
  EXPECT_EQ(page().itemsReturned, returned + 1);
  EXPECT_FALSE(coin->activeSelf()) << "back in \"GamePageObjPool\"";
  EXPECT_EQ(page().ItemById(id), nullptr);
  // The pool hands the same object out for the next coin.
  const uint64_t next = page().SpawnItem({"coin", 1, 0, 60, true}).id;
  scene->SyncScene();
  EXPECT_EQ(ObjectOf(next), coin);
}

TEST_F(SceneItem, TheSpawnersHealCopyHealsOnceAndIsDestroyed) {
  page().hero.SetHealth(20);
  const int errors = log.Count(LogLevel::Error);
  const int destroyed = page().itemsDestroyed, returned = page().itemsReturned;
  auto row = BuffInfo::GetData(1);
  ASSERT_TRUE(row);
  SpawnedItem copy{"healItem", 999, 0, 0, true};
  copy.pooled = false;
  const uint64_t id = DropOnHero(copy);
  GameObject* heal = ObjectOf(id);
  ASSERT_NE(heal, nullptr);
  EXPECT_EQ(heal->GetComponent<Qz::HealItem>()->getHealNum(), row->healNum) << "buff row 1's, not the asked";
  for (int i = 0; i < 20; ++i) app.Step(kFrame);
  EXPECT_EQ(page().hero.GetHealth(), std::min(20 + row->healNum, page().hero.GetMaxHealth()));
  EXPECT_EQ(page().itemsDestroyed, destroyed + 1);
  EXPECT_EQ(page().itemsReturned, returned) << "a copy is not the pool's";
  EXPECT_EQ(ObjectOf(id), nullptr) << "the copy is gone";
  EXPECT_EQ(log.Count(LogLevel::Error), errors) << "nothing asked of a pool that does not hold it";
}

TEST(ItemThrow, AnObjectsFirstLifeIsThrownNarrowerThanItsLaterOnes) {
  App app;
  Qz::BattleRandom rnd{&app.random()};
  Qz::GamePage page{rnd};
  ASSERT_TRUE(page.InitGameHandler({1001}));
  // Spawn: 250 sideways, to the left, 200 up; its object's first start: 50, to the right, 100 up.
  rnd.Script({250, 1, 200, 50, 0, 100});
  const uint64_t firstId = page.SpawnItem({"coin", 1, 0, 0, true}).id;
  SpawnedItem& first = *page.ItemById(firstId);
  EXPECT_EQ(first.vx, -250);
  EXPECT_EQ(first.vy, 200);
  EXPECT_TRUE(first.startPending);
  page.StartItems();
  EXPECT_EQ(first.vx, 50);
  EXPECT_EQ(first.vy, 100);
  EXPECT_EQ(first.throws, 2);
  page.ReturnItem(first);
  // The same object again: only the spawn's throw, up to 299 sideways.
  rnd.Script({299, 0, 30});
  page.AdvanceItems(0);  // the returned life leaves the board
  const uint64_t againId = page.SpawnItem({"coin", 1, 0, 0, true}).id;
  SpawnedItem& again = *page.ItemById(againId);
  EXPECT_EQ(again.slot, 0);
  EXPECT_FALSE(again.startPending);
  page.StartItems();
  EXPECT_EQ(again.vx, 299);
  EXPECT_EQ(again.vy, 30);
  EXPECT_EQ(again.throws, 1);
  // A second coin while the first is out takes a new object, which starts.
  const SpawnedItem second = page.SpawnItem({"coin", 1, 0, 0, true});
  EXPECT_EQ(second.slot, 1);
  EXPECT_TRUE(second.startPending);
  EXPECT_NE(second.id, againId);
}

}  // namespace
