// The base of everything in a scene (objects and their components), and Ref<T>, the weak
// reference to hold one across frames: it answers null once the object is destroyed.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;

class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object& operator=(const Object&) = delete;

  // A component's name is its object's name.
  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  int GetInstanceID() const { return instanceId_; }
  // False once destroyed (immediately or at the end of the frame that asked for it).
  bool alive() const { return life_->alive; }

  // Deferred to the end of the frame (step 8): a game object with its children, or one component.
  // With a delay, after that many seconds of scaled time.
  static void Destroy(Object* obj, float delaySeconds = 0);
  // At once: hooks run now and the object is gone for every lookup and Ref; the memory stays until the
  // end of the frame, so a behaviour may destroy itself from inside its own hook.
  static void DestroyImmediate(Object* obj);
  // The object's root survives scene loads. Only root objects (or their components) may be marked.
  static void DontDestroyOnLoad(Object* obj);

  // Components of type T on objects of every loaded scene, in creation order of the objects.
  // Inactive objects are skipped unless includeInactive.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

  struct Life {
    bool alive = true;
  };
  const std::shared_ptr<Life>& life() const { return life_; }

 protected:
  // For copies made by Instantiate: the name only; a fresh identity and life.
  Object(const Object& other);

  std::string name_;

 private:
  friend class World;
  std::shared_ptr<Life> life_;
  int instanceId_;
};

// Weak reference: get() is null once the object is destroyed. Copyable, cheap, never owning.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}     // NOLINT
  Ref(T* obj) : ptr_(obj) {  // NOLINT: implicit from a pointer, as game code assigns
    if (obj) life_ = static_cast<const Object*>(obj)->life();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  // Equality on the referent as first given, so a destroyed entry can still be found and removed.
  bool operator==(const Ref& o) const { return ptr_ == o.ptr_; }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Object::Life> life_;
};

// Free forms for code outside a behaviour.
inline void Destroy(Object* obj, float delaySeconds = 0) {
  Object::Destroy(obj, delaySeconds);
}
inline void DestroyImmediate(Object* obj) {
  Object::DestroyImmediate(obj);
}
inline void DontDestroyOnLoad(Object* obj) {
  Object::DontDestroyOnLoad(obj);
}
// True for null and for destroyed objects, the way game code tests "is it gone".
inline bool IsNull(const Object* obj) {
  return obj == nullptr || !obj->alive();
}

}  // namespace engine
