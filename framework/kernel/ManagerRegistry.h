// Manager classes by name, so the start-up can add managers that are built elsewhere without
// knowing their headers. Each manager is one line in RegisterFrameworkManagers (ManagerRegistry.cpp),
// or a RegisterManager<T>(name) call made at start-up by the layer that owns it.
#pragma once

#include <functional>
#include <string>

namespace BaseFramework {

class AppFacade;

// Adds the manager to the facade under the name (AppFacade::AddManager<T>(name)).
using ManagerFactory = std::function<void(AppFacade& facade, const std::string& name)>;

void RegisterManagerFactory(const std::string& name, ManagerFactory factory);
void UnregisterManagerFactory(const std::string& name);
template <class T>
void RegisterManager(const std::string& name);
// Null when no class is registered under the name.
const ManagerFactory* FindManagerFactory(const std::string& name);

}  // namespace BaseFramework

#include "framework/kernel/Facade.h"

namespace BaseFramework {

template <class T>
void RegisterManager(const std::string& name) {
  RegisterManagerFactory(name, [](AppFacade& facade, const std::string& n) { facade.AddManager<T>(n); });
}

}  // namespace BaseFramework
