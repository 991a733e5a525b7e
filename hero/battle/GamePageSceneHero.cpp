// The battle scene's hero handlers: the hero's and its shots' contact reports and the joystick's and
// control mode's events, handed to the rules with the other object as they see it.
#include "engine/core/Log.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/SceneEnemies.h"
#include "hero/battle/SceneHero.h"

namespace Qz {

using engine::GameObject;

void GamePageScene::AttachHero() {
  engine::Transform* board = Part("allBlock");
  hero_ = std::make_unique<SceneHero>(*core_, board ? board : transform(), pools_,
                                      [this](const std::string& name) { return Part(name); });
  enemies_ = std::make_unique<SceneEnemies>(*core_, board ? board : transform(), pools_);
  shotPower = [this](GameObject& o) -> std::optional<int> {
    if (Bullet* b = hero_->ShotOf(&o)) return b->power;
    return std::nullopt;
  };
}

void GamePageScene::HeroCollHandler(NoticeID, const NoticeArgs& items) {
  NoticeArg<GameObject*>(items, 0);
  auto* other = NoticeArg<GameObject*>(items, 1);
  if (!other || !hero_) return;
  core_->HeroCollHandler(core_->hero, TouchedOf(*other));
  SyncScene();
}

// The hero hands its shots to the rules itself; a fire event from elsewhere is made a shot the same way.
void GamePageScene::HeroFireHandler(NoticeID, const NoticeArgs& items) {
  if (Hero* h = NoticeArg<Hero*>(items, 0)) core_->HeroFireHandler(*h);
}
void GamePageScene::HeroHitFireHandler(NoticeID, const NoticeArgs& items) {
  if (Hero* h = NoticeArg<Hero*>(items, 0)) core_->HeroHitFireHandler(*h);
}

void GamePageScene::BulletCollHandler(NoticeID, const NoticeArgs& items) {
  auto* shot = NoticeArg<Bullet*>(items, 0);
  auto* other = NoticeArg<GameObject*>(items, 1);
  if (!shot || !other || !hero_) return;
  core_->BulletCollHandler(*shot, hero_->TouchedOf(*other));
}

void GamePageScene::HandleControlHandler(NoticeID id, const NoticeArgs& items) {
  core_->HandleControlHandler(id, items);
}

void GamePageScene::HandleChangeControlHandler(NoticeID id, const NoticeArgs& items) {
  core_->HandleChangeControlHandler(id, items);
}

}  // namespace Qz
