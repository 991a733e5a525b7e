/*
 * Lends out reusable objects by template name and takes them back, leaving the storage to a
 * PoolSet. OnEnable reads the pool list once and publishes this pooler as the App's instance;
 * Start then defines a pool for each entry. Until a PoolSet exists, requests give null or an empty
 * list, and hiding or destroying does nothing.
 */
#include "match3/services/ObjectPooler.h"

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/pool/Templates.h"
#include "match3/services/TemplateComponents.h"

namespace Fernlace::Scripts::Core {
namespace {
struct PoolerSlot {
  engine::Ref<ObjectPooler> instance;
};
}  // namespace

ObjectPooler* ObjectPooler::Instance() {
  return engine::App::Current().Singleton<PoolerSlot>().instance.get();
}

ObjectPooler::ObjectPooler() = default;
ObjectPooler::~ObjectPooler() = default;

void ObjectPooler::LoadSettings() {
  if (settingsLoaded_) return;
  // Set before the reading, so a missing or malformed file is not tried again at the next enable.
  settingsLoaded_ = true;
  RegisterTemplateComponents();
  auto asset = engine::io::Resources::Load("Scriptable/PoolSettings");
  if (!asset) return;  // a scene without shipped pools: tests and the pools added by code
  // The false turns parse exceptions off: broken text gives a discarded value, which is no object
  // and so ends in the error below.
  auto j = nlohmann::json::parse(asset->text(), nullptr, false);
  if (!j.is_object() || !j.contains("itemsToPool") || !j["itemsToPool"].is_array()) {
    engine::Log::Error("Scriptable/PoolSettings: not a list of pools under \"itemsToPool\"");
    return;
  }
  for (const auto& e : j["itemsToPool"]) {
    if (!e.is_object() || !e.contains("objectToPool") || !e["objectToPool"].is_string()) {
      engine::Log::Error("Scriptable/PoolSettings: a pool without \"objectToPool\" is left out");
      continue;
    }
    ObjectPoolItem item;
    item.objectToPool = engine::pool::Templates::Load(e["objectToPool"].get<std::string>());
    item.poolName = e.value("poolName", std::string());
    item.amountToPool = e.value("amountToPool", 0);
    item.shouldExpand = e.value("shouldExpand", false);
    if (item.objectToPool) itemsToPool.push_back(item);  // a missing template was logged
  }
}

void ObjectPooler::OnEnable() {
  LoadSettings();
  // The pooler enabled last becomes the instance.
  engine::App::Current().Singleton<PoolerSlot>().instance = this;
}

void ObjectPooler::Define(const ObjectPoolItem& item) {
  if (!item.objectToPool) return;
  if (!pools_) pools_ = std::make_unique<engine::pool::PoolSet>(rootPoolName, transform());
  engine::pool::PoolDef def;
  def.name = item.objectToPool->name();
  def.prototype = item.objectToPool;
  def.holder = item.poolName;
  def.prewarm = item.amountToPool;
  def.expand = item.shouldExpand;
  // Pools are keyed by the template's name. A second item with the same template only passes its
  // amount to Prewarm; its poolName and shouldExpand have no effect.
  if (pools_->Has(def.name)) {
    pools_->Prewarm(def.name, def.prewarm);
  } else {
    pools_->Define(def);
  }
}

void ObjectPooler::Start() {
  started_ = true;
  for (const auto& item : itemsToPool) Define(item);
}

void ObjectPooler::AddItem(const ObjectPoolItem& item) {
  itemsToPool.push_back(item);
  // Before Start the item just waits in the list; defining it here as well would handle it twice.
  if (started_) Define(item);
}

engine::GameObject* ObjectPooler::GetPooledObject(const std::string& tag, const std::string& /*activatedBy*/,
                                                  bool active, bool canBeActive) {
  if (!pools_) return nullptr;
  // The test turns an object down as soon as one of its IPoolable components refuses; an object
  // with no such component passes.
  return pools_->Spawn(tag, active, canBeActive, [](engine::GameObject& obj) {
    for (engine::Component* c : obj.components())
      if (auto* p = dynamic_cast<IPoolable*>(c); p && !p->canBePooled()) return false;
    return true;
  });
}

void ObjectPooler::PutBack(engine::GameObject* obj) {
  if (!obj) return;
  // An object the pools do not take back is only deactivated, not destroyed.
  if (!pools_ || !pools_->Return(obj)) obj->SetActive(false);
  // Undoes scaling of the first child, so it does not show when the object is used again.
  if (engine::Transform* child = obj->transform()->GetChild(0)) child->SetLocalScale(engine::Vector3::one());
}

void ObjectPooler::HideObjects(const std::string& tag) {
  if (pools_) pools_->ReturnAll(tag);
}

void ObjectPooler::DestroyObjects(const std::string& tag) {
  if (pools_) pools_->DestroyAll(tag);
}

void ObjectPooler::CleanPool() {
  // The pools stay defined: an expanding pool makes new objects when next asked.
  if (pools_)
    for (const auto& item : itemsToPool)
      if (item.objectToPool) pools_->DestroyAll(item.objectToPool->name());
  // The loop walks a copy, so it holds even if destroying an object changes the child list.
  std::vector<engine::Transform*> children = transform()->children();
  for (engine::Transform* c : children) engine::Object::Destroy(c->gameObject());
}

engine::GameObject* ObjectPooler::GetParentPoolObject(const std::string& objectPoolName) {
  // Created on demand, so a holder can be asked for before Start has defined a pool.
  if (!pools_) pools_ = std::make_unique<engine::pool::PoolSet>(rootPoolName, transform());
  return pools_->Holder(objectPoolName);
}

std::vector<engine::GameObject*> ObjectPooler::pooledObjects(const std::string& tag) const {
  return pools_ ? pools_->Objects(tag) : std::vector<engine::GameObject*>{};
}

}  // namespace Fernlace::Scripts::Core
