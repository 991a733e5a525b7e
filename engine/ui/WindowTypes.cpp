/*
 * Keeps one process-wide table from type name to factory, which registration fills and Create
 * looks up to build a new window on each call.
 */
#include "engine/ui/WindowTypes.h"

#include <map>

namespace engine::ui {
namespace {
// Filled by the start-up's registration calls; shared by the Apps of the process.
std::map<std::string, WindowTypes::Factory>& Table() {
  // Built on first use, so a registration can come at any point of the start-up.
  static std::map<std::string, WindowTypes::Factory> table;
  return table;
}
}  // namespace

bool WindowTypes::Register(const std::string& typeName, Factory factory) {
  Table()[typeName] = std::move(factory);
  return true;
}

bool WindowTypes::Has(const std::string& typeName) {
  return Table().count(typeName) > 0;
}

std::unique_ptr<Window> WindowTypes::Create(const std::string& typeName) {
  auto it = Table().find(typeName);
  // An empty factory counts as unregistered here, since calling it would throw; Has still reports
  // its name.
  if (it == Table().end() || !it->second) return nullptr;
  return it->second();
}

std::vector<std::string> WindowTypes::Names() {
  std::vector<std::string> out;
  for (auto& [name, f] : Table()) out.push_back(name);
  return out;
}

void WindowTypes::Unregister(const std::string& typeName) {
  Table().erase(typeName);
}

}  // namespace engine::ui
