/*
 * Builds, clones, searches and switches the tree of scene objects, and converts between local and
 * world space. The parent and child links of the transforms are the hierarchy, while each object
 * caches its scene handle and whether it is active in that hierarchy. SetParent, SetActive and
 * Instantiate therefore end their changes with RefreshHierarchy, which updates the cached flags
 * and lets behaviours react. Attach is where a component joins its object and a behaviour gets its
 * first hooks. World positions, rotations and scales are not cached but computed from the local
 * values up the parent chain.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Snapshots.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
const std::vector<std::unique_ptr<GameObject>>& AllObjects() {
  return CurrentWorld().objects();
}
}  // namespace detail

// ---- Component ----

Component::~Component() = default;

Transform* Component::transform() const {
  return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
  // An attached component shares its object's name; name_ serves only until then.
  return gameObject_ ? gameObject_->name() : name_;
}

void Component::SetName(std::string name) {
  if (gameObject_)
    gameObject_->SetName(std::move(name));
  else
    name_ = std::move(name);
}

const std::string& Component::tag() const {
  // Needs an attached component: gameObject_ is dereferenced directly, whereas name() also works
  // before attachment.
  return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
  return gameObject_->CompareTag(tag);
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name) {
  return CurrentWorld().CreateObject(name);
}

GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent) {
  if (!original || !original->alive()) {
    Log::Error("Instantiate of a destroyed or null object");
    return nullptr;
  }
  // The tree first (no hooks), then the components in tree order.
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::vector<std::pair<const GameObject*, Transform*>> todo{{original, parent}};
  GameObject* root = nullptr;
  while (!todo.empty()) {
    auto [src, under] = todo.back();
    // Taking from the back makes this a depth-first walk, so a parent's copy exists before its
    // children are parented to it.
    todo.pop_back();
    GameObject* go = Create(src == original ? src->name() + "(Clone)" : src->name());
    go->tag_ = src->tag_;
    go->layer_ = src->layer_;
    go->activeSelf_ = src->activeSelf_;
    Transform* t = go->transform_;
    const Transform* st = src->transform_;
    if (under) t->SetParent(under, false);
    // activeSelf_ was written directly, so the cached flag must be brought in line here, above all
    // for a root, which has no SetParent call to do it. No copied behaviour is attached yet, so
    // none gets a hook.
    go->RefreshHierarchy();
    if (src == original && !under) {
      t->SetPosition(st->position());
      t->SetRotation(st->rotation());
      // A root has no parent scale to multiply by, so the original's world scale becomes the local
      // one.
      t->SetLocalScale(st->lossyScale());
    } else {
      // Copying the fields keeps the Euler angles as they were set; SetLocalRotation would derive
      // them anew from the quaternion.
      t->localPosition_ = st->localPosition_;
      t->localEuler_ = st->localEuler_;
      t->localRotation_ = st->localRotation_;
      t->localScale_ = st->localScale_;
    }
    if (!root) root = go;
    pairs.emplace_back(src, go);
    auto& kids = st->children();
    // Pushed in reverse so the first child is popped first. SetParent appends, so this order is
    // what gives the copies the same sibling order as the originals.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if ((*it)->gameObject()->alive()) todo.emplace_back((*it)->gameObject(), t);
  }
  for (auto& [src, go] : pairs) {
    // Index 0 is the Transform, which the new object already has.
    for (size_t i = 1; i < src->components_.size(); ++i) {
      const Component* c = src->components_[i].get();
      if (!c->alive()) continue;
      // Attach runs Awake at once: that hook can reach the whole cloned tree, but not components
      // that come later in this order. If a hook has destroyed the target object, Attach refuses
      // the copy and the loop goes on.
      if (auto copy = c->Clone()) go->Attach(std::move(copy));
    }
  }
  return root;
}

std::vector<Component*> GameObject::components() const {
  std::vector<Component*> out;
  for (auto& c : components_)
    if (c->alive()) out.push_back(c.get());
  return out;
}

const std::string& GameObject::sceneName() const {
  return App::Current().scenes().NameOf(scene_);
}

// Takes ownership. On refusal the component is freed with the argument, so callers must not use a
// raw pointer they kept unless the result is non-null.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
  if (!alive() || destroying_) {
    Log::Error("AddComponent on the destroyed object '", name_, "'");
    return nullptr;
  }
  Component* raw = component.get();
  raw->gameObject_ = this;
  // Stored before any hook runs, so Awake can find its own component through GetComponent. Growth
  // of the list moves the owning pointers, not the components, so raw stays valid.
  components_.push_back(std::move(component));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
    World& w = CurrentWorld();
    w.RegisterBehaviour(b);
    // Awake runs even when the object is inactive; the enabled state is settled only afterwards,
    // which keeps Awake ahead of OnEnable.
    w.Guard(b, "Awake", [b] { b->Awake(); });
    b->RefreshEnabledState();
  }
  return raw;
}

void GameObject::SetSceneHandleForTree(int scene) {
  scene_ = scene;
  for (Transform* c : transform_->children()) c->gameObject()->SetSceneHandleForTree(scene);
}

void GameObject::SetActive(bool active) {
  if (!alive() || activeSelf_ == active) return;
  activeSelf_ = active;
  // Under an inactive parent only activeSelf_ changes: the refresh finds the same effective flag
  // and runs no hooks. The stored choice takes effect when the parent is switched on.
  RefreshHierarchy();
}

void GameObject::RefreshHierarchy() {
  // First every flag of the subtree, so hooks see a consistent hierarchy; then the hooks, parents first.
  // The lists keep their room between calls (a hook may switch objects again: a nested call has its own).
  static thread_local Snapshots<GameObject*> changedLists, stackLists;
  static thread_local Snapshots<Behaviour*> behaviourLists;
  auto changedLease = changedLists.Take(), stackLease = stackLists.Take();
  std::vector<GameObject*>& changed = changedLease.list();
  std::vector<GameObject*>& stack = stackLease.list();
  stack.push_back(this);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->alive()) continue;
    Transform* p = g->transform_->parent();
    // Reading only the direct parent is enough, because a parent's flag is updated before its
    // children are pushed.
    bool want = g->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    // An unchanged object ends the descent, since its descendants depend on it only through this
    // flag. Switching on A with a child B whose own flag is off changes A and stops at B.
    if (want == g->activeInHierarchy_) continue;
    g->activeInHierarchy_ = want;
    changed.push_back(g);
    auto& kids = g->transform_->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  auto behaviourLease = behaviourLists.Take();
  std::vector<Behaviour*>& bs = behaviourLease.list();
  for (GameObject* g : changed) {
    bs.clear();
    // The behaviours are copied out first because a hook may add components and reallocate
    // components_ during the loop. One that an earlier hook destroyed is skipped by the alive()
    // check.
    for (auto& c : g->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
    for (Behaviour* b : bs)
      if (b->alive()) b->RefreshEnabledState();
  }
}

GameObject* GameObject::Find(std::string_view name) {
  auto& all = detail::AllObjects();
  if (name.find('/') == std::string_view::npos) {
    for (size_t i = 0; i < all.size(); ++i) {
      GameObject* g = all[i].get();
      if (g->alive() && g->activeInHierarchy_ && g->name() == name) return g;
    }
    return nullptr;
  }
  // The name holds a slash at this point, so it is not empty and front() is valid. "/a/b" becomes
  // first "a" and rest "b", with a required to be a root.
  bool rootOnly = name.front() == '/';
  if (rootOnly) name.remove_prefix(1);
  size_t slash = name.find('/');
  std::string_view first = name.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : name.substr(slash + 1);
  for (size_t i = 0; i < all.size(); ++i) {
    GameObject* g = all[i].get();
    if (!g->alive() || !g->activeInHierarchy_ || g->name() != first) continue;
    if (rootOnly && g->transform_->parent()) continue;
    if (rest.empty()) return g;
    // Transform::Find ignores active flags, so the result is checked here. A missing or inactive
    // target doesn't end the search: the next object named first is tried.
    Transform* t = g->transform_->Find(rest);
    if (t && t->gameObject()->activeInHierarchy_) return t->gameObject();
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  auto& all = detail::AllObjects();
  for (size_t i = 0; i < all.size(); ++i) {
    GameObject* g = all[i].get();
    if (g->alive() && g->activeInHierarchy_ && g->tag_ == tag) return g;
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  auto& all = detail::AllObjects();
  for (size_t i = 0; i < all.size(); ++i) {
    GameObject* g = all[i].get();
    if (g->alive() && g->activeInHierarchy_ && g->tag_ == tag) out.push_back(g);
  }
  return out;
}

// ---- Transform ----

namespace {
Vector3 SafeDivide(Vector3 a, Vector3 b) {
  // A scale axis of zero can't be inverted; it yields 0 instead of an infinity or NaN that would
  // spread through the transforms.
  auto d = [](float x, float y) { return std::fabs(y) < 1e-12f ? 0.0f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // Starts at this transform, so it counts as its own child. SetParent relies on that to refuse
  // both itself and its descendants, which would close a loop in the parent chain.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("Transform child out of bounds: ", index, " of ", childCount(), " under '", name(), "'");
    return nullptr;
  }
  return children_[index];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "a//b" equals "a/b", and an empty path returns this transform.
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      // The first live child with the name is final, with no backtracking: if two children are
      // called "a" and only the second holds "b", "a/b" gives null.
      if (c->gameObject()->alive() && c->gameObject()->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the removal, so the size itself means the last place. With three children, index
  // 3 becomes 2, the end of the remaining two; SetAsLastSibling depends on this.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(parent_ ? parent_->childCount() : 0);
}

void Transform::RemoveChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::DetachChildren() {
  // Iterates over a copy because each SetParent removes an entry from children_.
  auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* go = gameObject();
  if (newParent == parent_) return;
  if (!go->alive() || go->destroying_) return;
  if (newParent) {
    if (!newParent->gameObject()->alive() || newParent->gameObject()->destroying_) {
      Log::Error("SetParent of '", name(), "' to a destroyed object");
      return;
    }
    if (newParent->IsChildOf(this)) {
      Log::Error("SetParent: '", newParent->name(), "' is '", name(), "' or below it");
      return;
    }
  }
  // The world values must be taken before the links change, since they are computed through the
  // old parent.
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  if (parent_) parent_->RemoveChild(this);
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
    // The whole subtree follows the new parent's scene. An object made a root keeps the handle it
    // had.
    go->SetSceneHandleForTree(parent_->gameObject()->scene_);
  }
  if (worldPositionStays) {
    SetPosition(pos);
    Quaternion local = parent_ ? Quaternion::Inverse(parent_->rotation()) * rot : rot;
    // Skipping an equal rotation preserves the Euler angles as set, which SetLocalRotation would
    // recompute.
    if (local != localRotation_) SetLocalRotation(local);
    // Moving an object of local scale 1 from a parent of scale 2 to one of scale 4 gives 2 / 4 =
    // 0.5.
    localScale_ = parent_ ? SafeDivide(scale, parent_->lossyScale()) : scale;
  }
  // Last, because the hooks it may run should see the finished placement.
  go->RefreshHierarchy();
}

Vector3 Transform::position() const {
  return WorldPlacement().position;
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
  localEuler_ = degrees;
  localRotation_ = Quaternion::Euler(degrees);
}

void Transform::SetLocalRotation(const Quaternion& q) {
  // Normalizing keeps rounding errors from building up over repeated Rotate calls. Both forms of
  // the rotation are written together so they stay in step.
  localRotation_ = q.normalized();
  localEuler_ = localRotation_.eulerAngles();
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left; the order
  // matters, as quaternions don't commute.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Recurses to the root, then composes downward with one Child step per level.
Transform::Placement Transform::WorldPlacement() const {
  // The same operations in the same order as position(), rotation() and lossyScale().
  return parent_ ? parent_->WorldPlacement().Child(*this) : LocalPlacement();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return WorldPlacement().Apply(local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  // Undoes TransformPoint in reverse: position, rotation, then scale. For an unrotated transform
  // at x = 10 with scale 2, world x = 14 gives (14 - 10) / 2 = 2.
  return SafeDivide(Quaternion::Inverse(rotation()) * (world - position()), lossyScale());
}

}  // namespace engine
