// The battle's contact layers and the matrix of which touch which, written down in one place for the
// battle scene's set-up. Every pair of battle layers not listed here never touches.
#pragma once

namespace engine::physics {
class PhysicsWorld;
}

namespace Qz {

enum BattleLayer : int {
  kLayerHero = 8,
  kLayerHeroInvincible = 9,
  kLayerBlock = 10,
  kLayerWall = 11,  // left, right and top walls
  kLayerFloor = 12,
  kLayerHeroShot = 13,
  kLayerGasCloud = 14,
  kLayerMonster = 15,
  kLayerBoss = 16,
  kLayerItem = 17,
  kLayerDebris = 18,
  kLayerEnemyShot = 19,
  kLayerSpentEnemyShot = 20,  // an enemy shot that has hit: it falls away touching nothing of the hero
  kLayerFlyPoint = 21,
  kLayerBoard = 22,  // the HUD boards fly points aim at
  kLayerBlast = 23,
  kLayerBlockPart = 24,  // a block's thorn head and mire overlay: the hero's only, shots pass them
  kLayerFirst = kLayerHero,
  kLayerLast = kLayerBlockPart,
};

void SetBattleLayerMatrix(engine::physics::PhysicsWorld& world);

}  // namespace Qz
