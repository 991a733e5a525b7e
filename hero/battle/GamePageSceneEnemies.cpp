// The battle scene's enemy and special-block handlers: the reports of enemy shots, melee boxes,
// monsters, the boss, debris and the blocks' mire and gas, handed to the rules with the other object
// as they see it.
#include "engine/core/GameObject.h"
#include "hero/battle/BlockFrag.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/SceneEnemies.h"
#include "hero/battle/SceneHero.h"
#include "hero/battle/TrueBombHurt.h"

namespace Qz {

using engine::GameObject;

// Fills the rules' view of a scene object in layers: hero_ supplies the base and the matching hero
// shot, then enemies_ completes the same record, and a TrueBombHurt component marks it as a blast
// with its power. While hero_ is unset the record starts blank with just the tag, so the enemy
// handlers below can still report contacts.
Touched GamePageScene::TouchedOf(GameObject& other) const {
  Touched t = hero_ ? hero_->TouchedOf(other) : Touched{};
  if (!hero_) t.tag = other.tag();
  if (hero_) t.shot = hero_->ShotOf(&other);
  if (enemies_) enemies_->Complete(other, t);
  if (auto* blast = other.GetComponent<TrueBombHurt>()) t.blast = true, t.blastPower = blast->GetPower();
  return t;
}

// Item 0 is the reporting object and item 1 what it touched; a notice lacking either is dropped
// before anything is dereferenced. The melee, monster and boss contact handlers keep the same
// order.
void GamePageScene::EnemyBulletCollHandler(NoticeID, const NoticeArgs& items) {
  auto* shot = NoticeArg<EnemyBullet*>(items, 0);
  auto* other = NoticeArg<GameObject*>(items, 1);
  if (!shot || !other) return;
  core_->EnemyBulletCollHandler(*shot, TouchedOf(*other));
}

void GamePageScene::EnemyHitCollHandler(NoticeID, const NoticeArgs& items) {
  auto* hit = NoticeArg<EnemyHit*>(items, 0);
  auto* other = NoticeArg<GameObject*>(items, 1);
  if (!hit || !other) return;
  core_->EnemyHitCollHandler(*hit, TouchedOf(*other));
}

void GamePageScene::MonsterCollHandler(NoticeID, const NoticeArgs& items) {
  auto* monster = NoticeArg<Monster*>(items, 0);
  auto* other = NoticeArg<GameObject*>(items, 1);
  if (!monster || !other) return;
  core_->MonsterCollHandler(*monster, TouchedOf(*other));
}

void GamePageScene::MonsterRemoteFireHandler(NoticeID, const NoticeArgs& items) {
  if (auto* monster = NoticeArg<Monster*>(items, 0)) core_->OnMonsterFireRemote(*monster);
}

void GamePageScene::MonsterNearFireHandler(NoticeID, const NoticeArgs& items) {
  if (auto* monster = NoticeArg<Monster*>(items, 0)) core_->OnMonsterFireNear(*monster);
}

// SyncScene follows the rules' call at once, as it does after a hero contact; the other enemy
// handlers leave the scene alone.
void GamePageScene::BombMonsterBombHandler(NoticeID, const NoticeArgs& items) {
  core_->BombMonsterBombHandler(NoticeArg<Monster*>(items, 0));
  SyncScene();
}

void GamePageScene::BossFireBulletHandler(NoticeID, const NoticeArgs& items) {
  if (auto* boss = NoticeArg<Boss*>(items, 0)) core_->BossFireBulletHandler(*boss);
}

void GamePageScene::BossFireSkillHandler(NoticeID, const NoticeArgs& items) {
  if (auto* boss = NoticeArg<Boss*>(items, 0)) core_->BossFireSkillHandler(*boss);
}

void GamePageScene::BossCollHandler(NoticeID, const NoticeArgs& items) {
  auto* boss = NoticeArg<Boss*>(items, 0);
  auto* other = NoticeArg<GameObject*>(items, 1);
  if (!boss || !other) return;
  core_->BossCollHandler(*boss, TouchedOf(*other));
}

// A block that is no longer active is ignored, so a late notice from it has no effect on the
// rules.
void GamePageScene::BlockMireHandler(NoticeID, const NoticeArgs& items) {
  if (auto* block = NoticeArg<Block*>(items, 0); block && block->active) core_->BlockMireHandler(*block);
}

void GamePageScene::BlockGasHandler(NoticeID, const NoticeArgs& items) {
  if (auto* block = NoticeArg<Block*>(items, 0); block && block->active) core_->BlockGasHandler(*block);
}

// Works in three steps: the piece's world position is shifted into the board's frame, the rules
// may move that point, and a true result shifts it back. With the board at (10, 20) and the piece
// at (13, 25) the rules get (3, 5); if they make it (3, 6), the piece goes to (13, 26) with its
// depth kept.
void GamePageScene::BlockFragCollHandler(NoticeID, const NoticeArgs& items) {
  auto* piece = NoticeArg<BlockFrag*>(items, 0);
  auto* other = NoticeArg<GameObject*>(items, 1);
  if (!piece || !other) return;
  // In the board's frame, where the rules see the block.
  const engine::Transform* board = Part("allBlock");
  // Without a board the origin is zero, so the rules get plain world coordinates.
  const engine::Vector3 origin = board ? board->position() : engine::Vector3{};
  const engine::Vector3 at = piece->transform()->position();
  engine::Vector2 p{at.x - origin.x, at.y - origin.y};
  if (core_->BlockFragCollHandler(p, TouchedOf(*other)))
    piece->transform()->SetPosition({origin.x + p.x, origin.y + p.y, at.z});
}

}  // namespace Qz
