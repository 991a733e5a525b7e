/*
 * Passes commands and messages on to the App's controller and keeps the table of managers itself.
 * The holder builds the AppFacade and at once runs InitFramework, which fetches the controller and
 * enters the start-up command; the forwarding methods use that controller unchecked, so this
 * set-up has to come first. StartUp sends its message and then withdraws the command.
 */
#include "framework/kernel/Facade.h"

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/StartUpCommand.h"
#include "framework/kernel/TypeName.h"

namespace BaseFramework {
namespace {

struct FacadeHolder {
  std::unique_ptr<AppFacade> facade;
  // Set-up is a separate step after construction, since a virtual call from the Facade constructor
  // would reach only Facade's own InitFramework.
  FacadeHolder() : facade(std::make_unique<AppFacade>()) { facade->InitFramework(); }
};

}  // namespace

void Facade::InitFramework() {
  if (!m_controller) m_controller = &Controller::Instance();
}

void Facade::RegisterCommand(const std::string& commandName, CommandType commandType) {
  m_controller->RegisterCommand(commandName, std::move(commandType));
}

void Facade::RemoveCommand(const std::string& commandName) {
  m_controller->RemoveCommand(commandName);
}

bool Facade::HasCommand(const std::string& commandName) {
  return m_controller->HasCommand(commandName);
}

void Facade::RegisterMultiCommand(CommandType commandType, const std::vector<std::string>& commandNames) {
  // The command type is copied for each name; moving it could leave the later names with an empty
  // one.
  for (auto& name : commandNames) RegisterCommand(name, commandType);
}

void Facade::RemoveMultiCommand(const std::vector<std::string>& commandNames) {
  for (auto& name : commandNames) RemoveCommand(name);
}

void Facade::SendMessageCommand(const std::string& message, std::any body) {
  m_controller->ExecuteCommand(Message(message, std::move(body)));
}

void Facade::AddManager(const std::string& typeName, engine::Object* obj) {
  if (HasManager(typeName)) return;
  m_Managers[typeName] = ManagerEntry{obj, nullptr, nullptr};
}

const Facade::ManagerEntry* Facade::Entry(const std::string& typeName) const {
  auto it = m_Managers.find(typeName);
  return it == m_Managers.end() ? nullptr : &it->second;
}

void Facade::LogWrongKind(const std::string& typeName, const std::type_info& wanted) {
  engine::Log::Error("Specified cast is not valid: manager '", typeName, "' is not a ", FullTypeName(wanted));
}

void Facade::RemoveManager(const std::string& typeName) {
  auto it = m_Managers.find(typeName);
  if (it == m_Managers.end()) return;
  // For a plain manager the object is null, so the cast gives null and only the table entry goes;
  // its owner still has to delete it.
  if (auto* behaviour = dynamic_cast<engine::Behaviour*>(it->second.object.get()))
    engine::Object::Destroy(behaviour);
  m_Managers.erase(it);
}

engine::GameObject* Facade::AppGameManager() {
  if (!m_GameManager) m_GameManager = engine::GameObject::Find("GameMain");
  return m_GameManager.get();
}

AppFacade& AppFacade::Instance() {
  return *engine::App::Current().Singleton<FacadeHolder>().facade;
}

void AppFacade::InitFramework() {
  // The base set-up comes first because RegisterCommand goes through m_controller, which is null
  // until then.
  Facade::InitFramework();
  RegisterCommand(NotiConst::START_UP, CommandTypeOf<StartUpCommand>());
}

void AppFacade::StartUp() {
  // The command runs within this call, so the start-up's Execute has returned before its command
  // is removed.
  SendMessageCommand(NotiConst::START_UP);
  RemoveMultiCommand({NotiConst::START_UP});
}

}  // namespace BaseFramework
