#include "hero/battle/SceneHero.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/Armature.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ScenePools.h"
#include "engine/render/Input.h"
#include "engine/render/Sprite.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/BattleLayers.h"
#include "hero/battle/BattleSceneParts.h"
#include "hero/battle/BuffItem.h"
#include "hero/battle/SelfDestroy.h"

namespace Qz {

using engine::GameObject;
using engine::Vector2;
using engine::physics::BodyKind;

SceneHero::SceneHero(GamePage& page, engine::Transform* parent, engine::pool::ScenePools* pools,
                     std::function<engine::Transform*(const std::string&)> part)
    : page_(page), pools_(pools), parent_(parent), part_(std::move(part)) {
  GameObject* go = GameObject::Create("hero");
  // Beside the board's container, not in it (a run's set-up clears what the container holds), and in
  // the scene of the board (the hero scene survives scene loads).
  engine::Transform* holder = parent_ && parent_->parent() ? parent_->parent() : parent_;
  if (holder && holder->gameObject()->sceneHandle() == engine::World::kDontDestroyOnLoadScene)
    engine::Object::DontDestroyOnLoad(go);
  if (holder) go->transform()->SetParent(holder, false);
  go->SetTag(GamePage::heroTag);
  go->SetLayer(kLayerHero);
  auto* sprite = go->AddComponent<engine::render::SpriteRenderer>();
  sprite->sprite = "Hero/hero";
  sprite->size = {2 * kRadius, 2 * kRadius};
  sprite->sortingOrder = 3;
  // The shadow under its feet and the health bar above it: placeholder pictures, the bar's fill
  // anchored at its left end and as wide as the health left.
  auto piece = [go](const char* name, const char* picture, Vector2 at, Vector2 size, int order) {
    GameObject* p = GameObject::Create(name);
    p->transform()->SetParent(go->transform(), false);
    p->transform()->SetLocalPosition({at.x, at.y, 0});
    auto* s = p->AddComponent<engine::render::SpriteRenderer>();
    s->sprite = picture;
    s->size = size;
    s->sortingOrder = order;
    return s;
  };
  piece("shadow", "Hero/hero_shadow", {0, -kRadius}, {12, 3}, 2);
  piece("hpBar", "Hero/hero_hpbar_bg", {0, kHpBarY}, {kHpBarWidth, 2}, 5);
  auto* fill = piece("hpBarProgress", "Hero/hero_hpbar", {-kHpBarWidth / 2, kHpBarY}, {kHpBarWidth, 2}, 6);
  fill->pivot = {0, 0.5f};
  hpFill_ = engine::Ref<engine::render::SpriteRenderer>(fill);
  auto* body = go->AddComponent<engine::physics::Body>(BodyKind::Dynamic);
  body->SetCircle(kRadius);
  // The figure on the skeletal stand-in; no skeleton data ships, so its animations are known by length.
  armature_ = go->AddComponent<engine::anim::ArmatureComponent>();
  armature_->animation().lengths = {{"idle", 1.0f},  {"run", 0.5f},        {"jump", 0.6f}, {"attack", 0.3f},
                                    {"squat", 0.5f}, {"be_injured", 0.4f}, {"die", 1.0f}};
  display_ = std::make_unique<ArmatureDisplay>(armature_);
  hero_ = engine::Ref<GameObject>(go);
  heroBody_ = std::make_unique<SceneBody>(go, body, parent_, Vector2{2 * kRadius, 2 * kRadius}, nullptr);
  heroBody_->SetPosition(page_.hero.position());
  heroBody_->SetVelocity(page_.hero.GetVelocity());
  page_.hero.body = heroBody_.get();
  page_.hero.Start(display_.get());  // the figure is built on this display, facing left
  page_.hero.origLayer = kLayerHero;
  page_.hero.invLayer = kLayerHeroInvincible;
  page_.muzzleFlash = [this](Vector2 at) { MuzzleFlash(at); };
  body->AddContactHandler([](engine::physics::Body& self, engine::physics::Body& other) {
    NoticeUI::Broadcast(NoticeID::HEROCOLL, {self.gameObject(), other.gameObject()});
  });
  body->SetSqueezeHandler([this](engine::physics::Body&, engine::physics::Body& presser) {
    page_.HeroSqueezed(page_.hero, TouchedOf(*presser.gameObject()));
  });
  page_.onShotSpawned = [this](Bullet& b) { GiveShotObject(b); };
  for (const auto& s : page_.Shots())
    if (s->active()) GiveShotObject(*s);
  page_.heroAudio = [](AudioType t, int kind) {
    AudioManager* player = AudioManager::instance();
    if (!player) return;
    if (kind == 1)
      player->PlayHeroInjureAudio(t);
    else if (kind == 2)
      player->PlayHeroDieAudio(t);
    else
      player->PlayAudio(t);
  };
  page_.stickController = &stick;
  stick.screenToLocal = [](engine::Vector3 s) { return engine::Vector3{s.x - kStickX, kStickY - s.y, 0}; };
}

SceneHero::~SceneHero() {
  page_.onShotSpawned = nullptr;
  page_.heroAudio = nullptr;
  page_.muzzleFlash = nullptr;
  page_.hero.model.reset();  // its display goes with this object
  if (page_.stickController == &stick) page_.stickController = nullptr;
  page_.hero.body = &page_.hero.stubBody;
  for (const auto& s : page_.Shots()) s->body = &s->stubBody;
}

void SceneHero::GiveShotObject(Bullet& shot) {
  if (!pools_) return;
  // "bulletPrefab1" is the pool's "bullet1".
  const std::string tail = shot.templateName().substr(std::string("bulletPrefab").size());
  const std::string name = "bullet" + tail;
  GameObject* go =
      pools_->Template("GamePageObjPool", name) ? pools_->Spawn("GamePageObjPool", name) : nullptr;
  auto* body = go ? go->GetComponent<engine::physics::Body>() : nullptr;
  if (!body) {
    engine::Log::Error("GamePage: the pool has no shot \"", name, "\" with a body; the shot flies unseen");
    return;
  }
  // The object may still be held by a shot whose object a run's clearing took back while it flew: that
  // shot flies on unseen, and its end leaves the object to this one.
  if (auto held = shotOf_.find(go); held != shotOf_.end() && held->second != &shot) {
    Bullet* other = held->second;
    other->body = &other->stubBody;
    shotBodies_.erase(other);
  }
  // This shot's last object is no longer its own.
  if (auto last = shotBodies_.find(&shot); last != shotBodies_.end())
    if (auto it = shotOf_.find(last->second->object()); it != shotOf_.end() && it->second == &shot)
      shotOf_.erase(it);
  shotBodies_[&shot] =
      std::make_unique<SceneBody>(go, body, parent_, Vector2{shot.colliderW, shot.colliderH}, pools_);
  shotOf_[go] = &shot;
  returnedInStep_.erase(go);
  shot.body = shotBodies_[&shot].get();
  if (!wired_.insert(go).second) return;  // one report binding per pooled object
  body->AddContactHandler([this](engine::physics::Body& self, engine::physics::Body& other) {
    Bullet* s = LiveShotOf(self.gameObject());
    if (!s) return;
    NoticeUI::Broadcast(NoticeID::BULLETCOLL, {s, other.gameObject()});
    if (!LiveShotOf(self.gameObject()))
      returnedInStep_[self.gameObject()] = engine::physics::PhysicsWorld::Current().stepCount();
  });
}

Bullet* SceneHero::LiveShotOf(const GameObject* go) const {
  auto it = shotOf_.find(go);
  if (it == shotOf_.end() || !it->second->active() || it->second->body->active() == false) return nullptr;
  return it->second;
}

Bullet* SceneHero::ShotOf(const GameObject* go) const {
  if (Bullet* live = LiveShotOf(go)) return live;
  auto returned = returnedInStep_.find(go);
  if (returned == returnedInStep_.end() ||
      returned->second != engine::physics::PhysicsWorld::Current().stepCount())
    return nullptr;
  auto it = shotOf_.find(go);
  return it == shotOf_.end() ? nullptr : it->second;
}

Touched SceneHero::TouchedOf(GameObject& other) const {
  Touched t;
  t.tag = other.tag();
  const auto p = other.transform()->position() - (parent_ ? parent_->position() : engine::Vector3{});
  t.x = p.x, t.y = p.y;
  if (auto* body = other.GetComponent<engine::physics::Body>()) t.w = body->size().x, t.h = body->size().y;
  if (auto* bv = other.GetComponent<BlockView>()) {
    t.block = bv->block ? bv->block : bv->own.get();
    if (bv->block) t.x = bv->block->x, t.y = bv->block->y;
  }
  t.image =
      other.GetComponent<engine::render::SpriteRenderer>() || other.GetComponent<engine::canvas::Image>();
  t.thorn = other.GetComponent<BlockThorn>() != nullptr;
  t.mire = other.GetComponent<BlockMire>() != nullptr;
  t.gas = other.GetComponent<BlockGas>() != nullptr;
  if (auto* item = other.GetComponent<BuffItem>()) t.item = page_.ItemById(item->itemId);
  t.hero = &other == hero_.get();
  return t;
}

BattleButton* SceneHero::ButtonAt(Vector2 design) const {
  auto* cam = MainCameraKept(camera_);
  if (!part_ || !cam) return nullptr;
  BattleButton* buttons[] = {&page_.leftBtn,  &page_.rightBtn,  &page_.jumpBtn,    &page_.fireBtn,
                             &page_.skillBtn, &page_.pauseBtn,  &page_.exitBtn,    &page_.gmBtn,
                             &page_.guideBtn, &page_.guide3Btn, &page_.autoFireBtn};
  const char* names[] = {"leftBtn", "rightBtn", "jumpBtn",  "fireBtn",   "skillBtn",   "pauseBtn",
                         "exitBtn", "gmBtn",    "guideBtn", "guide3Btn", "autoFireBtn"};
  const engine::render::Affine m = cam->WorldToDesign();
  for (size_t i = 0; i < std::size(names); ++i) {
    engine::Transform* t = part_(names[i]);
    auto* sprite = t ? t->gameObject()->GetComponent<engine::render::SpriteRenderer>() : nullptr;
    if (!sprite || !sprite->isActiveAndEnabled()) continue;
    const auto c = t->position();
    // The picture's rectangle on the design screen (y down there).
    const float x0 = m.a * (c.x - sprite->size.x / 2) + m.tx, x1 = m.a * (c.x + sprite->size.x / 2) + m.tx;
    const float y0 = m.d * (c.y + sprite->size.y / 2) + m.ty, y1 = m.d * (c.y - sprite->size.y / 2) + m.ty;
    if (design.x >= std::min(x0, x1) && design.x <= std::max(x0, x1) && design.y >= std::min(y0, y1) &&
        design.y <= std::max(y0, y1))
      return buttons[i];
  }
  return nullptr;
}

void SceneHero::ReadPointer() {
  // The hero's ceiling follows the screen's shape (a taller screen shows more of the field).
  page_.screenWidthPx = engine::canvas::Screen::width();
  page_.screenHeightPx = engine::canvas::Screen::height();
  const auto& in = engine::render::InputState::Get();
  const Vector2 at{in.position().x, in.position().y};
  if (in.pressedThisFrame() && !(page_.touchCovered && page_.touchCovered(at))) {
    pressed_ = ButtonAt(at);
    if (pressed_) {
      pressed_->PointerDown();
    } else if (at.y >= kStickTop) {
      // The lower part of the screen is the joystick's; a touch there takes it.
      stick.OnPointerDown(at, 0);
    }
  }
  if (in.held() && !in.pressedThisFrame() && stick.IsControlling()) stick.OnDrag(at, 0);
  if (in.releasedThisFrame()) {
    if (pressed_) {
      BattleButton* b = pressed_;
      pressed_ = nullptr;
      b->PointerUp();
      if (ButtonAt(at) == b && b->interactable) b->Click();  // a release over what was pressed clicks
    }
    if (stick.IsControlling()) stick.OnPointerUp(at, 0);
  }
}

void SceneHero::MuzzleFlash(Vector2 at) {
  if (!pools_) return;
  if (!pools_->Template("HeroObjPool", "effect_gun")) return;
  GameObject* flash = pools_->Spawn("HeroObjPool", "effect_gun");
  if (!flash) return;
  const auto o = parent_ ? parent_->position() : engine::Vector3{};
  flash->transform()->SetPosition({o.x + at.x, o.y + at.y, 0});
  auto* self = flash->GetComponent<SelfDestroy>();
  if (!self) self = flash->AddComponent<SelfDestroy>();
  self->StartDespawn("HeroObjPool");
}

void SceneHero::Show(double dt) {
  GameObject* go = hero_.get();
  if (!go) return;
  if (display_) display_->Advance(dt);
  // A block pushed down onto the hero can press it into the floor, which only stops what moves into it
  // from above: the hero is set back on top, its fall stopped.
  const Vector2 p = heroBody_->position();
  if (p.y < kFloorTop + kRadius) {
    heroBody_->SetPosition({p.x, kFloorTop + kRadius});
    if (heroBody_->velocity().y < 0) heroBody_->SetVelocity({heroBody_->velocity().x, 0});
    // Set back inside a block that landed on it, the next step would press it through the floor again
    // (an even overlap pushes down): it stands on that column's landed blocks instead.
    float top = kFloorTop + kRadius;
    for (size_t c = 0; c < page_.blocks.size(); ++c) {
      const int landed = page_.blockStopIndex[c];
      // Its centre over the column's landed stack: that stack came down on it.
      if (landed > 0 && std::fabs(page_.blocks[c][0]->x - p.x) < Block::kHeight / 2)
        top =
            std::max(top, page_.blocks[c][static_cast<size_t>(landed - 1)]->y + Block::kHeight / 2 + kRadius);
    }
    if (top > kFloorTop + kRadius) heroBody_->SetPosition({p.x, top});
  }
  if (auto* sprite = go->GetComponent<engine::render::SpriteRenderer>()) {
    sprite->flipX = page_.hero.wrapperTurned;
    // One placeholder picture per animation: the figure's state shows without art.
    const std::string& anim = armature_->animation().lastAnimationName();
    const std::string look = "Hero/hero_" + (anim.empty() ? std::string("idle") : anim);
    if (sprite->sprite != look) sprite->sprite = look;
  }
  if (engine::Transform* shadow = go->transform()->Find("shadow"))
    if (shadow->gameObject()->activeSelf() != page_.hero.shadowShown)
      shadow->gameObject()->SetActive(page_.hero.shadowShown);
  if (auto* fill = hpFill_.get()) fill->size.x = kHpBarWidth * (1.0f - page_.hero.hpBar);
  ShowStick();
  // The hurt flash is the camera's vignette; only a change is written (the page switcher also sets it).
  if (auto* cam = MainCameraKept(camera_); cam && page_.hero.vignetteOn != vignetteShown_) {
    vignetteShown_ = page_.hero.vignetteOn;
    cam->vignette = vignetteShown_;
  }
}

void SceneHero::ShowStick() {
  engine::Transform* joystick = part_ ? part_("joystick") : nullptr;
  auto* cam = MainCameraKept(camera_);
  if (!joystick || !cam) return;
  if (joystick->gameObject()->activeSelf() != stick.shown) joystick->gameObject()->SetActive(stick.shown);
  // The stick lives on the design screen (y down) around its home; its base and knob are drawn in the
  // page's field units at the same place.
  const engine::render::Affine m = cam->WorldToDesign();
  const engine::Vector3 eye = cam->transform()->position();
  auto place = [&](const char* name, engine::Vector3 local) {
    engine::Transform* t = joystick->Find(name);
    if (!t || m.a == 0 || m.d == 0) return;
    const float dx = kStickX + local.x, dy = kStickY - local.y;
    t->SetLocalPosition({(dx - m.tx) / m.a - eye.x, (dy - m.ty) / m.d - eye.y, 0});
  };
  const engine::Vector3 base = stick.objectPos + stick.bgPos;
  place("bg", base);
  place("stick", base + stick.stickPos);
  // The direction marks ride on the base ring; each shows what the stick is asking for.
  if (engine::Transform* ring = joystick->Find("bg")) {
    const std::pair<const char*, bool> marks[] = {{"up", stick.upShown},
                                                  {"left", stick.leftShown},
                                                  {"down", stick.downShown},
                                                  {"right", stick.rightShown}};
    for (const auto& [name, shown] : marks)
      if (engine::Transform* t = ring->Find(name); t && t->gameObject()->activeSelf() != shown)
        t->gameObject()->SetActive(shown);
  }
}

}  // namespace Qz
