/*
 * Flies one shared sprite, the first child of the object, along a curved path: either to the panel
 * point, or to an animal box whose parts then appear one by one. Every start raises `serial_`, and
 * a flight whose number is no longer the current one gives the sprite up to the newer flight.
 * Progress is measured in real time, so a changed time scale neither stops nor slows a flight. A
 * box sequence that loses the sprite still opens its box and runs its callback.
 */
#include "match3/board/FlyToTarget.h"

#include <algorithm>

#include "engine/anim/Armature.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "match3/services/Match3Random.h"

namespace Fernlace::Scripts::Core {

namespace {
struct Slot {
  engine::Ref<FlyToTarget> instance;
};
Slot& TheSlot() {
  return engine::App::Current().Singleton<Slot>();
}
constexpr float kSpin = 1000;  // degrees a second
}  // namespace

FlyToTarget* FlyToTarget::instance() {
  return TheSlot().instance.get();
}

void FlyToTarget::Awake() {
  TheSlot().instance = this;
  // A child already present is used as it is; otherwise one is made and kept inactive until
  // `Prepare` turns it on.
  if (transform()->childCount() == 0) {
    auto* child = engine::GameObject::Create("Fly");
    child->transform()->SetParent(transform(), false);
    child->AddComponent<engine::render::SpriteRenderer>()->size = {0.8f, 0.8f};
    child->SetActive(false);
  }
}

void FlyToTarget::OnDestroy() {
  // A later object may have taken the slot in its own `Awake`, so only the current holder clears
  // it.
  if (TheSlot().instance.get() == this) TheSlot().instance = nullptr;
}

engine::GameObject* FlyToTarget::flyer() const {
  return transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
}

// The keys are in progress, not seconds. From (0, 0) to (4, 5) with rise -1, y has its key -1 at
// 0.2, x has 4 at 0.4 and y has 5 at 0.5, where the flights end.
FlyToTarget::Path FlyToTarget::Path::Make(engine::Vector2 from, engine::Vector2 to, float rise, float speed) {
  Path p;
  p.x.AddKey(0, from.x);
  p.x.AddKey(0.4f, to.x);
  p.y.AddKey(0, from.y);
  p.y.AddKey(0.2f, from.y + rise);
  p.y.AddKey(0.5f, to.y);
  p.speed = speed;
  return p;
}

FlyToTarget::Path FlyToTarget::Draw(engine::Vector2 from, engine::Vector2 to) {
  engine::Random& r = stream ? *stream : Match3Random::Cosmetic();
  // Rise is drawn before speed; swapping the two draws would change the paths a given stream
  // yields. Progress 0.5 at speed 0.4 to 0.6 takes about 1.25 to 0.83 s.
  float rise = r.Range(-2.0f, 0.5f);
  float speed = r.Range(0.4f, 0.6f);
  return Path::Make(from, to, rise, speed);
}

void FlyToTarget::Prepare(const std::string& sprite) {
  engine::GameObject* child = flyer();
  if (!child) return;
  child->SetActive(true);
  // The last flight left the sprite shrunk, so the scale is reset here, before the caller reads it
  // as its start scale.
  child->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  if (auto* r = child->GetComponent<engine::render::SpriteRenderer>()) {
    r->sprite = sprite;
    r->sortingLayerName = "UI";
    r->sortingOrder = 10;
  }
}

void FlyToTarget::SetFly(engine::Vector2 startPos, const std::string& sprite) {
  engine::GameObject* child = flyer();
  if (!child) return;
  // The start is set in world space, but the path runs in local space: the coroutine reads the
  // local position back from here.
  child->transform()->SetPosition({startPos.x, startPos.y, child->transform()->position().z});
  StartCoroutine(StartAnimateIngredient(kPanel, sprite, ++serial_));
}

engine::Step FlyToTarget::StartAnimateIngredient(engine::Vector2 to, std::string sprite, int serial) {
  Prepare(sprite);
  // Not tested for null here: `SetFly` has already returned if there is no child.
  engine::GameObject* child = flyer();
  engine::Transform* t = child->transform();
  engine::Vector3 at = t->localPosition();
  Path path = Draw({at.x, at.y}, to);
  const engine::Vector3 startScale = t->localScale();
  const float began = engine::Time::realtimeSinceStartup();
  flying_ = true;
  for (;;) {
    float k = (engine::Time::realtimeSinceStartup() - began) * path.speed;
    if (k >= 0.5f) break;
    engine::Vector2 p = path.At(k);
    t->SetLocalPosition({p.x, p.y, 0});
    engine::Vector3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, e.z + kSpin * engine::Time::unscaledDeltaTime()});
    // Falls from 1 at k = 0 through 0.75 at k = 0.25 towards 0.5, so a sprite starting at scale
    // 0.5 ends near 0.25.
    float shrink = 1 - 0.5f * std::clamp(2 * k, 0.0f, 1.0f);
    t->SetLocalScale({startScale.x * shrink, startScale.y * shrink, startScale.z * shrink});
    co_await engine::NextFrame{};
    // Leaves without touching `flying_` or the sprite, which now belong to the newer flight.
    if (serial != serial_) co_return;  // a new flight took the sprite
  }
  flying_ = false;
  child->SetActive(false);
}

void FlyToTarget::SetFlyToBox(engine::Vector2 endPos, const std::string& sprite,
                              std::vector<engine::GameObject*> subSquares, engine::GameObject* healthGO,
                              std::function<void()> callback) {
  // The end in this object's space.
  engine::Vector3 p = transform()->position();
  // Only the position is subtracted, so this holds while the object is neither rotated nor scaled.
  engine::Vector2 to{endPos.x - p.x, endPos.y - p.y};
  int serial = ++serial_;
  std::vector<engine::Ref<engine::GameObject>> parts(subSquares.begin(), subSquares.end());
  // The lambda captures nothing: parameters are kept in the coroutine's frame, while captures
  // would die with the temporary lambda at the first wait.
  StartCoroutine([](FlyToTarget* self, engine::Vector2 to, std::string sprite,
                    std::vector<engine::Ref<engine::GameObject>> subSquares,
                    engine::Ref<engine::GameObject> healthGO, std::function<void()> callback,
                    int serial) -> engine::Step {
    co_await engine::WaitRealtime{kBoxDelay};
    // A flight started meanwhile has the sprite: the box still opens (the level waits for it).
    if (serial == self->serial_)
      if (engine::GameObject* child = self->flyer())
        child->transform()->SetLocalPosition({kBoxStart.x, kBoxStart.y, 0});
    co_await self->StartAnimateIngredientToBox(to, std::move(sprite), std::move(subSquares), healthGO,
                                               std::move(callback), serial);
  }(this, to, sprite, std::move(parts), engine::Ref<engine::GameObject>(healthGO), std::move(callback),
                                serial));
}

engine::Step FlyToTarget::StartAnimateIngredientToBox(engine::Vector2 to, std::string sprite,
                                                      std::vector<engine::Ref<engine::GameObject>> parts,
                                                      engine::Ref<engine::GameObject> healthGO,
                                                      std::function<void()> callback, int serial) {
  // A flight started during the delay leaves `child` null, which skips straight to opening the
  // box.
  engine::GameObject* child = serial == serial_ ? flyer() : nullptr;
  if (child) {
    Prepare(sprite);
    engine::Transform* t = child->transform();
    // This flight does not spin, so the angle left by a panel flight is cleared.
    t->SetLocalEulerAngles({0, 0, 0});
    engine::Vector3 at = t->localPosition();
    Path path = Draw({at.x, at.y}, to);
    const engine::Vector3 startScale = t->localScale();
    const float began = engine::Time::realtimeSinceStartup();
    flying_ = true;
    bool mine = true;
    for (;;) {
      float k = (engine::Time::realtimeSinceStartup() - began) * path.speed;
      if (k >= 0.5f) break;
      engine::Vector2 p = path.At(k);
      t->SetLocalPosition({p.x, p.y, 0});
      float shrink = 1 - 0.5f * std::clamp(2 * k, 0.0f, 1.0f);
      t->SetLocalScale({startScale.x * shrink, startScale.y * shrink, startScale.z * shrink});
      co_await engine::NextFrame{};
      if (serial != serial_) {
        mine = false;  // a new flight has the sprite; the box opens now
        break;
      }
    }
    if (mine) {
      flying_ = false;
      child->SetActive(false);
    }
  }
  // The box's parts show one after another, then the animals in it move.
  for (auto& part : parts) {
    if (!part) continue;
    part->SetActive(true);
    // The wait follows every part, the last included, so the animals start one gap after the last
    // part shows.
    co_await engine::WaitRealtime{kSubSquareGap};
  }
  for (auto& part : parts)
    if (part && part->name() == "SolidAnimalBlock")
      if (auto* arm = part->GetComponent<engine::anim::ArmatureComponent>())
        arm->animation().Play("SolidAnimaBlockAn", 1);
  if (healthGO) healthGO->SetActive(true);
  // Reached with no parts, no sprite or a lost flight too, since the level waits for it.
  if (callback) callback();
}

}  // namespace Fernlace::Scripts::Core
