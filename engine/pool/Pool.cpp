/*
 * Keeps named lists of copied objects and lends them out for reuse. Define stores a pool and
 * Prewarm fills it through Make; Spawn searches the entries in order and turns to Make when none
 * fits and the pool may expand; Return finds the entry by its object. Whether an object is free is
 * read from its own active state in a deactivating pool, and from the entry's handedOut flag in a
 * parking one. Entries whose object is gone stay listed until Prune drops them.
 */
#include "engine/pool/Pool.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::pool {

PoolSet::PoolSet(std::string rootName, Transform* root) : rootName_(std::move(rootName)), root_(root) {}

PoolSet::~PoolSet() = default;

Transform* PoolSet::root() {
  if (!root_) {
    root_ = GameObject::Create(rootName_)->transform();
  }
  return root_.get();
}

GameObject* PoolSet::Holder(const std::string& holderName) {
  Transform* r = root();
  // A child that is no longer alive is skipped even when its name matches, so new copies are not
  // hung under it.
  for (Transform* child : r->children())
    if (child->gameObject()->alive() && child->gameObject()->name() == holderName) return child->gameObject();
  GameObject* holder = GameObject::Create(holderName);
  holder->transform()->SetParent(r, false);
  return holder;
}

PoolSet::Pool* PoolSet::Find(const std::string& name) {
  for (auto& p : pools_)
    if (p.def.name == name) return &p;
  return nullptr;
}
const PoolSet::Pool* PoolSet::Find(const std::string& name) const {
  for (auto& p : pools_)
    if (p.def.name == name) return &p;
  return nullptr;
}

bool PoolSet::Has(const std::string& name) const {
  return Find(name) != nullptr;
}

bool PoolSet::HasGroup(const std::string& group) const {
  // A slash must follow the group's name directly: "A/x" is in group "A", while "AB/x" and plain
  // "A" are not.
  for (const Pool& p : pools_)
    if (p.def.name.size() > group.size() && p.def.name.compare(0, group.size(), group) == 0 &&
        p.def.name[group.size()] == '/')
      return true;
  return false;
}

void PoolSet::Prune(Pool& pool) const {
  std::erase_if(pool.entries, [](const Entry& e) { return !e.obj; });
}

bool PoolSet::Free(const Pool& pool, const Entry& e) const {
  // Parked objects stay active, so their active state says nothing about use.
  if (pool.def.returnMode == ReturnMode::Park) return !e.handedOut;
  return !e.obj->activeSelf();
}

GameObject* PoolSet::Make(Pool& pool) {
  const GameObject* proto = pool.prototype.get();
  if (!proto) return nullptr;
  GameObject* holder = Holder(pool.def.holder.empty() ? pool.def.name : pool.def.holder);
  // A copy is made inactive: its Awake and OnEnable wait for the hand-out.
  auto* mutableProto = const_cast<GameObject*>(proto);
  bool wasActive = mutableProto->activeSelf();
  if (wasActive) mutableProto->SetActive(false);
  GameObject* obj = GameObject::Instantiate(proto, holder->transform());
  // Restored before the null check, so a failed copy also leaves the template as it was.
  if (wasActive) mutableProto->SetActive(true);
  if (!obj) return nullptr;
  obj->SetName(proto->name());
  if (pool.def.returnMode == ReturnMode::Park) {
    // Moved first and activated second, so the copy's enable hooks run here, at the parking place,
    // and not at the hand-out.
    obj->transform()->SetLocalPosition(pool.def.parkAt);
    obj->SetActive(true);
  }
  pool.entries.push_back({Ref<GameObject>(obj), false});
  return obj;
}

bool PoolSet::Define(const PoolDef& def) {
  if (Find(def.name)) {
    Log::Warning("pool \"", def.name, "\" is defined already; the first definition stays");
    return false;
  }
  if (!def.prototype) {
    Log::Error("pool \"", def.name, "\" has no template");
    return false;
  }
  pools_.push_back(Pool{def, Ref<GameObject>(const_cast<GameObject*>(def.prototype)), {}});
  Prewarm(def.name, def.prewarm);
  return true;
}

void PoolSet::Prewarm(const std::string& name, int count) {
  Pool* pool = Find(name);
  if (!pool) return;
  Prune(*pool);
  // The count is a total: with 3 live entries and a count of 5, two are made. Make fails when the
  // template is gone, and without the break the loop would not end.
  while (static_cast<int>(pool->entries.size()) < count)
    if (!Make(*pool)) break;
}

GameObject* PoolSet::Spawn(const std::string& name, bool activate, bool evenIfActive,
                           const std::function<bool(GameObject&)>& usable) {
  Pool* pool = Find(name);
  if (!pool) return nullptr;
  // Needed before the search, as Free and `usable` both dereference the entry's object.
  Prune(*pool);
  GameObject* found = nullptr;
  size_t index = 0;
  for (; index < pool->entries.size(); ++index) {
    Entry& e = pool->entries[index];
    if ((evenIfActive || Free(*pool, e)) && (!usable || usable(*e.obj))) {
      found = e.obj.get();
      break;
    }
  }
  if (!found && pool->def.expand) {
    found = Make(*pool);
    // Make appends, so the new entry is the last one. If Make failed, the index is not used,
    // because the next line returns.
    index = pool->entries.size() - 1;
  }
  if (!found) return nullptr;
  // Without `activate` the entry is not marked, so a free object still counts as free and a later
  // Spawn may find it again.
  if (activate) {
    pool->entries[index].handedOut = true;
    if (pool->def.returnMode == ReturnMode::Park) {
      found->transform()->SetLocalPosition(Vector3{});
    } else {
      found->SetActive(true);
    }
  }
  return found;
}

bool PoolSet::Return(GameObject* obj) {
  if (!obj) return false;
  for (auto& pool : pools_) {
    for (auto& e : pool.entries) {
      if (e.obj.get() != obj) continue;
      e.handedOut = false;
      if (pool.def.returnMode == ReturnMode::Park) {
        obj->transform()->SetLocalPosition(pool.def.parkAt);
      } else {
        obj->SetActive(false);
      }
      return true;
    }
  }
  return false;
}

void PoolSet::ReturnAll(const std::string& name) {
  Pool* pool = Find(name);
  if (!pool) return;
  Prune(*pool);
  // Return can run disable hooks; looping over a copied list keeps this loop valid if they change
  // the entries.
  std::vector<GameObject*> objs;
  for (auto& e : pool->entries) objs.push_back(e.obj.get());
  for (GameObject* o : objs) Return(o);
}

void PoolSet::DestroyAll(const std::string& name) {
  Pool* pool = Find(name);
  if (!pool) return;
  for (auto& e : pool->entries)
    if (e.obj) Object::Destroy(e.obj.get());
  pool->entries.clear();
}

void PoolSet::Clear() {
  for (auto& pool : pools_)
    for (auto& e : pool.entries)
      if (e.obj) Object::Destroy(e.obj.get());
  pools_.clear();
}

std::vector<GameObject*> PoolSet::Objects(const std::string& name) const {
  std::vector<GameObject*> out;
  if (const Pool* pool = Find(name))
    for (auto& e : pool->entries)
      if (e.obj) out.push_back(e.obj.get());
  return out;
}

std::string PoolSet::PoolOf(const GameObject* obj) const {
  for (auto& pool : pools_)
    for (auto& e : pool.entries)
      if (e.obj && e.obj.get() == obj) return pool.def.name;
  return {};
}

bool PoolSet::IsHandedOut(const GameObject* obj) const {
  // The opposite of Free: in a deactivating pool, an object switched off by other code counts as
  // back.
  for (auto& pool : pools_)
    for (auto& e : pool.entries)
      if (e.obj && e.obj.get() == obj)
        return pool.def.returnMode == ReturnMode::Park ? e.handedOut : e.obj->activeSelf();
  return false;
}

}  // namespace engine::pool
