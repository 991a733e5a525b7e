// Enemy shots and blasts in the battle scene: a turret's shot flies on the contact layer, hurts the hero
// once, passes on spent and goes back to its pool at the wall; a blast over the hero hurts it once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ScenePools.h"
#include "hero/battle/BattleLayers.h"
#include "hero/battle/GamePageScene.h"
#include "tests/hero/battle/BoardText.h"

namespace {

using namespace engine;
using Qz::NoticeID;
using Qz::NoticeUI;

constexpr double kFrame = 1.0 / 45.0;

class SceneEnemiesTest : public ::testing::Test {
 protected:
  std::filesystem::path data = std::filesystem::temp_directory_path() /
                               ("kv-sceneenemies-" + std::to_string(::getpid()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  App app{[this] {
    AppOptions o;
    o.resourcesDir = KV_RESOURCES_DIR;
    o.dataDir = data.string();
    return o;
  }()};
  Qz::GamePageScene* scene = nullptr;

  void SetUp() override {
    io::Prefs::Current().DeleteAll();
    physics::PhysicsWorld::UseFixedStep(physics::kBattleStep);
    GameObject* pageObject = GameObject::Create("GAMEPAGE");
    scene = Qz::BuildBattleScene(pageObject->transform());
    ASSERT_NE(scene, nullptr);
    NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {1001});
    page().StartByTouch();
    // Play starts with the hero invincible for a while; these cases begin after it.
    page().hero.invincibleTick = 0, page().hero.body->SetLayer(page().hero.origLayer);
    page().blockInterval = 1 << 30;  // the board is what a test lays
    page().tick = 1;
    Time::SetTimeScale(1.5f);
    app.StepFrames(60, kFrame);  // the hero has landed on the floor
  }
  ~SceneEnemiesTest() override { std::filesystem::remove_all(data); }
  Qz::GamePage& page() { return scene->page(); }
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
