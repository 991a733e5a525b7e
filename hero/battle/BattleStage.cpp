/*
 * Gives the page's hero, shots and blocks bodies in the physics world and carries their contacts
 * back to the page's handlers. Blocks are placed by the page and copied onto their bodies, while
 * the hero and the shots are read and moved through PhysicsBody adapters. Maps keyed by address
 * tie core objects to scene objects, so a Block or Bullet must keep its address while the stage
 * lives.
 */
#include "hero/battle/BattleStage.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "hero/battle/BattleLayers.h"

namespace Qz {

using engine::GameObject;
using engine::Vector2;
using engine::physics::Body;
using engine::physics::BodyKind;
using engine::physics::PhysicsWorld;

// An actor's body on a physics body: its object's position, the body's velocity, the object's layer.
class BattleStage::PhysicsBody : public ActorBody {
 public:
  // Holds plain pointers and frees nothing; the size is the one given at creation and does not
  // follow later collider changes.
  PhysicsBody(GameObject* go, Body* body, Vector2 size) : go_(go), body_(body), size_(size) {}
  Vector2 position() const override {
    const auto p = go_->transform()->position();
    return {p.x, p.y};
  }
  void SetPosition(Vector2 p) override { go_->transform()->SetPosition({p.x, p.y, 0}); }
  Vector2 velocity() const override { return body_->velocity(); }
  void SetVelocity(Vector2 v) override { body_->SetVelocity(v); }
  int layer() const override { return go_->layer(); }
  void SetLayer(int l) override { go_->SetLayer(l); }
  bool active() const override { return go_->activeSelf(); }
  void SetActive(bool a) override { go_->SetActive(a); }
  Vector2 size() const override { return size_; }

 private:
  GameObject* go_;
  Body* body_;
  Vector2 size_;
};

BattleStage::BattleStage(GamePage& page) : page_(page) {
  PhysicsWorld::UseFixedStep(engine::physics::kBattleStep);
  SetBattleLayerMatrix(PhysicsWorld::Current());
  const float half = GamePage::gameWidth / 2.0f;
  // Walls are 10 thick and centred 5 outside the edge, so their inner faces lie exactly at plus
  // and minus half the game width. The floor's centre at -51 likewise puts its top at -46.
  Wall("leftWall", GamePage::leftWallTag, {-half - 5, 40}, {10, 200}, kLayerWall);
  Wall("rightWall", GamePage::rightWallTag, {half + 5, 40}, {10, 200}, kLayerWall);
  floor_ = Wall("wallBottom", GamePage::bottomWallTag, {0, kFloorTop - 5}, {GamePage::gameWidth + 20.0f, 10},
                kLayerFloor);
  topWall_ = Wall("topWall", GamePage::topWallTag, {0, GamePage::gameTop + 5.0f},
                  {GamePage::gameWidth + 20.0f, 10}, kLayerWall);

  hero_ = GameObject::Create("hero");
  hero_->SetTag(GamePage::heroTag);
  hero_->SetLayer(kLayerHero);
  // Place and velocity are copied to the new body before the page's hero is pointed at it, so the
  // switch carries the hero's state over.
  const auto start = page_.hero.position();
  hero_->transform()->SetPosition({start.x, start.y, 0});
  heroBody_ = hero_->AddComponent<Body>(BodyKind::Dynamic);
  heroBody_->SetCircle(kHeroRadius);
  heroBody_->SetVelocity(page_.hero.GetVelocity());
  heroAdapter_ = std::make_unique<PhysicsBody>(hero_, heroBody_, Vector2{2 * kHeroRadius, 2 * kHeroRadius});
  page_.hero.body = heroAdapter_.get();
  page_.hero.origLayer = kLayerHero;
  page_.hero.invLayer = kLayerHeroInvincible;
  heroBody_->AddContactHandler(
      [this](Body&, Body& other) { page_.HeroCollHandler(page_.hero, TouchedOf(other)); });

  // Shots that already exist get their bodies here; later ones come through the callback.
  for (const auto& s : page_.Shots()) GiveShotBody(*s);
  page_.onShotSpawned = [this](Bullet& b) { GiveShotBody(b); };
  SyncBlocks();
}

// The adapters die with the stage and the callback captures it, so the page is put back on its
// stub bodies first and keeps no dangling pointer.
BattleStage::~BattleStage() {
  page_.onShotSpawned = nullptr;
  page_.hero.body = &page_.hero.stubBody;
  for (auto& [shot, adapter] : shotAdapters_)
    const_cast<Bullet*>(shot)->body = &const_cast<Bullet*>(shot)->stubBody;
}

GameObject* BattleStage::Wall(const char* name, const char* tag, Vector2 at, Vector2 size, int layer) {
  auto* go = GameObject::Create(name);
  go->SetTag(tag);
  go->SetLayer(layer);
  go->transform()->SetPosition({at.x, at.y, 0});
  auto* b = go->AddComponent<Body>(BodyKind::Static);
  b->SetBox(size);
  return go;
}

// A Bullet seen before finds its old body by address and is only switched on again. Template name
// and collider size are read at first sight, so they must stay the same over a Bullet's reuses.
void BattleStage::GiveShotBody(Bullet& shot) {
  if (!shotAdapters_.count(&shot)) {
    auto* go = GameObject::Create(shot.templateName());
    go->SetTag(GamePage::bulletTag);
    go->SetLayer(kLayerHeroShot);
    auto* b = go->AddComponent<Body>(BodyKind::Dynamic, true);
    b->SetGravityScale(0);
    b->SetBox({shot.colliderW, shot.colliderH});
    b->AddContactHandler(
        [this, s = &shot](Body&, Body& other) { page_.BulletCollHandler(*s, TouchedOf(other)); });
    shotOf_[go] = &shot;
    shotAdapters_[&shot] = std::make_unique<PhysicsBody>(go, b, Vector2{shot.colliderW, shot.colliderH});
  }
  shot.body = shotAdapters_[&shot].get();
  shot.body->SetActive(true);
}

void BattleStage::SyncBlocks() {
  for (Block* b : page_.gameBlocks.All()) {
    auto it = blockObjects_.find(b);
    GameObject* go = it == blockObjects_.end() ? nullptr : it->second;
    if (!go) {
      // A block still in the pool gets no object until it is first active.
      if (!b->active) continue;
      go = GameObject::Create(b->templateName());
      go->SetTag(GamePage::blockTag);
      go->SetLayer(kLayerBlock);
      auto* body = go->AddComponent<Body>(BodyKind::Moved);
      body->SetBox({Block::kHeight, Block::kHeight});
      // Reacts to shots alone. The colour is read at contact time, because one Block object can be
      // set up again with another type.
      body->AddContactHandler([this, b](Body&, Body& other) {
        auto s = shotOf_.find(other.gameObject());
        if (s != shotOf_.end() && other.gameObject()->CompareTag(GamePage::bulletTag)) {
          if (b->blockColor == HARD)
            page_.HardBlockShotHandler(b, s->second->power);
          else
            page_.BlockShotHandler(b, s->second->power);
        }
      });
      blockObjects_[b] = go;
      blockOf_[go] = b;
    }
    if (go->activeSelf() != b->active) go->SetActive(b->active);
    if (b->active) go->transform()->SetPosition({b->x, b->y, 0});
  }
}

Touched BattleStage::TouchedOf(Body& other) {
  GameObject* go = other.gameObject();
  if (auto it = blockOf_.find(go); it != blockOf_.end()) return Touched::Of(it->second);
  // The top wall is not in blockOf_, so it keeps its own tag and place and gets its block added
  // below.
  Touched t;
  t.tag = go->tag();
  const auto p = go->transform()->position();
  t.x = p.x, t.y = p.y, t.w = other.size().x, t.h = other.size().y;
  if (go == topWall_) t.block = &topWallBlock;
  if (go == floor_) t.image = true;
  return t;
}

void BattleStage::Frame(double dt, double unscaledDt) {
  SyncBlocks();
  physicsDebt_ += dt;
  const double step = engine::physics::kBattleStep;
  // Time short of a full step is carried over: at 1/90 s steps, a first frame of 1/60 s makes one
  // step and the next makes two. The 1e-9 keeps rounding from delaying a step that is due.
  while (physicsDebt_ + 1e-9 >= step) {
    PhysicsWorld::Current().Step(step);
    physicsDebt_ -= step;
  }
  // A block pushed down onto the hero can press it into the floor, which only stops what moves into
  // it from above: the hero is set back on top, its fall stopped.
  const auto p = hero_->transform()->position();
  if (p.y < kFloorTop + kHeroRadius) {
    hero_->transform()->SetPosition({p.x, kFloorTop + kHeroRadius, 0});
    // Only a fall is stopped; an upward velocity survives the correction.
    if (heroBody_->velocity().y < 0) heroBody_->SetVelocity({heroBody_->velocity().x, 0});
  }
  page_.Frame(dt, unscaledDt);
}

}  // namespace Qz
