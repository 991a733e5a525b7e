// What scripts reach of the program: a hand-written binding set over the sandboxed state.
//
// Globals (each a table):
//   UI           toolkit objects: UI.AddPackage(path), UI.GetPackage(name), UI.CreateObject(pkg, name),
//                UI.NewWindow(contentPane, peerTable) (a LuaWindow, see LuaWindow.h), UI.root (the root);
//   PlayerPrefs  the preference store: GetInt, SetInt, GetFloat, SetFloat, GetString, SetString, HasKey,
//                DeleteKey, Save;
//   Facade       SendMessageCommand(name, body text);
//   Util         Log, LogWarning, LogError, LuaGetMeshFactory(graph).
// Toolkit objects are userdata that answer nil fields and fail calls once their object is gone:
//   object      fields name, x, y, width, height, alpha, visible, touchable, enabled, text, icon;
//               SetXY, SetSize, Center, GetChild, GetChildAt, numChildren, AddChild, RemoveFromParent,
//               GetController, GetTransition, AddClick(fn), ClearClick, kind;
//   button      + title, selected; label + title; text field and input + text, onChanged(fn),
//               onSubmit(fn) for inputs; list + numItems, itemRenderer(fn(index)), GetChildAt;
//   controller  fields selectedIndex, selectedPage, pageCount; onChanged(fn);
//   transition  Play([fn]), Stop(); package: name, CreateObject(name); window: Show, Hide, Dispose,
//               CreatMask(w, h, a), RemoveMask, isShowing, contentPane;
//   root        width, height, ShowWindow(w), HideWindow(w), ShowPopup(obj), HidePopup().
// Callbacks from the toolkit reach scripts in the shapes none, int, text, two texts and table;
// the 3D collision and collider shapes have nothing to bind to here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/script/LuaState.h"

struct lua_State;

namespace engine::ui {
class GObject;
}

namespace BaseFramework {

class LuaWindow;

// The process-wide script state (one per App) with the host's shared figures.
struct ScriptEnvironment {
  ScriptEnvironment();
  engine::script::LuaState state;
  float lastGCTime = 0;  // game time of the last collector step
  int gcSteps = 0;       // collector steps taken, for checks
  // Windows made by scripts; kept until disposed or the App ends.
  std::vector<std::unique_ptr<LuaWindow>> windows;
  static ScriptEnvironment& Get();
};

namespace LuaBindings {

// Installs the globals above (done once, when the environment is made).
void Install(engine::script::LuaState& lua);
// Pushes a toolkit object (nil for none).
void PushObject(lua_State* L, engine::ui::GObject* object);
// The object at a stack index, or null (not an object, or gone).
engine::ui::GObject* ToObject(lua_State* L, int index);

}  // namespace LuaBindings

}  // namespace BaseFramework
