// The engine's components as design files write them (engine/pool/Templates.h holds the file's form:
// objects with a name, tag, layer, active flag, position, rotation, scale, components and children).
// A component is {"type": <name>, ...fields}; every field is optional, an unknown field or one of the
// wrong kind refuses the file. Colours are [r, g, b, a] in 0..1; sizes and points [x, y].
//
//   "RectTransform"  size, pivot
//   "Canvas"         sortingOrder
//   "Image"          sprite (a picture path), nativeSize (the picture's natural size; default: the
//                    object's RectTransform size), color, raycastTarget, enabled
//   "Text"           text, fontSize, alignment ("UpperLeft" ... "LowerRight"), color, raycastTarget
//   "Button"         interactable
//   "EventTrigger"   (no fields; entries are bound by code)
//   "ScrollRect"     content (a path, see FindByPath)
//   "InputField"     text, interactable, characterLimit
//   "SpriteRenderer" sprite, size, pivot, color, sortingLayerName, sortingOrder, flipX
//   "Camera"         orthographicSize, depth, backgroundColor
//   "Body"           kind ("Static", "Moved", "Dynamic"), sensor, box [w, h], circle (radius), offset,
//                    gravityScale; the object's layer is the body's
//   "Pools"          pools [{name, mode ("Deactivate" or "Park"), templates [{name, object (a path)
//                    or file (a template file, engine/pool/Templates.h), prewarm, expand}]}]
//                    (engine/pool/ScenePools.h: pools with template tables by name)
//   "Animator"       states [{name, length, speed, loop, events [{time, name}]}], transitions
//                    [{from, to, trigger | bool, value | int, test ("Equals", "NotEqual", "Greater",
//                    "Less"), intValue | atEnd}], default, speed; register: a path the controller is
//                    known by afterwards; or controller: a path registered before (none: a warning)
//
// Register before a file that uses them is built; registering again is harmless (the last builder of
// a type wins, so a builder registered elsewhere under one of these names should take the same fields).
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/pool/Templates.h"

namespace engine::design {

using nlohmann::json;

void RegisterEngineComponents();

// The field reader of one component: each getter leaves its output alone when the field is absent and
// records the first fault.
class Fields {
 public:
  Fields(const json& f, std::string& error) : f_(f), error_(error) {}

  bool Only(std::initializer_list<const char*> keys) { return Only(std::span<const char* const>(keys)); }
  bool Only(std::span<const char* const> keys) {
    for (auto& [key, value] : f_.items()) {
      if (key == "type") continue;
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      if (!known) return Fail("unknown field \"" + key + "\"");
    }
    return true;
  }
  bool Text(const char* key, std::string& out) {
    const json* v = Find(key);
    if (!v) return ok_;
    if (!v->is_string()) return Fail(std::string(key) + " is not a text");
    out = v->get<std::string>();
    return ok_;
  }
  bool Number(const char* key, float& out) {
    const json* v = Find(key);
    if (!v) return ok_;
    if (!v->is_number()) return Fail(std::string(key) + " is not a number");
    out = v->get<float>();
    return ok_;
  }
  bool Int(const char* key, int& out) {
    const json* v = Find(key);
    if (!v) return ok_;
    if (!v->is_number_integer()) return Fail(std::string(key) + " is not a whole number");
    out = v->get<int>();
    return ok_;
  }
  bool Flag(const char* key, bool& out) {
    const json* v = Find(key);
    if (!v) return ok_;
    if (!v->is_boolean()) return Fail(std::string(key) + " is not true or false");
    out = v->get<bool>();
    return ok_;
  }
  bool Numbers(const char* key, float* out, size_t n) {
    const json* v = Find(key);
    if (!v) return ok_;
    bool good = v->is_array() && v->size() == n;
    for (size_t i = 0; good && i < n; ++i) good = (*v)[i].is_number();
    if (!good) return Fail(std::string(key) + " is not " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < n; ++i) out[i] = (*v)[i].get<float>();
    return ok_;
  }
  bool Vec2(const char* key, Vector2& out) {
    float p[2] = {out.x, out.y};
    if (Numbers(key, p, 2)) out = {p[0], p[1]};
    return ok_;
  }
  bool Texts(const char* key, std::vector<std::string>& out) {
    const json* v = Find(key);
    if (!v) return ok_;
    bool good = v->is_array();
    for (size_t i = 0; good && i < v->size(); ++i) good = (*v)[i].is_string();
    if (!good) return Fail(std::string(key) + " is not a list of texts");
    out = v->get<std::vector<std::string>>();
    return ok_;
  }
  bool Has(const char* key) const { return f_.contains(key); }
  const json& raw() const { return f_; }
  bool ok() const { return ok_; }
  bool Fail(std::string why) {
    if (ok_) error_ = std::move(why);
    ok_ = false;
    return false;
  }

 private:
  const json* Find(const char* key) const {
    auto it = f_.find(key);
    return it == f_.end() ? nullptr : &*it;
  }
  const json& f_;
  std::string& error_;
  bool ok_ = true;
};

// Registers a component builder by type name: the builder reads its fields through `Fields`, and
// the file is refused when it fails or a field was wrong.
void Register(const char* type, bool (*build)(GameObject&, Fields&));

// An object named by a path: from the object itself ("Viewport/Content", "" the object), or, with a
// leading "/", from the root of the file ("/Canvas/SHOPPAGE/back"). None when there is none.
GameObject* FindByPath(GameObject& from, const std::string& path);

// Fills `out` from the path in field `key` once the whole file is built (Templates::Defer); a path
// that names nothing refuses the file. `out` must live as long as the build (a component's member).
bool LinkObject(Fields& f, const char* key, GameObject& from, Ref<GameObject>& out);

// The same for a list of paths: `out` gets one object per path, in order; an entry "" stays empty.
bool LinkObjects(Fields& f, const char* key, GameObject& from, std::vector<Ref<GameObject>>& out);

// The same for a component of the named object; a missing component refuses the file too.
template <class T>
bool Link(Fields& f, const char* key, GameObject& from, Ref<T>& out) {
  std::string path;
  if (!f.Text(key, path)) return false;
  if (path.empty()) return true;
  Ref<T>* target = &out;
  GameObject* self = &from;
  std::string field = key;
  pool::Templates::Defer([target, self, path, field](std::string& error) {
    GameObject* found = FindByPath(*self, path);
    T* component = found ? found->GetComponent<T>() : nullptr;
    if (!component) return error = field + " \"" + path + "\": no such object or not the right kind", false;
    *target = Ref<T>(component);
    return true;
  });
  return true;
}

// The same for a list of paths: `out` gets one entry per path, in order.
template <class T>
bool LinkEach(Fields& f, const char* key, GameObject& from, std::vector<Ref<T>>& out) {
  std::vector<std::string> paths;
  if (!f.Texts(key, paths)) return false;
  if (paths.empty()) return true;
  std::vector<Ref<T>>* target = &out;
  GameObject* self = &from;
  std::string field = key;
  pool::Templates::Defer([target, self, paths, field](std::string& error) {
    target->clear();
    for (const std::string& path : paths) {
      GameObject* found = FindByPath(*self, path);
      T* component = found ? found->GetComponent<T>() : nullptr;
      if (!component) return error = field + " \"" + path + "\": no such object or not the right kind", false;
      target->emplace_back(component);
    }
    return true;
  });
  return true;
}

}  // namespace engine::design
