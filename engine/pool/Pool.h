// Named object pools. A pool set hangs its pools under one root object; each pool copies its template
// (prewarmed to a count), hands out the first free object in creation order, and makes a new one only
// when the pool may expand.
//
// - Handing out re-runs the object's enable hooks (OnEnable), never Start: a pooled object starts once
//   in its life. It keeps its fields between uses.
// - Returning deactivates the object (its steps and invocations end), or, for a parking pool, moves it
//   far away and leaves it active (it keeps its updates; the hero mode's rule).
// - An object destroyed from outside drops out of its pool.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine::pool {

enum class ReturnMode { Deactivate, Park };

struct PoolDef {
  std::string name;                       // what the pool is asked for by
  const GameObject* prototype = nullptr;  // copied for every object; its activity is not
  std::string holder;   // the object (under the root) that holds the pool's objects; "" = name
  int prewarm = 0;      // objects made at once
  bool expand = false;  // more are made on demand
  ReturnMode returnMode = ReturnMode::Deactivate;
  Vector3 parkAt{10000, 10000, 0};  // local position of a parked object
};

class PoolSet {
 public:
  // The pools' root; made on first use as a root object of that name when none is given.
  explicit PoolSet(std::string rootName = "Pooled Objects", Transform* root = nullptr);
  ~PoolSet();
  PoolSet(const PoolSet&) = delete;
  PoolSet& operator=(const PoolSet&) = delete;

  // Adds the pool and makes its prewarmed objects. A name defined twice keeps the first (logged).
  bool Define(const PoolDef& def);
  bool Has(const std::string& name) const;
  // Whether some pool is named "<group>/...".
  bool HasGroup(const std::string& group) const;
  // Tops the pool up to `count` objects.
  void Prewarm(const std::string& name, int count);

  // The first object of the pool, in creation order, that is free (inactive; for a parking pool, not
  // handed out) or, with `evenIfActive`, any, and that `usable` accepts; else a new one when the pool
  // may expand; else none. It is activated (or unparked) when `activate`.
  GameObject* Spawn(const std::string& name, bool activate = true, bool evenIfActive = false,
                    const std::function<bool(GameObject&)>& usable = {});
  // Deactivates or parks an object of some pool; false (nothing done) when no pool holds it.
  bool Return(GameObject* obj);
  void ReturnAll(const std::string& name);
  // Destroys the pool's objects (the pool stays, empty).
  void DestroyAll(const std::string& name);
  // Destroys every pooled object and every pool.
  void Clear();

  // The pool's objects in creation order.
  std::vector<GameObject*> Objects(const std::string& name) const;
  // The pool an object belongs to, or "".
  std::string PoolOf(const GameObject* obj) const;
  bool IsHandedOut(const GameObject* obj) const;
  // The holder object of a name (made under the root when missing).
  GameObject* Holder(const std::string& holderName);
  Transform* root();

 private:
  struct Entry {
    Ref<GameObject> obj;
    bool handedOut = false;
  };
  struct Pool {
    PoolDef def;
    Ref<GameObject> prototype;
    std::vector<Entry> entries;
  };
  Pool* Find(const std::string& name);
  const Pool* Find(const std::string& name) const;
  GameObject* Make(Pool& pool);
  void Prune(Pool& pool) const;
  bool Free(const Pool& pool, const Entry& e) const;

  std::string rootName_;
  Ref<Transform> root_;
  std::vector<Pool> pools_;
};

}  // namespace engine::pool
