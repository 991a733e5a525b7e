// Enemy shots and blasts in the battle scene: a turret's shot flies on the contact layer, hurts the hero
// once, passes on spent and goes back to its pool at the wall; a blast over the hero hurts it once.
#include <gtest/gtest.h>

#include "engine/pool/ScenePools.h"
#include "hero/battle/BattleLayers.h"
#include "tests/hero/battle/BattleSceneFixture.h"
#include "tests/hero/battle/BoardText.h"

namespace {

using namespace engine;
using Qz::NoticeID;
using Qz::NoticeUI;

using battle_test::kFrame;

class SceneEnemiesTest : public battle_test::BattleSceneFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    StartLevel();
    PastStartInvincibility();
    LaidBoardOnly();
    app.StepFrames(60, kFrame);  // the hero has landed on the floor
  }
};

TEST_F(SceneEnemiesTest, ATurretsShotHurtsTheHeroOnceAndEndsAtTheWall) {
  battle_test::Lay(page(), ". . . . . . . . . F9");
  auto* turret = dynamic_cast<Qz::FortBlock*>(page().blocks[9][0]);
  ASSERT_NE(turret, nullptr);
  turret->firePower = 3;
  scene->SyncScene();
  const int health = page().hero.GetHealth();
  page().OnBlockFire(*turret);  // facing left, at the hero's height
  ASSERT_EQ(page().ActiveEnemyShots(), 1);
  Qz::EnemyBullet& shot = *page().EnemyShots()[0];
  bool spentSeen = false;
  for (int i = 0; i < 90 && shot.active; ++i) {
    app.Step(kFrame);
    spentSeen = spentSeen || shot.spent;
  }
  EXPECT_TRUE(spentSeen);
  EXPECT_EQ(page().hero.GetHealth(), health - 3) << "one hurt for one shot";
  EXPECT_FALSE(shot.active) << "the left wall takes it back";
  // Fired again, the shot takes a pooled object anew and flies again.
  page().hero.invincibleTick = 0;
  page().OnBlockFire(*turret);
  EXPECT_EQ(page().EnemyShots().size(), 1u);
  EXPECT_TRUE(shot.active);
  EXPECT_EQ(shot.body->layer(), Qz::kLayerEnemyShot);
  for (int i = 0; i < 90 && shot.active; ++i) app.Step(kFrame);
  EXPECT_EQ(page().hero.GetHealth(), health - 6);
}

TEST_F(SceneEnemiesTest, ABlastOverTheHeroHurtsItOnce) {
  const engine::Vector2 at = page().hero.position();
  const int health = page().hero.GetHealth();
  page().blasts.push_back({0, at.x, at.y});
  scene->SyncScene();
  for (int i = 0; i < 60; ++i) {
    app.Step(kFrame);
    page().hero.invincibleTick = 0;  // not the invincibility: the blast itself hurts once
  }
  const float damage = page().gcInit.gc->fruitDamage * 10;
  EXPECT_EQ(page().hero.GetHealth(), health - static_cast<int>(damage));
}

}  // namespace
