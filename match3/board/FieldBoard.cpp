/*
 * Shows a match-3 board held by Board::Match3Core and paces its play: the core owns the rules and
 * state, and the scene objects here follow it. A drag or tap on an Item goes through
 * SwitchDirection or OnTap to FieldBoard::Swap or Detonate, which ask the core and hand its
 * recorded events to Show. Show turns the events into waypoints, new or released items, effects
 * and counter flights, and Item::Update walks the waypoints. FieldBoard::Update asks the core for
 * its next step once the items stand still and the waits have run out. Build has to come first,
 * since it creates the core that the items and squares read by id and index.
 */
#include "match3/board/FieldBoard.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/Armature.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "engine/render/Input.h"
#include "engine/render/Sprite.h"
#include "match3/board/FlyToTarget.h"
#include "match3/board/GameBlocker.h"
#include "match3/board/LevelLayout.h"
#include "match3/board/LevelScene.h"
#include "match3/core/LevelManager.h"
#include "match3/services/Match3Random.h"
#include "match3/services/ObjectPooler.h"
#include "match3/services/SoundBase.h"
#include "match3/services/WorldLabel.h"
#include "player/StatsModule.h"

namespace Fernlace::Scripts::Core {

using Board::BoardEvent;
using engine::Vector2;

namespace {
// Seconds the board pauses after a Destroy step; a longer StepHold() from the core takes its
// place.
constexpr float kFixedStep = 0.02f;
// Seconds added to the design's waitAfterFall once the items of a Fall step have come to rest.
constexpr float kLandingWait = 0.2f;
// A segment is left within this distance of its waypoint (the rest is the final placement).
constexpr float kArrive = 1e-4f;
// A drag starts a swap once the finger is this far from the press (world units).
constexpr float kDragStart = 0.1f;

// Sorting orders of the board's sprites: squares, layers under items, items, kind marks, layers over
// items.
constexpr int kOrderSquare = -2;
constexpr int kOrderLayer = -1;
constexpr int kOrderItem = 0;
constexpr int kOrderMark = 1;
constexpr int kOrderLayerAbove = 2;

// The renderer belongs to the object and goes with it, so a caller that keeps the pointer must
// drop it when the object is destroyed.
engine::render::SpriteRenderer* AddSprite(engine::GameObject* obj, const std::string& name, Vector2 size,
                                          int order) {
  auto* r = obj->AddComponent<engine::render::SpriteRenderer>();
  r->sprite = name;
  r->size = size;
  r->sortingOrder = order;
  return r;
}

// The mark drawn over an item of a bonus or special kind: a shape of its own per kind.
Vector2 MarkSize(ItemsTypes t) {
  switch (t) {
    case ItemsTypes::HORIZONTAL_STRIPED:
      return {0.8f, 0.22f};
    case ItemsTypes::VERTICAL_STRIPED:
      return {0.22f, 0.8f};
    case ItemsTypes::PACKAGE:
      return {0.5f, 0.5f};
    case ItemsTypes::MARMALADE:
      return {0.3f, 0.3f};
    case ItemsTypes::TimeBomb:
      return {0.4f, 0.25f};
    default:
      return {0.4f, 0.4f};
  }
}

// The callers here test the result for null, so the board can also be built and stepped without a
// level manager.
LevelManager* Manager() {
  return LevelManager::THIS();
}

// The bomb's number: a dark grey.
constexpr engine::canvas::Color kTimerGrey{73 / 255.0f, 73 / 255.0f, 73 / 255.0f, 1};
// The part of an animal layer plays this when its box opens; its length is the stand-in's own.
constexpr const char* kBoxAnimation = "SolidAnimaBlockAn";
constexpr float kBoxAnimationLength = 1.0f;

}  // namespace

// ---- Square

int Square::col() const {
  // A Square stores just its board and index and asks the core afresh in its getters, so nothing
  // has to be copied here when the core changes.
  return field->core().SquareAt(index).col;
}
int Square::row() const {
  return field->core().SquareAt(index).row;
}
Vector2 Square::position() const {
  return field->SquarePosition(index);
}
bool Square::IsNone() const {
  return field->core().IsNone(index);
}
bool Square::CanGoOut() const {
  return field->core().CanGoOut(index);
}
// Null has two meanings: the square holds no item in the core, or the core's item has no scene
// object at the moment.
IItem* Square::item() const {
  const Board::Item* it = field->core().ItemOn(index);
  return it ? field->ItemObject(it->id) : nullptr;
}

// ---- Item

ItemsTypes Item::currentType() const {
  // An id the core no longer knows reads as NONE, which is also the kind of a plain item, so NONE
  // alone does not tell that the item still exists.
  const Board::Item* it = field->core().ItemById(id);
  return it ? it->type : ItemsTypes::NONE;
}
// A negative squareIndex means the item stands on no square.
ISquare* Item::square() const {
  return squareIndex >= 0 ? field->GetSquare(field->core().SquareAt(squareIndex).col,
                                             field->core().SquareAt(squareIndex).row, false)
                          : nullptr;
}
Vector2 Item::position() const {
  auto p = transform()->position();
  return {p.x, p.y};
}
// The disc radius comes from the design by kind; 0.45 stands in when the core no longer knows the
// item. EndDrag uses it to test a tap and AheadHolds to test whether another item is in the way.
float Item::radius() const {
  const Board::Item* it = field->core().ItemById(id);
  return it ? field->design()->items[static_cast<int>(it->type)].discRadius : 0.45f;
}

// Squash, growth and shake work on this transform, while Update moves the root along the path, so
// with a separate body the two do not disturb each other. The body has to be the first child; an
// item without children animates its root.
engine::Transform* Item::itemAnimTransform() const {
  return transform()->childCount() > 0 ? transform()->GetChild(0) : transform();
}

// Brings a reused object back to its starting state, because a pooled item still carries the
// scale, layers, flags and path of its last use. It runs from OnEnable, so MakeItem fills in
// field, id and square before it activates the object.
void Item::InitItem() {
  ++handOuts;
  if (auto* animator = GetComponent<engine::anim::Animator>()) {
    animator->Rebind();
    animator->ResetTrigger("disappear");
  }
  transform()->SetLocalScale(engine::Vector3::one());  // a reshuffle's scale-in cut short leaves none behind
  if (engine::Transform* body = itemAnimTransform(); body != transform()) {
    body->SetLocalScale(engine::Vector3::one());
    body->SetLocalPosition({0, 0, 0});
  }
  // BombFailedCor switches the renderers off, and inactive children must be reached as well, hence
  // the true.
  for (auto* r : gameObject()->GetComponentsInChildren<engine::render::SpriteRenderer>(true))
    r->SetEnabled(true);
  path.clear();
  // Zero means a fall along the design's curve; a positive value, set for swaps, is a constant
  // speed.
  speed = 0;
  SetJustCreated(false);
  holds = 0;
  // -2 is no square index, so the first waypoint of the next path is taken as a new segment.
  segmentSquare_ = -2;
  seenFrame_ = -1;
  dragThis = false;
  switchDirection = {};
  deltaPos = {};
  isSelected = false;
  if (selectShow_) selectShow_->gameObject()->SetActive(false);
  tutorialUsable = false;
  // Has to follow SetJustCreated(false): while the item is still lifted that call puts it on the
  // UI layer, and this one drops it to Default and takes the raise back.
  Lift(false);
  exploded = false;
  timerShown_ = true;
  if (timerLabel_) timerLabel_->color = kTimerGrey;
}

void Item::Lift(bool lifted) {
  // The sorting orders are changed by a relative amount, so a repeated call must do nothing. A
  // mark of order 1 goes to 9 and back to 1; lifted twice without this test it would reach 17 and
  // come back to 9.
  if (lifted == lifted_) return;
  lifted_ = lifted;
  constexpr int kRaise = 8;  // above the dimming, whose order is 0 on the same layer
  for (auto* r : gameObject()->GetComponentsInChildren<engine::render::SpriteRenderer>(true)) {
    r->sortingLayerName = lifted ? "UI" : justCreated ? FieldBoard::kMaskLayer : "Default";
    r->sortingOrder += lifted ? kRaise : -kRaise;
  }
}

// Puts an item that is still entering on the masked layer, where it shows just over the board. A
// lifted item stays on the UI layer whatever the value. The timer is asked with the new value
// because the field changes last.
void Item::SetJustCreated(bool value) {
  for (auto* r : gameObject()->GetComponentsInChildren<engine::render::SpriteRenderer>(true))
    r->sortingLayerName = lifted_ ? "UI" : value ? FieldBoard::kMaskLayer : "Default";
  if (timerLabel_) timerLabel_->transform()->parent()->gameObject()->SetActive(ShowsTimer(value));
  justCreated = value;
}

void Item::DirectionAnimation(std::function<void()> callback) {
  StartCoroutine(Wiggle(std::move(callback)));
}

// Nudges the item 0.1 units in its square's fall direction and back, 0.03 of progress per fixed
// step, which makes 17 steps. It moves the root, the same transform the path moves, so it has to
// give way as soon as the item gets a path.
engine::Step Item::Wiggle(std::function<void()> callback) {
  const Vector2 start = position();
  Board::Cell2 d = squareIndex >= 0 ? field->core().SquareAt(squareIndex).direction : Board::Cell2{};
  // World y runs up the screen, the board's rows down it.
  const Vector2 to{start.x + 0.1f * d.x, start.y - 0.1f * d.y};
  auto place = [this](Vector2 p) {
    auto z = transform()->position().z;
    transform()->SetPosition({p.x, p.y, z});
  };
  float progress = 0;
  while (progress < 0.5f) {
    const Board::Item* core = field->core().ItemById(id);
    LevelManager* lm = Manager();
    // The item is needed elsewhere: it is going away, due to fall, already moving, or drags are
    // blocked. It goes back to where it stood, and the callback still runs so a caller that waits
    // on it can go on.
    if (!core || squareIndex < 0 || !path.empty() || core->destroying || core->destroyNext ||
        core->needFall || (lm && lm->DragBlocked())) {
      place(start);
      if (callback) callback();
      co_return;
    }
    // The test passes from the third round on (progress 0, 0.03, 0.06) and holds for the rounds
    // after it, so the callback must bear being called repeatedly.
    if (progress > 0.05f && callback) callback();
    progress += 0.03f;
    // Out over the first quarter, back over the second (a ping-pong of period 0.5).
    float k = progress <= 0.25f ? progress / 0.25f : std::max(0.0f, (0.5f - progress) / 0.25f);
    place({start.x + (to.x - start.x) * k, start.y + (to.y - start.y) * k});
    co_await engine::NextFixedStep{};
  }
  // Progress steps of 0.03 never land on 0.5: without this the item would creep at every wiggle.
  place(start);
}

void Item::OnEnable() {
  InitItem();
  AnimIdleStart();
}

void Item::AnimIdleStart() {
  // The pace is drawn from Cosmetic(), not from Logic(), the generator CreateField hands to the
  // core.
  StartCoroutine(IdleSquash(Match3Random::Cosmetic().Range(0.02f, 0.07f)));
}

// Shrinks the width by up to 0.05 while the height grows by as much, then goes back, until the
// coroutine is stopped or the body is gone. With a speed of 0.05 one way takes a second.
engine::Step Item::IdleSquash(float speed) {
  engine::Transform* body = itemAnimTransform();
  // The body can be destroyed while the coroutine sleeps, so it is checked after each wait before
  // it is touched.
  engine::Ref<engine::Transform> ref(body);
  const engine::Vector3 rest = body->localScale();
  float x = rest.x, y = rest.y;
  float dir = -1;  // shrinking x first
  for (;;) {
    co_await engine::NextFixedStep{};
    if (!ref) co_return;
    float step = engine::Time::fixedDeltaTime() * speed;
    x += dir * step;
    y -= dir * step;
    // Both ends set the exact scale instead of keeping the overshoot, so rounding and long steps
    // do not add up over many cycles.
    if (x <= rest.x - 0.05f) {
      x = rest.x - 0.05f;
      y = rest.y + 0.05f;
      dir = 1;
    } else if (x >= rest.x) {
      x = rest.x;
      y = rest.y;
      dir = -1;
    }
    ref->SetLocalScale({x, y, 1});
  }
}

// Called by Release before the object is pooled or destroyed. It removes the animator of a
// separate body; one on the root stays, and InitItem rebinds it at the next use.
void Item::OnLeaveBoard() {
  engine::Transform* body = itemAnimTransform();
  if (body == transform()) return;
  if (auto* animator = body->gameObject()->GetComponent<engine::anim::Animator>())
    engine::Object::Destroy(animator);
}

void Item::BecomeBonus(ItemsTypes type) {
  field->SetType(*this, type, true, false);
}

void Item::Destroy() {
  field->DestroyItem(*this);
}

// A partner from another board is dropped and the item destroyed without an exploder, because the
// partner's id would mean nothing to this board's core.
void Item::Check(IItem* partner) {
  auto* other = dynamic_cast<Item*>(partner);
  field->DestroyItem(*this, other && other->field == field ? other : nullptr);
}

// An item the core does not know, or no longer counts as alive, reads as being destroyed too, so
// callers need no separate test.
bool Item::destroying() const {
  const Board::Item* it = field->core().ItemById(id);
  return !it || !it->alive || it->destroying;
}

void Item::BeginDrag(Vector2 mousePosition) {
  dragThis = true;
  mousePos = mousePosition;
  deltaPos = {};
}

void Item::EndDrag() {
  // A touch that ends on the item it began on, without a swap, is a tap.
  bool tap = switchDirection == Board::Cell2{};
  dragThis = false;
  switchDirection = {};
  if (!tap) return;
  if (auto* cam = engine::render::Camera::main()) {
    auto w = cam->ScreenToWorldPoint(engine::render::Input::mousePosition());
    Vector2 finger{w.x, w.y};
    // The finger must still be over the item where it stands now; a touch that slid off without
    // starting a swap is ignored.
    if ((finger - position()).magnitude() <= radius()) OnTap(finger);
  }
}

// Undoes a swap that did not take place. SwitchDirection calls it when there is no usable partner
// or the board refuses at once, and FieldBoard::Update calls it after a refused swap has played
// back. Without it drags would stay blocked.
void Item::ResetDrag() {
  dragThis = false;
  switchDirection = {};
  if (LevelManager* lm = Manager()) lm->SetDragBlocked(false);
  field->CleanSelect();
}

// The flag is set on a board that does not draw as well, since OnTap relies on it. The frame is
// made at the first selection and then just shown and hidden.
void Item::Select(bool selected) {
  isSelected = selected;
  if (!field->draw) return;
  if (selected && !selectShow_) {
    auto* obj = engine::GameObject::Create("selected");
    obj->transform()->SetParent(transform(), false);
    selectShow_ = AddSprite(obj, "SelectedItem", {0.95f, 0.95f}, kOrderItem - 1);
  }
  if (selectShow_) selectShow_->gameObject()->SetActive(selected);
}

// Taps work in pairs. The first selects an item, a second on the same item detonates its square,
// and a second on a neighbour in the same row or column swaps the two. A tap further away moves
// the selection to the new item.
void Item::OnTap(Vector2 finger) {
  LevelManager* lm = Manager();
  const Board::Match3Core& core = field->core();
  if (squareIndex < 0 || core.SquareAt(squareIndex).type == SquareTypes::WireBlock || !lm ||
      lm->gameStatus() != GameState::Playing)
    return;
  Item* previous = nullptr;
  for (IItem* i : field->GetItems()) {
    auto* other = static_cast<Item*>(i);
    if (!other->isSelected) continue;
    other->Select(false);
    previous = other;
  }
  // Tested after the old selection is cleared, so a tap while the item falls or drags are blocked
  // still deselects.
  if (falling() || lm->DragBlocked()) return;
  if (previous == this) {
    field->Detonate(squareIndex);
    return;
  }
  if (previous && previous->squareIndex >= 0) {
    // Neighbours in a row or a column, neither held by a wire.
    const auto& a = core.SquareAt(previous->squareIndex);
    const auto& b = core.SquareAt(squareIndex);
    bool beside =
        (a.col == b.col && std::abs(a.row - b.row) == 1) || (a.row == b.row && std::abs(a.col - b.col) == 1);
    if (beside && a.type != SquareTypes::WireBlock) {
      if (core.CanGoOut(previous->squareIndex)) {
        // Acts as if the earlier item had been dragged to this finger. With its tap at x = 2 and
        // this one at x = 3 the delta is -1, which SwitchDirection reads as a move to the right.
        deltaPos = previous->selectePos - finger;
        if (switchDirection == Board::Cell2{}) previous->SwitchDirection(deltaPos);
      }
      // Returns even when the earlier item could not leave its square; the tap then ends with
      // neither item selected.
      return;
    }
  }
  selectePos = finger;
  Select(true);
}

// Turns a press-to-finger delta into a swap with the neighbour on that side. Update calls it with
// a delta each frame of a drag until switchDirection is set, so short deltas have to return
// without changing anything but deltaPos.
void Item::SwitchDirection(Vector2 delta) {
  deltaPos = delta;
  LevelManager* lm = Manager();
  if (delta.magnitude() <= kDragStart || (lm && lm->DragBlocked())) return;
  // Blocked before the swap is tried, so no second gesture starts while this one plays.
  if (lm) lm->SetDragBlocked(true);
  // The delta points from the finger back to the press: a drag to the right gives x = -1.
  float dx = delta.x, dy = delta.y;
  // Stays zero when dx and dy are of equal size. An exact diagonal therefore finds no partner
  // below and the drag is reset.
  Board::Cell2 dir;
  if (std::fabs(dx) > std::fabs(dy)) {
    switchDirection = {dx > 0 ? 1 : -1, 0};
    dir = dx > 0 ? Board::kLeft : Board::kRight;
  } else if (std::fabs(dx) < std::fabs(dy)) {
    // World y grows up the screen, the board's rows down it.
    switchDirection = {0, dy > 0 ? 1 : -1};
    dir = dy > 0 ? Board::kDown : Board::kUp;
  }
  const Board::Match3Core& core = field->core();
  int partner = dir == Board::Cell2{} || squareIndex < 0 ? -1 : core.Neighbor(squareIndex, dir);
  // A swap needs a square on that side, an item on it, and leave for that item to go out.
  if (partner < 0 || !core.ItemOn(partner) || !core.CanGoOut(partner)) {
    ResetDrag();
    return;
  }
  Board::SwapResult r = field->Swap({squareIndex, partner});
  // Invalid is undone here because nothing will move. A refused swap first plays forth and back,
  // and FieldBoard::Update then resets the drag; after an accepted one TurnEnded lifts the block.
  if (r == Board::SwapResult::Invalid) ResetDrag();
}

// Brings the sprites in line with the core's item. The parts are made when first needed and
// afterwards switched on or off, since a pooled object can come back as an item without them.
// MakeItem calls it after activation, and Show after a recolour.
void Item::RefreshLook() {
  const Board::Item* it = field->core().ItemById(id);
  if (!it || !field->draw) return;
  const auto& design = *field->design();
  const auto& own = design.items[static_cast<int>(it->type)];
  const auto& plain = design.items[static_cast<int>(ItemsTypes::NONE)];
  // A kind without sprite names falls back to "Item", and a colour outside the list to its first
  // name, so the index stays in range.
  auto pick = [](const std::vector<std::string>& names, int color) -> std::string {
    if (names.empty()) return "Item";
    return names[color >= 0 && color < static_cast<int>(names.size()) ? color : 0];
  };
  // A coloured item wears the plain item's sprite of that colour and shows its kind by the mark;
  // an item without a colour uses the first sprite of its own kind.
  std::string body = it->color >= 0 ? pick(plain.sprites, it->color) : pick(own.sprites, 0);
  if (!body_) body_ = AddSprite(itemAnimTransform()->gameObject(), body, {0.8f, 0.8f}, kOrderItem);
  body_->sprite = body;
  if (it->plusTime && !plusTime_) {
    auto* obj = engine::GameObject::Create("PlusFive");
    obj->transform()->SetParent(transform(), false);
    obj->transform()->SetLocalPosition({0.25f, 0.25f, 0});
    plusTime_ = AddSprite(obj, "PlusFive", {0.35f, 0.35f}, kOrderMark);
  }
  if (plusTime_) plusTime_->gameObject()->SetActive(it->plusTime);
  bool marked = it->type != ItemsTypes::NONE && it->color >= 0;
  if (marked && !mark_) {
    auto* obj = engine::GameObject::Create("mark");
    obj->transform()->SetParent(transform(), false);
    mark_ = AddSprite(obj, "", {0.4f, 0.4f}, kOrderMark);
  }
  if (mark_) {
    mark_->gameObject()->SetActive(marked);
    if (marked) {
      mark_->sprite = pick(own.sprites, it->color) + "_mark";
      mark_->size = MarkSize(it->type);
    }
  }
  if (it->type == ItemsTypes::TimeBomb && !timerLabel_) {
    timerLabel_ = AddWorldLabel(gameObject(), {0, 0}, {0.7f, 0.4f}, 30);
    timerLabel_->color = kTimerGrey;
  }
  UpdateTimer();
}

// The number shows on a time bomb that has fully entered the board, has not exploded and whose
// timer was not hidden by ExlodeAnimation. The built() test matters because the item can be asked
// before its board has a core.
bool Item::ShowsTimer(bool masked) const {
  const Board::Item* it = field && field->built() ? field->core().ItemById(id) : nullptr;
  return timerShown_ && !exploded && !masked && it && it->type == ItemsTypes::TimeBomb;
}

void Item::UpdateTimer() {
  if (!timerLabel_) return;
  const Board::Item* it = field && field->built() ? field->core().ItemById(id) : nullptr;
  if (it && it->type == ItemsTypes::TimeBomb) timerLabel_->SetText(std::to_string(it->timer));
  timerLabel_->transform()->parent()->gameObject()->SetActive(ShowsTimer(justCreated));
}

engine::GameObject* Item::wave() const {
  for (int i = 0; i < transform()->childCount(); ++i)
    if (engine::Transform* c = transform()->GetChild(i); c->gameObject()->name() == "wave")
      return c->gameObject();
  return nullptr;
}

std::optional<int> Item::bombTimer() const {
  const Board::Item* it = field ? field->core().ItemById(id) : nullptr;
  if (!it || it->type != ItemsTypes::TimeBomb) return std::nullopt;
  return it->timer;
}

void Item::ExlodeAnimation(bool hide, std::function<void()> done) {
  (void)hide;
  // The level's remaining moves or time drop to zero at once, before the animation has played.
  if (LevelManager* lm = Manager(); lm && lm->levelData) lm->levelData->limit = 0;
  timerShown_ = false;
  UpdateTimer();
  // The idle squash and wiggle would fight the growth and the shake.
  StopAllCoroutines();
  if (auto* animator = GetComponent<engine::anim::Animator>()) animator->SetEnabled(false);
  // Started after StopAllCoroutines, which would otherwise stop this one too.
  StartCoroutine(BombFailedCor({0, 0}, 10, std::move(done)));
}

// Plays the failed bomb in order: the body grows by 30 %, shakes, the sound and splash go off, the
// item vanishes, and its wave, if it has one, spreads from endPos. done is called at the very end.
engine::Step Item::BombFailedCor(Vector2 endPos, float speed, std::function<void()> done) {
  engine::Transform* body = itemAnimTransform();
  if (body_) body_->sortingOrder = 5;
  const engine::Vector3 at = body->position();
  // The distance sets how long the growth lasts, not where the body goes: 5 units at speed 10 take
  // 0.5 s. Within 0.5 units the growth is skipped, which also keeps d out of the division when it
  // is near zero.
  const float d = std::hypot(at.x - endPos.x, at.y - endPos.y);
  const engine::Vector3 s = body->localScale();
  if (d > 0.5f) {
    const float start = engine::Time::time();
    for (;;) {
      const float p = (engine::Time::time() - start) * speed / d;
      const float k = std::clamp(p, 0.0f, 1.0f);
      body->SetLocalScale({s.x + 0.3f * s.x * k, s.y + 0.3f * s.y * k, s.z});
      if (p >= 1) break;
      co_await engine::NextFixedStep{};
    }
  }
  const engine::Vector3 origin = body->position();
  const engine::Vector3 turn = body->localEulerAngles();
  auto& shake = Match3Random::Cosmetic();
  float intensity = 0.03f;
  for (const float end = engine::Time::time() + kBombShake; engine::Time::time() < end;) {
    const engine::Vector3 r = shake.InsideUnitSphere();
    body->SetPosition({origin.x + r.x * intensity, origin.y + r.y * intensity, origin.z + r.z * intensity});
    body->SetLocalEulerAngles({turn.x + shake.Range(-intensity, intensity) * 0.2f,
                               turn.y + shake.Range(-intensity, intensity) * 0.2f,
                               turn.z + shake.Range(-intensity, intensity) * 0.2f});
    // From 0.03 the shake dies out after about 15 fixed steps; if kBombShake lasts longer, the
    // body stands still for the rest.
    intensity = std::max(0.0f, intensity - 0.002f);
    co_await engine::NextFixedStep{};
  }
  body->SetPosition(origin);
  if (auto* sound = SoundBase::Instance()) sound->PlayLimitSound(sound->explosion);
  // The splash only when the scene pools one.
  if (auto* pooler = ObjectPooler::Instance())
    if (auto* splash = pooler->GetPooledObject("FireworkSplash")) splash->transform()->SetPosition(origin);
  // This also hides the renderers below the wave, so they are switched on again further down.
  for (auto* r : gameObject()->GetComponentsInChildren<engine::render::SpriteRenderer>(true))
    r->SetEnabled(false);
  exploded = true;
  if (engine::GameObject* w = wave()) {
    // The wave can be destroyed during a wait, so the reference is tested before its transform is
    // used again.
    engine::Ref<engine::GameObject> ref(w);
    engine::Transform* t = w->transform();
    t->SetPosition({endPos.x, endPos.y, 0});
    t->SetLocalScale(engine::Vector3::one());
    for (auto* r : w->GetComponentsInChildren<engine::render::SpriteRenderer>(true)) {
      r->SetEnabled(true);
      r->sortingLayerName = "Default";
      r->sortingOrder = kWaveOrder;
    }
    w->SetActive(true);
    for (const float end = engine::Time::time() + kWaveTime; engine::Time::time() < end;) {
      co_await engine::NextFixedStep{};
      if (!ref) break;
      const float dt = engine::Time::fixedDeltaTime();
      const engine::Vector3 sc = t->localScale();
      t->SetLocalScale({sc.x + kWaveGrowth * dt, sc.y + kWaveGrowth * dt, sc.z + kWaveGrowth * dt});
      const engine::Vector3 at = t->position();
      const engine::Vector3 ahead = t->forward();
      t->SetPosition({at.x + ahead.x * kWaveDepth * dt, at.y + ahead.y * kWaveDepth * dt,
                      at.z + ahead.z * kWaveDepth * dt});
    }
    if (ref) w->SetActive(false);
  }
  if (done) done();
}

// First measures a running drag, then moves the item along its path. The distance for the frame is
// spent across as many waypoints as it reaches, so the pace does not depend on how finely the path
// is divided.
void Item::Update() {
  if (dragThis && switchDirection == Board::Cell2{}) {
    if (auto* cam = engine::render::Camera::main()) {
      auto w = cam->ScreenToWorldPoint(engine::render::Input::mousePosition());
      SwitchDirection(mousePos - Vector2{w.x, w.y});
    }
  }
  if (path.empty()) return;
  const float now = engine::Time::time();
  auto p3 = transform()->position();
  Vector2 p{p3.x, p3.y};
  if (path.front().square != segmentSquare_) {
    // A new segment: a teleport's marker flashes as the item heads for its entrance or exit.
    segmentSquare_ = path.front().square;
    segmentStart_ = p;
    if (segmentSquare_ >= 0) field->TeleportationEffect(segmentSquare_);
  }
  if (path.front().instant) {
    // Out of a teleport: one cell behind the exit, against its fall direction, entering masked.
    path.front().instant = false;
    const Board::Cell2 d = field->core().SquareAt(path.front().square).direction;
    // World y runs against the board's rows, hence the signs. For an exit at y = -3 that falls
    // down, direction {0, 1}, the item starts at y = -2, one cell above.
    p = {path.front().x - d.x, path.front().y + d.y};
    segmentStart_ = p;
    SetJustCreated(true);
    fallStarted = now;
  }
  float dt = engine::Time::deltaTime();
  float v = speed;
  // Falling items look ahead and may wait; an item in a swap has a positive speed and skips this.
  if (speed <= 0) {
    Vector2 to{path.front().x - p.x, path.front().y - p.y};
    float len = std::sqrt(to.x * to.x + to.y * to.y);
    if (len > kArrive && field->AheadHolds(*this, p, {to.x / len, to.y / len})) {
      // Waits this frame and starts its speed-up again from here.
      ++holds;
      fallStarted = now;
      transform()->SetPosition({p.x, p.y, p3.z});
      seenFrame_ = engine::Time::frameCount();
      seenAt_ = p;
      return;
    }
    // Falls speed up along the design's curve, from the moment the fall began.
    float g = Board::EvaluateCurve(field->design()->fallingCurve, now - fallStarted);
    v = 2.0f * g;
  }
  // What is left after a waypoint goes into the next one: with 0.5 to spend and 0.2 to the
  // waypoint, 0.3 remain for the following segment.
  float budget = v * dt;
  while (!path.empty() && budget > 0) {
    // Taken as a copy, because pop_front drops the queue's entry while the target is still read
    // below.
    Waypoint target = path.front();
    if (target.instant) break;  // the jump comes with the next frame
    float dx = target.x - p.x, dy = target.y - p.y;
    float d = std::sqrt(dx * dx + dy * dy);
    // The small tolerance lets rounding count as arrival. The budget can end up just below zero by
    // it, which simply ends the loop.
    if (d <= budget + kArrive) {
      p = target;
      budget -= d;
      path.pop_front();
      // On the board: no longer masked.
      if (justCreated && target.square >= 0) SetJustCreated(false);
      // Swaps end without a landing: their speed is still positive here, since it is reset after
      // the loop.
      if (path.empty() && speed <= 0) {
        Landed(std::hypot(target.x - segmentStart_.x, target.y - segmentStart_.y));
      } else if (!path.empty() && path.front().square != segmentSquare_) {
        segmentSquare_ = path.front().square;
        segmentStart_ = p;
        if (segmentSquare_ >= 0) field->TeleportationEffect(segmentSquare_);
      }
    } else {
      // d is larger than the positive budget here, so the division is never by zero.
      p = {p.x + dx / d * budget, p.y + dy / d * budget};
      budget = 0;
    }
  }
  transform()->SetPosition({p.x, p.y, p3.z});
  seenFrame_ = engine::Time::frameCount();  // the look ahead of the others sees it where it went
  seenAt_ = p;
  if (path.empty()) {
    // Zero makes the next path a fall unless a swap sets a speed again.
    speed = 0;
    segmentSquare_ = -2;
  }
}

// A last stretch of half a cell or less ends the falling animation but makes no sound.
void Item::Landed(float lastSegment) {
  if (auto* animator = GetComponent<engine::anim::Animator>()) animator->SetTrigger("stop");
  if (lastSegment <= 0.5f) return;
  if (auto* sound = SoundBase::Instance(); sound && !sound->drop.empty())
    sound->PlayOneShot(sound->drop[Match3Random::Cosmetic().Range(0, static_cast<int>(sound->drop.size()))]);
}

// ---- EffectView

void EffectView::Update() {
  // Waits for delay, moves from one point to the other during travel, and stays until life is
  // over, with both counted from the end of the delay. With delay 0.2, travel 0.4 and life 1.4 it
  // moves from 0.2 to 0.6 s and goes at 1.6 s.
  age += engine::Time::deltaTime();
  float t = age - delay;
  if (t >= 0 && travel > 0) {
    float k = std::min(1.0f, t / travel);
    transform()->SetPosition({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, -0.2f});
  }
  if (age >= delay + life) engine::Object::Destroy(gameObject());
}

// ---- FieldBoard

void FieldBoard::Build(const LevelData& level, const FieldData& field, const Board::DesignData& design,
                       engine::Random& logic) {
  // Kept because BindTargets later picks this board's counter slot by its subLevel.
  data_ = field;
  Build(Board::LayoutFromField(level, field), design, logic);
}

void FieldBoard::Build(const Board::BoardLayout& layout, const Board::DesignData& design,
                       engine::Random& logic, Board::Match3Core::Fill fill) {
  // Just the address is kept, so the design data must outlive the board.
  design_ = &design;
  core_ = std::make_shared<Board::Match3Core>(layout, design, logic, fill);
  if (!core_->Valid()) engine::Log::Error("field ", data_.subLevel, " refused: ", core_->Error());
  flies_.clear();
  reachedTold_ = false;
  // Must be on before the first move: the scene learns what happened through these events alone.
  core_->recordEvents = true;
  squares_.clear();
  for (auto* look : squareLooks_)
    if (look) engine::Object::Destroy(look->gameObject());
  for (auto& box : boxes_) engine::Object::Destroy(box.root);
  boxes_.clear();
  // Looks and squares are indexed like the core's cells. A look stays null on a cell that is not
  // part of the board or when nothing is drawn, and ShowSquare skips it.
  squareLooks_.assign(core_->Cols() * core_->Rows(), nullptr);
  for (int i = 0; i < core_->Cols() * core_->Rows(); ++i) {
    auto s = std::make_unique<Square>();
    s->field = this;
    s->index = i;
    squares_.push_back(std::move(s));
    if (draw && !core_->IsNone(i)) {
      auto* obj = engine::GameObject::Create("square " + std::to_string(i));
      obj->transform()->SetParent(transform());
      Vector2 at = SquarePosition(i);
      obj->transform()->SetPosition({at.x, at.y, transform()->position().z + 0.1f});
      const auto& sq = core_->SquareAt(i);
      // Dimmed, so the items stand out from the cells.
      auto* cell = AddSprite(obj, "Square", {1, 1}, kOrderSquare);
      // A checkerboard whose first cell is dark on a board of an even width, light on an odd one.
      const bool dark = (sq.col + sq.row + core_->Cols()) % 2 == 0;
      float shade = dark ? 0.25f : 0.32f;
      cell->color = {shade, shade, shade, 1};
      auto* layer = engine::GameObject::Create("layer");
      layer->transform()->SetParent(obj->transform(), false);
      squareLooks_[i] = AddSprite(layer, "", {0.94f, 0.94f}, kOrderLayer);
      // The box must exist before ShowSquare runs below, which searches boxes_ to decide whether
      // this square draws a layer of its own.
      for (int li : sq.layers)
        if (core_->LayerAt(li).type == SquareTypes::SolidAnimalBlock) {
          BuildAnimalBox(i, obj);
          break;
        }
      ShowSquare(i);
      // Walls on the right and lower sides (each wall once), and an arrow on an enter square.
      for (Board::Cell2 side : {Board::kRight, Board::kDown}) {
        if (!core_->IsDirectionRestricted(i, side)) continue;
        auto* wall = engine::GameObject::Create("wall");
        wall->transform()->SetParent(obj->transform(), false);
        const bool right = side == Board::kRight;
        wall->transform()->SetLocalPosition({right ? 0.5f : 0.0f, right ? 0.0f : -0.5f, 0});
        AddSprite(wall, "Border", right ? Vector2{0.08f, 1.0f} : Vector2{1.0f, 0.08f}, kOrderLayerAbove);
      }
      if (sq.isEnterPoint) {
        auto* arrow = engine::GameObject::Create("enter arrow");
        arrow->transform()->SetParent(obj->transform(), false);
        // Directions count rows downward, so y is negated for the world. On a square that falls
        // down, direction {0, 1}, the arrow lands at y = +0.42, the side from which items enter.
        Vector2 d{static_cast<float>(sq.direction.x), static_cast<float>(-sq.direction.y)};
        arrow->transform()->SetLocalPosition({-d.x * 0.42f, -d.y * 0.42f, 0});
        AddSprite(arrow, "EnterArrow", {0.3f, 0.12f}, kOrderLayerAbove);
      }
      // Teleport markers, turned the way their square falls.
      for (bool entrance : {true, false}) {
        if ((entrance ? sq.teleportDestination : sq.teleportOrigin) < 0) continue;
        auto* mark = engine::GameObject::Create(entrance ? "teleport in" : "teleport out");
        mark->transform()->SetParent(obj->transform(), false);
        Vector2 d{static_cast<float>(sq.direction.x), static_cast<float>(-sq.direction.y)};
        mark->transform()->SetLocalPosition({d.x * 0.42f, d.y * 0.42f, 0});
        // A square that falls down gives -90 + 90 = 0 degrees, so the marker sprite is drawn for a
        // downward fall and turned from there.
        mark->transform()->SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 57.29578f + 90});
        AddSprite(mark, entrance ? "TeleportEnter" : "TeleportExit", {0.9f, 0.16f}, kOrderLayerAbove);
      }
    }
  }
  if (mask_) engine::Object::Destroy(mask_);
  mask_ = nullptr;
  if (draw) {
    // Items entering the board are seen only over it.
    mask_ = engine::GameObject::Create("item mask");
    mask_->transform()->SetParent(transform());
    Vector2 origin = GetPosition();
    // The board's position is the centre of its first square, so the middle lies (count - 1) / 2
    // away: 4 units for 9 columns, not 4.5.
    mask_->transform()->SetPosition(
        {origin.x + (core_->Cols() - 1) / 2.0f, origin.y - (core_->Rows() - 1) / 2.0f, 0});
    auto* m = mask_->AddComponent<engine::render::SpriteMask>();
    m->size = {static_cast<float>(core_->Cols()), static_cast<float>(core_->Rows())};
    m->maskedLayer = kMaskLayer;
  }
  // The old items go back first, so their pooled objects are free again when the new ones are
  // asked for.
  for (Item* it : items_) Release(it);
  items_.clear();
  for (int sq = 0; sq < core_->Cols() * core_->Rows(); ++sq)
    if (const Board::Item* it = core_->ItemOn(sq)) MakeItem(it->id, sq, SquarePosition(sq));
  // The items were just made from the core's present state, so events recorded while it was set up
  // are dropped; the score and reshuffle count are likewise taken as a starting point, and just
  // later changes show.
  core_->TakeEvents();
  shownScore_ = core_->Score();
  moveTurn_ = false;
  refusedItem_ = 0;
  pairHold_ = 0;
  shownReshuffles_ = core_->Reshuffles();
}

// Brings one cell's layer sprite in line with the core's top layer. It can be called at any time
// after Build, and Show calls it for the whole board after a hit or a destroyed item.
void FieldBoard::ShowSquare(int index) {
  auto* look = squareLooks_[index];
  if (!look) return;
  const Board::Layer* top = core_->TopLayer(index);
  bool shown = top && top->type != SquareTypes::EmptySquare;
  // An animal box's layers are its parts; a layer grown there after it opened shows as any other.
  for (AnimalBox& box : boxes_) {
    if (box.square != index) continue;
    ShowAnimalBox(box);
    const int li = shown ? core_->SquareAt(index).layers.back() : -1;
    for (const auto& part : box.parts)
      if (part.first == li) shown = false;
  }
  // A layer over several cells (a big block) shows once, from its main cell.
  const bool big = shown && (top->covers.size() > 1 || !(top->t.sizeInSquares == Board::Cell2{1, 1}));
  if (big && top->mainSquare != index) shown = false;
  look->gameObject()->SetActive(shown);
  if (!shown) return;
  look->sprite = "Blocks/" + std::string(NameOf(top->type));
  look->sortingOrder = top->t.aboveItem ? kOrderLayerAbove : kOrderLayer;
  // A layer over an item lets the item show through.
  look->color.a = top->t.aboveItem ? 0.6f : 1.0f;
  engine::Transform* t = look->transform();
  if (!big) {
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalEulerAngles({0, 0, 0});
    look->size = {0.94f, 0.94f};
    return;
  }
  // Centred over the cells it covers, counted right and down from its main cell; a turned one lies
  // a quarter turn clockwise, its sides swapped.
  const float w = static_cast<float>(top->t.sizeInSquares.x), h = static_cast<float>(top->t.sizeInSquares.y);
  look->size = {w - 0.06f, h - 0.06f};
  if (top->rotate) {
    // Example for a turned block of 2 by 1: the centre moves to (0, -0.5), so it covers its main
    // cell and the one below.
    t->SetLocalPosition({(h - 1) * 0.5f, -(w - 1) * 0.5f, 0});
    t->SetLocalEulerAngles({0, 0, -90});
  } else {
    t->SetLocalPosition({(w - 1) * 0.5f, -(h - 1) * 0.5f, 0});
    t->SetLocalEulerAngles({0, 0, 0});
  }
}

// Makes one hidden sprite per layer of the square's stack and pairs it with the layer's index.
// ShowAnimalBox later switches the parts by whether that layer is still alive.
void FieldBoard::BuildAnimalBox(int square, engine::GameObject* squareObject) {
  AnimalBox box;
  box.square = square;
  box.root = engine::GameObject::Create("animal box");
  box.root->transform()->SetParent(squareObject->transform(), false);
  const std::vector<int>& stack = core_->SquareAt(square).layers;
  // The sides go 0.94, 0.78, 0.62, 0.46, 0.30 and stay at 0.3 for deeper stacks, so a part cannot
  // shrink to nothing.
  for (size_t k = 0; k < stack.size(); ++k) {
    const Board::Layer& layer = core_->LayerAt(stack[k]);
    auto* part = engine::GameObject::Create(std::string(NameOf(layer.type)));
    part->transform()->SetParent(box.root->transform(), false);
    // Nested, each layer inside the one below it and drawn over it, so the stack reads at a glance.
    const float side = std::max(0.3f, 0.94f - 0.16f * static_cast<float>(k));
    AddSprite(part, "Blocks/" + std::string(NameOf(layer.type)), {side, side},
              (layer.t.aboveItem ? kOrderLayerAbove : kOrderLayer) + static_cast<int>(k));
    if (layer.type == SquareTypes::SolidAnimalBlock)
      part->AddComponent<engine::anim::ArmatureComponent>()->animation().lengths[kBoxAnimation] =
          kBoxAnimationLength;
    part->SetActive(false);
    box.parts.emplace_back(stack[k], part);
  }
  // The hits left, on a plate at the foot of the box.
  box.health = engine::GameObject::Create("health");
  box.health->transform()->SetParent(box.root->transform(), false);
  box.health->transform()->SetLocalPosition({0, -0.3f, 0});
  AddSprite(box.health, "AnimalHealth", {0.46f, 0.28f}, kOrderLayerAbove + 1);
  box.label = AddWorldLabel(box.health, {0, 0}, {0.46f, 0.28f}, 22);
  box.health->SetActive(false);
  // Hidden while the level is being prepared: its intro, or the wait for the tutorial, opens it.
  LevelManager* lm = Manager();
  box.revealed = !(lm && lm->gameStatus() == GameState::PrepareGame);
  boxes_.push_back(std::move(box));
}

// The number is refreshed even on a hidden box, so it is right when the box opens. The plate shows
// as long as a solid animal layer is alive, whatever other layers remain.
void FieldBoard::ShowAnimalBox(AnimalBox& box) {
  const Board::Square& sq = core_->SquareAt(box.square);
  box.label->SetText(std::to_string(sq.health));
  if (!box.revealed) return;
  bool animal = false;
  for (auto& [li, part] : box.parts) {
    const Board::Layer& layer = core_->LayerAt(li);
    part->SetActive(layer.alive);
    animal |= layer.alive && layer.type == SquareTypes::SolidAnimalBlock;
  }
  box.health->SetActive(animal);
}

void FieldBoard::RevealAnimalBoxes() {
  if (!core_) return;
  for (AnimalBox& box : boxes_) {
    if (box.revealed) continue;
    box.revealed = true;
    ShowAnimalBox(box);
  }
}

// The pointer leads into boxes_, so it must not be kept across a rebuild.
const FieldBoard::AnimalBox* FieldBoard::AnimalBoxAt(int square) const {
  for (const AnimalBox& box : boxes_)
    if (box.square == square) return &box;
  return nullptr;
}

std::vector<engine::GameObject*> FieldBoard::AnimalBoxParts(int square) const {
  std::vector<engine::GameObject*> parts;
  if (const AnimalBox* box = AnimalBoxAt(square))
    for (const auto& part : box->parts) parts.push_back(part.second);
  return parts;
}

engine::GameObject* FieldBoard::AnimalHealthDisplay(int square) const {
  const AnimalBox* box = AnimalBoxAt(square);
  return box ? box->health : nullptr;
}

void FieldBoard::UpdateBombLabels() {
  for (Item* it : items_) it->UpdateTimer();
}

// Tells a falling item at p, heading along the unit vector d, whether to pause so it does not run
// into the item before it. It says yes when the nearest item in the short look ahead is falling
// the same way to a square further on.
bool FieldBoard::AheadHolds(const Item& me, Vector2 p, Vector2 d) const {
  if (me.squareIndex < 0) return false;
  const Board::Cell2 fall = core_->SquareAt(me.squareIndex).direction;
  auto same = [](Vector2 a, Vector2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-6f;
  };
  // Only straight down its own chain, towards its own square.
  if (!same(d, {static_cast<float>(fall.x), static_cast<float>(-fall.y)})) return false;
  Vector2 mine = SquarePosition(me.squareIndex);
  Vector2 toMine{mine.x - p.x, mine.y - p.y};
  float far = std::sqrt(toMine.x * toMine.x + toMine.y * toMine.y);
  // At its own square there is no direction left to compare, and an item moving towards somewhere
  // else than its square is not held.
  if (far < kArrive || !same({toMine.x / far, toMine.y / far}, d)) return false;
  // A short look from half a cell behind to 0.3 ahead: the first other item ahead it meets.
  constexpr float kBack = 0.5f, kLength = 0.8f;
  const Vector2 o{p.x - kBack * d.x, p.y - kBack * d.y};
  const Item* first = nullptr;
  float firstAt = 1e9f;
  // The widest disc of any kind bounds the look before an item's own radius is read.
  float widest = 0;
  for (const auto& t : design_->items) widest = std::max(widest, t.discRadius);
  // The others where they stand: a world position taken once a frame, kept up as they move (not one
  // per pair).
  const int64_t frame = engine::Time::frameCount();
  for (Item* it : items_) {
    if (it == &me || it->squareIndex < 0) continue;
    if (it->seenFrame_ != frame) {
      it->seenFrame_ = frame;
      it->seenAt_ = it->position();
    }
    Vector2 q = it->seenAt_;
    Vector2 w{q.x - o.x, q.y - o.y};
    float t = w.x * d.x + w.y * d.y;
    // Only what lies ahead counts: an item level with it or behind it never holds it (two items
    // holding each other would never move again).
    if (t <= kBack + kArrive || t - widest > kLength) continue;
    // By Pythagoras this is the squared distance of the other item's centre from the line of the
    // look; t is its distance along the line, with p itself at 0.5.
    float across = w.x * w.x + w.y * w.y - t * t;
    if (across > widest * widest) continue;
    float r = it->radius();
    if (across > r * r) continue;
    // Half the length the line cuts through the disc, so the disc begins at t - half. With radius
    // 0.45 straight ahead, an item 0.6 away begins at 0.65 and is seen; one 0.9 away begins at
    // 0.95, past 0.8, and is not.
    float half = std::sqrt(r * r - across);
    if (t + half < 0 || t - half > kLength) continue;
    float at = std::max(0.0f, t - half);
    if (at < firstAt) {
      firstAt = at;
      first = it;
    }
  }
  // An item at rest does not hold the one behind it.
  if (!first || !first->falling()) return false;
  // It waits when the other heads further on than it does, down a chain of the same direction.
  Vector2 theirs = SquarePosition(first->squareIndex);
  float theirFar = std::hypot(theirs.x - p.x, theirs.y - p.y);
  // Both distances are measured from p: with its own square 2 cells off and the other's 3 cells
  // off, the item waits.
  return theirFar > far && core_->SquareAt(first->squareIndex).direction == fall;
}

// Called when an item starts a new segment, so most squares leave through the test for a teleport
// end. The flash stays in place and removes itself after kTeleportFlash.
void FieldBoard::TeleportationEffect(int square) {
  if (!draw || !core_ || square < 0) return;
  const auto& s = core_->SquareAt(square);
  if (s.teleportDestination < 0 && s.teleportOrigin < 0) return;
  auto* obj = engine::GameObject::Create("teleport effect");
  obj->transform()->SetParent(transform());
  Vector2 at = SquarePosition(square);
  obj->transform()->SetPosition({at.x, at.y, -0.2f});
  AddSprite(obj, "TeleportEffect", {1.1f, 1.1f}, kOrderLayerAbove);
  auto* v = obj->AddComponent<EffectView>();
  v->from = v->to = at;
  v->life = kTeleportFlash;
}

// Sets resting spirals exactly on their squares when the level has loaded; falling ones are left
// to their path.
void FieldBoard::PlaceSpirals() {
  if (!core_) return;
  for (Item* it : items_) {
    const Board::Item* c = core_->ItemById(it->id);
    if (!c || c->type != ItemsTypes::SPIRAL || it->squareIndex < 0 || it->falling()) continue;
    Vector2 at = SquarePosition(it->squareIndex);
    it->transform()->SetPosition({at.x, at.y, it->transform()->position().z});
    // The item was moved outside its own Update, so the position remembered for AheadHolds this
    // frame is no longer right and must be read again.
    it->seenFrame_ = -1;
  }
}

void FieldBoard::OnEnable() {
  // Zero stands for not subscribed, so enabling the board again does not add the handler twice.
  if (!levelLoadedSub_)
    levelLoadedSub_ = LevelManager::Events().OnLevelLoaded.Add([this] { PlaceSpirals(); });
  // Past the intro (or without one) every box shows.
  if (!waitTutorialSub_)
    waitTutorialSub_ = LevelManager::Events().OnWaitForTutorial.Add([this] { RevealAnimalBoxes(); });
}

// The handlers capture this board, so they must be gone before it is. OnDestroy calls this as
// well; the cleared ids make a second call do nothing.
void FieldBoard::OnDisable() {
  if (levelLoadedSub_) LevelManager::Events().OnLevelLoaded.Remove(levelLoadedSub_);
  levelLoadedSub_ = 0;
  if (waitTutorialSub_) LevelManager::Events().OnWaitForTutorial.Remove(waitTutorialSub_);
  waitTutorialSub_ = 0;
}

void FieldBoard::CreateField() {
  auto level = LevelData::THIS();
  if (!level) return;
  design_ = &Board::DesignData::Shipped(engine::io::Paths::ResourcesPath().string());
  Build(*level, data_, *design_, Match3Random::Logic());
  // Needs the core that Build has just made, and returns without effect if there is none.
  BindTargets(level);
  if (isActiveAndEnabled()) StartCoroutine(AfterFirstFrame());
}

void FieldBoard::BindTargets(const std::shared_ptr<LevelData>& record) {
  if (!core_ || !record) return;
  LevelData& level = *record;
  core_->SetTargets(Board::TargetsFromLevel(level));
  level_ = record;
  // The closures below are stored in the level record. A strong pointer to the record would make
  // it keep itself alive, and one to the core would keep an old board's core alive.
  std::weak_ptr<Board::Match3Core> core = core_;
  std::weak_ptr<LevelData> weakLevel = record;
  // Each board counts its own field: the level's count sums the fields, the sub-level's reads the
  // field being played.
  const size_t field = static_cast<size_t>(
      std::clamp(data_.subLevel - 1, 0, std::max(0, static_cast<int>(level.fields.size()) - 1)));
  for (size_t i = 0; i < level.TargetCounters.size(); ++i) {
    TargetCounter& c = level.TargetCounters[i];
    if (c.targetLevel.setCount != SetCount::FromLevel) continue;
    // subLevel counts from 1, so sub-level 3 uses slot 2 and the list grows to 3. Slots of boards
    // not bound yet hold empty functions, which both ways of reading the count skip.
    if (c.fieldCounts.size() <= field) c.fieldCounts.resize(field + 1);
    c.fieldCounts[field] = [core, i] {
      // A core that is gone, after a rebuild for example, counts as nothing remaining.
      auto k = core.lock();
      return k && i < k->Targets().size() ? k->TargetRemaining(static_cast<int>(i)) : 0;
    };
    c.countFromBoard = [weakLevel](const TargetCounter& self, bool subLevel) {
      if (subLevel) {
        auto l = weakLevel.lock();
        const size_t at = l ? static_cast<size_t>(std::max(0, l->currentSublevelIndex)) : 0;
        return at < self.fieldCounts.size() && self.fieldCounts[at] ? self.fieldCounts[at]() : 0;
      }
      int sum = 0;
      for (const auto& f : self.fieldCounts)
        if (f) sum += f();
      return sum;
    };
    c.count = c.Savecount = c.preCount = c.GetCountForSquares(false);
  }
}

void FieldBoard::MeetStarTargets() {
  // No flight carries a score to the panel: a star counter is met when the core's score target is.
  auto level = level_.lock();
  if (!level) return;
  // Counter i and core target i stand for the same goal; the shorter list sets the limit.
  const size_t n = std::min(level->TargetCounters.size(), core_->Targets().size());
  for (size_t i = 0; i < n; ++i) {
    TargetCounter& c = level->TargetCounters[i];
    // The test for a positive count makes this happen once, although Show calls it after each
    // batch of events.
    if (c.IsTargetStars() && c.count > 0 && core_->TargetRemaining(static_cast<int>(i)) == 0)
      c.changeCount(-c.count);
  }
}

// Can still be false when the core has reached its targets, because the last counted objects are
// on their way to the panel.
bool FieldBoard::TargetsReached() const {
  return core_ && flies_.empty() && core_->TargetsReached();
}

// Counts the flights down and tells the panel when one lands. The reached message goes out once
// per Build, after the last flight has landed.
void FieldBoard::UpdateFlies() {
  if (flies_.empty()) return;
  float dt = engine::Time::deltaTime();
  for (size_t k = 0; k < flies_.size();) {
    flies_[k].left -= dt;
    if (flies_[k].left > 1e-6f) {
      ++k;
      continue;
    }
    int i = flies_[k].counter;
    // Removed before the callback runs, so TargetsReached() no longer counts this flight if it is
    // asked from there. k is not advanced, as the next flight moves into this place.
    flies_.erase(flies_.begin() + k);
    int remaining = core_->TargetRemaining(i);
    if (auto level = level_.lock()) {
      if (i < static_cast<int>(level->TargetCounters.size())) {
        TargetCounter& c = level->TargetCounters[i];
        // Counters of the FromLevel kind read their number from the core through BindTargets, so
        // lowering them here would count twice.
        if (c.targetLevel.setCount != SetCount::FromLevel) c.changeCount(-1);
        remaining = c.GetCountForSquares(false);
      }
    }
    if (onTargetLanded) onTargetLanded(i, remaining);
  }
  if (flies_.empty() && !reachedTold_ && core_->TargetsReached()) {
    reachedTold_ = true;
    if (onTargetsReached) onTargetsReached();
  }
}

engine::Step FieldBoard::AfterFirstFrame() {
  // The first board has no matches left (the core cleared them); once it is shown and nothing falls,
  // the level goes on to the camera fly.
  co_await engine::EndOfFrame{};
  while (Moving()) co_await engine::NextFrame{};
  if (LevelManager* lm = Manager()) lm->SetGameStatus(GameState::WaitForPopup);
}

// Gives a core item its scene object, from the pool of its kind or else from a template. With
// mayFail, used when an item changes its kind, a pool that has no such object gives null instead
// of a template.
Item* FieldBoard::MakeItem(uint32_t id, int square, Vector2 at, bool mayFail) {
  const Board::Item* core = core_->ItemById(id);
  ItemsTypes type = core ? core->type : ItemsTypes::NONE;
  std::string pool = type == ItemsTypes::NONE ? "Item" : std::string(NameOf(type));
  engine::GameObject* obj = nullptr;
  Item* item = nullptr;
  if (auto* pooler = ObjectPooler::Instance()) {
    obj = pooler->GetPooledObject(pool, "FieldBoard", false);
    if (!obj) {
      engine::Log::Error("there is no ", pool, " in pool ");
      if (mayFail) return nullptr;
    } else if (!(item = obj->GetComponent<Item>())) {
      item = obj->AddComponent<Item>();
    }
  }
  // Remembered so that Release returns the object to the pool or destroys it, according to where
  // it came from.
  bool pooled = obj != nullptr;
  if (!obj) {
    obj = MakeItemTemplate("item", true);
    obj->transform()->SetParent(transform());
    item = obj->GetComponent<Item>();
  }
  obj->SetName("item " + pool + std::to_string(id));
  obj->transform()->SetPosition({at.x, at.y, transform()->position().z});
  item->field = this;
  item->pooled = pooled;
  item->id = id;
  item->squareIndex = square;
  // Activation resets the item through OnEnable, so field and id are set before it; the look is
  // refreshed after it, because the reset touches renderers and the timer.
  obj->SetActive(true);  // InitItem
  item->RefreshLook();
  items_.push_back(item);
  return item;
}

// Does not take the item out of items_; the callers do that, before or right after.
void FieldBoard::Release(Item* item) {
  item->OnLeaveBoard();
  ObjectPooler* pooler = item->pooled ? ObjectPooler::Instance() : nullptr;
  if (pooler) {
    pooler->PutBack(item->gameObject());
  } else {
    engine::Object::Destroy(item->gameObject());
  }
}

void FieldBoard::OnDestroy() {
  OnDisable();
  // Pooled objects go back to their pools; the others go with the board.
  for (Item* it : items_)
    if (it->pooled) Release(it);
  items_.clear();
}

Item* FieldBoard::ItemObject(uint32_t id) const {
  for (Item* it : items_)
    if (it->id == id) return it;
  return nullptr;
}

// The board's own position is the centre of column 0, row 0, and a cell is one unit wide. With the
// board at (-4, 3), column 2 of row 1 lies at (-2, 2).
Vector2 FieldBoard::SquarePosition(int index) const {
  auto p = transform()->position();
  const auto& s = core_->SquareAt(index);
  return {p.x + s.col, p.y - s.row};
}

Vector2 FieldBoard::GetPosition() const {
  auto p = transform()->position();
  return {p.x, p.y};
}

// Runs from the centre of the lowest left cell to the centre of the highest right one, so 9
// columns give a width of 8.
FieldRect FieldBoard::GetFieldRect() const {
  auto p = GetPosition();
  if (!core_) return {p.x, p.y, 0, 0};
  return {p.x, p.y - (core_->Rows() - 1), static_cast<float>(core_->Cols() - 1),
          static_cast<float>(core_->Rows() - 1)};
}

ISquare* FieldBoard::GetSquare(int col, int row, bool safe) {
  if (!core_) return nullptr;
  int sq = core_->GetSquare(col, row, safe);
  return sq >= 0 ? squares_[sq].get() : nullptr;
}

std::vector<IItem*> FieldBoard::GetItems() {
  std::vector<IItem*> out;
  for (Item* it : items_) out.push_back(it);
  return out;
}

// Draws without repeats and returns fewer when the board has fewer items than asked for. Each draw
// advances Logic(), so calling this changes the random numbers that later game logic gets.
std::vector<IItem*> FieldBoard::GetRandomItems(int count) {
  auto all = GetItems();
  std::vector<IItem*> out;
  engine::Random& logic = Match3Random::Logic();
  while (static_cast<int>(out.size()) < count && !all.empty()) {
    int k = logic.Range(0, static_cast<int>(all.size()));
    out.push_back(all[k]);
    all.erase(all.begin() + k);
  }
  return out;
}

// Gathers the items by the fall chain they stand on and sorts the groups by the highest
// orderInSequence among their items, largest first. Groups of equal height keep the order in which
// they were found, so heights 7, 9, 7 give the second, the first, the third.
std::vector<std::vector<Item*>> FieldBoard::IdleHintGroups() const {
  struct Group {
    int chain;
    int top;
    std::vector<Item*> items;
  };
  std::vector<Group> groups;  // in the order of their first items
  if (!core_) return {};
  for (Item* it : items_) {
    const Board::Item* c = core_->ItemById(it->id);
    if (!c || c->destroying || it->squareIndex < 0) continue;
    const auto& sq = core_->SquareAt(it->squareIndex);
    auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.chain == sq.chain; });
    if (g == groups.end()) {
      groups.push_back({sq.chain, sq.orderInSequence, {}});
      // push_back may move the list's storage, so the iterator is taken anew.
      g = groups.end() - 1;
    }
    g->top = std::max(g->top, sq.orderInSequence);
    g->items.push_back(it);
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.top > b.top; });
  std::vector<std::vector<Item*>> out;
  for (auto& g : groups) out.push_back(std::move(g.items));
  return out;
}

bool FieldBoard::HasSeveralDirections() const {
  if (!core_) return false;
  bool any = false;
  Board::Cell2 first;
  for (int sq = 0; sq < core_->Cols() * core_->Rows(); ++sq) {
    if (core_->IsNone(sq)) continue;
    Board::Cell2 d = core_->SquareAt(sq).direction;
    if (!any) {
      first = d;
      any = true;
    } else if (!(d == first)) {
      return true;
    }
  }
  return false;
}

bool FieldBoard::Moving() const {
  for (Item* it : items_)
    if (!it->path.empty()) return true;
  return false;
}

// True when the core has no work left and the scene has caught up with it. Swap, Detonate and
// Reshuffle refuse until then, so the core cannot run ahead of what the player sees.
bool FieldBoard::IsSettled() const {
  // A counted object's flight to the panel gates the turn's end.
  return core_ && !core_->Busy() && wait_ <= 0 && !landingWait_ && !Moving() && flies_.empty();
}

// Asks the core for the swap, books an accepted one on the level and then plays the events. A
// refused one still plays forth and back; an invalid one changes nothing on the level.
Board::SwapResult FieldBoard::Swap(Board::Move m) {
  if (!IsSettled()) return Board::SwapResult::Invalid;
  LevelManager* lm = Manager();
  const bool freeMove = lm && lm->ActivatedBoostType() == BoostType::FreeMove;
  // Set for this one call, so later steps of the core are not treated as part of a free move.
  core_->freeMove = freeMove;
  auto r = core_->Swap(m);
  core_->freeMove = false;
  if (r == Board::SwapResult::Refused) {
    // Kept by id until both moves have played; Update then ends the drag.
    if (const Board::Item* it = core_->ItemOn(m.a)) refusedItem_ = it->id;
  }
  if (r == Board::SwapResult::Accepted) {
    moveTurn_ = true;
    // Two bonus items (neither a multicolour) play their effect with the falls held.
    const Board::Item* a = core_->ItemOn(m.b);  // the dragged item, now on the partner's square
    const Board::Item* b = core_->ItemOn(m.a);
    auto pairs = [&](const Board::Item* it) {
      const auto& t = design_->items[static_cast<int>(it->type)];
      return it->type != ItemsTypes::NONE && it->type != ItemsTypes::MULTICOLOR && t.Combinable &&
             t.CombinableWithBonus;
    };
    if (lm && a && b && pairs(a) && pairs(b)) {
      // Just noted here: Update adds the stopper itself once no other effect holds the falls. The
      // item is kept by id because its object may be gone by then.
      pairHold_ = 1;
      pairItem_ = a->id;
    }
    if (lm) {
      // The move counts on the level: a free move spends its booster instead of a move.
      if (freeMove) {
        lm->SetActivatedBoost(nullptr);
        if (auto* stats = Qz::StatsModule::Instance()) stats->OnUsePropEvent(105, lm->currentLevel);
      } else if (lm->levelData && lm->levelData->limitType == LIMIT::MOVES) {
        lm->levelData->limit -= 1;
      }
      lm->moveID += 1;
      lm->combo = core_->Combo();
      lm->findMatchesStarted = true;
    }
  }
  // Comes after the move is booked, so if these events end the turn, TurnEnded already sees
  // moveTurn_, the limit and the combo.
  Show(core_->TakeEvents());
  return r;
}

// If the core reports the change as a new item, Show releases this object, so callers must not go
// on using item after a true result.
bool FieldBoard::SetType(Item& item, ItemsTypes type, bool protect, bool destroyBlock) {
  if (item.squareIndex < 0 || !core_->SetType(item.squareIndex, type, protect, destroyBlock)) return false;
  Show(core_->TakeEvents());
  return true;
}

void FieldBoard::CleanSelect() {
  for (Item* it : items_)
    if (it->isSelected) it->Select(false);
}

// Sets off the item on a square as a move of the player's. It fails without spending anything when
// the board is not settled or the core declines.
bool FieldBoard::Detonate(int square) {
  if (!IsSettled()) return false;
  LevelManager* lm = Manager();
  const bool freeMove = lm && lm->ActivatedBoostType() == BoostType::FreeMove;
  core_->freeMove = freeMove;
  bool done = core_->Detonate(square);
  core_->freeMove = false;
  if (!done) return false;
  moveTurn_ = true;
  if (lm) {
    // The free move is not used up by this.
    if (!freeMove && lm->levelData && lm->levelData->limitType == LIMIT::MOVES) lm->levelData->limit -= 1;
    lm->moveID += 1;
    lm->SetDragBlocked(true);
    lm->findMatchesStarted = true;
  }
  CleanSelect();
  Show(core_->TakeEvents());
  return true;
}

// Fails for an item that is already going, so a second call for the same item has no effect. The
// exploder's square is passed on while that item is alive, otherwise -1.
bool FieldBoard::DestroyItem(Item& item, const Item* exploder) {
  const Board::Item* it = core_ ? core_->ItemById(item.id) : nullptr;
  if (!it || !it->alive || it->destroying || it->square < 0) return false;
  const Board::Item* by = exploder ? core_->ItemById(exploder->id) : nullptr;
  core_->DestroyItemAt(it->square, true, by && by->alive ? by->square : -1);
  if (LevelManager* lm = Manager()) lm->findMatchesStarted = true;
  Show(core_->TakeEvents());
  return true;
}

bool FieldBoard::Reshuffle() {
  if (!IsSettled()) return false;
  bool done = core_->NoMatches();
  Show(core_->TakeEvents());
  ShowReshuffleIfAny();
  return done;
}

void FieldBoard::ShowReshuffleIfAny() {
  if (core_->Reshuffles() == shownReshuffles_) return;
  // Stored even when nothing is played, so a reshuffle that happened outside Playing is not shown
  // late.
  shownReshuffles_ = core_->Reshuffles();
  LevelManager* lm = Manager();
  if (lm && lm->gameStatus() == GameState::Playing && isActiveAndEnabled()) StartCoroutine(ShowReshuffle());
}

// Hides the items by a zero scale, holds, and lets them grow in at their new places. Drags are
// blocked and the status is RegenLevel during the hold.
engine::Step FieldBoard::ShowReshuffle() {
  if (LevelManager* lm = Manager()) {
    lm->SetDragBlocked(true);
    lm->menus->ShowNoMoreMatches();
    lm->SetGameStatus(GameState::RegenLevel);
  }
  for (Item* it : items_) it->transform()->SetLocalScale(engine::Vector3::zero());
  co_await engine::WaitSeconds{kReshuffleHold};
  if (LevelManager* lm = Manager()) {
    lm->SetDragBlocked(false);
    // The status may have moved on during the hold, and then it must not be set back to Playing.
    if (lm->gameStatus() == GameState::RegenLevel) lm->SetGameStatus(GameState::Playing);
  }
  float began = engine::Time::time();
  for (;;) {
    float k = std::min(1.0f, (engine::Time::time() - began) / kReshuffleScaleIn);
    for (Item* it : items_) it->transform()->SetLocalScale({k, k, k});
    if (k >= 1) break;
    co_await engine::NextFrame{};
  }
}

void FieldBoard::TurnEnded() {
  // Read and cleared first. A turn that did not start with a swap or a detonation just frees the
  // drags below and skips the hints, the turn event and the win check.
  bool moved = moveTurn_;
  moveTurn_ = false;
  LevelManager* lm = Manager();
  if (!lm) return;
  const bool playing = lm->gameStatus() == GameState::Playing;
  if (lm->combo >= 3 && playing) {
    lm->combo = 0;
    LevelManager::Events().OnCombo.Raise();
  }
  lm->SetDragBlocked(false);
  lm->findMatchesStarted = false;
  lm->checkMatchesAgain = false;
  if (!playing || !moved) return;
  lm->flow->StartHintSearch();
  LevelManager::Events().OnTurnEnd.Raise();
  // The core's capped reshuffle left no move (it said so): the level cannot go on. Met targets still
  // win; otherwise it is lost, with no continue onto a board nobody can play.
  if (!core_->HasLegalMove() && lm->levelData && !lm->levelData->IsTotalTargetReached()) {
    lm->SetGameStatus(GameState::GameOver);
    return;
  }
  // May change the game status, and the reshuffle is shown only while Playing, so this has to come
  // before it.
  lm->CheckWinLose();
  // A turn that left no move reshuffled the board (the core did it at the turn end).
  ShowReshuffleIfAny();
}

// Advances the core by at most one step per frame, and only after the items have stopped and the
// pauses are over. Flights are counted down before those tests, so they land even while items
// move.
void FieldBoard::Update() {
  if (!core_) return;
  UpdateFlies();
  if (Moving()) return;
  if (refusedItem_) {
    // The refused swap is back: the drag ends and drags are free again.
    uint32_t id = refusedItem_;
    refusedItem_ = 0;
    if (Item* it = ItemObject(id)) {
      it->ResetDrag();
    } else if (LevelManager* lm = Manager()) {
      lm->SetDragBlocked(false);
    }
  }
  // The pause starts here rather than at the Fall step, because this point is reached once the
  // items have landed. A waitAfterFall of 0.1 gives 0.3 s.
  if (landingWait_) {
    landingWait_ = false;
    wait_ = design_->waitAfterFall + kLandingWait;
  }
  if (wait_ > 0) {
    wait_ -= engine::Time::deltaTime();
    if (wait_ > 1e-6f) return;
    wait_ = 0;
  }
  if (!core_->Busy()) return;
  LevelManager* lm = Manager();
  // pairHold_ is 0 for no pair, 1 while other effects still hold the falls, and 2 while the pair's
  // own stopper is in place.
  if (pairHold_ == 1) {
    // The pair's stopper comes once the others have gone: added before, the wait for StopFall would
    // wait on the pair's own stopper for good.
    if (lm && lm->StopFall()) return;
    pairHold_ = 0;
    if (Item* it = ItemObject(pairItem_)) {
      pairBlocker_ = it->gameObject()->AddComponent<GameBlocker>();
      pairHold_ = 2;
      return;  // it starts holding in the next frame
    }
  }
  // Falls wait while an effect holds them.
  if (core_->NextStep() == Board::StepKind::Fall && lm && lm->StopFall()) return;
  if (lm) {
    // The core is told the level's state just before it steps, and the bonus counter it may have
    // used up is copied back right after.
    core_->winSequence = lm->gameStatus() == GameState::PreWinAnimations;
    core_->finishBonusCounter = lm->finishBonusCounter;
  }
  Board::StepKind did = core_->Step();
  if (lm) lm->finishBonusCounter = core_->finishBonusCounter;
  Show(core_->TakeEvents());
  if (pairHold_ == 2 && did == Board::StepKind::Destroy) {
    // The pair's effect has run: its stopper goes.
    pairHold_ = 0;
    if (pairBlocker_) engine::Object::Destroy(pairBlocker_.get());
    pairBlocker_ = nullptr;
  }
  if (did == Board::StepKind::Destroy) wait_ = kFixedStep;
  // Turned into seconds by a later frame, when the fallen items are at rest.
  if (did == Board::StepKind::Fall) landingWait_ = true;
  // Effects hold the board until they have played (a package holds the falls 1.05 s).
  wait_ = std::max(wait_, core_->StepHold());
}

// Applies the core's events to the scene in the order they were recorded. Redrawn layers, the
// score and the end of the turn wait until the loop is done, so that they see the whole batch.
void FieldBoard::Show(const std::vector<BoardEvent>& events) {
  float now = engine::Time::time();
  bool turnEnded = false, layersChanged = false;
  for (const BoardEvent& e : events) {
    switch (e.kind) {
      case BoardEvent::SwapForth:
      case BoardEvent::SwapBack: {
        Item* a = ItemObject(e.item);
        Item* b = ItemObject(e.other);
        if (!a || !b) break;
        // Forth: a goes from `from` to `square`; back: a returns.
        a->path.push_back(SquarePosition(e.square));
        b->path.push_back(SquarePosition(e.from));
        a->speed = b->speed = matchSpeed;
        a->squareIndex = e.square;
        b->squareIndex = e.from;
        break;
      }
      case BoardEvent::Spawn: {
        // A new item enters one cell before its square, against the fall direction.
        const auto& s = core_->SquareAt(e.square);
        Vector2 at = SquarePosition(e.square);
        at = {at.x - s.direction.x, at.y + s.direction.y};
        Item* it = MakeItem(e.item, e.square, at);
        it->path.push_back({SquarePosition(e.square), e.square});
        it->fallStarted = now;
        it->SetJustCreated(true);
        break;
      }
      case BoardEvent::Move: {
        Item* it = ItemObject(e.item);
        if (!it) break;
        // An item already falling keeps its start time and so its speed; one at rest or still in a
        // swap starts the curve anew.
        if (it->path.empty() || it->speed > 0) it->fallStarted = now;
        it->speed = 0;
        // Along the chain square by square (a teleport exit is a jump), or straight for a side fall.
        int sq = e.from, guard = core_->Cols() * core_->Rows();
        if (!e.side) {
          while (sq != e.square && sq >= 0 && guard-- > 0) {
            // Tested on the square being left: if that one is a teleport entrance, the next one is
            // reached by a jump.
            const bool jump = core_->SquareAt(sq).teleportDestination >= 0;
            sq = core_->SquareAt(sq).next;
            if (sq >= 0) it->path.push_back({SquarePosition(sq), sq, jump});
          }
        }
        // If the chain did not lead to the target, the item goes there in a straight line.
        if (e.side || sq != e.square) it->path.push_back({SquarePosition(e.square), e.square});
        it->squareIndex = e.square;
        break;
      }
      case BoardEvent::Recolour:
        if (Item* it = ItemObject(e.item)) it->RefreshLook();
        break;
      case BoardEvent::Hit:
        layersChanged = true;  // a big block's hit takes its layer off every square it covers
        break;
      case BoardEvent::TurnEnd:
        turnEnded = true;
        break;
      case BoardEvent::PlusTime:
        // The pick-up gives 5 more seconds, only while playing.
        if (LevelManager* lm = Manager(); lm && lm->gameStatus() == GameState::Playing && lm->levelData &&
                                          lm->levelData->limitType == LIMIT::TIME)
          lm->levelData->limit += 5;
        break;
      case BoardEvent::Change: {
        Item* old = ItemObject(e.item);
        // Read before the old object is released, so the new item appears exactly where the old
        // one was, even in mid-fall.
        Vector2 at = old ? old->position() : SquarePosition(e.square);
        // Without an object of the new kind the old item goes plainly and no new one takes its place.
        if (!MakeItem(e.other, e.square, at, true)) core_->RemoveItem(e.other);
        [[fallthrough]];
      }
      case BoardEvent::Destroy: {
        if (e.scoreColor >= 0)
          if (LevelManager* lm = Manager()) {
            Vector2 at = SquarePosition(e.square);
            lm->ShowPopupScore(kItemScore, {at.x, at.y, -0.3f}, e.scoreColor);
          }
        auto pos = std::find_if(items_.begin(), items_.end(), [&](Item* it) { return it->id == e.item; });
        if (pos != items_.end()) {
          Item* gone = *pos;
          // Taken off the list first, so items_ holds no pointer to a released object. A Change
          // gets here too: e.item is the old item, while the new one carries e.other.
          items_.erase(pos);
          Release(gone);
        }
        // A thriving layer may grow where an item went.
        if (e.kind == BoardEvent::Destroy) layersChanged = true;
        break;
      }
      case BoardEvent::Effect:
        ShowEffect(e);
        break;
      case BoardEvent::Counted:
        // e.other is the counter's index; UpdateFlies reports the landing after kTargetFly.
        flies_.push_back({kTargetFly, static_cast<int>(e.other)});
        // A destroyed block's picture flies up to the panel (on real time; the count waits for nothing).
        if (e.item == 0 && e.square >= 0)
          if (FlyToTarget* fly = FlyToTarget::instance())
            if (auto level = level_.lock(); level && e.other < level->TargetCounters.size())
              fly->SetFly(SquarePosition(e.square), level->TargetCounters[e.other].extraObject);
        break;
      default:
        break;
    }
  }
  if (layersChanged)
    for (int i = 0; i < static_cast<int>(squareLooks_.size()); ++i) ShowSquare(i);
  if (LevelManager* lm = Manager()) {
    if (core_->Score() != shownScore_) {
      // The gain is added rather than the total copied, so points from elsewhere stay: shown 300
      // and now 420 adds 120.
      lm->Score += core_->Score() - shownScore_;
      shownScore_ = core_->Score();
      lm->CheckStars();
    }
  }
  MeetStarTargets();
  if (turnEnded) {
    UpdateBombLabels();
    // Last of all, because the win check must see the score, stars and counters that were updated
    // above.
    TurnEnded();
  }
}

void FieldBoard::AddBombTurns(int turns) {
  if (!core_) return;
  core_->AddBombTurns(turns);
  UpdateBombLabels();
}

void FieldBoard::ShowEffect(const BoardEvent& e) {
  // The EffectView destroys its object after delay plus life, so the board keeps no list of
  // effects; the hold on the board comes from the core's StepHold(), not from here.
  auto* obj = engine::GameObject::Create("effect");
  obj->transform()->SetParent(transform());
  auto* v = obj->AddComponent<EffectView>();
  v->kind = e.effect;
  v->delay = e.delay;
  v->to = SquarePosition(e.square >= 0 ? e.square : 0);
  v->from = e.from >= 0 ? SquarePosition(e.from) : v->to;
  switch (e.effect) {
    case BoardEvent::Lightning:  // 0.4 s to the target, then 1.0 s growing to full size
      v->travel = 0.4f;
      v->life = 1.4f;
      break;
    case BoardEvent::Flight:  // the 0.5 s launch, then the 1.0 s flight
      v->travel = 1.5f;
      v->life = 1.5f;
      break;
    case BoardEvent::Area:
      v->life = 1.05f;
      break;
    default:
      v->life = 0.3f;
      break;
  }
  obj->transform()->SetPosition({v->from.x, v->from.y, -0.2f});
}

}  // namespace Fernlace::Scripts::Core
