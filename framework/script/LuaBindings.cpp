/*
 * Gives Lua scripts their access to UI objects, stored preferences, the message facade and the
 * log. A UI thing reaches Lua as a small userdata box with a metatable for its kind; a binding
 * checks the box, finds the live object behind it and then acts on it. Boxes do not own what they
 * point to: an object created by a script stays in a holding list of the App until AddChild or
 * NewWindow takes it, and script windows belong to ScriptEnvironment. Script functions given as
 * handlers are kept as shared references and called through the state they came from. The
 * metatables must be installed in a state before a box is pushed there.
 */
#include "framework/script/LuaBindings.h"

#include <cstring>
#include <exception>
#include <lua.hpp>
#include <new>
#include <string>

#include "engine/core/App.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GList.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/UIRuntime.h"
#include "engine/ui/Widgets.h"
#include "framework/kernel/Facade.h"
#include "framework/script/LuaWindow.h"
#include "framework/util/Util.h"

// Lua reports errors by a long jump over the C++ frames between the error and the protected call.
// So a binding makes its C++ objects inside a block that ends before any Lua call that may fail
// (luaL_check*, luaL_error, pushing a value in a full state), and every binding runs through
// Guarded, which turns a C++ exception into a Lua error after the exception is gone.

namespace BaseFramework {

namespace {

using engine::script::LuaRef;
using engine::script::LuaState;
using engine::ui::Controller;
using engine::ui::GObject;
using engine::ui::Transition;
using engine::ui::UIRef;
using LuaBindings::PushObject;
using LuaBindings::ToObject;

// Registry names of the metatables. The userdata checks compare metatables, so a box of one kind
// is refused where another is expected, even when both hold the same C++ type, as object and mesh
// boxes do.
constexpr const char* kObject = "kv.ui.object";
constexpr const char* kController = "kv.ui.controller";
constexpr const char* kTransition = "kv.ui.transition";
constexpr const char* kPackage = "kv.ui.package";
constexpr const char* kMesh = "kv.ui.mesh";

// Lives inside Lua's userdata memory. The reference yields null once the object is gone, so a
// script may hold the box for longer than the object exists.
struct ObjectBox {
  UIRef<GObject> ref;
};
// The controller is a bare pointer that belongs to the component, so get() hands it out only while
// the owner is still there. Reading the field directly would bypass that check.
struct ControllerBox {
  UIRef<GObject> owner;
  Controller* controller = nullptr;
  Controller* get() const { return owner.get() ? controller : nullptr; }
};
// Same rule as for controllers: the owner's reference decides whether the bare pointer may still
// be used.
struct TransitionBox {
  UIRef<GObject> owner;
  Transition* transition = nullptr;
  Transition* get() const { return owner.get() ? transition : nullptr; }
};
// Holds the name instead of a pointer, so nothing dangles when the package goes; each creation
// looks the package up again.
struct PackageBox {
  std::string name;
};

// The binding is a template argument, not a captured value, so each instance is a plain function
// pointer that Lua can register.
template <int (*F)(lua_State*)>
int Guarded(lua_State* L) {
  // A plain array has no destructor, so the jump made by luaL_error may skip it. The zero fill and
  // the limit of 255 copied characters keep the text terminated; a longer message is cut.
  char message[256] = {0};
  try {
    return F(L);
  } catch (const std::exception& e) {
    std::strncpy(message, e.what(), sizeof message - 1);
  }
  return luaL_error(L, "%s", message);
}

// Serves as __gc. Only the destructor runs here, because the memory belongs to Lua, which frees it
// afterwards.
template <class T>
int CollectBox(lua_State* L) {
  static_cast<T*>(lua_touserdata(L, 1))->~T();
  return 0;
}

// Leaves the new box on top of the stack and also returns it, so the caller can fill it in.
template <class T>
T* NewBox(lua_State* L, const char* metatable) {
  void* p = lua_newuserdatauv(L, sizeof(T), 0);
  // The object is built before the metatable is attached: with the metatable comes __gc, which
  // must never see raw memory.
  T* box = new (p) T();
  luaL_setmetatable(L, metatable);
  return box;
}

// The callback of a script function, kept by a toolkit handler.
std::shared_ptr<LuaRef> RefArg(lua_State* L, int index) {
  // The type check comes first because it may jump away, and no C++ object exists yet at this
  // point.
  luaL_checktype(L, index, LUA_TFUNCTION);
  // PopRef consumes the top of the stack, so a copy is pushed and the argument itself stays in its
  // slot.
  lua_pushvalue(L, index);
  // Shared, because toolkit handlers are copyable function objects: all copies of a handler then
  // use one registry reference.
  return std::make_shared<LuaRef>(LuaState::From(L)->PopRef());
}

// A reference without a state is skipped silently, so a handler that still sits in the toolkit
// after its script state has gone does nothing when it fires.
template <class... A>
void CallBack(const std::shared_ptr<LuaRef>& fn, const char* what, const A&... args) {
  if (LuaState* lua = fn->state()) lua->Call(*fn, what, args...);
}

// Passes the length along, so text containing zero bytes arrives whole.
void PushText(lua_State* L, const std::string& text) {
  lua_pushlstring(L, text.data(), text.size());
}

// Raises the same Lua error for a wrong value and for an object that has gone. luaL_error does not
// return, so callers use the result without a null test.
GObject* CheckAlive(lua_State* L, int index) {
  GObject* o = ToObject(L, index);
  if (!o) luaL_error(L, "UI object is gone (or not an object)");
  return o;
}

// The kind is found by a run-time cast on the live object, so a subclass passes as well: a
// LuaWindow is accepted where a window is asked for.
template <class T>
T* CheckKind(lua_State* L, int index, const char* kind) {
  T* t = dynamic_cast<T*>(CheckAlive(L, index));
  if (!t) luaL_error(L, "not a %s", kind);
  return t;
}

float CheckFloat(lua_State* L, int index) {
  return static_cast<float>(luaL_checknumber(L, index));
}

// Objects made by scripts and not yet placed anywhere are kept here, so that a script can hold them.
struct LooseObjects {
  std::vector<std::unique_ptr<GObject>> objects;
  // Takes ownership and returns the bare pointer for boxing. A failed creation passes through as
  // null and is not stored, so the list holds no empty entries.
  GObject* Keep(std::unique_ptr<GObject> o) {
    GObject* raw = o.get();
    if (raw) objects.push_back(std::move(o));
    return raw;
  }
  // Hands ownership to the caller, or returns null when the object is not loose, which usually
  // means that a parent has it. The pointer is moved out before the entry is erased; erasing first
  // would destroy the object.
  std::unique_ptr<GObject> Take(GObject* o) {
    for (auto it = objects.begin(); it != objects.end(); ++it) {
      if (it->get() == o) {
        auto taken = std::move(*it);
        objects.erase(it);
        return taken;
      }
    }
    return nullptr;
  }
  // Made after the UI state, so the objects go before it.
  LooseObjects() { engine::ui::UIRuntime::Get(); }
  static LooseObjects& Get() { return engine::App::Current().Singleton<LooseObjects>(); }
};

// ---- objects: fields ----

int PushField(lua_State* L, GObject* o, const char* key) {
  // A kind-specific name matches only on an object of that kind and otherwise falls through to
  // nil: numItems on a button reads nil. The name value is tried for a progress bar first, then
  // for a slider.
  auto is = [key](const char* name) { return std::strcmp(key, name) == 0; };
  if (is("name"))
    PushText(L, o->name);
  else if (is("x"))
    lua_pushnumber(L, o->x);
  else if (is("y"))
    lua_pushnumber(L, o->y);
  else if (is("width"))
    lua_pushnumber(L, o->width);
  else if (is("height"))
    lua_pushnumber(L, o->height);
  else if (is("alpha"))
    lua_pushnumber(L, o->alpha);
  else if (is("visible"))
    lua_pushboolean(L, o->visible);
  else if (is("touchable"))
    lua_pushboolean(L, o->touchable);
  else if (is("enabled"))
    lua_pushboolean(L, o->enabled());
  else if (is("text") || is("title"))
    PushText(L, o->text());
  else if (is("icon"))
    PushText(L, o->icon());
  else if (is("kind"))
    lua_pushstring(L, engine::ui::ToString(o->kind()));
  else if (is("selected") && o->asButton())
    lua_pushboolean(L, o->asButton()->selected);
  else if (is("numItems") && o->asList())
    lua_pushinteger(L, o->asList()->numItems());
  else if (is("value") && o->asProgress())
    lua_pushnumber(L, o->asProgress()->value());
  else if (is("value") && o->asSlider())
    lua_pushnumber(L, o->asSlider()->value());
  else if (is("isShowing") && dynamic_cast<engine::ui::Window*>(o))
    lua_pushboolean(L, dynamic_cast<engine::ui::Window*>(o)->isShowing());
  else if (is("isShow") && dynamic_cast<LuaWindow*>(o))
    lua_pushboolean(L, dynamic_cast<LuaWindow*>(o)->isShow);
  else if (is("contentPane") && dynamic_cast<engine::ui::Window*>(o))
    PushObject(L, dynamic_cast<engine::ui::Window*>(o)->contentPane());
  else
    lua_pushnil(L);
  return 1;
}

// Upvalue 1 is the method table set up by MakeMetatable. Methods are looked up before fields, so a
// field that shared a method's name could not be read.
int ObjectIndex(lua_State* L) {
  const char* key = luaL_checkstring(L, 2);
  if (lua_getfield(L, lua_upvalueindex(1), key) != LUA_TNIL) return 1;  // a method
  lua_pop(L, 1);
  GObject* o = ToObject(L, 1);
  // Reading from an object that has gone gives nil, whereas writing to it or calling most methods
  // raises an error.
  if (!o) {
    lua_pushnil(L);
    return 1;
  }
  return PushField(L, o, key);
}

// Stricter than reading: an unknown name, or a field the object's kind lacks, is an error, so a
// misspelt assignment does not vanish. Width and height are readable but not assignable here;
// SetSize changes them.
int ObjectNewIndex(lua_State* L) {
  GObject* o = CheckAlive(L, 1);
  const char* key = luaL_checkstring(L, 2);
  // Boolean fields follow Lua's truth rule, where only nil and false are false, so visible = 0
  // shows the object. String fields also take numbers, which Lua converts: text = 5 sets "5".
  auto is = [key](const char* name) { return std::strcmp(key, name) == 0; };
  if (is("x"))
    o->x = CheckFloat(L, 3);
  else if (is("y"))
    o->y = CheckFloat(L, 3);
  else if (is("alpha"))
    o->alpha = CheckFloat(L, 3);
  else if (is("visible"))
    o->visible = lua_toboolean(L, 3);
  else if (is("touchable"))
    o->touchable = lua_toboolean(L, 3);
  else if (is("enabled"))
    o->SetEnabled(lua_toboolean(L, 3));
  else if (is("name"))
    o->name = luaL_checkstring(L, 3);
  else if (is("text") || is("title"))
    o->SetText(luaL_checkstring(L, 3));
  else if (is("icon"))
    o->SetIcon(luaL_checkstring(L, 3));
  else if (is("selected") && o->asButton())
    o->asButton()->SetSelected(lua_toboolean(L, 3));
  else if (is("numItems") && o->asList())
    o->asList()->SetNumItems(static_cast<int>(luaL_checkinteger(L, 3)));
  else if (is("value") && o->asProgress())
    o->asProgress()->SetValue(luaL_checknumber(L, 3));
  else if (is("value") && o->asSlider())
    o->asSlider()->SetValue(luaL_checknumber(L, 3));
  else
    return luaL_error(L, "no field '%s' to set on a UI object", key);
  return 0;
}

// Each push makes a new box, so two boxes for one object are different userdata and need this to
// compare equal. Two separate boxes whose objects have gone are not equal. Table lookup ignores
// __eq, so a box used as a key is not found through another box of the same object.
int ObjectEq(lua_State* L) {
  lua_pushboolean(L, ToObject(L, 1) == ToObject(L, 2) && ToObject(L, 1) != nullptr);
  return 1;
}

// ---- objects: methods ----

int ObjSetXY(lua_State* L) {
  CheckAlive(L, 1)->SetXY(CheckFloat(L, 2), CheckFloat(L, 3));
  return 0;
}
int ObjSetSize(lua_State* L) {
  CheckAlive(L, 1)->SetSize(CheckFloat(L, 2), CheckFloat(L, 3));
  return 0;
}
int ObjCenter(lua_State* L) {
  CheckAlive(L, 1)->Center();
  return 0;
}
int ObjGetChild(lua_State* L) {
  auto* com = CheckKind<engine::ui::GComponent>(L, 1, "component");
  // A null result becomes nil, so a script can test for a child without catching an error.
  PushObject(L, com->FindChild(luaL_checkstring(L, 2)));
  return 1;
}
int ObjGetChildAt(lua_State* L) {
  auto* com = CheckKind<engine::ui::GComponent>(L, 1, "component");
  // The index is passed on as given, without a shift from Lua's habit of counting from one.
  PushObject(L, com->GetChildAt(static_cast<int>(luaL_checkinteger(L, 2))));
  return 1;
}
int ObjNumChildren(lua_State* L) {
  lua_pushinteger(L, CheckKind<engine::ui::GComponent>(L, 1, "component")->numChildren());
  return 1;
}
// Moves the child from its present owner to the component. The holding list is asked first, then
// the current parent; an object owned by neither cannot be moved and is refused.
int ObjAddChild(lua_State* L) {
  auto* com = CheckKind<engine::ui::GComponent>(L, 1, "component");
  GObject* child = CheckAlive(L, 2);
  // The outcome is carried out of the block in a flag, so the unique_ptr is already destroyed when
  // luaL_error jumps.
  bool added = false;
  {
    std::unique_ptr<GObject> owned = LooseObjects::Get().Take(child);
    if (!owned && child->parent()) owned = child->parent()->RemoveChild(child);
    if (owned) {
      com->AddChild(std::move(owned));
      added = true;
    }
  }
  if (!added) return luaL_error(L, "the object cannot be added");
  return 0;
}
// For an object that was never placed, this is how a script discards it: it is taken from the
// holding list and destroyed at once, and boxes that still refer to it then find it gone.
int ObjRemoveFromParent(lua_State* L) {
  GObject* o = CheckAlive(L, 1);
  if (o->parent())
    o->RemoveFromParent();
  else
    LooseObjects::Get().Take(o).reset();
  return 0;
}
int ObjGetController(lua_State* L) {
  auto* com = CheckKind<engine::ui::GComponent>(L, 1, "component");
  Controller* c = com->FindController(luaL_checkstring(L, 2));
  if (!c) {
    lua_pushnil(L);
    return 1;
  }
  // The box is created only after the lookup succeeded, and it refers to the component as owner
  // because the controller has no reference of its own to watch. Repeated calls give separate
  // boxes, which Lua does not treat as equal.
  ControllerBox* box = NewBox<ControllerBox>(L, kController);
  box->owner = com;
  box->controller = c;
  return 1;
}
int ObjGetTransition(lua_State* L) {
  auto* com = CheckKind<engine::ui::GComponent>(L, 1, "component");
  Transition* t = com->GetTransition(luaL_checkstring(L, 2));
  if (!t) {
    lua_pushnil(L);
    return 1;
  }
  // The component is recorded as owner, so the box reports the transition as gone as soon as the
  // component is.
  TransitionBox* box = NewBox<TransitionBox>(L, kTransition);
  box->owner = com;
  box->transition = t;
  return 1;
}
// Both arguments are checked before the handler is added, so a bad call leaves the object
// unchanged. The id returned by the event is passed to the script.
int ObjAddClick(lua_State* L) {
  GObject* o = CheckAlive(L, 1);
  auto fn = RefArg(L, 2);
  int id = o->onClick.Add([fn] { CallBack(fn, "onClick"); });
  lua_pushinteger(L, id);
  return 1;
}
int ObjClearClick(lua_State* L) {
  CheckAlive(L, 1)->onClick.Clear();
  return 0;
}
int ObjItemRenderer(lua_State* L) {
  auto* list = CheckKind<engine::ui::GList>(L, 1, "list");
  auto fn = RefArg(L, 2);
  // An assignment, so a second call replaces the earlier renderer, unlike the events, where
  // handlers add up. The script gets only the index, not the item object.
  list->itemRenderer = [fn](int index, GObject*) { CallBack(fn, "itemRenderer", index); };
  return 0;
}
int ObjOnChanged(lua_State* L) {
  auto* input = CheckKind<engine::ui::GTextInput>(L, 1, "text input");
  auto fn = RefArg(L, 2);
  // The text is read when the event fires, so the script receives the value of that moment and not
  // the one at registration.
  input->onChanged.Add([fn](engine::ui::GTextInput& in) { CallBack(fn, "onChanged", in.text()); });
  return 0;
}
int ObjOnSubmit(lua_State* L) {
  auto* input = CheckKind<engine::ui::GTextInput>(L, 1, "text input");
  auto fn = RefArg(L, 2);
  input->onSubmit.Add([fn](engine::ui::GTextInput& in) { CallBack(fn, "onSubmit", in.text()); });
  return 0;
}
int WinShow(lua_State* L) {
  CheckKind<engine::ui::Window>(L, 1, "window")->Show();
  return 0;
}
int WinHide(lua_State* L) {
  CheckKind<engine::ui::Window>(L, 1, "window")->Hide();
  return 0;
}
int WinDispose(lua_State* L) {
  CheckKind<engine::ui::Window>(L, 1, "window")->Dispose();
  return 0;
}
// Reads three numbers after the window and needs a script window; a plain toolkit window raises an
// error.
int WinCreatMask(lua_State* L) {
  CheckKind<LuaWindow>(L, 1, "script window")
      ->CreatMask(CheckFloat(L, 2), CheckFloat(L, 3), CheckFloat(L, 4));
  return 0;
}
int WinRemoveMask(lua_State* L) {
  CheckKind<LuaWindow>(L, 1, "script window")->RemoveMask();
  return 0;
}

// ---- controllers, transitions, packages, meshes ----

Controller* CheckController(lua_State* L) {
  Controller* c = static_cast<ControllerBox*>(luaL_checkudata(L, 1, kController))->get();
  if (!c) luaL_error(L, "controller is gone");
  return c;
}

// Same order as for objects: the method table first, then the fields, and nil when the controller
// has gone or the name is unknown.
int ControllerIndex(lua_State* L) {
  const char* key = luaL_checkstring(L, 2);
  if (lua_getfield(L, lua_upvalueindex(1), key) != LUA_TNIL) return 1;
  lua_pop(L, 1);
  Controller* c = static_cast<ControllerBox*>(luaL_checkudata(L, 1, kController))->get();
  if (!c)
    lua_pushnil(L);
  else if (!std::strcmp(key, "selectedIndex"))
    lua_pushinteger(L, c->selectedIndex());
  else if (!std::strcmp(key, "selectedPage"))
    PushText(L, c->selectedPage());
  else if (!std::strcmp(key, "pageCount"))
    lua_pushinteger(L, c->pageCount());
  else if (!std::strcmp(key, "name"))
    PushText(L, c->name());
  else
    lua_pushnil(L);
  return 1;
}
// Only the selection can be assigned, by index or by page name; the other readable fields raise an
// error here.
int ControllerNewIndex(lua_State* L) {
  Controller* c = CheckController(L);
  const char* key = luaL_checkstring(L, 2);
  if (!std::strcmp(key, "selectedIndex"))
    c->SetSelectedIndex(static_cast<int>(luaL_checkinteger(L, 3)));
  else if (!std::strcmp(key, "selectedPage"))
    c->SetSelectedPage(luaL_checkstring(L, 3));
  else
    return luaL_error(L, "no field '%s' to set on a controller", key);
  return 0;
}
int ControllerOnChanged(lua_State* L) {
  Controller* c = CheckController(L);
  auto fn = RefArg(L, 2);
  // The script receives the index selected at the time of the call. The controller comes in as the
  // handler's parameter, so the lambda keeps no pointer to it.
  c->onChanged.Add([fn](Controller& changed) { CallBack(fn, "onChanged", changed.selectedIndex()); });
  return 0;
}

Transition* CheckTransition(lua_State* L) {
  Transition* t = static_cast<TransitionBox*>(luaL_checkudata(L, 1, kTransition))->get();
  if (!t) luaL_error(L, "transition is gone");
  return t;
}
int TransitionPlay(lua_State* L) {
  Transition* t = CheckTransition(L);
  // A missing argument and an explicit nil both mean no callback; anything else must be a
  // function, or RefArg raises an error.
  if (lua_isnoneornil(L, 2)) {
    t->Play();
    return 0;
  }
  auto fn = RefArg(L, 2);
  t->Play([fn] { CallBack(fn, "onComplete"); });
  return 0;
}
int TransitionStop(lua_State* L) {
  CheckTransition(L)->Stop();
  return 0;
}
int TransitionPlaying(lua_State* L) {
  lua_pushboolean(L, CheckTransition(L)->playing());
  return 1;
}

// Shared by the calls that add or find a package, so both report a null package to the script as
// nil.
int PushPackage(lua_State* L, engine::ui::UIPackage* pkg) {
  if (!pkg) {
    lua_pushnil(L);
    return 1;
  }
  NewBox<PackageBox>(L, kPackage)->name = pkg->name();
  return 1;
}
int PackageIndex(lua_State* L) {
  const char* key = luaL_checkstring(L, 2);
  if (lua_getfield(L, lua_upvalueindex(1), key) != LUA_TNIL) return 1;
  lua_pop(L, 1);
  auto* box = static_cast<PackageBox*>(luaL_checkudata(L, 1, kPackage));
  if (!std::strcmp(key, "name"))
    PushText(L, box->name);
  else
    lua_pushnil(L);
  return 1;
}
int PackageCreateObject(lua_State* L) {
  auto* box = static_cast<PackageBox*>(luaL_checkudata(L, 1, kPackage));
  const char* res = luaL_checkstring(L, 2);
  // The new object is put in the holding list before it is boxed: a box does not own, so without
  // this step the object would be destroyed at the end of the statement.
  GObject* made = LooseObjects::Get().Keep(engine::ui::UIPackage::CreateObject(box->name, res));
  PushObject(L, made);
  return 1;
}

int MeshPoints(lua_State* L) {
  // The box refers to the graph, not to the mesh, so each link is tested again on every call: the
  // object, its being a graph, and its having a polygon.
  GObject* o = static_cast<ObjectBox*>(luaL_checkudata(L, 1, kMesh))->ref.get();
  auto* graph = o ? o->asGraph() : nullptr;
  engine::ui::PolygonMesh* mesh = graph ? graph->polygon() : nullptr;
  if (!mesh) return luaL_error(L, "the graph has no polygon");
  // The result is a fresh copy, so changing it leaves the mesh as it was. C++ index 0 becomes Lua
  // index 1: for points (0,0) and (10,5), t[2].x is 10.
  lua_createtable(L, static_cast<int>(mesh->points.size()), 0);
  for (size_t i = 0; i < mesh->points.size(); ++i) {
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, mesh->points[i].x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, mesh->points[i].y);
    lua_setfield(L, -2, "y");
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

// ---- the globals ----

int UIAddPackage(lua_State* L) {
  return PushPackage(L, engine::ui::UIPackage::AddPackage(luaL_checkstring(L, 1)));
}
int UIGetPackage(lua_State* L) {
  return PushPackage(L, engine::ui::UIPackage::GetByName(luaL_checkstring(L, 1)));
}
// The direct form of the package method: it needs no package box, and the result waits in the same
// holding list.
int UICreateObject(lua_State* L) {
  const char* pkg = luaL_checkstring(L, 1);
  const char* res = luaL_checkstring(L, 2);
  PushObject(L, LooseObjects::Get().Keep(engine::ui::UIPackage::CreateObject(pkg, res)));
  return 1;
}
// Takes a component as the pane and a table as the script's side of the window. Both are checked
// before anything changes owner, so a rejected call has no effect.
int UINewWindow(lua_State* L) {
  GObject* paneObject = CheckAlive(L, 1);
  if (!paneObject->asCom()) return luaL_error(L, "a window's content pane is a component");
  luaL_checktype(L, 2, LUA_TTABLE);
  // The copy is for PopRef, which takes the table from the top of the stack.
  lua_pushvalue(L, 2);
  LuaWindow* window = nullptr;
  {
    // The block ends before PushObject, which may raise a Lua error; by then the table reference
    // and the owning pointers have been moved on or destroyed.
    auto peer = LuaState::From(L)->PopRef();
    std::unique_ptr<GObject> pane = LooseObjects::Get().Take(paneObject);
    if (!pane && paneObject->parent()) pane = paneObject->parent()->RemoveChild(paneObject);
    auto owned = std::make_unique<LuaWindow>();
    window = owned.get();
    // The ownership is retyped from object to component. The asCom test above ensures that the
    // released pointer does not turn into null and leak the pane.
    if (pane) window->SetContentPane(std::unique_ptr<engine::ui::GComponent>(pane.release()->asCom()));
    // The environment becomes the owner before the script table is connected, and the bare pointer
    // stays usable because only the unique_ptr moves.
    ScriptEnvironment::Get().windows.push_back(std::move(owned));
    window->ConnectLua(std::move(peer));
  }
  PushObject(L, window);
  return 1;
}

int RootWidth(lua_State* L) {
  lua_pushnumber(L, engine::ui::GRoot::inst().width());
  return 1;
}
int RootHeight(lua_State* L) {
  lua_pushnumber(L, engine::ui::GRoot::inst().height());
  return 1;
}
int RootShowWindow(lua_State* L) {
  // The window is argument 2 because argument 1 is the root table itself: scripts write
  // UI.root:ShowWindow(w) with a colon. The functions directly in UI read from argument 1 and are
  // called with a dot.
  CheckKind<engine::ui::Window>(L, 2, "window")->Show();
  return 0;
}
int RootHideWindow(lua_State* L) {
  CheckKind<engine::ui::Window>(L, 2, "window")->Hide();
  return 0;
}
int RootShowPopup(lua_State* L) {
  engine::ui::GRoot::inst().ShowPopup(CheckAlive(L, 2));
  return 0;
}
int RootHidePopup(lua_State* L) {
  // Without an argument a null pointer is passed on; an argument that is given must be a live
  // object.
  engine::ui::GRoot::inst().HidePopup(lua_isnoneornil(L, 2) ? nullptr : CheckAlive(L, 2));
  return 0;
}

engine::io::Prefs& Prefs() {
  return engine::io::Prefs::Current();
}
// A script's keys live under "lua.", which no save key starts with: a script can neither read nor
// overwrite what the player owns. The prefixed key replaces the argument, so the stack keeps it.
const char* ScriptKey(lua_State* L, int index) {
  // Raises an error for anything but a string or number, before lua_concat sees it.
  luaL_checkstring(L, index);
  lua_pushliteral(L, "lua.");
  lua_pushvalue(L, index);
  // With "coins" in the slot, the two pushed strings become "lua.coins". lua_concat and
  // lua_replace bring the stack back to its earlier height, so a default that was left out still
  // reads as absent at index 2.
  lua_concat(L, 2);
  lua_replace(L, index);
  return lua_tostring(L, index);
}
int PrefsGetInt(lua_State* L) {
  const char* key = ScriptKey(L, 1);
  // Lua integers have 64 bits and the stored ones 32, so the default is narrowed here just as the
  // value is in SetInt.
  auto def = static_cast<int32_t>(luaL_optinteger(L, 2, 0));
  lua_pushinteger(L, Prefs().GetInt(key, def));
  return 1;
}
int PrefsSetInt(lua_State* L) {
  const char* key = ScriptKey(L, 1);
  Prefs().SetInt(key, static_cast<int32_t>(luaL_checkinteger(L, 2)));
  return 0;
}
int PrefsGetFloat(lua_State* L) {
  const char* key = ScriptKey(L, 1);
  auto def = static_cast<float>(luaL_optnumber(L, 2, 0));
  lua_pushnumber(L, Prefs().GetFloat(key, def));
  return 1;
}
int PrefsSetFloat(lua_State* L) {
  const char* key = ScriptKey(L, 1);
  // Lua numbers are doubles and are narrowed to single precision: 0.1 becomes about 0.10000000149,
  // so a script should not compare the value it reads back for exact equality.
  Prefs().SetFloat(key, static_cast<float>(luaL_checknumber(L, 2)));
  return 0;
}
int PrefsGetString(lua_State* L) {
  const char* key = ScriptKey(L, 1);
  const char* def = luaL_optstring(L, 2, "");
  PushText(L, Prefs().GetString(key, def));
  return 1;
}
int PrefsSetString(lua_State* L) {
  const char* key = ScriptKey(L, 1);
  Prefs().SetString(key, luaL_checkstring(L, 2));
  return 0;
}
int PrefsHasKey(lua_State* L) {
  lua_pushboolean(L, Prefs().HasKey(ScriptKey(L, 1)));
  return 1;
}
int PrefsDeleteKey(lua_State* L) {
  Prefs().DeleteKey(ScriptKey(L, 1));
  return 0;
}
int PrefsSave(lua_State*) {
  Prefs().Save();
  return 0;
}

int FacadeSend(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  size_t len = 0;
  // The body is optional and defaults to empty text. It is taken with its length, so zero bytes
  // inside it survive; the name is read as an ordinary C string.
  const char* body = luaL_optlstring(L, 2, "", &len);
  AppFacade::Instance().SendMessageCommand(name, std::string(body, len));
  return 0;
}

int UtilLog(lua_State* L) {
  Util::Log(luaL_checkstring(L, 1));
  return 0;
}
int UtilLogWarning(lua_State* L) {
  Util::LogWarning(luaL_checkstring(L, 1));
  return 0;
}
int UtilLogError(lua_State* L) {
  Util::LogError(luaL_checkstring(L, 1));
  return 0;
}
int UtilMeshFactory(lua_State* L) {
  // Uses ToObject, not CheckAlive, so no error is raised here for a value that is not a live
  // object.
  GObject* o = ToObject(L, 1);
  if (!Util::LuaGetMeshFactory(o)) {
    lua_pushnil(L);
    return 1;
  }
  // The mesh answers for its graph: it reads the points afresh each time.
  NewBox<ObjectBox>(L, kMesh)->ref = o;
  return 1;
}

// Builds one box kind's metatable and leaves the stack as it found it. The method list, index
// function and newindex function may each be null.
void MakeMetatable(lua_State* L, const char* name, lua_CFunction gc, const luaL_Reg* methods,
                   lua_CFunction index, lua_CFunction newindex) {
  luaL_newmetatable(L, name);
  lua_pushcfunction(L, gc);
  lua_setfield(L, -2, "__gc");
  // Scripts cannot reach the metatable: calling its __gc by hand would destroy a box twice.
  lua_pushliteral(L, "locked");
  lua_setfield(L, -2, "__metatable");
  // This table either becomes __index itself or is hidden inside the index function as its
  // upvalue.
  lua_newtable(L);
  if (methods) luaL_setfuncs(L, methods, 0);
  if (index) {
    // The closure pops the method table and takes its place, so in both cases exactly one value is
    // on top for the setfield below.
    lua_pushcclosure(L, index, 1);
  }
  lua_setfield(L, -2, "__index");  // the method table itself when there is no index function
  // Without a __newindex, Lua itself raises an error when a script assigns to such a box, so those
  // kinds are read-only.
  if (newindex) {
    lua_pushcfunction(L, newindex);
    lua_setfield(L, -2, "__newindex");
  }
  lua_pop(L, 1);
}

void InstallAll(lua_State* L) {
  // One table serves all UI objects, so a window method such as Show is found on a button too; the
  // kind check inside the binding then raises the error.
  static const luaL_Reg objectMethods[] = {
      {"SetXY", Guarded<ObjSetXY>},
      {"SetSize", Guarded<ObjSetSize>},
      {"Center", Guarded<ObjCenter>},
      {"GetChild", Guarded<ObjGetChild>},
      {"GetChildAt", Guarded<ObjGetChildAt>},
      {"numChildren", Guarded<ObjNumChildren>},
      {"AddChild", Guarded<ObjAddChild>},
      {"RemoveFromParent", Guarded<ObjRemoveFromParent>},
      {"GetController", Guarded<ObjGetController>},
      {"GetTransition", Guarded<ObjGetTransition>},
      {"AddClick", Guarded<ObjAddClick>},
      {"ClearClick", Guarded<ObjClearClick>},
      {"itemRenderer", Guarded<ObjItemRenderer>},
      {"onChanged", Guarded<ObjOnChanged>},
      {"onSubmit", Guarded<ObjOnSubmit>},
      {"Show", Guarded<WinShow>},
      {"Hide", Guarded<WinHide>},
      {"Dispose", Guarded<WinDispose>},
      {"CreatMask", Guarded<WinCreatMask>},
      {"RemoveMask", Guarded<WinRemoveMask>},
      {nullptr, nullptr},
  };
  MakeMetatable(L, kObject, CollectBox<ObjectBox>, objectMethods, ObjectIndex, Guarded<ObjectNewIndex>);
  // Only object boxes get an equality function; boxes of the other kinds are equal only when they
  // are the same userdata.
  luaL_getmetatable(L, kObject);
  lua_pushcfunction(L, ObjectEq);
  lua_setfield(L, -2, "__eq");
  lua_pop(L, 1);

  static const luaL_Reg controllerMethods[] = {{"onChanged", Guarded<ControllerOnChanged>},
                                               {nullptr, nullptr}};
  MakeMetatable(L, kController, CollectBox<ControllerBox>, controllerMethods, ControllerIndex,
                Guarded<ControllerNewIndex>);
  static const luaL_Reg transitionMethods[] = {{"Play", Guarded<TransitionPlay>},
                                               {"Stop", Guarded<TransitionStop>},
                                               {"playing", Guarded<TransitionPlaying>},
                                               {nullptr, nullptr}};
  MakeMetatable(L, kTransition, CollectBox<TransitionBox>, transitionMethods, nullptr, nullptr);
  static const luaL_Reg packageMethods[] = {{"CreateObject", Guarded<PackageCreateObject>},
                                            {nullptr, nullptr}};
  MakeMetatable(L, kPackage, CollectBox<PackageBox>, packageMethods, PackageIndex, nullptr);
  static const luaL_Reg meshMethods[] = {{"points", Guarded<MeshPoints>}, {nullptr, nullptr}};
  MakeMetatable(L, kMesh, CollectBox<ObjectBox>, meshMethods, nullptr, nullptr);

  static const luaL_Reg ui[] = {
      {"AddPackage", Guarded<UIAddPackage>},
      {"GetPackage", Guarded<UIGetPackage>},
      {"CreateObject", Guarded<UICreateObject>},
      {"NewWindow", Guarded<UINewWindow>},
      {nullptr, nullptr},
  };
  // The UI table stays on the stack while root is built above it; setfield then pops root into it,
  // and setglobal pops the finished table.
  luaL_newlib(L, ui);
  static const luaL_Reg root[] = {
      {"width", Guarded<RootWidth>},
      {"height", Guarded<RootHeight>},
      {"ShowWindow", Guarded<RootShowWindow>},
      {"HideWindow", Guarded<RootHideWindow>},
      {"ShowPopup", Guarded<RootShowPopup>},
      {"HidePopup", Guarded<RootHidePopup>},
      {nullptr, nullptr},
  };
  luaL_newlib(L, root);
  lua_setfield(L, -2, "root");
  lua_setglobal(L, "UI");

  static const luaL_Reg prefs[] = {
      {"GetInt", Guarded<PrefsGetInt>},       {"SetInt", Guarded<PrefsSetInt>},
      {"GetFloat", Guarded<PrefsGetFloat>},   {"SetFloat", Guarded<PrefsSetFloat>},
      {"GetString", Guarded<PrefsGetString>}, {"SetString", Guarded<PrefsSetString>},
      {"HasKey", Guarded<PrefsHasKey>},       {"DeleteKey", Guarded<PrefsDeleteKey>},
      {"Save", Guarded<PrefsSave>},           {nullptr, nullptr},
  };
  luaL_newlib(L, prefs);
  lua_setglobal(L, "PlayerPrefs");

  static const luaL_Reg facade[] = {{"SendMessageCommand", Guarded<FacadeSend>}, {nullptr, nullptr}};
  luaL_newlib(L, facade);
  lua_setglobal(L, "Facade");

  static const luaL_Reg util[] = {
      {"Log", Guarded<UtilLog>},
      {"LogWarning", Guarded<UtilLogWarning>},
      {"LogError", Guarded<UtilLogError>},
      {"LuaGetMeshFactory", Guarded<UtilMeshFactory>},
      {nullptr, nullptr},
  };
  luaL_newlib(L, util);
  lua_setglobal(L, "Util");
}

}  // namespace

// ---- public ----

ScriptEnvironment::ScriptEnvironment() {
  // Singletons made later are torn down first, so the order of creation here settles the order of
  // destruction.
  engine::ui::UIRuntime::Get();  // made first, so the script windows go before the UI root
  // Runs in the constructor, so whoever obtains the environment finds the globals and metatables
  // already in its state.
  LuaBindings::Install(state);
}

ScriptEnvironment& ScriptEnvironment::Get() {
  return engine::App::Current().Singleton<ScriptEnvironment>();
}

namespace LuaBindings {

// Runs the set-up through the state's Protected call, since creating tables and strings can raise
// a Lua error, which needs a protected call to land in.
void Install(engine::script::LuaState& lua) {
  lua.Protected("bindings", InstallAll);
}

// Pushes exactly one value in either case, which callers rely on when they return 1. The box only
// refers to the object, so the caller must see that something owns it.
void PushObject(lua_State* L, GObject* object) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  NewBox<ObjectBox>(L, kObject)->ref = object;
}

// Never raises an error: null stands both for a value that is not an object box and for a box
// whose object has gone. CheckAlive builds on this to raise one.
GObject* ToObject(lua_State* L, int index) {
  auto* box = static_cast<ObjectBox*>(luaL_testudata(L, index, kObject));
  return box ? box->ref.get() : nullptr;
}

}  // namespace LuaBindings

}  // namespace BaseFramework
