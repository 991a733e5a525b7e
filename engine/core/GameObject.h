// Scene objects: GameObject, its Transform, and the Component base.
//
// Objects are owned by the App's world and made with GameObject::Create (in the active scene); a
// component is owned by its object and made with AddComponent<T>. Raw pointers are good for the
// current frame; hold Ref<T> across frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Behaviour;
namespace detail {
// Records which per-frame hooks a behaviour type overrides (defined in Behaviour.h).
template <class T>
void NoteFrameHooks(T* behaviour);
}  // namespace detail

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // The copy Instantiate puts on the cloned object; null (the default) leaves this component out.
  // Derive from Cloneable<T> to copy with T's copy constructor.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  void SetName(std::string name) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 protected:
  Component(const Component& other) : Object(other) {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
};

// Gives T a Clone() made with T's copy constructor (fields as they stand; hooks run afresh on the copy).
template <class T, class Base>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

class Transform : public Component {
 public:
  Transform* parent() const { return parent_; }
  // Appends this transform to the parent's children (or makes it a root with nullptr). With
  // worldPositionStays the world position, rotation and scale are kept; otherwise the local ones.
  // Refused (logged) when the parent is this transform or one of its descendants.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;

  int childCount() const { return static_cast<int>(children_.size()); }
  // Children in the order they were attached; null for an index out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A descendant by a path of child names, "a/b/c"; null when some part is missing.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  // Degrees, as set (not wrapped).
  Vector3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(const Vector3& degrees);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }
  // The world scale, ignoring the skew of rotated non-uniform parents.
  Vector3 lossyScale() const;

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  void Translate(const Vector3& delta) { SetPosition(position() + delta); }
  void Rotate(const Vector3& eulerDegrees) {
    SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees));
  }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  // Position, rotation and lossy scale in the world, from one walk up the parents (a position
  // asked of each parent again, with its rotation and scale, cost the square of the depth).
  struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    // A local point in the world, with the same operations in the same order as position().
    Vector3 Apply(const Vector3& local) const { return position + rotation * Vector3::Scale(scale, local); }
    // The placement of a child `t` of the object placed here.
    Placement Child(const Transform& t) const {
      return {Apply(t.localPosition_), rotation * t.localRotation_, Vector3::Scale(scale, t.localScale_)};
    }
  };
  Placement LocalPlacement() const { return {localPosition_, localRotation_, localScale_}; }
  Placement WorldPlacement() const;

 private:
  friend class GameObject;
  friend class World;
  void RemoveChild(Transform* child);

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Vector3 localEuler_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
};

class GameObject : public Object {
 public:
  // Use Create; public for the owning container only.
  explicit GameObject(std::string name);
  ~GameObject() override;

  // A new active root object in the active scene.
  static GameObject* Create(const std::string& name = "New Game Object");
  // A copy of the object and its children: names (the copy's root gets "(Clone)"), tags, layers, active
  // flags, local transforms, and the components that can Clone(). Under the parent with the original's
  // local transform, or as a root at the original's world position. Awake/OnEnable run on the copies
  // once the whole tree is built.
  static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
  template <class T>
  static T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(originalComponent ? originalComponent->gameObject() : nullptr, parent);
    return copy ? copy->GetComponent<T>() : nullptr;
  }
  // The first active object so named, in creation order. "a/b" finds child b of an object a;
  // "/a/b" starts from a root object a.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  Transform* transform() const { return transform_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs the enable or disable hooks of the behaviours below at once.
  void SetActive(bool active);

  // Constructs T with the arguments, attaches it, runs its Awake, then its OnEnable if the object is
  // active. Null (logged) on a destroyed object.
  template <class T, class... A>
  T* AddComponent(A&&... args);
  template <class T>
  T* GetComponent() const;
  // This object first, then its descendants depth first in child order; inactive ones skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Every live component, the Transform first, in the order added.
  std::vector<Component*> components() const;

  // Handle of the scene the object is in; -1 for the objects that survive scene loads.
  int sceneHandle() const { return scene_; }
  const std::string& sceneName() const;

 private:
  friend class World;
  friend class Transform;
  Component* Attach(std::unique_ptr<Component> component);
  // Recomputes activeInHierarchy below this object, then runs the enable/disable hooks it changed.
  void RefreshHierarchy();
  void SetSceneHandleForTree(int scene);
  template <class T, class F>
  static bool VisitDepthFirst(const GameObject* go, bool includeInactive, F&& f);

  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool componentsDirty_ = false;
  int scene_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(!std::is_same_v<T, Transform>, "an object has exactly one Transform");
  auto owned = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = owned.get();
  if constexpr (std::is_base_of_v<Behaviour, T>) detail::NoteFrameHooks(raw);
  return Attach(std::move(owned)) ? raw : nullptr;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_) {
    if (!c->alive()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_) {
    if (!c->alive()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T, class F>
bool GameObject::VisitDepthFirst(const GameObject* go, bool includeInactive, F&& f) {
  if (!go->alive() || (!includeInactive && !go->activeInHierarchy_)) return false;
  for (auto& c : go->components_) {
    if (!c->alive()) continue;
    if (auto* t = dynamic_cast<T*>(c.get()))
      if (f(t)) return true;
  }
  for (Transform* child : go->transform_->children())
    if (VisitDepthFirst<T>(child->gameObject(), includeInactive, f)) return true;
  return false;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitDepthFirst<T>(this, includeInactive, [&](T* t) {
    found = t;
    return true;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  VisitDepthFirst<T>(this, includeInactive, [&](T* t) {
    out.push_back(t);
    return false;
  });
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (auto* c = t->gameObject()->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

namespace detail {
// Every live object of the loaded scenes, in creation order.
const std::vector<std::unique_ptr<GameObject>>& AllObjects();
}  // namespace detail

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
  for (auto& go : detail::AllObjects()) {
    if (!go->alive() || (!includeInactive && !go->activeInHierarchy())) continue;
    if (auto* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (auto& go : detail::AllObjects()) {
    if (!go->alive() || (!includeInactive && !go->activeInHierarchy())) continue;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
