#include "engine/render/LayoutCheck.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "engine/canvas/CanvasWalk.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/render/CanvasDraw.h"
#include "engine/render/TextFit.h"
#include "engine/render/UIDraw.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Walk.h"
#include "engine/ui/Widgets.h"

namespace engine::render {

namespace {

constexpr float kSlack = 1;

// One object on the screen as the check sees it.
struct Item {
  std::string path;
  Rect bounds;          // design units
  int parent = -1;      // the item it stands in
  bool parked = false;  // nothing of it on the screen: not looked at
  bool clips = false;   // cuts its children off at its bounds
  bool touchable = false;
  bool shrink = false;                 // its text shrinks to fit (autoSize "shrink")
  bool text = false, picture = false;  // what it draws itself
  bool number = false, word = false;   // its text: digits only, or with a letter
  Rect ink;                            // where its text stands, design units
  bool content = false;                // it or an item inside it draws text or a picture
};

struct Scene {
  std::vector<Item> items;
  std::unordered_map<const void*, int> byOwner;  // draw-command owners to items
  DrawList list;
  Rect screen;
  Rect whole;  // the top object's box: a touchable covering it is a shade
};

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool Overlap(const Rect& a, const Rect& b) {
  Rect i = ui::Intersect(a, b);
  return i.width > kSlack && i.height > kSlack;
}

bool HasArea(const Rect& r) {
  return r.width > kSlack && r.height > kSlack;
}

Rect Grown(const Rect& r, float by) {
  return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// Digits with what goes between them ("1,200", "3/5", "00:30", "+5", "x3", "50%") and nothing a reader
// takes for a word.
void Classify(const std::string& text, bool& number, bool& word) {
  bool digit = false, letter = false;
  for (unsigned char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c >= 0x80 || ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      if (c != 'x' && c != 'X') letter = true;
    }
  }
  number = digit && !letter;
  word = letter;
}

bool IsAncestor(const std::vector<Item>& items, int ancestor, int of) {
  for (int p = items[of].parent; p >= 0; p = items[p].parent)
    if (p == ancestor) return true;
  return false;
}

// What the draw list says each item shows, and the texts that leave their boxes.
void ReadDrawList(Scene& s, const TextMetrics& metrics, std::set<std::string>& out) {
  for (const DrawCommand& c : s.list.commands) {
    auto it = s.byOwner.find(c.owner);
    if (it == s.byOwner.end()) continue;
    Item& item = s.items[it->second];
    if (item.parked) continue;
    if (c.kind == DrawKind::Picture) item.picture = true;
    if (c.kind != DrawKind::Text) continue;
    item.text = true;
    std::string all;
    for (const TextRun& r : c.runs) all += r.text;
    bool number = false, word = false;
    Classify(all, number, word);
    item.number = item.number || number;
    item.word = item.word || word;
    // Measured here with the check's own measures, whatever the drawing had installed.
    std::vector<TextRun> runs = c.runs;
    bool fits = item.shrink ? ShrinkToFit(runs, c.rect, c.align, c.valign, c.wrap, metrics)
                            : TextFits(runs, c.rect, c.align, c.valign, c.wrap, metrics);
    if (!fits) out.insert(item.path + ": text over its box");
    auto placed = LayoutText(runs, c.rect, c.align, c.valign, c.wrap, metrics);
    item.ink = c.transform.MapRect(InkBox(placed, runs, metrics));
  }
  for (size_t i = 0; i < s.items.size(); ++i) {
    if (!s.items[i].text && !s.items[i].picture) continue;
    for (int p = static_cast<int>(i); p >= 0; p = s.items[p].parent) s.items[p].content = true;
  }
}

void Judge(Scene& s, const TextMetrics& metrics, std::set<std::string>& out) {
  ReadDrawList(s, metrics, out);
  std::vector<Item>& items = s.items;
  const int n = static_cast<int>(items.size());
  std::vector<bool> offScreen(items.size(), false);
  std::vector<int> touchables;
  for (int i = 0; i < n; ++i) {
    const Item& item = items[i];
    if (item.parked) continue;
    // A backdrop larger than the screen is there to cover it; below an item already off, only that one.
    bool parentOff = item.parent >= 0 && offScreen[item.parent];
    offScreen[i] =
        HasArea(item.bounds) && !Contains(s.screen, item.bounds) && !Contains(item.bounds, s.screen);
    if (offScreen[i] && !parentOff) out.insert(item.path + ": outside the screen");
    // Its box: the nearest item above with an area; nothing to say inside a box that cuts it off, nor of
    // what the screen's edge cuts already.
    int box = item.parent;
    bool cut = false;
    while (box >= 0 && !cut && !HasArea(items[box].bounds)) {
      cut = items[box].clips;
      box = items[box].parent;
    }
    if (!offScreen[i] && box >= 0 && !cut && !items[box].clips && HasArea(item.bounds) &&
        Overlap(item.bounds, items[box].bounds) && !Contains(items[box].bounds, item.bounds))
      out.insert(item.path + ": outside its parent");
    offScreen[i] = offScreen[i] || parentOff;

    bool shade = Contains(item.bounds, s.whole) || Contains(item.bounds, s.screen);
    if (item.touchable && !shade) {
      touchables.push_back(i);
      if (!item.content) out.insert(item.path + ": a touchable with neither text nor picture");
    }
  }
  for (size_t a = 0; a < touchables.size(); ++a) {
    for (size_t b = a + 1; b < touchables.size(); ++b) {
      int i = touchables[a], j = touchables[b];
      if (!Overlap(items[i].bounds, items[j].bounds) || IsAncestor(items, i, j) || IsAncestor(items, j, i))
        continue;
      const std::string& pi = items[i].path;
      const std::string& pj = items[j].path;
      out.insert(pi < pj ? pi + ": overlaps " + pj : pj + ": overlaps " + pi);
    }
  }
  for (int i = 0; i < n; ++i) {
    const Item& num = items[i];
    if (num.parked || !num.number || !HasArea(num.ink)) continue;
    const Rect reach = Grown(num.ink, std::max(num.ink.height, 12.0f));
    const float inkArea = num.ink.width * num.ink.height;
    bool beside = false;
    for (int k = 0; k < n && !beside; ++k) {
      const Item& other = items[k];
      if (k == i || other.parked || IsAncestor(items, k, i)) continue;
      if (other.word && Overlap(reach, other.ink)) beside = true;
      // A panel behind the number is no emblem of it.
      bool backdrop =
          Contains(other.bounds, num.ink) && other.bounds.width * other.bounds.height > 8 * inkArea;
      if (other.picture && !backdrop && Overlap(reach, other.bounds)) beside = true;
    }
    if (!beside) out.insert(num.path + ": a number with no picture or word beside it");
  }
}

std::string NameIn(const ui::GObject& o) {
  if (!o.name.empty()) return o.name;
  const ui::GComponent* parent = o.parent();
  return "#" + std::to_string(parent ? parent->GetChildIndex(&o) : 0);
}

// The walk that draws and hit-tests, each object an item.
struct UIItems {
  Scene& s;
  std::vector<int> stack;
  std::vector<bool> reachable;  // touches reach it: it and every object above take them
  bool windowTop = false;       // the top is a window: its content pane names the paths

  bool Done() const { return false; }
  bool Enter(const ui::WalkNode& n) {
    if (n.alpha <= 0) return false;  // not drawn, nothing of it shows
    ui::GObject& o = *n.object;
    Item item;
    item.parent = stack.empty() ? -1 : stack.back();
    // A window's content pane stands for it: "HomeWindow/btn", not the window's name and the pane's.
    if (auto* window = dynamic_cast<const ui::Window*>(&o); window && item.parent < 0) {
      windowTop = true;
      item.path = window->contentPane() ? NameIn(*window->contentPane()) : NameIn(o);
    } else if (item.parent == 0 && windowTop) {
      item.path = NameIn(o);
    } else {
      item.path = item.parent >= 0 ? s.items[item.parent].path + "/" + NameIn(o) : NameIn(o);
    }
    // Text a picture draws is its caption, which always shrinks to the picture.
    auto* t = dynamic_cast<const ui::GTextField*>(&o);
    item.shrink = t ? t->shrink : true;
    item.bounds = n.toGlobal.MapRect({0, 0, o.width, o.height});
    Rect shown = ui::Intersect(item.bounds, n.clip);
    item.parked = shown.width <= 0 || shown.height <= 0;
    item.clips = ui::ClipsChildren(o);
    bool reach = (reachable.empty() || reachable.back()) && o.touchable;
    item.touchable = reach && (o.kind() == ui::ObjectKind::Button || o.kind() == ui::ObjectKind::TextInput ||
                               !o.onClick.isEmpty() || o.FindPointerTrigger());
    s.byOwner[&o] = static_cast<int>(s.items.size());
    stack.push_back(static_cast<int>(s.items.size()));
    reachable.push_back(reach);
    s.items.push_back(std::move(item));
    return true;
  }
  void Leave(const ui::WalkNode&) {
    stack.pop_back();
    reachable.pop_back();
  }
};

std::string PathOf(const Transform* t) {
  std::string path = t->gameObject()->name();
  for (const Transform* p = t->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

}  // namespace

std::vector<std::string> CheckLayout(ui::GObject& top, const TextMetrics& metrics) {
  Scene s;
  auto& root = ui::GRoot::inst();
  s.screen = {0, 0, root.width(), root.height()};
  s.list.size = {root.width(), root.height()};
  UIItems walk{s, {}, {}, false};
  ui::WalkObject(top, s.screen, ui::WalkOrder::PaintersOrder, walk);
  if (s.items.empty()) return {};
  s.whole = s.items.front().bounds;
  AppendObject(top, root, s.list);
  std::set<std::string> out;
  Judge(s, metrics, out);
  return {out.begin(), out.end()};
}

std::vector<std::string> CheckCanvasLayout(const TextMetrics& metrics) {
  Scene s;
  auto& root = ui::GRoot::inst();
  s.screen = {0, 0, root.width(), root.height()};
  s.whole = s.screen;
  s.list.size = {root.width(), root.height()};
  AppendCanvas(s.list);
  const Affine view = CanvasToDesign();
  // An item per object that draws, and per object that takes touches (its area: the graphics it takes
  // them on).
  std::unordered_map<const GameObject*, int> byObject;
  std::vector<const GameObject*> objects;
  auto itemOf = [&](const GameObject* go) {
    auto [it, added] = byObject.emplace(go, static_cast<int>(s.items.size()));
    if (added) {
      s.items.emplace_back();
      s.items.back().path = PathOf(go->transform());
      objects.push_back(go);
    }
    return it->second;
  };
  std::vector<bool> sized;
  for (canvas::Graphic* g : canvas::GraphicsInPaintersOrder()) {
    const Rect bounds = GraphicBounds(*g, view);
    const int own = itemOf(g->gameObject());
    s.byOwner[g] = own;
    sized.resize(s.items.size(), false);
    Item& mine = s.items[own];
    if (!sized[own]) mine.bounds = bounds, sized[own] = true;
    GameObject* target = canvas::PointerTargetOf(g->gameObject());
    if (!g->raycastTarget || !target) continue;
    const int t = itemOf(target);
    sized.resize(s.items.size(), false);
    Item& touched = s.items[t];
    touched.touchable = true;
    if (!sized[t]) {
      touched.bounds = bounds, sized[t] = true;
    } else if (target != g->gameObject()) {
      const Rect& b = touched.bounds;
      float x0 = std::min(b.x, bounds.x), y0 = std::min(b.y, bounds.y);
      float x1 = std::max(b.x + b.width, bounds.x + bounds.width),
            y1 = std::max(b.y + b.height, bounds.y + bounds.height);
      touched.bounds = {x0, y0, x1 - x0, y1 - y0};
    }
  }
  for (size_t i = 0; i < s.items.size(); ++i) {
    Item& item = s.items[i];
    for (const Transform* p = objects[i]->transform()->parent(); p && item.parent < 0; p = p->parent())
      if (auto it = byObject.find(p->gameObject()); it != byObject.end()) item.parent = it->second;
    Rect shown = ui::Intersect(item.bounds, s.screen);
    item.parked = shown.width <= 0 || shown.height <= 0;
  }
  std::set<std::string> out;
  Judge(s, metrics, out);
  return {out.begin(), out.end()};
}

}  // namespace engine::render
