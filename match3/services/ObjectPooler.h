// The match-3 object pool: a facade on engine::pool for the items ("Item"), the bonus items (pools
// named after their kind, "MULTICOLOR") and the effects. One per scene (static Instance).
//
// Its pools come from "Scriptable/PoolSettings" (JSON, read when the pooler is enabled):
//   {"itemsToPool": [{"objectToPool": "Items/Item", "poolName": "Items", "amountToPool": 81,
//                     "shouldExpand": true}]}
// where objectToPool is a template's resource path (engine/pool/Templates.h); a pool is asked for by
// the template's name ("Item"). Tests may add pools with AddItem.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/pool/Pool.h"

namespace Fernlace::Scripts::Core {

// A component that can refuse to be handed out again (an item's canBePooled).
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual bool canBePooled() const = 0;
};

struct ObjectPoolItem {
  const engine::GameObject* objectToPool = nullptr;
  std::string poolName;
  int amountToPool = 0;
  bool shouldExpand = false;
  bool inEditor = false;
};

class ObjectPooler : public engine::Behaviour {
 public:
  static constexpr const char* DefaultRootObjectPoolName = "Pooled Objects";
  static ObjectPooler* Instance();

  ObjectPooler();
  ~ObjectPooler() override;

  std::string rootPoolName = DefaultRootObjectPoolName;
  std::vector<ObjectPoolItem> itemsToPool;

  void OnEnable() override;
  void Start() override;

  // Adds a pool (prewarmed at once once the pooler has started).
  void AddItem(const ObjectPoolItem& item);
  // The first object of the pool `tag` in creation order that is inactive (or `canBeActive`) and may be
  // pooled; else a new one when the pool may expand; else none (the caller logs the miss). Activated as
  // `active` says. `activatedBy` names the asker (kept for the log).
  engine::GameObject* GetPooledObject(const std::string& tag, const std::string& activatedBy = "",
                                      bool active = true, bool canBeActive = false);
  // Deactivates it and resets its first child's local scale to 1.
  void PutBack(engine::GameObject* obj);
  void HideObjects(const std::string& tag);
  void DestroyObjects(const std::string& tag);
  // Destroys every pooled object and every child of the pooler; the pools stay defined (an expanding
  // one makes new objects when asked).
  void CleanPool();
  engine::GameObject* GetParentPoolObject(const std::string& objectPoolName);
  std::vector<engine::GameObject*> pooledObjects(const std::string& tag) const;

 private:
  void LoadSettings();
  void Define(const ObjectPoolItem& item);
  std::unique_ptr<engine::pool::PoolSet> pools_;
  bool started_ = false;
  bool settingsLoaded_ = false;
};

}  // namespace Fernlace::Scripts::Core
