/*
 * Keeps one table for the whole process, from manager name to the factory that adds that manager
 * to a facade. Each public function enters the framework's own managers first, if that has not
 * been done, and then locks the table for its own access. A later registration under a name
 * replaces the earlier factory.
 */
#include "framework/kernel/ManagerRegistry.h"

#include <map>
#include <mutex>

#include "framework/kernel/AppConst.h"
#include "framework/kernel/TimerManager.h"
#include "framework/net/HttpManager.h"
#include "framework/net/ThreadManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/startup/GameManager.h"
#include "framework/ui/PkgUIManager.h"

namespace BaseFramework {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, ManagerFactory> factories;
  bool builtInsDone = false;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

// The framework's own managers; one line each as they are built.
void RegisterFrameworkManagers() {
  RegisterManager<TimerManager>(ManagerName::Timer);
  RegisterManager<ResourceManager>(ManagerName::Resource);
  RegisterManager<ThreadManager>(ManagerName::Thread);
  RegisterManager<HttpManager>(ManagerName::Http);
  RegisterManager<PkgUIManager>(ManagerName::PkgUI);
  RegisterManager<GameManager>(ManagerName::Game);
}

void EnsureBuiltIns() {
  {
    std::lock_guard lock(TheRegistry().mutex);
    if (TheRegistry().builtInsDone) return;
    // Set before the registrations run, because each of them comes back here through
    // RegisterManagerFactory and would otherwise recurse. The block ends first because std::mutex
    // is not recursive and those calls lock it again.
    TheRegistry().builtInsDone = true;
  }
  RegisterFrameworkManagers();
}

}  // namespace

void RegisterManagerFactory(const std::string& name, ManagerFactory factory) {
  EnsureBuiltIns();
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.factories[name] = std::move(factory);
}

void UnregisterManagerFactory(const std::string& name) {
  EnsureBuiltIns();
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.factories.erase(name);
}

const ManagerFactory* FindManagerFactory(const std::string& name) {
  EnsureBuiltIns();
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.factories.find(name);
  // The pointer leads into the map's node: adding other names leaves it valid, erasing this name
  // ends it.
  return it == r.factories.end() ? nullptr : &it->second;
}

}  // namespace BaseFramework
