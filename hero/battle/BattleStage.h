// The battle's bodies on the engine's contact layer, mirrored from the page core: the hero's circle,
// a box for every block out of the pool, the walls, the floor and the top wall (which carries a Block),
// and a box for every hero shot. The stage steps the physics before each frame of the page and
// forwards the contacts to the page's handlers: the hero's (HEROCOLL), a shot's (BULLETCOLL) and a
// block's with a shot (BLOCKCOLL), each with the other object as the page sees it (its tag, its
// component, its place and size).
#pragma once

#include <map>
#include <memory>

#include "engine/core/Math.h"
#include "hero/battle/GamePage.h"

namespace engine {
class GameObject;
}
namespace engine::physics {
class Body;
}

namespace Qz {

class BattleStage {
 public:
  static constexpr float kHeroRadius = 7.0f;
  static constexpr float kFloorTop = -46.0f;  // the lowest block line's bottom

  // Needs the current App; the page's hero and shots get their bodies here.
  explicit BattleStage(GamePage& page);
  ~BattleStage();
  BattleStage(const BattleStage&) = delete;
  BattleStage& operator=(const BattleStage&) = delete;

  // One frame of dt game seconds: the block bodies follow their blocks, the physics steps (1/90 s each),
  // then the page's frame.
  void Frame(double dt, double unscaledDt = 1.0 / 45.0);
  // The block bodies follow the core: made on first sight, placed, switched off when returned.
  void SyncBlocks();

  engine::GameObject* heroObject() const { return hero_; }
  engine::physics::Body* heroBody() const { return heroBody_; }
  // The other object as the page's handlers see it.
  Touched TouchedOf(engine::physics::Body& other);
  Block topWallBlock{"topWall"};

 private:
  class PhysicsBody;
  engine::GameObject* Wall(const char* name, const char* tag, engine::Vector2 at, engine::Vector2 size,
                           int layer);
  void GiveShotBody(Bullet& shot);
  GamePage& page_;
  engine::GameObject* hero_ = nullptr;
  engine::physics::Body* heroBody_ = nullptr;
  std::unique_ptr<PhysicsBody> heroAdapter_;
  std::map<const Block*, engine::GameObject*> blockObjects_;
  std::map<const engine::GameObject*, Block*> blockOf_;
  std::map<const engine::GameObject*, Bullet*> shotOf_;
  std::map<const Bullet*, std::unique_ptr<PhysicsBody>> shotAdapters_;
  engine::GameObject *floor_ = nullptr, *topWall_ = nullptr;
  double physicsDebt_ = 0;
};

}  // namespace Qz
