#include "hero/battle/BattleLayers.h"

#include <utility>

#include "engine/physics/Physics.h"

namespace Qz {

void SetBattleLayerMatrix(engine::physics::PhysicsWorld& world) {
  for (int a = kLayerFirst; a <= kLayerLast; ++a)
    for (int b = kLayerFirst; b <= kLayerLast; ++b) world.SetLayerCollision(a, b, false);
  static constexpr std::pair<int, int> kTouch[] = {
      // The hero, also while invincible, stands on blocks, walls and floor, and meets what hurts or pays.
      {kLayerHero, kLayerBlock},
      {kLayerHero, kLayerWall},
      {kLayerHero, kLayerFloor},
      {kLayerHeroInvincible, kLayerBlock},
      {kLayerHeroInvincible, kLayerWall},
      {kLayerHeroInvincible, kLayerFloor},
      {kLayerHero, kLayerItem},
      {kLayerHeroInvincible, kLayerItem},
      {kLayerHero, kLayerMonster},
      {kLayerHero, kLayerBoss},
      {kLayerHero, kLayerEnemyShot},
      {kLayerHero, kLayerGasCloud},
      {kLayerHero, kLayerBlast},
      {kLayerHeroInvincible, kLayerEnemyShot},
      {kLayerHeroInvincible, kLayerGasCloud},
      {kLayerHero, kLayerBlockPart},
      {kLayerHeroInvincible, kLayerBlockPart},
      // Hero shots: blocks, gas clouds, walls, monsters and the boss.
      {kLayerHeroShot, kLayerBlock},
      {kLayerHeroShot, kLayerGasCloud},
      {kLayerHeroShot, kLayerWall},
      {kLayerHeroShot, kLayerMonster},
      {kLayerHeroShot, kLayerBoss},
      // Items and debris stand on blocks and floor.
      {kLayerItem, kLayerBlock},
      {kLayerItem, kLayerFloor},
      {kLayerDebris, kLayerBlock},
      {kLayerDebris, kLayerFloor},
      // Monsters and the boss walk the board between the walls.
      {kLayerMonster, kLayerBlock},
      {kLayerMonster, kLayerFloor},
      {kLayerMonster, kLayerWall},
      {kLayerBoss, kLayerWall},
      // Enemy shots end on blocks, walls and floor.
      {kLayerEnemyShot, kLayerBlock},
      {kLayerEnemyShot, kLayerWall},
      {kLayerEnemyShot, kLayerFloor},
      // A spent one no longer meets the hero but still ends where it would have, back in its pool.
      {kLayerSpentEnemyShot, kLayerBlock},
      {kLayerSpentEnemyShot, kLayerWall},
      {kLayerSpentEnemyShot, kLayerFloor},
      // Blasts reach blocks and monsters.
      {kLayerBlast, kLayerBlock},
      {kLayerBlast, kLayerMonster},
      // Fly points touch boards only.
      {kLayerFlyPoint, kLayerBoard},
  };
  for (auto [a, b] : kTouch) world.SetLayerCollision(a, b, true);
}

}  // namespace Qz
