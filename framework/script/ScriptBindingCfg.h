// What the script binding set exposes, as data: the host types scripts may use, the callback
// shapes script functions can be turned into, and the members that must never be bound. The
// binding set itself is written by hand (LuaBindings.cpp); these lists say what it covers and are
// checked against it by the tests. C++ has no reflection, so the lists "by property" are the
// framework and toolkit types the binding set registers.
#pragma once

#include <string>
#include <vector>

namespace BaseFramework {

struct ScriptBindingCfg {
  // The 43 types scripts may use: 34 of the UI toolkit, 9 of the engine.
  static const std::vector<std::string>& LuaCallHost();
  // The 9 callback shapes. The first five have bindings; the four collision shapes have no 3D or 2D
  // collision to come from here and stay unbound.
  static const std::vector<std::string>& HostCallLua();
  static const std::vector<std::string>& BoundCallbackShapes();
  static const std::vector<std::string>& by_field();
  // Members that must never reach scripts: each the type, the member and, for overloads, the
  // parameter types.
  static const std::vector<std::vector<std::string>>& BlackList();
  static std::vector<std::string> by_property();
  static std::vector<std::string> HostCallLua_by_property_ui();
  static std::vector<std::string> HostCallLua_by_property_base();
};

}  // namespace BaseFramework
