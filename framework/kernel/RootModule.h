// The module host: one object "RootModule", kept across scene loads, under which the long-lived
// services (modules) live as components, one per type. A module is fetched by type; the first
// request makes it and tells it InitModule before returning it. Main thread only; the host and
// its table live in the current engine::App.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Qz {

class BaseModule;

class RootModule : public engine::Behaviour {
 public:
  enum class ModuleEvent : int32_t {
    InitModule = 0,  // once, right after GetModule made the module
    ChangeRoom = 1,  // reserved
  };

  // The host, made on first use: strays of earlier hosts are destroyed, a fresh object
  // "RootModule" gets the host component and its first child, the bug-report module.
  static RootModule* Instance();

  // The module of type T: an active one anywhere in the loaded scenes, else a new one on a child
  // object of the host named after the type ("Qz.StorageModule"), told InitModule before it is
  // returned. A module's InitModule may itself fetch other modules.
  template <class T>
  T* GetModule();

  // Tells every active module under the host, in child order.
  void Notify(ModuleEvent ev, int data);
  // Fetches the bug-report module.
  void Init();

  // The full type name of a class, namespaces joined with ".": "Qz.CacheModule".
  static std::string FullTypeName(const std::type_info& type);

 private:
  // Makes a child object of the host for a new module (named later, once the module exists).
  engine::GameObject* NewModuleObject();
  BaseModule* Cached(std::type_index type);
  void Remember(std::type_index type, BaseModule* module);
};

// The base of every module; told of events by Notify.
class BaseModule : public engine::Behaviour {
 public:
  virtual void Notify(RootModule::ModuleEvent ev, int data) = 0;
  void Awake() override {}
};

template <class T>
T* RootModule::GetModule() {
  static_assert(std::is_base_of_v<BaseModule, T>, "GetModule needs a module type");
  std::type_index type(typeid(T));
  if (auto* known = dynamic_cast<T*>(Cached(type))) return known;
  if (T* found = engine::Object::FindObjectOfType<T>()) {
    Remember(type, found);
    return found;
  }
  engine::GameObject* go = NewModuleObject();
  if (!go) return nullptr;
  T* module = go->AddComponent<T>();
  if (!module) return nullptr;
  go->SetName(FullTypeName(typeid(T)));
  Remember(type, module);
  module->Notify(ModuleEvent::InitModule, 0);
  return module;
}

}  // namespace Qz
