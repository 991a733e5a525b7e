/*
 * Loads UI packages from JSON and builds object trees from them. `PackageReader` checks the text
 * and turns it into plain definitions, which the package keeps; `ObjectBuilder` later creates a
 * fresh tree from a definition for each request, applying a source component first and the node's
 * own settings over it. Packages live in the runtime's registry, which also holds the resource
 * root, the read count and the nesting state shared by nested creations. References between
 * packages are looked up by name when they are used, so a package can be read before the ones it
 * refers to. The remaining functions resolve item URLs and picture names to files and list
 * references that lead nowhere.
 */
#include "engine/ui/UIPackage.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GList.h"
#include "engine/ui/Gear.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UIRuntime.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

using nlohmann::json;

// Page names are kept in order, and a page's position in the list is its index; `selected` is such
// an index.
struct ControllerDef {
  std::string name;
  std::vector<std::string> pages;
  int selected = 0;
};

// The items are copied into each `Transition` built from this, so replacing an end value on one
// object leaves the definition as it was.
struct TransitionDef {
  std::string name;
  std::vector<TransitionItem> items;
};

// A gear as written: pages by name or index, resolved against the controller when built.
struct GearDef {
  // `pages` is used by display gears only and `values` by the other kinds. Both hold the page as
  // text, because the controller it refers to does not exist until the component is built.
  GearKind kind = GearKind::Display;
  std::string controller;
  std::vector<std::string> pages;                         // display
  std::vector<std::pair<std::string, GearValue>> values;  // the others, by page
  float tween = 0;
  Ease ease = Ease::QuadOut;
};

// One object of a component's tree as the package file describes it.
struct NodeDef {
  std::string kind;  // empty: the kind of `src`, else "component"
  std::string src;   // a component of this package, or "ui://<Package>/<component>"
  // An unset optional means the file did not mention the key, and building then leaves the value
  // that the class or the source component gave. Plain defaults could not tell "not given" from
  // "given as 0".
  std::optional<std::string> name;
  std::optional<float> x, y, z, width, height, scaleX, scaleY, pivotX, pivotY, rotation, alpha, blurSize;
  std::optional<bool> pivotAsAnchor, visible, touchable, grayed, opaque, selected, changeStateOnClick;
  std::optional<std::string> text, title, icon, url, font, color, mode, group, prompt, align, vAlign;
  std::optional<int> fontSize, maxLength;
  std::optional<double> value, min, max;
  // lists
  std::optional<std::string> defaultItem, layout;
  std::optional<int> columns, numItems;
  std::optional<float> lineGap, columnGap;
  // graphs
  std::optional<std::string> shape, lineColor, fillColor;
  std::optional<float> lineSize, cornerRadius;
  // skeletons
  std::map<std::string, float> animations;
  std::optional<std::string> animation;
  std::optional<bool> loop;

  // loaders
  std::optional<std::string> fill;
  std::optional<bool> autoSize;
  // Kept apart from the loader's flag although both come from the key `autoSize`: a flag there
  // fills `autoSize`, the text "shrink" fills this one.
  std::optional<bool> shrink;  // a text's autoSize "shrink"
  // scrolling and relations
  std::optional<std::string> overflow, scroll;
  // An empty list in the file gives 0, not an unset value, and so clears relations that a source
  // component set.
  std::optional<uint32_t> relations;
  std::vector<GearDef> gears;

  std::vector<NodeDef> children;
  std::vector<ControllerDef> controllers;
  std::vector<TransitionDef> transitions;
};

namespace {

// The kinds a file may name. A new kind has to be added here and in `MakeKind`: missing here,
// reading fails; missing there, it is built as a plain component.
const char* const kKinds[] = {"component", "button",   "label",  "text", "input", "loader",  "image",
                              "graph",     "progress", "slider", "list", "group", "skeleton"};

bool KnownKind(const std::string& k) {
  for (const char* n : kKinds)
    if (k == n) return true;
  return false;
}

// "component" has no line of its own and reaches the last return, as any other name would;
// `ReadNode` has already refused kinds that are not in the list.
std::unique_ptr<GObject> MakeKind(const std::string& kind) {
  if (kind == "button") return std::make_unique<GButton>();
  if (kind == "label") return std::make_unique<GLabel>();
  if (kind == "text") return std::make_unique<GTextField>();
  if (kind == "input") return std::make_unique<GTextInput>();
  if (kind == "loader") return std::make_unique<GLoader>();
  if (kind == "image") return std::make_unique<GImage>();
  if (kind == "graph") return std::make_unique<GGraph>();
  if (kind == "progress") return std::make_unique<GProgressBar>();
  if (kind == "slider") return std::make_unique<GSlider>();
  if (kind == "list") return std::make_unique<GList>();
  if (kind == "group") return std::make_unique<GGroup>();
  if (kind == "skeleton") return std::make_unique<GSkeletonLoader>();
  return std::make_unique<GComponent>();
}

std::string ResolvePath(const std::string& path, const std::string& root) {
  std::string p = path;
  // The length test must come first, since `compare` throws when its start position, wrapped round
  // by the subtraction, lies past the end. "ui/Main" becomes "ui/Main.json", and a name that
  // already ends so is kept.
  if (p.size() < 5 || p.compare(p.size() - 5, 5, ".json") != 0) p += ".json";
  // An absolute path is used as it is, without the resource root.
  if (!p.empty() && p[0] == '/') return p;
  std::string base = root.empty() ? engine::io::Paths::ResourcesPath().string() : root;
  return base + "/" + p;
}

}  // namespace

// Reads a package file into definitions. The first fault found is kept with its place.
struct PackageReader {
  std::string error;

  // Does not stop the reading by itself, so callers return or go on as they need. Later faults are
  // often results of the first, which is why only the first is kept.
  void Fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
  }

  // A missing key is no fault and leaves `out` unset, while a present key of another type, null
  // included, is one. When T is `int`, a fraction is cut off: 2.7 becomes 2.
  template <class T>
  void Num(const json& j, const char* key, std::optional<T>& out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) return Fail(where, std::string("\"") + key + "\" must be a number");
    out = it->get<T>();
  }
  void Bool(const json& j, const char* key, std::optional<bool>& out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_boolean()) return Fail(where, std::string("\"") + key + "\" must be true or false");
    out = it->get<bool>();
  }
  void Str(const json& j, const char* key, std::optional<std::string>& out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) return Fail(where, std::string("\"") + key + "\" must be a text");
    out = it->get<std::string>();
  }
  // [a, b] or a single number for both.
  void Pair(const json& j, const char* key, std::optional<float>& a, std::optional<float>& b,
            const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number()) {
      a = b = it->get<float>();
    } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
      a = (*it)[0].get<float>();
      b = (*it)[1].get<float>();
    } else {
      Fail(where, std::string("\"") + key + "\" must be a number or [a, b]");
    }
  }
  // A number (for every part), a flag, [a, b, ...] of up to four numbers, or a colour text.
  bool Values(const json& v, PropertyValue& out) {
    float* f = out.v;
    if (v.is_boolean()) {
      f[0] = v.get<bool>() ? 1.f : 0.f;
      return true;
    }
    if (v.is_number()) {
      // One number fills all four parts, so a scale of 2 means 2 in both directions.
      f[0] = f[1] = f[2] = f[3] = v.get<float>();
      return true;
    }
    if (v.is_string()) {
      Color c;
      if (!ParseColor(v.get<std::string>(), c)) return false;
      f[0] = c.r, f[1] = c.g, f[2] = c.b, f[3] = c.a;
      return true;
    }
    if (v.is_array() && !v.empty() && v.size() <= 4) {
      for (size_t i = 0; i < 4; ++i) {
        // A short list repeats its last number: [1, 2] gives 1, 2, 2, 2. Callers that need an
        // exact count check the size themselves.
        const json& e = v[std::min(i, v.size() - 1)];
        if (!e.is_number()) return false;
        f[i] = e.get<float>();
      }
      return true;
    }
    return false;
  }

  // Reads one node and, through its children, everything below it. Most single-key readers only
  // record a fault and let the reading go on, so a fault may leave `d` half filled; `Read` then
  // gives up the whole package. `where` grows by one name per level and becomes the place shown in
  // the message.
  void ReadNode(const json& j, NodeDef& d, const std::string& where, int depth) {
    if (!error.empty()) return;
    // Bounds the recursion for a file that nests very deeply. The root has depth 0, so 64 levels
    // below it are still read.
    if (depth > 64) return Fail(where, "nested too deeply");
    if (!j.is_object()) return Fail(where, "must be an object");
    std::optional<std::string> kind, src;
    Str(j, "kind", kind, where);
    Str(j, "src", src, where);
    if (kind) {
      if (!KnownKind(*kind)) return Fail(where, "unknown kind \"" + *kind + "\"");
      d.kind = *kind;
    }
    if (src) d.src = *src;
    Str(j, "name", d.name, where);
    Num(j, "x", d.x, where);
    Num(j, "y", d.y, where);
    Num(j, "z", d.z, where);
    Num(j, "width", d.width, where);
    Num(j, "height", d.height, where);
    // Read after the single keys, so "size" wins over "width" and "height" when a node has both,
    // and "xy" likewise wins over "x" and "y".
    Pair(j, "size", d.width, d.height, where);
    Pair(j, "xy", d.x, d.y, where);
    Pair(j, "scale", d.scaleX, d.scaleY, where);
    Pair(j, "pivot", d.pivotX, d.pivotY, where);
    Num(j, "rotation", d.rotation, where);
    Num(j, "alpha", d.alpha, where);
    Num(j, "blurSize", d.blurSize, where);
    Bool(j, "pivotAsAnchor", d.pivotAsAnchor, where);
    Bool(j, "visible", d.visible, where);
    Bool(j, "touchable", d.touchable, where);
    Bool(j, "grayed", d.grayed, where);
    Bool(j, "opaque", d.opaque, where);
    Bool(j, "selected", d.selected, where);
    Bool(j, "changeStateOnClick", d.changeStateOnClick, where);
    Str(j, "text", d.text, where);
    Str(j, "title", d.title, where);
    Str(j, "icon", d.icon, where);
    Str(j, "url", d.url, where);
    Str(j, "font", d.font, where);
    Str(j, "color", d.color, where);
    Str(j, "mode", d.mode, where);
    Str(j, "group", d.group, where);
    Str(j, "prompt", d.prompt, where);
    Num(j, "fontSize", d.fontSize, where);
    Str(j, "align", d.align, where);
    Str(j, "vAlign", d.vAlign, where);
    Num(j, "cornerRadius", d.cornerRadius, where);
    Num(j, "maxLength", d.maxLength, where);
    Num(j, "value", d.value, where);
    Num(j, "min", d.min, where);
    Num(j, "max", d.max, where);
    Str(j, "defaultItem", d.defaultItem, where);
    Str(j, "layout", d.layout, where);
    Num(j, "columns", d.columns, where);
    Num(j, "numItems", d.numItems, where);
    Num(j, "lineGap", d.lineGap, where);
    Num(j, "columnGap", d.columnGap, where);
    Str(j, "shape", d.shape, where);
    Str(j, "lineColor", d.lineColor, where);
    Str(j, "fillColor", d.fillColor, where);
    Num(j, "lineSize", d.lineSize, where);
    Str(j, "animation", d.animation, where);
    Bool(j, "loop", d.loop, where);
    Str(j, "fill", d.fill, where);
    // A text here can only be "shrink"; any other value goes to the flag reader, which reports it
    // if it is not true or false.
    if (auto it = j.find("autoSize"); it != j.end() && it->is_string()) {
      if (*it != "shrink") Fail(where, "\"autoSize\" must be true, false or \"shrink\"");
      d.shrink = true;
    } else {
      Bool(j, "autoSize", d.autoSize, where);
    }
    // Parsed into a throwaway variable just to check the name. `Apply` can then parse it again
    // without looking at the result.
    if (LoaderFill f; d.fill && !ParseLoaderFill(*d.fill, f)) Fail(where, "unknown fill \"" + *d.fill + "\"");
    Str(j, "overflow", d.overflow, where);
    Str(j, "scroll", d.scroll, where);
    // The texts with a fixed set of values are checked while reading, because `Apply` takes the
    // last alternative for whatever it does not recognise: an unknown align would silently become
    // left.
    if (d.overflow && *d.overflow != "visible" && *d.overflow != "hidden" && *d.overflow != "scroll")
      Fail(where, "unknown overflow \"" + *d.overflow + "\"");
    if (d.scroll && *d.scroll != "vertical" && *d.scroll != "horizontal" && *d.scroll != "both")
      Fail(where, "unknown scroll direction \"" + *d.scroll + "\"");
    if (auto it = j.find("relations"); it != j.end()) {
      uint32_t bits = 0;
      if (!it->is_array()) return Fail(where, "\"relations\" must be a list of names");
      // `ParseRelation` gets the same `bits` for each name, so the names of the list are gathered
      // in one mask.
      for (auto& r : *it)
        if (!r.is_string() || !ParseRelation(r.get<std::string>(), bits))
          return Fail(where, "unknown relation " + r.dump());
      d.relations = bits;
    }
    if (auto it = j.find("gears"); it != j.end()) {
      if (!it->is_array()) return Fail(where, "\"gears\" must be a list");
      for (auto& g : *it) ReadGear(g, d, where);
    }
    if (d.mode && *d.mode != "common" && *d.mode != "check" && *d.mode != "radio")
      Fail(where, "unknown button mode \"" + *d.mode + "\"");
    if (d.align && *d.align != "left" && *d.align != "center" && *d.align != "right")
      Fail(where, "unknown align \"" + *d.align + "\"");
    if (d.vAlign && *d.vAlign != "top" && *d.vAlign != "middle" && *d.vAlign != "bottom")
      Fail(where, "unknown vAlign \"" + *d.vAlign + "\"");
    if (d.layout && *d.layout != "column" && *d.layout != "row" && *d.layout != "grid")
      Fail(where, "unknown list layout \"" + *d.layout + "\"");
    if (auto it = j.find("animations"); it != j.end()) {
      if (!it->is_object()) return Fail(where, "\"animations\" must map names to lengths");
      for (auto& [k, v] : it->items()) {
        if (!v.is_number()) return Fail(where, "animation \"" + k + "\" needs a length in seconds");
        d.animations[k] = v.get<float>();
      }
    }
    if (auto it = j.find("controllers"); it != j.end()) {
      if (!it->is_array()) return Fail(where, "\"controllers\" must be a list");
      for (auto& c : *it) ReadController(c, d, where);
    }
    if (auto it = j.find("transitions"); it != j.end()) {
      if (!it->is_array()) return Fail(where, "\"transitions\" must be a list");
      for (auto& t : *it) ReadTransition(t, d, where);
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) return Fail(where, "\"children\" must be a list");
      // Stops at the first fault, so siblings after a broken child are not read.
      for (size_t i = 0; i < it->size() && error.empty(); ++i) {
        const json& c = (*it)[i];
        // A child without a usable name is shown by its position, as in "Main/#2" for the third
        // child.
        std::string childName = c.is_object() && c.contains("name") && c["name"].is_string()
                                    ? c["name"].get<std::string>()
                                    : "#" + std::to_string(i);
        d.children.emplace_back();
        ReadNode(c, d.children.back(), where + "/" + childName, depth + 1);
      }
    }
  }

  // Reads one gear and appends it to the node. Only its form is checked here; whether the
  // controller and its pages exist is found out in `AddGears`, where a miss is a warning and not a
  // fault.
  void ReadGear(const json& g, NodeDef& d, const std::string& where) {
    if (!g.is_object()) return Fail(where, "a gear must be an object");
    std::optional<std::string> kind, controller, ease;
    std::optional<float> tween;
    Str(g, "kind", kind, where);
    Str(g, "controller", controller, where);
    Str(g, "ease", ease, where);
    Num(g, "tween", tween, where);
    if (!error.empty()) return;
    GearDef def;
    if (!kind || !ParseGearKind(*kind, def.kind)) return Fail(where, "a gear needs a known \"kind\"");
    if (!controller) return Fail(where, "a gear needs a \"controller\"");
    def.controller = *controller;
    std::string w = where + " gear " + *kind + " of " + def.controller;
    // A negative time counts as 0.
    def.tween = std::max(0.f, tween.value_or(0));
    if (ease && !ParseEase(*ease, def.ease)) return Fail(w, "unknown ease \"" + *ease + "\"");
    if (def.kind == GearKind::Display) {
      auto pages = g.find("pages");
      if (pages == g.end() || !pages->is_array()) return Fail(w, "needs \"pages\": the pages that show it");
      for (auto& p : *pages) {
        if (p.is_string())
          def.pages.push_back(p.get<std::string>());
        else if (p.is_number_integer())
          def.pages.push_back(std::to_string(p.get<int>()));
        else
          return Fail(w, "pages are names or indexes");
      }
      d.gears.push_back(std::move(def));
      return;
    }
    auto values = g.find("values");
    if (values == g.end() || !values->is_object()) return Fail(w, "needs \"values\": page -> value");
    for (auto& [page, v] : values->items()) {
      GearValue value;
      bool ok = true;
      // The shape depends on the gear's kind. Position and size need exactly two numbers, a colour
      // must be a text, and text and icon gears take the string unchanged.
      switch (def.kind) {
        case GearKind::XY:
        case GearKind::Size:
          ok = v.is_array() && v.size() == 2 && Values(v, value.values);
          break;
        case GearKind::Color:
          ok = v.is_string() && Values(v, value.values);
          break;
        case GearKind::Text:
        case GearKind::Icon:
          ok = v.is_string();
          if (ok) value.text = v.get<std::string>();
          break;
        // Each part that is left out gets its neutral value: opaque, not rotated, not grayed,
        // touchable. A part of the wrong type records a fault through the readers, which fails the
        // package even though `ok` stays true.
        case GearKind::Look: {
          ok = v.is_object();
          if (!ok) break;
          std::optional<float> alpha, rotation;
          std::optional<bool> grayed, touchable;
          Num(v, "alpha", alpha, w);
          Num(v, "rotation", rotation, w);
          Bool(v, "grayed", grayed, w);
          Bool(v, "touchable", touchable, w);
          value.alpha = alpha.value_or(1);
          value.rotation = rotation.value_or(0);
          value.grayed = grayed.value_or(false);
          value.touchable = touchable.value_or(true);
          break;
        }
        // Display gears have returned above; the case completes the switch.
        case GearKind::Display:
          break;
      }
      if (!ok) return Fail(w, "page \"" + page + "\" has a value of the wrong shape");
      def.values.emplace_back(page, std::move(value));
    }
    d.gears.push_back(std::move(def));
  }

  // Pages come either as a list of names or as a count. A count of 3 gives pages named "0", "1"
  // and "2", so gears can refer to them in the same way as to named ones.
  void ReadController(const json& c, NodeDef& d, const std::string& where) {
    if (!c.is_object() || !c.contains("name") || !c["name"].is_string())
      return Fail(where, "a controller needs a \"name\"");
    ControllerDef def;
    def.name = c["name"].get<std::string>();
    std::string w = where + " controller " + def.name;
    auto pages = c.find("pages");
    if (pages == c.end()) return Fail(w, "needs \"pages\"");
    if (pages->is_number_integer()) {
      int n = pages->get<int>();
      // Checked before the loop, so a huge count cannot fill memory with page names; 0 and 1000
      // are both accepted.
      if (n < 0 || n > 1000) return Fail(w, "page count out of range");
      for (int i = 0; i < n; ++i) def.pages.push_back(std::to_string(i));
    } else if (pages->is_array()) {
      for (auto& p : *pages) {
        if (!p.is_string()) return Fail(w, "page names must be texts");
        def.pages.push_back(p.get<std::string>());
      }
    } else {
      return Fail(w, "\"pages\" must be a count or a list of names");
    }
    std::optional<int> selected;
    Num(c, "selected", selected, w);
    def.selected = selected.value_or(0);
    d.controllers.push_back(std::move(def));
  }

  // Reads one transition and appends it only when all its items are good. An item must have a
  // known property and an end value; the other keys have defaults, with an empty target meaning
  // the component itself.
  void ReadTransition(const json& t, NodeDef& d, const std::string& where) {
    if (!t.is_object() || !t.contains("name") || !t["name"].is_string())
      return Fail(where, "a transition needs a \"name\"");
    TransitionDef def;
    def.name = t["name"].get<std::string>();
    std::string w = where + " transition " + def.name;
    auto items = t.find("items");
    if (items == t.end() || !items->is_array()) return Fail(w, "needs a list of \"items\"");
    for (auto& i : *items) {
      if (!i.is_object()) return Fail(w, "an item must be an object");
      TransitionItem item;
      std::optional<std::string> target, prop, label, ease;
      std::optional<float> time, duration;
      Str(i, "target", target, w);
      Str(i, "property", prop, w);
      Str(i, "label", label, w);
      Str(i, "ease", ease, w);
      Num(i, "time", time, w);
      Num(i, "duration", duration, w);
      // Leaves before the optionals are used, since a key of the wrong type looks the same as a
      // missing one from here on.
      if (!error.empty()) return;
      item.target = target.value_or("");
      item.label = label.value_or("");
      // Times and durations below 0 become 0, so an item cannot start before the transition does.
      item.time = std::max(0.f, time.value_or(0));
      item.duration = std::max(0.f, duration.value_or(0));
      const std::string p = prop.value_or("");
      if (!ParseProperty(p, item.property)) return Fail(w, "unknown property \"" + p + "\"");
      if (ease && !ParseEase(*ease, item.ease)) return Fail(w, "unknown ease \"" + *ease + "\"");
      if (!ease) item.ease = Ease::QuadOut;
      if (auto f = i.find("from"); f != i.end()) {
        if (!Values(*f, item.from)) return Fail(w, "\"from\" must be a number, a flag, a colour or [a, b]");
        // Tells `Transition` not to replace this start value with the target's own at the first
        // play.
        item.hasFrom = true;
      }
      auto to = i.find("to");
      if (to == i.end() || !Values(*to, item.to))
        return Fail(w, "needs \"to\": a number, a flag, a colour or [a, b]");
      def.items.push_back(item);
    }
    d.transitions.push_back(std::move(def));
  }

  // Fills `pkg` as it goes and returns false at a fault, so after a failure the package is
  // incomplete and must be thrown away, as `AddPackageFromText` does.
  bool Read(const std::string& text, const std::string& sourceName, UIPackage& pkg) {
    json doc;
    try {
      doc = json::parse(text);
    } catch (const json::exception& e) {
      Fail(sourceName, std::string("not valid JSON (") + e.what() + ")");
      return false;
    }
    if (!doc.is_object()) {
      Fail(sourceName, "must be a JSON object");
      return false;
    }
    std::optional<std::string> name;
    Str(doc, "name", name, sourceName);
    if (!name || name->empty()) Fail(sourceName, "needs a \"name\"");
    if (!error.empty()) return false;
    pkg.name_ = *name;
    if (auto it = doc.find("items"); it != doc.end()) {
      if (!it->is_array())
        Fail(sourceName, "\"items\" must be a list");
      else
        for (auto& i : *it) {
          PackageItem item;
          // A bare string is short for an image of that name, with size 0 and the default file.
          if (i.is_string()) {
            item.name = i.get<std::string>();
            item.type = "image";
          } else if (i.is_object() && i.contains("name") && i["name"].is_string()) {
            item.name = i["name"].get<std::string>();
            std::optional<std::string> type;
            std::optional<float> w, h;
            Str(i, "type", type, sourceName + " item " + item.name);
            Num(i, "width", w, sourceName + " item " + item.name);
            Num(i, "height", h, sourceName + " item " + item.name);
            item.type = type.value_or("image");
            item.width = w.value_or(0);
            item.height = h.value_or(0);
            std::optional<std::string> file, caption;
            Str(i, "file", file, sourceName + " item " + item.name);
            Str(i, "caption", caption, sourceName + " item " + item.name);
            if (file) item.file = *file;
            if (caption) item.caption = *caption;
            if (auto g = i.find("scale9Grid"); g != i.end()) {
              PropertyValue v;
              // The last two numbers are the width and height of the middle part and must be above
              // 0. The size test is needed because `Values` would also accept a shorter list and
              // repeat its last number.
              if (!g->is_array() || g->size() != 4 || !Values(*g, v) || v.v[2] <= 0 || v.v[3] <= 0) {
                Fail(sourceName + " item " + item.name, "\"scale9Grid\" must be [x, y, width, height]");
                break;
              }
              item.hasScale9 = true;
              item.scale9Grid = {v.v[0], v.v[1], v.v[2], v.v[3]};
            }
          } else {
            Fail(sourceName, "an item is a name or an object with a \"name\"");
            break;
          }
          // Only a default path; the file is not looked for here. The item "star" of the package
          // "Main" gets "PkgUI/Main/star.png". Component items have no picture and keep an empty
          // file.
          if (item.file.empty() && item.type != "component")
            item.file = "PkgUI/" + pkg.name_ + "/" + item.name + ".png";
          // A name listed twice keeps its last entry.
          pkg.items_[item.name] = item;
        }
    }
    auto comps = doc.find("components");
    if (comps == doc.end() || !comps->is_object()) {
      Fail(sourceName, "needs \"components\": an object of component definitions");
      return false;
    }
    for (auto& [compName, def] : comps->items()) {
      // Held by pointer, so the definition stays at its address while the map of components grows.
      auto node = std::make_unique<NodeDef>();
      ReadNode(def, *node, sourceName + " " + compName, 0);
      if (!error.empty()) return false;
      PackageItem item;
      item.name = compName;
      item.type = "component";
      item.width = node->width.value_or(0);
      item.height = node->height.value_or(0);
      // Components are entered among the items too, so `GetItem` finds them and their size. One
      // with the name of an earlier item replaces that entry.
      pkg.items_[compName] = item;
      pkg.components_[compName] = std::move(node);
    }
    // Faults in the item list only leave its loop, so the result has to come from `error` and not
    // from having got this far.
    return error.empty();
  }
};

// Builds objects from definitions. A component used inside itself (directly, through another
// component, or as the item of its own list) is stopped by the depth cap.
struct ObjectBuilder {
  static constexpr int kMaxDepth = 32;
  // Nesting across CreateObject calls (the App's registry keeps it): a list filling its items
  // builds through a fresh call. Once the cap is hit the whole outermost creation fails.
  struct Nest {
    PackageRegistry::BuildState& state = UIRuntime::Get().packages().build();
    // Each running `Build` holds one `Nest`, so `active` is the number of builds inside one
    // another, also across separate `CreateObject` calls.
    Nest() { ++state.active; }
    ~Nest() {
      // Cleared only when the outermost build ends, so that one overflow does not fail later
      // creations that have nothing to do with it.
      if (--state.active == 0) state.overflowed = false;
    }
  };

  // Finds the definition behind `src` and sets `srcPkg` to the package it lives in. The caller
  // needs that package, since plain names inside the definition refer to its own package and not
  // to the one using it. Returns null when the package or the component is missing, and in the
  // first case `srcPkg` is null as well.
  static const NodeDef* FindSource(const UIPackage& pkg, const std::string& src, const UIPackage*& srcPkg) {
    std::string pkgName, item;
    srcPkg = &pkg;
    if (UIPackage::ParseURL(src, pkgName, item)) {
      srcPkg = UIPackage::GetByName(pkgName);
      if (!srcPkg) return nullptr;
    } else {
      item = src;
    }
    auto it = srcPkg->components_.find(item);
    return it == srcPkg->components_.end() ? nullptr : it->second.get();
  }

  // Creates the object for one node, or returns null when it or anything below it fails; the
  // unique pointers then free what was already built. `depth` counts levels within one creation,
  // while `Nest` counts running builds across all of them.
  static std::unique_ptr<GObject> Build(const UIPackage& pkg, const NodeDef& d, int depth) {
    Nest nest;
    // After an overflow the remaining branches return at once, which keeps a component that
    // contains itself several times from growing into a huge tree and repeating the error.
    if (nest.state.overflowed) return nullptr;
    // The outermost build makes `active` 1, so 32 builds may be inside one another and the 33rd
    // fails.
    if (depth > kMaxDepth || nest.state.active > kMaxDepth) {
      nest.state.overflowed = true;
      Log::Error("UIPackage ", pkg.name(), ": components nested more than ", kMaxDepth,
                 " deep (a component inside itself?)");
      return nullptr;
    }
    const NodeDef* base = nullptr;
    const UIPackage* basePkg = &pkg;
    if (!d.src.empty()) {
      base = FindSource(pkg, d.src, basePkg);
      if (!base) {
        Log::Error("UIPackage ", pkg.name(), ": no component \"", d.src, "\" for \"", d.name.value_or(""),
                   "\"");
        return nullptr;
      }
    }
    // The node's own kind comes first, then the kind of its source, then a plain component. Using
    // a source of kind "button" thus makes a button without saying so again.
    std::string kind = !d.kind.empty() ? d.kind : (base && !base->kind.empty() ? base->kind : "component");
    auto obj = MakeKind(kind);
    if (base) {
      // The source goes first and with its own package, then the node's settings in the call
      // below, so a value given at the place of use replaces the source's. Children are not
      // replaced but added after the source's.
      if (!Apply(*obj, *base, *basePkg, depth + 1)) return nullptr;
      std::string pkgName, item;
      obj->resourceURL =
          UIPackage::ParseURL(d.src, pkgName, item) ? d.src : "ui://" + basePkg->name() + "/" + d.src;
    }
    // The flag is tested besides the result because a list fills its items through a separate
    // creation, whose failure `Apply` does not see.
    if (!Apply(*obj, d, pkg, depth + 1) || nest.state.overflowed) return nullptr;
    return obj;
  }

  // The gears of one child, on the controllers of its component.
  static void AddGears(GComponent& com, GObject& child, const NodeDef& d, const UIPackage& pkg) {
    for (const GearDef& def : d.gears) {
      Controller* c = com.FindController(def.controller);
      if (!c) {
        Log::Warning("UIPackage ", pkg.name(), ": no controller \"", def.controller, "\" for a gear of \"",
                     child.name, "\"");
        continue;
      }
      auto page = [&](const std::string& p) {
        // A page's name wins over its position: with pages "2", "1", "0", the text "2" means index
        // 0.
        int index = c->GetPageIndexByName(p);
        // Only plain digits are taken as an index, at most four of them, so `stoi` can neither
        // throw nor overflow. An index past the last page counts as unknown.
        if (index < 0 && !p.empty() && p.find_first_not_of("0123456789") == std::string::npos && p.size() < 5)
          index = std::stoi(p) < c->pageCount() ? std::stoi(p) : -1;
        if (index < 0)
          Log::Warning("UIPackage ", pkg.name(), ": no page \"", p, "\" in \"", def.controller, "\" for \"",
                       child.name, "\"");
        return index;
      };
      Gear gear;
      gear.kind = def.kind;
      gear.controller = c;
      gear.tween = def.tween;
      gear.ease = def.ease;
      for (auto& p : def.pages)
        if (int i = page(p); i >= 0) gear.pages.push_back(i);
      // Stored by page index, so a name and a number that mean the same page share one entry and
      // the later one stays.
      for (auto& [p, v] : def.values)
        if (int i = page(p); i >= 0) gear.values[i] = v;
      // Done while the child has the settings it was built with, before the gear is handed over;
      // the gear is moved away in the next line and must not be used after it.
      gear.Capture(child);
      child.AddGear(std::move(gear));
      // The controller gets a bare pointer to the child, and the child's gear one to the
      // controller, so neither link owns the other side.
      c->AddGeared(&child);
    }
  }

  // Puts one definition onto an object that exists already; an object with a source goes through
  // here twice. The order matters: children come before the groups, gears and size that need them,
  // and a list's item count comes last. False means that a child could not be built.
  static bool Apply(GObject& o, const NodeDef& d, const UIPackage& pkg, int depth) {
    if (auto* com = dynamic_cast<GComponent*>(&o)) {
      // This definition's children follow those of its source, if any.
      const size_t first = static_cast<size_t>(com->numChildren());
      for (auto& c : d.children) {
        auto child = Build(pkg, c, depth);
        if (!child) return false;
        com->AddChild(std::move(child));
      }
      // Groups name siblings; they are looked up once all siblings exist.
      for (size_t i = 0; i < d.children.size(); ++i) {
        if (!d.children[i].group) continue;
        GObject* g = com->FindChild(*d.children[i].group);
        if (auto* group = dynamic_cast<GGroup*>(g))
          com->children()[first + i]->group = group;
        else
          Log::Warning("UIPackage ", pkg.name(), ": no group \"", *d.children[i].group, "\"");
      }
      // Controllers are added before the gears, which look them up by name.
      for (auto& c : d.controllers)
        com->AddController(std::make_unique<Controller>(c.name, c.pages, c.selected));
      for (auto& t : d.transitions) com->AddTransition(std::make_unique<Transition>(t.name, t.items));
      for (size_t i = 0; i < d.children.size(); ++i)
        AddGears(*com, *com->children()[first + i], d.children[i], pkg);
      if (d.opaque) com->opaque = *d.opaque;
      // An unset optional equals no text, so with no "overflow" key the clipping stays as the
      // class or the source set it.
      if (d.overflow == "hidden") com->SetClipsChildren(true);
      if (d.overflow == "visible") com->SetClipsChildren(false);
      // Naming a direction is enough to switch scrolling on unless "overflow" says something else,
      // and the direction is vertical if none is given. "vertical" passes false, true;
      // "horizontal" true, false; "both" true, true.
      if (d.overflow == "scroll" || (d.scroll && !d.overflow)) {
        const std::string dir = d.scroll.value_or("vertical");
        com->EnableScrolling(dir != "vertical", dir != "horizontal");
      }
    }
    if (d.name) o.name = *d.name;
    if (d.x) o.x = *d.x;
    if (d.y) o.y = *d.y;
    if (d.z) o.z = *d.z;
    if (d.width || d.height) {
      // If only one side is given, the other keeps its present value.
      const float w = d.width.value_or(o.width), h = d.height.value_or(o.height);
      auto* com = dynamic_cast<GComponent*>(&o);
      // Children laid out by this very definition are already placed for its size; children
      // that came from a source component follow the new size by their relations.
      if (com && !d.children.empty()) {
        // The children of this definition are the last ones in the list: of 5 children with 2 from
        // here, the first is at index 3.
        const size_t first = com->children().size() - d.children.size();
        struct Placed {
          float x, y, width, height;
        };
        std::vector<Placed> own;
        for (size_t i = first; i < com->children().size(); ++i) {
          const GObject& c = *com->children()[i];
          own.push_back({c.x, c.y, c.width, c.height});
        }
        // Resizing may move and resize children by their relations, which is wanted for the
        // source's children only. The others are put back from the copies below.
        o.SetSize(w, h);
        for (size_t i = first; i < com->children().size(); ++i) {
          GObject& c = *com->children()[i];
          const Placed& p = own[i - first];
          c.x = p.x;
          c.y = p.y;
          // Called only on a real difference, since setting the size may in turn lay out the
          // child's own children again.
          if (c.width != p.width || c.height != p.height) c.SetSize(p.width, p.height);
        }
      } else {
        o.SetSize(w, h);
      }
    }
    if (d.relations) o.relations = *d.relations;
    if (d.scaleX) o.scaleX = *d.scaleX;
    if (d.scaleY) o.scaleY = *d.scaleY;
    if (d.pivotX) o.pivotX = *d.pivotX;
    if (d.pivotY) o.pivotY = *d.pivotY;
    if (d.pivotAsAnchor) o.pivotAsAnchor = *d.pivotAsAnchor;
    if (d.rotation) o.rotation = *d.rotation;
    if (d.alpha) o.alpha = *d.alpha;
    if (d.blurSize) o.blurSize = *d.blurSize;
    if (d.visible) o.visible = *d.visible;
    if (d.touchable) o.touchable = *d.touchable;
    if (d.grayed) o.grayed = *d.grayed;

    // The casts from here on are separate tests and not a chain, so an object that is of several
    // of these classes gets the settings of each.
    if (auto* tf = dynamic_cast<GTextField*>(&o)) {
      if (d.font) tf->font = *d.font;
      if (d.fontSize) tf->fontSize = *d.fontSize;
      if (d.color) tf->color = *d.color;
      if (d.shrink) tf->shrink = *d.shrink;
      if (d.align)
        tf->align = *d.align == "center"  ? AlignType::Center
                    : *d.align == "right" ? AlignType::Right
                                          : AlignType::Left;
      if (d.vAlign)
        tf->verticalAlign = *d.vAlign == "middle"   ? VertAlignType::Middle
                            : *d.vAlign == "bottom" ? VertAlignType::Bottom
                                                    : VertAlignType::Top;
    }
    if (auto* in = dynamic_cast<GTextInput*>(&o)) {
      if (d.prompt) in->promptText = *d.prompt;
      if (d.maxLength) in->maxLength = *d.maxLength;
    }
    // Comes after the children and controllers have been added, so the state update can find them.
    if (auto* b = dynamic_cast<GButton*>(&o)) {
      if (d.selected) b->selected = *d.selected;
      if (d.changeStateOnClick) b->changeStateOnClick = *d.changeStateOnClick;
      if (d.mode)
        b->mode = *d.mode == "check"   ? ButtonMode::Check
                  : *d.mode == "radio" ? ButtonMode::Radio
                                       : ButtonMode::Common;
      b->UpdateState();  // a selected button shows its selected page from the start
    }
    if (auto* p = dynamic_cast<GProgressBar*>(&o)) {
      // The range is set before the value, so the value meets its final limits. `SetValue` runs
      // even if the file gives no value, and then passes the present one again under the new
      // range.
      if (d.min) p->SetMin(*d.min);
      if (d.max) p->SetMax(*d.max);
      p->SetValue(d.value.value_or(p->value()));
    }
    if (auto* s = dynamic_cast<GSlider*>(&o)) {
      if (d.min) s->SetMin(*d.min);
      if (d.max) s->SetMax(*d.max);
      s->SetValue(d.value.value_or(s->value()));
    }
    if (auto* g = dynamic_cast<GGraph*>(&o)) {
      if (d.shape) g->shape = *d.shape;
      if (d.lineSize) g->lineSize = *d.lineSize;
      if (d.cornerRadius) g->cornerRadius = *d.cornerRadius;
      if (d.lineColor) g->lineColor = *d.lineColor;
      if (d.fillColor) g->fillColor = *d.fillColor;
    }
    if (auto* img = dynamic_cast<GImage*>(&o)) {
      if (d.url) img->src = *d.url;
      if (d.color) img->color = *d.color;
    }
    // The URL is set last, after fill, alignment and size mode, so those are in place when the
    // loader gets its picture.
    if (auto* ld = dynamic_cast<GLoader*>(&o)) {
      if (d.color) ld->color = *d.color;
      if (d.fill) ParseLoaderFill(*d.fill, ld->fill);
      if (d.autoSize) ld->autoSize = *d.autoSize;
      if (d.align)
        ld->align = *d.align == "center"  ? AlignType::Center
                    : *d.align == "right" ? AlignType::Right
                                          : AlignType::Left;
      if (d.vAlign)
        ld->verticalAlign = *d.vAlign == "middle"   ? VertAlignType::Middle
                            : *d.vAlign == "bottom" ? VertAlignType::Bottom
                                                    : VertAlignType::Top;
      if (d.url) ld->SetURL(*d.url);
    }
    if (auto* sk = dynamic_cast<GSkeletonLoader*>(&o)) {
      // The lengths and the loop flag have to be in place before `Start`, which is told to repeat
      // without end (-1) or to play once. Lengths are added to those of the source, and the same
      // name replaces one.
      for (auto& [n, len] : d.animations) sk->animationLengths[n] = len;
      if (d.url) sk->url = *d.url;
      if (d.loop) sk->loop = *d.loop;
      if (d.animation) sk->Start(*d.animation, sk->loop ? -1 : 1);  // plays as built; no Play call counted
    }
    if (d.text) o.SetText(*d.text);
    // Both keys set the same text, so "title" wins when a node has both.
    if (d.title) o.SetText(*d.title);
    if (d.icon) o.SetIcon(*d.icon);
    if (auto* list = dynamic_cast<GList*>(&o)) {
      if (d.defaultItem) {
        std::string pkgName, item;
        // A plain name is completed with the package of this definition. A list inside a component
        // borrowed from another package therefore takes its items from that package.
        list->defaultItem = UIPackage::ParseURL(*d.defaultItem, pkgName, item)
                                ? *d.defaultItem
                                : "ui://" + pkg.name() + "/" + *d.defaultItem;
      }
      if (d.layout)
        list->layout = *d.layout == "row"    ? ListLayout::Row
                       : *d.layout == "grid" ? ListLayout::Grid
                                             : ListLayout::Column;
      // A list scrolls along its layout unless its overflow says otherwise.
      if (!d.overflow && !d.scroll && !list->scrollPane())
        list->EnableScrolling(list->layout == ListLayout::Row, list->layout != ListLayout::Row);
      if (d.columns) list->columnCount = *d.columns;
      if (d.lineGap) list->lineGap = *d.lineGap;
      if (d.columnGap) list->columnGap = *d.columnGap;
      // Must stay last, since it creates the items and needs the default item, the layout and the
      // gaps to be known.
      if (d.numItems) list->SetNumItems(*d.numItems);
    }
    return true;
  }
};

// Constructor and destructor are defined here because the package owns `NodeDef` objects through
// unique pointers, and deleting them needs the full type.
UIPackage::UIPackage() = default;
UIPackage::~UIPackage() = default;

void UIPackage::SetResourceRoot(const std::string& dir) {
  UIRuntime::Get().packages().SetResourceRoot(dir);
}

int UIPackage::readCount() {
  return UIRuntime::Get().packages().readCount();
}

// Adds the package of a file, or returns the one already added from it without reading again.
// Files are compared by resolved path, so "ui/Main" and "ui/Main.json" are the same. Returns null
// if the file cannot be read or has a fault.
UIPackage* UIPackage::AddPackage(const std::string& path) {
  auto& registry = UIRuntime::Get().packages();
  const std::string file = ResolvePath(path, registry.resourceRoot());
  if (UIPackage* existing = registry.FindByFile(file)) return existing;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("UIPackage: cannot read \"", file, "\"");
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  UIPackage* pkg = AddPackageFromText(text.str(), file);
  if (pkg) {
    // `pkg` may be an earlier package of the same name, whose path must stay. The file is
    // remembered under that name in either case.
    if (pkg->path_.empty()) pkg->path_ = file;
    registry.RememberFile(file, pkg->name());
  }
  return pkg;
}

UIPackage* UIPackage::AddPackageFromText(const std::string& text, const std::string& sourceName) {
  auto& registry = UIRuntime::Get().packages();
  // Counts each attempt, including texts that turn out to have a fault.
  registry.CountRead();
  auto pkg = std::make_unique<UIPackage>();
  PackageReader reader;
  if (!reader.Read(text, sourceName, *pkg)) {
    Log::Error("UIPackage: ", reader.error);
    return nullptr;
  }
  // Returning the first package keeps pointers to it valid; the newly read one is freed on return.
  if (UIPackage* existing = registry.Find(pkg->name())) {
    Log::Warning("UIPackage: \"", pkg->name(), "\" was already added; keeping the first");
    return existing;
  }
  // Inserted before the check, because `UnresolvedReferences` looks names up through the registry,
  // and the package's references to itself would otherwise all seem unknown.
  UIPackage* added = registry.Insert(std::move(pkg));
  // What names nothing in this package or among the shipped files is reported now; references into
  // other packages can only be judged once those are added (UnresolvedReferences).
  const std::string own = "ui://" + added->name() + "/";
  for (const std::string& r : added->UnresolvedReferences()) {
    const std::string url = r.substr(r.rfind(": ") + 2);
    if (url.rfind("ui://", 0) != 0 || url.rfind(own, 0) == 0)
      Log::Warning("UIPackage ", added->name(), ": ", r, " names nothing");
  }
  return added;
}

UIPackage* UIPackage::GetByName(const std::string& packageName) {
  return UIRuntime::Get().packages().Find(packageName);
}

void UIPackage::RemovePackage(const std::string& packageName) {
  UIRuntime::Get().packages().Remove(packageName);
}

void UIPackage::RemoveAllPackages() {
  UIRuntime::Get().packages().Clear();
}

// Builds a new tree on each call, and the caller owns it. The component's own name is used if its
// definition gives none. Returns null, with the reason logged, if the package or component is
// unknown or a part of it cannot be built.
std::unique_ptr<GObject> UIPackage::CreateObject(const std::string& packageName, const std::string& resName) {
  UIPackage* pkg = GetByName(packageName);
  if (!pkg) {
    Log::Error("UIPackage: package \"", packageName, "\" is not added");
    return nullptr;
  }
  auto it = pkg->components_.find(resName);
  if (it == pkg->components_.end()) {
    Log::Error("UIPackage: no component \"", resName, "\" in package \"", packageName, "\"");
    return nullptr;
  }
  auto obj = ObjectBuilder::Build(*pkg, *it->second, 0);
  if (!obj) return nullptr;
  obj->resourceURL = "ui://" + packageName + "/" + resName;
  if (obj->name.empty()) obj->name = resName;
  return obj;
}

std::unique_ptr<GObject> UIPackage::CreateObjectFromURL(const std::string& url) {
  std::string pkgName, item;
  if (!ParseURL(url, pkgName, item)) {
    Log::Error("UIPackage: \"", url, "\" is not a ui:// URL");
    return nullptr;
  }
  return CreateObject(pkgName, item);
}

std::unique_ptr<GComponent> UIPackage::CreateComponent(const std::string& packageName,
                                                       const std::string& resName) {
  auto obj = CreateObject(packageName, resName);
  if (!obj) return nullptr;
  // Tested while `obj` still owns the object, so one of the wrong class is freed on return. Only
  // after that is it released and the cast known to hold.
  if (!dynamic_cast<GComponent*>(obj.get())) {
    Log::Error("UIPackage: \"", resName, "\" of \"", packageName, "\" is not a component");
    return nullptr;
  }
  return std::unique_ptr<GComponent>(static_cast<GComponent*>(obj.release()));
}

bool UIPackage::ParseURL(const std::string& url, std::string& packageName, std::string& itemName) {
  if (url.rfind("ui://", 0) != 0) return false;
  size_t slash = url.find('/', 5);
  if (slash == std::string::npos || slash == 5 || slash + 1 >= url.size()) return false;
  packageName = url.substr(5, slash - 5);
  itemName = url.substr(slash + 1);
  return true;
}

const PackageItem* UIPackage::GetItem(const std::string& itemName) const {
  auto it = items_.find(itemName);
  return it == items_.end() ? nullptr : &it->second;
}

// The pointer leads into the package's own map, so it must not be kept beyond the life of the
// package.
const PackageItem* UIPackage::GetItemByURL(const std::string& url) {
  std::string pkgName, item;
  if (!ParseURL(url, pkgName, item)) {
    Log::Warning("UIPackage: \"", url, "\" is not a ui:// URL");
    return nullptr;
  }
  UIPackage* pkg = GetByName(pkgName);
  const PackageItem* found = pkg ? pkg->GetItem(item) : nullptr;
  if (!found) Log::Warning("UIPackage: no item \"", url, "\"");
  return found;
}

namespace {

// Looks for a picture file under the resources folder and returns its full path, or an empty text.
// A name with a picture extension is tried exactly as given; without one, ".png" is tried before
// ".jpg".
std::string FindShipped(const std::string& relative) {
  const auto base = engine::io::Paths::ResourcesPath();
  auto ends = [&](const char* ext) {
    std::string e = ext;
    // A name made up of the extension alone does not count as having one.
    if (relative.size() <= e.size()) return false;
    for (size_t i = 0; i < e.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(relative[relative.size() - e.size() + i])) != e[i])
        return false;
    return true;
  };
  if (ends(".png") || ends(".jpg") || ends(".jpeg")) {
    auto p = engine::io::SafeJoin(base, relative);  // names come from data: never outside resources/
    return p && engine::io::FileExists(*p) ? p->string() : std::string();
  }
  for (const char* ext : {".png", ".jpg"}) {
    auto p = engine::io::SafeJoin(base, relative + ext);
    if (p && engine::io::FileExists(*p)) return p->string();
  }
  return {};
}

}  // namespace

std::string UIPackage::FindPictureFile(const std::string& name) {
  std::string pkgName, itemName;
  if (ParseURL(name, pkgName, itemName)) {
    UIPackage* pkg = GetByName(pkgName);
    const PackageItem* item = pkg ? pkg->GetItem(itemName) : nullptr;
    if (!item || item->file.empty()) return {};
    std::string found = FindShipped(item->file);
    // An item whose file is the default path may also be shipped as ".jpg". A path written out
    // differently in the package gets no such second try.
    if (found.empty() && item->file == "PkgUI/" + pkgName + "/" + itemName + ".png")
      found = FindShipped("PkgUI/" + pkgName + "/" + itemName + ".jpg");
    return found;
  }
  return name.empty() ? std::string() : FindShipped(name);
}

// For a URL it is enough that the package lists the item; its file is not looked for. A plain name
// has no such list, so there the file itself must exist.
bool UIPackage::PictureExists(const std::string& name) {
  std::string pkgName, itemName;
  if (ParseURL(name, pkgName, itemName)) {
    UIPackage* pkg = GetByName(pkgName);
    return pkg && pkg->GetItem(itemName);
  }
  return !FindPictureFile(name).empty();
}

// Walks all component definitions and returns a "place: reference" line for each reference that
// finds nothing. The answer depends on which packages are added at the moment of the call, so it
// can shrink as more are added.
std::vector<std::string> UIPackage::UnresolvedReferences() const {
  std::vector<std::string> out;
  auto check = [&](const std::string& where, const std::string& url) {
    if (!url.empty() && !PictureExists(url)) out.push_back(where + ": " + url);
  };
  // A component named without a URL is one of this package.
  auto component = [&](const std::string& where, const std::string& ref) {
    std::string pkgName, itemName;
    if (!ParseURL(ref, pkgName, itemName)) {
      pkgName = name_;
      itemName = ref;
    }
    UIPackage* pkg = GetByName(pkgName);
    if (!pkg || !pkg->HasComponent(itemName)) out.push_back(where + ": " + ref);
  };
  // A `std::function` because a lambda has no name by which to call itself for the children.
  // Places are built as the reader does it, with "#" and the position for children without a name.
  std::function<void(const NodeDef&, const std::string&)> walk = [&](const NodeDef& d,
                                                                     const std::string& where) {
    if (d.url) check(where, *d.url);
    if (d.icon) check(where, *d.icon);
    if (!d.src.empty()) component(where, d.src);
    if (d.defaultItem) component(where, *d.defaultItem);
    for (auto& g : d.gears)
      if (g.kind == GearKind::Icon)
        for (auto& [page, v] : g.values) check(where, v.text);
    // Pictures can also stand inside rich text, so both texts are split into runs and each run's
    // image is checked; runs without one have an empty name, which `check` passes over.
    for (const std::string* text : {d.text ? &*d.text : nullptr, d.title ? &*d.title : nullptr})
      if (text)
        for (auto& run : ParseRichText(*text)) check(where, run.image);
    for (size_t i = 0; i < d.children.size(); ++i)
      walk(d.children[i], where + "/" + d.children[i].name.value_or("#" + std::to_string(i)));
  };
  for (auto& [compName, def] : components_) walk(*def, compName);
  return out;
}

std::vector<std::string> UIPackage::ComponentNames() const {
  std::vector<std::string> out;
  for (auto& [n, d] : components_) out.push_back(n);
  return out;
}

}  // namespace engine::ui
