// Window types by name, so code below the game (the window manager) creates "HomeWindow" from its
// name without including it. Each layer registers its windows by an explicit call from the
// start-up (one Register<Layer>Windows() per layer), never by static registrars, which a static
// library drops when nothing refers to their object file:
//
//   void RegisterHomeWindows() { engine::ui::WindowTypes::Register<HomeWindow>("HomeWindow"); ... }
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Window.h"

namespace engine::ui {

class WindowTypes {
 public:
  using Factory = std::function<std::unique_ptr<Window>()>;
  // A later registration under the same name replaces the earlier one.
  static bool Register(const std::string& typeName, Factory factory);
  template <class T>
  static bool Register(const std::string& typeName) {
    return Register(typeName, [] { return std::unique_ptr<Window>(std::make_unique<T>()); });
  }
  static bool Has(const std::string& typeName);
  // None when the name is not registered.
  static std::unique_ptr<Window> Create(const std::string& typeName);
  static std::vector<std::string> Names();
  static void Unregister(const std::string& typeName);
};

}  // namespace engine::ui
