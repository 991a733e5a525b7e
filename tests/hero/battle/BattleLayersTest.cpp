// The battle's layer matrix: who stands on what, what shots reach, and what never meets.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/physics/Physics.h"
#include "hero/battle/BattleLayers.h"

namespace {

using namespace Qz;

// Sets the matrix on a world of its own and compares it with a table of pairs. The rows with false
// matter as much as those with true, as a matrix that lets everything touch would pass the true
// rows.
TEST(BattleLayersTest, TheMatrixHoldsTheBattlesPairsAndNoOthers) {
  engine::App app;
  engine::physics::PhysicsWorld world;
  SetBattleLayerMatrix(world);
  const struct {
    int a, b;
    bool touch;
  } cases[] = {
      {kLayerHero, kLayerBlock, true},           {kLayerHeroInvincible, kLayerFloor, true},
      {kLayerHeroInvincible, kLayerWall, true},  {kLayerBlock, kLayerBlock, false},
      {kLayerBlock, kLayerWall, false},          {kLayerBlock, kLayerFloor, false},
      {kLayerHeroShot, kLayerBlock, true},       {kLayerHeroShot, kLayerGasCloud, true},
      {kLayerHeroShot, kLayerBoss, true},        {kLayerHeroShot, kLayerHero, false},
      {kLayerHeroShot, kLayerItem, false},       {kLayerHeroShot, kLayerDebris, false},
      {kLayerHeroShot, kLayerHeroShot, false},   {kLayerHeroShot, kLayerEnemyShot, false},
      {kLayerSpentEnemyShot, kLayerHero, false}, {kLayerSpentEnemyShot, kLayerHeroInvincible, false},
      {kLayerSpentEnemyShot, kLayerBlock, true}, {kLayerSpentEnemyShot, kLayerWall, true},
      {kLayerItem, kLayerBlock, true},           {kLayerDebris, kLayerFloor, true},
      {kLayerDebris, kLayerHero, false},         {kLayerFlyPoint, kLayerBoard, true},
      {kLayerFlyPoint, kLayerBlock, false},      {kLayerFlyPoint, kLayerHero, false},
      {kLayerHero, kLayerBlockPart, true},       {kLayerHeroShot, kLayerBlockPart, false},
      {kLayerBlock, kLayerBlockPart, false},     {kLayerItem, kLayerBlockPart, false},
  };
  for (auto k : cases) {
    // Asked in both orders, since a contact may present its two layers either way round and the
    // matrix has to be symmetric.
    EXPECT_EQ(world.LayersCollide(k.a, k.b), k.touch) << k.a << "-" << k.b;
    EXPECT_EQ(world.LayersCollide(k.b, k.a), k.touch) << k.b << "-" << k.a;
  }
  int flyPointPairs = 0;
  // A bool adds as 0 or 1, so this counts the layers a fly point touches. A count of one, with the
  // board's row above being true, means the board is that layer and nothing else is.
  for (int l = kLayerFirst; l <= kLayerLast; ++l) flyPointPairs += world.LayersCollide(kLayerFlyPoint, l);
  EXPECT_EQ(flyPointPairs, 1);
}

}  // namespace
