// The framework's base component with cached accessors for the facade and the managers, and the
// bases of managers and views.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/Message.h"

namespace BaseFramework {

class ResourceManager;
class SoundManager;
class TimerManager;
class ThreadManager;
class HttpManager;
class GameManager;

class Base : public engine::Behaviour {
 public:
  AppFacade* facade();
  // Each fetches its manager by name on first use and keeps it once found; a fetch that found
  // nothing is tried again next time. The manager classes need only be complete where these are
  // called. (Inside a class derived from Base the names below are these accessors: write
  // BaseFramework::TimerManager for the class.)
  template <class T = ::BaseFramework::ResourceManager>
  T* ResManager() {
    return Cached<T>(m_ResManager, ManagerName::Resource);
  }
  template <class T = ::BaseFramework::SoundManager>
  T* SoundManager() {
    return Cached<T>(m_SoundManager, ManagerName::Sound);
  }
  template <class T = ::BaseFramework::TimerManager>
  T* TimerManager() {
    return Cached<T>(m_TimerManager, ManagerName::Timer);
  }
  template <class T = ::BaseFramework::ThreadManager>
  T* ThreadManager() {
    return Cached<T>(m_ThreadManager, ManagerName::Thread);
  }
  template <class T = ::BaseFramework::HttpManager>
  T* HttpManager() {
    return Cached<T>(m_HttpManager, ManagerName::Http);
  }
  template <class T = ::BaseFramework::GameManager>
  T* GameManager() {
    return Cached<T>(m_GameManager, ManagerName::Game);
  }

  // Nothing for an empty list; otherwise the view listens to the names.
  void RegisterMessage(IView* view, const std::vector<std::string>& messages);
  void RemoveMessage(IView* view, const std::vector<std::string>& messages);

 private:
  template <class T>
  T* Cached(engine::Ref<engine::Object>& slot, const char* name) {
    if (engine::Object* o = slot.get()) return dynamic_cast<T*>(o);
    T* found = AppFacade::Instance().GetManager<T>(name);
    slot = static_cast<engine::Object*>(found);
    return found;
  }

  AppFacade* m_facade = nullptr;
  engine::Ref<engine::Object> m_ResManager, m_SoundManager, m_TimerManager, m_ThreadManager, m_HttpManager,
      m_GameManager;
};

// The marker of managers.
class IManager {
 public:
  virtual ~IManager() = default;
};

// The base of every framework manager; its start and per-frame hooks do nothing.
class Manager : public Base, public IManager {
 public:
  void Start() override {}
  void Update() override {}
};

// The base of components that listen to named messages; OnMessage does nothing.
class View : public Base, public IView {
 public:
  void OnMessage(const IMessage& message) override { (void)message; }
};

}  // namespace BaseFramework
