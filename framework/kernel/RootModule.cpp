/*
 * Makes the module host on demand and keeps the table that GetModule consults before it searches
 * the scene. The table is only a shortcut: a missing, destroyed or inactive entry counts as a
 * miss, and the caller then searches or builds. Host, lock and table sit together in one state
 * object per App.
 */
#include "framework/kernel/RootModule.h"

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "framework/kernel/BugReportModule.h"
#include "framework/kernel/TypeName.h"

namespace Qz {
namespace {

struct HostState {
  engine::Ref<RootModule> instance;
  std::recursive_mutex syncRoot;
  // Modules already handed out, by type; a destroyed or inactive one is looked up again.
  std::unordered_map<std::type_index, engine::Ref<BaseModule>> modules;
};

HostState& State() {
  return engine::App::Current().Singleton<HostState>();
}

}  // namespace

RootModule* RootModule::Instance() {
  auto& s = State();
  if (RootModule* host = s.instance.get()) return host;
  // The lock is recursive because making the host runs other code, which may ask for the host
  // again on the same thread.
  std::lock_guard lock(s.syncRoot);
  if (RootModule* host = s.instance.get()) return host;
  // Strays from a scene or from an earlier host go at once, so none of their modules is found.
  for (RootModule* stray : engine::Object::FindObjectsOfType<RootModule>(true))
    engine::Object::DestroyImmediate(stray->gameObject());
  // Entries may still refer to modules of the destroyed hosts, so the new host starts with an
  // empty table.
  s.modules.clear();
  engine::GameObject* go = engine::GameObject::Create("RootModule");
  s.instance = go->AddComponent<RootModule>();
  // The instance is stored before this call, so a request for the host from inside it gets this
  // host instead of building a second.
  BugReportModule::Instance();
  engine::Object::DontDestroyOnLoad(go);
  return s.instance.get();
}

engine::GameObject* RootModule::NewModuleObject() {
  engine::GameObject* go = engine::GameObject::Create();
  go->transform()->SetParent(transform(), true);
  return go;
}

BaseModule* RootModule::Cached(std::type_index type) {
  auto& modules = State().modules;
  auto it = modules.find(type);
  if (it == modules.end()) return nullptr;
  BaseModule* m = it->second.get();
  if (!m || !m->isActiveAndEnabled()) {
    modules.erase(it);
    return nullptr;
  }
  return m;
}

void RootModule::Remember(std::type_index type, BaseModule* module) {
  State().modules[type] = module;
}

void RootModule::Notify(ModuleEvent ev, int data) {
  // Only the host's own children are told; a module that GetModule found elsewhere in a scene is
  // not reached.
  for (BaseModule* m : gameObject()->GetComponentsInChildren<BaseModule>())
    if (m->isActiveAndEnabled()) m->Notify(ev, data);
}

void RootModule::Init() {
  BugReportModule::Instance();
}

std::string RootModule::FullTypeName(const std::type_info& type) {
  return BaseFramework::FullTypeName(type);
}

}  // namespace Qz
