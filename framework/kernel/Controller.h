// The controller: which command class answers a message name, and which views listen to which
// names. A registered command hides every view for its name. One per App.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "framework/kernel/Message.h"

namespace BaseFramework {

// A command class: makes a fresh command for each message.
using CommandType = std::function<std::unique_ptr<ICommand>()>;

template <class T>
CommandType CommandTypeOf() {
  return [] { return std::make_unique<T>(); };
}

class IController {
 public:
  virtual ~IController() = default;
  virtual void RegisterCommand(const std::string& messageName, CommandType commandType) = 0;
  virtual void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) = 0;
  virtual void ExecuteCommand(const IMessage& message) = 0;
  virtual void RemoveCommand(const std::string& messageName) = 0;
  virtual void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) = 0;
  virtual bool HasCommand(const std::string& messageName) = 0;
};

class Controller : public IController {
 public:
  Controller();
  static Controller& Instance();

  // A second registration of a name replaces the first.
  void RegisterCommand(const std::string& messageName, CommandType commandType) override;
  // A new view is entered with the names in order; a known view gets each name it lacks appended.
  void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) override;
  // The command of the name when there is one (made, run once, dropped); else every view that
  // listens to the name, in the order the views were first registered. Runs after the lock is
  // released, on the caller's thread.
  void ExecuteCommand(const IMessage& message) override;
  void RemoveCommand(const std::string& messageName) override;
  // Takes the names out of a known view's list; the view stays registered, even with none.
  void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) override;
  bool HasCommand(const std::string& messageName) override;

  // For checks: the names a view listens to (empty when unknown), and whether it is known.
  std::vector<std::string> ViewCommands(const IView* view);
  bool HasView(const IView* view);

 protected:
  virtual void InitializeController();

 private:
  struct ViewEntry {
    IView* view;
    std::weak_ptr<void> life;  // a view that went away is skipped and dropped
    // A view that is a scene object is gone once destroyed, though its memory lasts to the frame's end.
    std::shared_ptr<engine::Object::Life> objectLife;
    std::vector<std::string> names;
    bool Gone() const { return life.expired() || (objectLife && !objectLife->alive); }
  };
  ViewEntry* FindView(const IView* view);
  void DropDeadViews();

  std::mutex m_syncRoot;
  std::unordered_map<std::string, CommandType> m_commandMap;
  std::vector<ViewEntry> m_viewCmdMap;  // in order of first registration
};

}  // namespace BaseFramework
