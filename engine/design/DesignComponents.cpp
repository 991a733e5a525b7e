/*
 * Turns the JSON description of a component into a live component on a GameObject.
 * RegisterEngineComponents hands pool::Templates one builder per type name; a builder names the
 * fields it accepts, reads them over default values and reports trouble through one error string.
 * References to other objects are written as paths and are not resolved while fields are read:
 * LinkObject, LinkObjects and the Pools builder queue a closure with Templates::Defer, which looks
 * the object up when it runs. Whatever such a closure points to must therefore stay alive and in
 * place until then.
 */
#include "engine/design/DesignComponents.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ScenePools.h"
#include "engine/pool/Templates.h"
#include "engine/render/Sprite.h"

namespace engine::design {
namespace {

using nlohmann::json;

// The array starts as the current color, and c is written only when Numbers succeeds. The result
// is f.ok(), so the call counts as failed only when an error was recorded.
bool CanvasColor(Fields& f, canvas::Color& c) {
  float v[4] = {c.r, c.g, c.b, c.a};
  if (f.Numbers("color", v, 4)) c = {v[0], v[1], v[2], v[3]};
  return f.ok();
}

// The index in kNames is cast straight to the enum, so the order here must stay that of
// canvas::TextAnchor: "MiddleCenter" is 4. Names match exactly, case included, and an unknown one
// leaves `out` untouched.
bool Anchor(const std::string& name, canvas::TextAnchor& out) {
  static const char* kNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                 "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
  for (int i = 0; i < 9; ++i)
    if (name == kNames[i]) {
      out = static_cast<canvas::TextAnchor>(i);
      return true;
    }
  return false;
}

using pool::Templates;

}  // namespace

// A leading slash starts the search at the root of the hierarchy that holds `from`; without it the
// search starts at `from` itself. So "/Panel/Title" looks up "Panel/Title" from the root, "/" is
// the root itself and an empty path is `from`. Returns null when nothing matches.
GameObject* FindByPath(GameObject& from, const std::string& path) {
  Transform* base = from.transform();
  std::string rest = path;
  if (!rest.empty() && rest[0] == '/') {
    base = base->root();
    rest = rest.substr(1);
  }
  if (rest.empty()) return base->gameObject();
  Transform* t = base->Find(rest);
  return t ? t->gameObject() : nullptr;
}

// False means that the field could not be read; a path that leads nowhere is reported later, by
// the deferred step. An empty path queues nothing and leaves `out` as it was. The closure copies
// the strings but keeps raw pointers to `out` and `from`, so neither may move or be freed before
// it runs.
bool LinkObject(Fields& f, const char* key, GameObject& from, Ref<GameObject>& out) {
  std::string path;
  if (!f.Text(key, path)) return false;
  if (path.empty()) return true;
  Ref<GameObject>* target = &out;
  GameObject* self = &from;
  std::string field = key;
  pool::Templates::Defer([target, self, path, field](std::string& error) {
    GameObject* found = FindByPath(*self, path);
    // The comma expression stores the message first and then yields false as the return value.
    if (!found) return error = field + " \"" + path + "\": no such object", false;
    *target = Ref<GameObject>(found);
    return true;
  });
  return true;
}

// Resolves the whole list in one deferred step, under the same lifetime rule as LinkObject. The
// step clears `out` first and then adds one entry per path in the order given; an empty list
// queues no step, so `out` keeps its contents. The first path not found ends the step, with the
// entries before it already added.
bool LinkObjects(Fields& f, const char* key, GameObject& from, std::vector<Ref<GameObject>>& out) {
  std::vector<std::string> paths;
  if (!f.Texts(key, paths)) return false;
  if (paths.empty()) return true;
  auto* target = &out;
  GameObject* self = &from;
  std::string field = key;
  pool::Templates::Defer([target, self, paths, field](std::string& error) {
    target->clear();
    for (const std::string& path : paths) {
      if (path.empty()) {  // an entry left empty on purpose
        // A null reference holds the place, so later entries keep the index they have in the JSON.
        target->emplace_back();
        continue;
      }
      GameObject* found = FindByPath(*self, path);
      if (!found) return error = field + " \"" + path + "\": no such object", false;
      target->emplace_back(found);
    }
    return true;
  });
  return true;
}

// Adapts a builder that needs only Fields to the signature Templates expects. The builder is a
// plain function pointer, so a lambda passed here cannot capture anything. f.ok() is tested beside
// the builder's own result, so a recorded error fails the component even if the builder returned
// true.
void Register(const char* type, bool (*build)(GameObject&, Fields&)) {
  pool::Templates::RegisterComponent(type, [build](GameObject& obj, const json& j, std::string& error) {
    Fields f(j, error);
    return build(obj, f) && f.ok();
  });
}

// Most builders add their component before reading into it, because the component's own values
// serve as the defaults. Returning false does not take such a component off the object again.
// Pools and Animator are registered with Templates directly, as they walk nested JSON themselves.
void RegisterEngineComponents() {
  Register("RectTransform", [](GameObject& obj, Fields& f) {
    if (!f.Only({"size", "pivot"})) return false;
    // A RectTransform already on the object is reused, so the values land there instead of on a
    // second one.
    auto* r = obj.GetComponent<canvas::RectTransform>();
    if (!r) r = obj.AddComponent<canvas::RectTransform>();
    return f.Vec2("size", r->sizeDelta) && f.Vec2("pivot", r->pivot);
  });
  Register("Canvas", [](GameObject& obj, Fields& f) {
    if (!f.Only({"sortingOrder"})) return false;
    return f.Int("sortingOrder", obj.AddComponent<canvas::Canvas>()->sortingOrder);
  });
  Register("Image", [](GameObject& obj, Fields& f) {
    if (!f.Only({"sprite", "nativeSize", "color", "raycastTarget", "enabled"})) return false;
    auto* image = obj.AddComponent<canvas::Image>();
    std::string sprite;
    Vector2 natural{0, 0};
    // Without "nativeSize" the sprite takes the size of the object's RectTransform, which works
    // only if that component was added earlier; with neither, the size is 0 by 0.
    if (auto* r = obj.GetComponent<canvas::RectTransform>()) natural = r->sizeDelta;
    bool enabled = true;
    if (!f.Text("sprite", sprite) || !f.Vec2("nativeSize", natural) || !CanvasColor(f, image->color) ||
        !f.Flag("raycastTarget", image->raycastTarget) || !f.Flag("enabled", enabled))
      return false;
    // Made only after all fields are read, since it needs the name and the final size together.
    if (!sprite.empty()) image->sprite = canvas::Sprite::Named(sprite, natural.x, natural.y);
    image->SetEnabled(enabled);
    return true;
  });
  Register("Text", [](GameObject& obj, Fields& f) {
    if (!f.Only({"text", "fontSize", "alignment", "color", "raycastTarget"})) return false;
    auto* text = obj.AddComponent<canvas::Text>();
    // Text, size and alignment go through setters, so they are held in locals and applied once
    // everything has proved valid; color and raycastTarget are plain members and are read in
    // place.
    std::string shown, alignment;
    int size = text->fontSize();
    if (!f.Text("text", shown) || !f.Int("fontSize", size) || !f.Text("alignment", alignment) ||
        !CanvasColor(f, text->color) || !f.Flag("raycastTarget", text->raycastTarget))
      return false;
    canvas::TextAnchor anchor = text->alignment();
    // An empty alignment keeps the one the component came with; only a name that is given and
    // unknown is an error.
    if (!alignment.empty() && !Anchor(alignment, anchor)) return f.Fail("no alignment \"" + alignment + "\"");
    text->SetText(shown);
    text->SetFontSize(size);
    text->SetAlignment(anchor);
    return true;
  });
  Register("Button", [](GameObject& obj, Fields& f) {
    if (!f.Only({"interactable"})) return false;
    return f.Flag("interactable", obj.AddComponent<canvas::Button>()->interactable);
  });
  Register("EventTrigger", [](GameObject& obj, Fields& f) {
    // The list of accepted names is empty because this component has nothing to configure.
    if (!f.Only({})) return false;
    obj.AddComponent<canvas::EventTrigger>();
    return true;
  });
  Register("ScrollRect", [](GameObject& obj, Fields& f) {
    if (!f.Only({"content"})) return false;
    return Link(f, "content", obj, obj.AddComponent<canvas::ScrollRect>()->content);
  });
  Register("InputField", [](GameObject& obj, Fields& f) {
    if (!f.Only({"text", "interactable", "characterLimit"})) return false;
    auto* field = obj.AddComponent<canvas::InputField>();
    return f.Text("text", field->text) && f.Flag("interactable", field->interactable) &&
           f.Int("characterLimit", field->characterLimit);
  });
  Register("SpriteRenderer", [](GameObject& obj, Fields& f) {
    if (!f.Only({"sprite", "size", "pivot", "color", "sortingLayerName", "sortingOrder", "flipX"}))
      return false;
    auto* r = obj.AddComponent<render::SpriteRenderer>();
    // Numbers fills a plain float array, so the color is copied out as the default and copied back
    // once all reads have succeeded.
    float c[4] = {r->color.r, r->color.g, r->color.b, r->color.a};
    if (!f.Text("sprite", r->sprite) || !f.Vec2("size", r->size) || !f.Vec2("pivot", r->pivot) ||
        !f.Numbers("color", c, 4) || !f.Text("sortingLayerName", r->sortingLayerName) ||
        !f.Int("sortingOrder", r->sortingOrder) || !f.Flag("flipX", r->flipX))
      return false;
    r->color = {c[0], c[1], c[2], c[3]};
    return true;
  });
  Register("Camera", [](GameObject& obj, Fields& f) {
    if (!f.Only({"orthographicSize", "depth", "backgroundColor"})) return false;
    auto* cam = obj.AddComponent<render::Camera>();
    float c[4] = {cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b,
                  cam->backgroundColor.a};
    if (!f.Number("orthographicSize", cam->orthographicSize) || !f.Number("depth", cam->depth) ||
        !f.Numbers("backgroundColor", c, 4))
      return false;
    cam->backgroundColor = {c[0], c[1], c[2], c[3]};
    return true;
  });
  Register("Body", [](GameObject& obj, Fields& f) {
    if (!f.Only({"kind", "sensor", "box", "circle", "offset", "gravityScale"})) return false;
    // With no fields at all these defaults give a static 1 by 1 box that is not a sensor, with
    // gravity scale 1.
    std::string kind = "Static";
    bool sensor = false;
    Vector2 box{1, 1}, offset{0, 0};
    float radius = 0, gravity = 1;
    if (!f.Text("kind", kind) || !f.Flag("sensor", sensor) || !f.Vec2("box", box) ||
        !f.Number("circle", radius) || !f.Vec2("offset", offset) || !f.Number("gravityScale", gravity))
      return false;
    physics::BodyKind k;
    if (kind == "Static")
      k = physics::BodyKind::Static;
    else if (kind == "Moved")
      k = physics::BodyKind::Moved;
    else if (kind == "Dynamic")
      k = physics::BodyKind::Dynamic;
    else
      return f.Fail("no body kind \"" + kind + "\"");
    // Has is needed here because box and radius hold default values even when the JSON names
    // neither.
    if (f.Has("box") && f.Has("circle")) return f.Fail("a body is a box or a circle, not both");
    // Added only after every check has passed, so a refused description leaves no Body behind.
    auto* body = obj.AddComponent<physics::Body>();
    body->SetKind(k);
    body->SetSensor(sensor);
    // The presence of "circle" picks the shape, not its radius; everything else becomes a box.
    if (f.Has("circle"))
      body->SetCircle(radius, offset);
    else
      body->SetBox(box, offset);
    body->SetGravityScale(gravity);
    return true;
  });
  // Pools are defined while the JSON is read, but their templates are added in deferred steps,
  // since a template may refer to an object by path. Each level of the JSON gets its own Fields
  // with its own list of accepted names.
  Templates::RegisterComponent("Pools", [](GameObject& obj, const json& j, std::string& error) {
    Fields f(j, error);
    if (!f.Only({"pools"})) return false;
    auto* pools = obj.AddComponent<pool::ScenePools>();
    auto it = j.find("pools");
    if (it == j.end()) return true;
    if (!it->is_array()) return f.Fail("pools is not a list");
    for (const json& pj : *it) {
      // pf writes to the same error string as f. A message it left is passed on below, and the
      // general wording is used only while the string is still empty, as for an entry that is not
      // an object.
      Fields pf(pj, error);
      std::string name, mode = "Deactivate";
      if (!pj.is_object() || !pf.Only({"name", "mode", "templates"}) || !pf.Text("name", name) ||
          !pf.Text("mode", mode))
        return f.Fail(error.empty() ? "a pool is not an object" : error);
      if (name.empty()) return f.Fail("a pool has no name");
      if (mode != "Deactivate" && mode != "Park")
        return f.Fail("pool " + name + ": no mode \"" + mode + "\"");
      pools->DefinePool(name, mode == "Park" ? pool::ReturnMode::Park : pool::ReturnMode::Deactivate);
      auto tt = pj.find("templates");
      // A pool without templates is allowed and stays defined.
      if (tt == pj.end()) continue;
      if (!tt->is_array()) return f.Fail("pool " + name + ": templates is not a list");
      for (const json& tj : *tt) {
        Fields tf(tj, error);
        std::string tname, object, file;
        int prewarm = 0;
        bool expand = true;
        if (!tj.is_object() || !tf.Only({"name", "object", "file", "prewarm", "expand"}) ||
            !tf.Text("name", tname) || !tf.Text("object", object) || !tf.Text("file", file) ||
            !tf.Int("prewarm", prewarm) || !tf.Flag("expand", expand))
          return f.Fail(error.empty() ? "pool " + name + ": a template is not an object" : error);
        // Equal emptiness means that both or neither were given. With object "Coin" and no file
        // the test compares false with true and passes; with both it compares false with false and
        // is refused.
        if (tname.empty() || object.empty() == file.empty())
          return f.Fail("pool " + name + ": a template needs a name and one of object or file");
        GameObject* self = &obj;
        // The strings and numbers are copied because the loop's locals are gone when this runs;
        // pools and self are raw pointers, so the object must still exist. DefinePool has already
        // run for this pool by then.
        Templates::Defer([pools, self, name, tname, object, file, prewarm, expand](std::string& why) {
          // A path is looked up from the object that carries the Pools component, while a file is
          // loaded as a template of its own.
          const GameObject* prototype = object.empty() ? Templates::Load(file) : FindByPath(*self, object);
          if (!prototype) return why = "pool " + name + ": template " + tname + " has no object", false;
          if (!pools->AddTemplate(name, tname, prototype, prewarm, expand))
            return why = "pool " + name + ": template " + tname + " refused", false;
          return true;
        });
      }
    }
    return true;
  });
  // Builds and checks the whole controller first and adds the Animator last, so a refused
  // description adds no component. The controller sits in a shared_ptr because the Animator and
  // the registry of named controllers may both be given it.
  Templates::RegisterComponent("Animator", [](GameObject& obj, const json& j, std::string& error) {
    Fields f(j, error);
    if (!f.Only({"states", "transitions", "default", "speed", "register", "controller"})) return false;
    auto controller = std::make_shared<anim::AnimatorController>();
    float speed = 1;
    std::string registerAs, byPath;
    if (!f.Text("default", controller->defaultState) || !f.Number("speed", speed) ||
        !f.Text("register", registerAs) || !f.Text("controller", byPath))
      return false;
    // The keys' presence is what counts: even an empty "states" list beside a controller path is
    // refused.
    if (!byPath.empty() && (j.contains("states") || j.contains("transitions")))
      return f.Fail("an animator takes its states or a controller by path, not both");
    if (auto it = j.find("states"); it != j.end()) {
      if (!it->is_array()) return f.Fail("states is not a list");
      for (size_t i = 0; i < it->size(); ++i) {
        const json& sj = (*it)[i];
        if (!sj.is_object()) return f.Fail("states[" + std::to_string(i) + "] is not an object");
        Fields sf(sj, error);
        anim::AnimatorState state;
        if (!sf.Only({"name", "length", "speed", "loop", "events"}) || !sf.Text("name", state.name) ||
            !sf.Number("length", state.length) || !sf.Number("speed", state.speed) ||
            !sf.Flag("loop", state.loop))
          return false;
        if (state.name.empty()) return f.Fail("states[" + std::to_string(i) + "] has no name");
        if (auto ev = sj.find("events"); ev != sj.end()) {
          if (!ev->is_array()) return f.Fail("events of \"" + state.name + "\" is not a list");
          for (const json& ej : *ev) {
            Fields ef(ej, error);
            anim::AnimationEvent e;
            if (!ej.is_object() || !ef.Only({"time", "name"}) || !ef.Number("time", e.time) ||
                !ef.Text("name", e.name))
              return f.Fail(error.empty() ? "an event of \"" + state.name + "\" is not {time, name}" : error);
            state.events.push_back(e);
          }
        }
        controller->states.push_back(std::move(state));
      }
    }
    if (auto it = j.find("transitions"); it != j.end()) {
      if (!it->is_array()) return f.Fail("transitions is not a list");
      for (const json& tj : *it) {
        if (!tj.is_object()) return f.Fail("a transition is not an object");
        Fields tf(tj, error);
        anim::AnimatorTransition t;
        // Used when the transition names no test, so "int" with "intValue" alone compares for
        // equality.
        std::string test = "Equals";
        if (!tf.Only({"from", "to", "trigger", "bool", "value", "int", "test", "intValue", "atEnd"}) ||
            !tf.Text("from", t.from) || !tf.Text("to", t.to) || !tf.Text("trigger", t.trigger) ||
            !tf.Text("bool", t.boolName) || !tf.Flag("value", t.boolValue) || !tf.Text("int", t.intName) ||
            !tf.Text("test", test) || !tf.Int("intValue", t.intValue) || !tf.Flag("atEnd", t.atEnd))
          return false;
        using Test = anim::AnimatorTransition::IntTest;
        if (test == "Equals")
          t.intTest = Test::Equals;
        else if (test == "NotEqual")
          t.intTest = Test::NotEqual;
        else if (test == "Greater")
          t.intTest = Test::Greater;
        else if (test == "Less")
          t.intTest = Test::Less;
        else
          return f.Fail("no integer test \"" + test + "\"");
        // The states are read in full before any transition, whatever their order in the JSON, so
        // a target can be checked by name here.
        if (!controller->Find(t.to)) return f.Fail("a transition goes to no state \"" + t.to + "\"");
        controller->transitions.push_back(t);
      }
    }
    // An empty default passes unchecked. A default given beside a controller path is refused,
    // because no states were read here for it to match.
    if (!controller->defaultState.empty() && !controller->Find(controller->defaultState))
      return f.Fail("no default state \"" + controller->defaultState + "\"");
    auto* animator = obj.AddComponent<anim::Animator>();
    animator->speed = speed;
    // A name in "register" takes effect only together with states; without them nothing is
    // registered.
    if (!controller->states.empty()) {
      animator->SetController(controller);
      if (!registerAs.empty()) anim::AnimatorControllers::Register(registerAs, controller);
    }
    // States and a path were ruled out together above, so at most one of the two ways of setting a
    // controller runs.
    if (!byPath.empty()) animator->SetControllerByPath(byPath);  // a missing one: a warning
    return true;
  });
}

}  // namespace engine::design
