/*
 * Routes a named message either to one freshly made command or to the views that listen for it.
 * One mutex guards both tables; ExecuteCommand copies what it needs under the lock and calls out
 * after releasing it, so a handler may register, remove or send again without deadlock. Entries do
 * not own their views: dead ones are skipped on lookup and swept out at the next view
 * registration.
 */
#include "framework/kernel/Controller.h"

#include <algorithm>

#include "engine/core/App.h"

namespace BaseFramework {

Controller::Controller() {
  InitializeController();
}

Controller& Controller::Instance() {
  return engine::App::Current().Singleton<Controller>();
}

void Controller::InitializeController() {
  m_commandMap.clear();
  m_viewCmdMap.clear();
}

// The caller must hold m_syncRoot, and the pointer is good only until m_viewCmdMap grows or is
// swept. Gone entries never match, so a new view at a dead one's address is not mistaken for it.
Controller::ViewEntry* Controller::FindView(const IView* view) {
  for (auto& e : m_viewCmdMap)
    if (e.view == view && !e.Gone()) return &e;
  return nullptr;
}

void Controller::DropDeadViews() {
  m_viewCmdMap.erase(
      std::remove_if(m_viewCmdMap.begin(), m_viewCmdMap.end(), [](const ViewEntry& e) { return e.Gone(); }),
      m_viewCmdMap.end());
}

void Controller::RegisterCommand(const std::string& messageName, CommandType commandType) {
  std::lock_guard lock(m_syncRoot);
  m_commandMap[messageName] = std::move(commandType);
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) {
  if (!view) return;
  std::lock_guard lock(m_syncRoot);
  // Sweeping comes before FindView because erasing shifts the entries and would spoil the pointer
  // it returns.
  DropDeadViews();
  ViewEntry* entry = FindView(view);
  if (!entry) {
    std::shared_ptr<engine::Object::Life> objectLife;
    // A view that is no engine object leaves objectLife null, and its ViewLife alone decides
    // whether it is gone.
    if (auto* object = dynamic_cast<engine::Object*>(view)) objectLife = object->life();
    m_viewCmdMap.push_back({view, view->ViewLife(), std::move(objectLife), {}});
    entry = &m_viewCmdMap.back();
  }
  for (auto& name : commandNames)
    if (std::find(entry->names.begin(), entry->names.end(), name) == entry->names.end())
      entry->names.push_back(name);
}

void Controller::ExecuteCommand(const IMessage& message) {
  CommandType command;
  std::vector<ViewEntry> views;
  {
    std::lock_guard lock(m_syncRoot);
    auto it = m_commandMap.find(message.Name());
    if (it != m_commandMap.end()) {
      command = it->second;
    } else {
      for (auto& e : m_viewCmdMap)
        if (!e.Gone() && std::find(e.names.begin(), e.names.end(), message.Name()) != e.names.end())
          views.push_back({e.view, e.life, e.objectLife, {}});
    }
  }
  // A name whose stored function is empty, or whose factory gives null, ends with nothing run: the
  // views are not a fallback, as they were collected only when the name had no command entry.
  if (command) {
    if (auto instance = command()) instance->Execute(message);
  }
  for (auto& v : views) {
    // A view destroyed by an earlier view's handler is not called.
    auto alive = v.life.lock();
    if (alive && !v.Gone()) v.view->OnMessage(message);
  }
}

void Controller::RemoveCommand(const std::string& messageName) {
  std::lock_guard lock(m_syncRoot);
  m_commandMap.erase(messageName);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) {
  std::lock_guard lock(m_syncRoot);
  ViewEntry* entry = FindView(view);
  if (!entry) return;
  for (auto& name : commandNames)
    entry->names.erase(std::remove(entry->names.begin(), entry->names.end(), name), entry->names.end());
}

bool Controller::HasCommand(const std::string& messageName) {
  std::lock_guard lock(m_syncRoot);
  return m_commandMap.count(messageName) > 0;
}

std::vector<std::string> Controller::ViewCommands(const IView* view) {
  std::lock_guard lock(m_syncRoot);
  ViewEntry* entry = FindView(view);
  return entry ? entry->names : std::vector<std::string>{};
}

bool Controller::HasView(const IView* view) {
  std::lock_guard lock(m_syncRoot);
  return FindView(view) != nullptr;
}

}  // namespace BaseFramework
