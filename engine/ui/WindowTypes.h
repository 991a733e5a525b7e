// Window types by name: each window's own source file registers its constructor, so code below
// the game (the window manager) creates "HomeWindow" from its name without including it.
//
//   // HomeWindow.cpp
//   KV_REGISTER_WINDOW(HomeWindow);
//
// A static library drops object files nothing refers to, registrars included: link the library
// that holds the windows whole (CMake: $<LINK_LIBRARY:WHOLE_ARCHIVE,home>), or refer to the
// window from code that is linked anyway.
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
  static bool Has(const std::string& typeName);
  // None when the name is not registered.
  static std::unique_ptr<Window> Create(const std::string& typeName);
  static std::vector<std::string> Names();
  static void Unregister(const std::string& typeName);
};

}  // namespace engine::ui

#define KV_REGISTER_WINDOW(Type)                                                     \
  static const bool kvWindowRegistered_##Type = ::engine::ui::WindowTypes::Register( \
      #Type, [] { return std::unique_ptr<::engine::ui::Window>(std::make_unique<Type>()); })
