// The framework facade: named messages to commands and views, and the table of managers (the
// components on the start object "GameMain", fetched by name). One per App.
#pragma once

#include <any>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/kernel/Controller.h"

namespace BaseFramework {

class PkgUIManager;

class Facade {
 public:
  Facade() = default;
  virtual ~Facade() = default;
  Facade(const Facade&) = delete;
  Facade& operator=(const Facade&) = delete;

  // Takes the controller of the App when none is set.
  virtual void InitFramework();
  virtual void RegisterCommand(const std::string& commandName, CommandType commandType);
  virtual void RemoveCommand(const std::string& commandName);
  virtual bool HasCommand(const std::string& commandName);
  void RegisterMultiCommand(CommandType commandType, const std::vector<std::string>& commandNames);
  void RemoveMultiCommand(const std::vector<std::string>& commandNames);

  // A message with the name and body (no type), to the command of the name or its views.
  void SendMessageCommand(const std::string& message, std::any body = {});

  // The manager under typeName when there is one (null, logged, when it is of another kind).
  // Otherwise adds a new T to the start object, enters it under typeName and gives null: fetch
  // it with GetManager.
  template <class T>
  T* AddManager(const std::string& typeName);
  // Enters obj under typeName unless the name is taken (the first entry stays).
  void AddManager(const std::string& typeName, engine::Object* obj);
  // The same for a manager that is no scene object; it is fetched as exactly this T, and its
  // owner removes the entry before the manager goes away.
  template <class T>
  requires(!std::is_base_of_v<engine::Object, T>) void AddManager(const std::string& typeName, T* obj) {
    if (!HasManager(typeName)) m_Managers[typeName] = ManagerEntry{nullptr, obj, &typeid(T)};
  }
  // Null when the name is not in the table, or its entry is gone or of another kind (logged).
  template <class T>
  T* GetManager(const std::string& typeName);
  // Destroys the entry's component and removes the entry; unknown names are ignored.
  void RemoveManager(const std::string& typeName);
  bool HasManager(const std::string& typeName) const { return m_Managers.count(typeName) > 0; }

  // The scene object "GameMain", looked up by name until found, then kept.
  engine::GameObject* AppGameManager();

 protected:
  IController* m_controller = nullptr;

 private:
  struct ManagerEntry {
    engine::Ref<engine::Object> object;  // a component (or another engine object) ...
    void* plain = nullptr;               // ... or a plain object of exactly plainType
    const std::type_info* plainType = nullptr;
  };
  const ManagerEntry* Entry(const std::string& typeName) const;
  void LogWrongKind(const std::string& typeName, const std::type_info& wanted);

  engine::Ref<engine::GameObject> m_GameManager;
  std::unordered_map<std::string, ManagerEntry> m_Managers;
};

class AppFacade : public Facade {
 public:
  // Made on first use (with its framework initialised) and kept for the App's life.
  static AppFacade& Instance();

  // The Facade's set-up, then StartUpCommand under "StartUp".
  void InitFramework() override;
  // Sends "StartUp" and removes its command: only the first call adds the managers.
  void StartUp();

  // The window manager (entered under "PkgUIManager" by the start-up). Asking before the
  // start-up ran is a programming error: logged, and null.
  template <class T = PkgUIManager>
  T* GetPkgUIManager();
};

// ---- templates ----

template <class T>
T* Facade::AddManager(const std::string& typeName) {
  if (HasManager(typeName)) return GetManager<T>(typeName);
  engine::GameObject* host = AppGameManager();
  if (!host) {
    engine::Log::Error("AddManager(", typeName, "): there is no object \"GameMain\"");
    return nullptr;
  }
  T* added = host->AddComponent<T>();
  if (added) m_Managers[typeName] = ManagerEntry{static_cast<engine::Object*>(added), nullptr, nullptr};
  return nullptr;
}

template <class T>
T* Facade::GetManager(const std::string& typeName) {
  const ManagerEntry* e = Entry(typeName);
  if (!e) return nullptr;
  if (e->plainType) {
    if (*e->plainType == typeid(T)) return static_cast<T*>(e->plain);
    LogWrongKind(typeName, typeid(T));
    return nullptr;
  }
  engine::Object* o = e->object.get();
  if (!o) return nullptr;
  T* t = dynamic_cast<T*>(o);
  if (!t) LogWrongKind(typeName, typeid(T));
  return t;
}

template <class T>
T* AppFacade::GetPkgUIManager() {
  if (!HasManager("PkgUIManager")) {
    engine::Log::Error("The given key 'PkgUIManager' was not present in the dictionary.");
    return nullptr;
  }
  return GetManager<T>("PkgUIManager");
}

}  // namespace BaseFramework
