/*
 * Supplies fixed lists of type, member and callback-shape names as plain strings; nothing here
 * looks a name up. Five lists are local statics, built on the first call and returned by
 * reference, so callers may keep the reference; the other three are built anew and returned by
 * value. BoundCallbackShapes is cut from the front of HostCallLua, which makes the order of that
 * list part of its meaning.
 */
#include "framework/script/ScriptBindingCfg.h"

namespace BaseFramework {

const std::vector<std::string>& ScriptBindingCfg::LuaCallHost() {
  static const std::vector<std::string> types = {
      // the UI toolkit (34)
      "engine::ui::EventContext",
      "engine::ui::EventDispatcher",
      "engine::ui::EventListener",
      "engine::ui::InputEvent",
      "engine::ui::DisplayObject",
      "engine::ui::Container",
      "engine::ui::Stage",
      "engine::ui::Controller",
      "engine::ui::GObject",
      "engine::ui::GGraph",
      "engine::ui::GGroup",
      "engine::ui::GImage",
      "engine::ui::GLoader",
      "engine::ui::MovieClip",
      "engine::ui::TextFormat",
      "engine::ui::GTextField",
      "engine::ui::RichTextField",
      "engine::ui::GTextInput",
      "engine::ui::GComponent",
      "engine::ui::GList",
      "engine::ui::GRoot",
      "engine::ui::GLabel",
      "engine::ui::GButton",
      "engine::ui::ComboBox",
      "engine::ui::GProgressBar",
      "engine::ui::GSlider",
      "engine::ui::PopupMenu",
      "engine::ui::ScrollPane",
      "engine::ui::Transition",
      "engine::ui::UIPackage",
      "engine::ui::Window",
      "engine::ui::ObjectPool",
      "engine::ui::Relations",
      "engine::ui::RelationType",
      // the engine (9)
      "engine::SphereCollider",
      "engine::Screen",
      "engine::render::Input",
      "engine::io::Prefs",
      "engine::SceneManager",
      "BaseFramework::AssetBundle",
      "engine::Object",
      "engine::TextMesh",
      "engine::anim::Animator",
  };
  return types;
}

// Indexes 0 to 4 are the bound shapes and 5 to 8 the collision ones. A new bound shape belongs
// before the first collision shape, and the 5 in BoundCallbackShapes must grow with it.
const std::vector<std::string>& ScriptBindingCfg::HostCallLua() {
  static const std::vector<std::string> shapes = {
      "void()",
      "void(int)",
      "void(string)",
      "void(string, string)",
      "void(table)",
      "void(table, collision3d, object)",
      "void(table, collider3d, object)",
      "void(table, collision2d, object)",
      "void(table, collider2d, object)",
  };
  return shapes;
}

const std::vector<std::string>& ScriptBindingCfg::BoundCallbackShapes() {
  // The end of the range is exclusive, so this copies "void()" up to "void(table)". HostCallLua
  // must hold at least five entries, or the range would run past its end.
  static const std::vector<std::string> shapes(HostCallLua().begin(), HostCallLua().begin() + 5);
  return shapes;
}

// An empty list; the static gives the returned reference something that outlives the call.
const std::vector<std::string>& ScriptBindingCfg::by_field() {
  static const std::vector<std::string> none;
  return none;
}

// Rows differ in length: two strings name a type and member, further ones are parameter types, so
// check a row's size before reading index 2. In the file and folder rows the first string is a
// namespace, not a class. A type may also stand in LuaCallHost: Prefs is open to scripts while its
// DeleteAll and file are held back.
const std::vector<std::vector<std::string>>& ScriptBindingCfg::BlackList() {
  static const std::vector<std::vector<std::string>> members = {
      // the program's own machinery, or what does not exist on the phone
      {"engine::App", "SetClock"},
      {"engine::App", "PostToMainThread"},
      {"engine::App", "AddPhaseHook"},
      {"engine::App", "RunRealtime"},
      {"engine::io::Prefs", "DeleteAll"},
      {"engine::io::Prefs", "file"},
      {"engine::io::Settings", "Secret"},
      {"engine::io::Settings", "Reload"},
      {"engine::io::Resources", "ClearCache"},
      {"engine::io::Paths", "PersistentDataPath"},
      {"engine::image::ScreenCapture", "SetReader"},
      {"engine::platform::ActionRecorder", "ActionRecorder"},
      {"engine::ui::UIPackage", "SetResourceRoot", "string"},
      {"engine::ui::UIPackage", "RemoveAllPackages"},
      {"engine::Log", "AddSink", "Sink"},
      {"engine::Log", "SetStderrLevel", "LogLevel"},
      // files and folders
      {"engine::io", "WriteFileAtomic", "path", "string_view"},
      {"engine::io", "CopyFileAtomic", "path", "path"},
      {"engine::io", "CopyTree", "path", "path"},
      {"engine::io", "RemoveFile", "path"},
      {"engine::io", "RemoveTree", "path"},
      {"engine::io", "MakeDirectories", "path"},
  };
  return members;
}

std::vector<std::string> ScriptBindingCfg::by_property() {
  return {"BaseFramework::AppView", "BaseFramework::LuaWindow", "BaseFramework::AppFacade",
          "BaseFramework::Util"};
}

// The entries are of mixed kind: a listener type, two signal types told apart by their template
// argument, and one single member, itemRenderer.
std::vector<std::string> ScriptBindingCfg::HostCallLua_by_property_ui() {
  return {"engine::ui::EventListener", "engine::ui::Signal<engine::ui::Controller&>",
          "engine::ui::Signal<engine::ui::GTextInput&>", "engine::ui::GList::itemRenderer"};
}

std::vector<std::string> ScriptBindingCfg::HostCallLua_by_property_base() {
  return {"BaseFramework::LuaWindow::OnInit", "BaseFramework::LuaWindow::OnShown",
          "BaseFramework::LuaWindow::OnHide", "BaseFramework::LuaWindow::OnDispose",
          "BaseFramework::AppView::onMessage"};
}

}  // namespace BaseFramework
