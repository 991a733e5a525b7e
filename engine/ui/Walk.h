// The one walk over the UI root that drawing and hit testing share, so that what is drawn and what
// takes a tap follow the same rules: visibility, the local matrix of each object, clipping by lists
// and scroll panes, the order of windows, pop-ups and children.
//
// A visitor has
//   bool Enter(const WalkNode& node)   the object is reached; false skips it and its children
//   void Leave(const WalkNode& node)   after its children (only when Enter said true)
//   bool Done() const                  true ends the walk at once
// Painter's order visits the bottom first (windows in show order, then pop-ups, children in order);
// top-first is the exact reverse, for hit tests. Coordinates are the root's design units.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/ui/GComponent.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/Window.h"

namespace engine::ui {

// (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The map that applies `inner` first, then this one.
  Affine operator*(const Affine& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  // False for a map that flattens space (a zero scale): nothing can be drawn or touched there.
  bool Invert(Affine& out) const;
  // The bounding box of the rectangle's mapped corners.
  Rect MapRect(const Rect& r) const;
};

// The object's own space to its parent's. GObject::LocalToParent is this matrix applied.
Affine LocalMatrix(const GObject& o);

// Intersection; an empty result has zero width or height.
Rect Intersect(const Rect& a, const Rect& b);

struct WalkNode {
  GObject* object = nullptr;
  Affine toGlobal;  // the object's space to the root's
  Rect clip;        // the part of the root where the object may show or be touched
  float alpha = 1;  // its own times every ancestor's
  bool grayed = false;
  int depth = 0;
};

enum class WalkOrder { PaintersOrder, TopFirst };

// Whether the component shows its children only inside its own bounds (lists, scroll panes,
// "overflow": "hidden").
bool ClipsChildren(const GObject& o);

namespace detail {

template <class V>
void WalkFrom(GObject& o, const WalkNode& parent, WalkOrder order, V& visitor) {
  if (visitor.Done() || !o.internalVisible()) return;
  WalkNode node;
  node.object = &o;
  node.toGlobal = parent.toGlobal * LocalMatrix(o);
  if (node.toGlobal.Determinant() == 0) return;  // flattened: no area to show or touch
  node.clip = parent.clip;
  node.alpha = parent.alpha * o.alpha;
  node.grayed = parent.grayed || o.grayed;
  node.depth = parent.depth + 1;
  if (!visitor.Enter(node)) return;
  if (auto* com = dynamic_cast<GComponent*>(&o); com && com->numChildren() > 0) {
    WalkNode inner = node;
    if (ClipsChildren(o)) inner.clip = Intersect(node.clip, node.toGlobal.MapRect({0, 0, o.width, o.height}));
    if (inner.clip.width > 0 && inner.clip.height > 0) {
      const std::vector<GObject*> kids = com->ChildrenInDrawOrder();
      if (order == WalkOrder::PaintersOrder) {
        for (GObject* child : kids) WalkFrom(*child, inner, order, visitor);
      } else {
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) WalkFrom(**it, inner, order, visitor);
      }
    }
  }
  if (!visitor.Done()) visitor.Leave(node);
}

// The node standing for the parent chain above a top-level object (a pop-up may live inside a
// window). False when that chain hides it: a hidden ancestor, or a window that is not showing.
bool ChainAbove(const GObject& top, const Rect& screen, WalkNode& out);

}  // namespace detail

// Walks one object as it stands on the stage (its ancestors' matrix, alpha and visibility applied).
template <class V>
void WalkObject(GObject& top, const Rect& screen, WalkOrder order, V& visitor) {
  WalkNode above;
  if (!detail::ChainAbove(top, screen, above)) return;
  detail::WalkFrom(top, above, order, visitor);
}

// Walks the windows and then the pop-ups of the root, clipped to the root's area.
template <class V>
void WalkStage(const GRoot& root, WalkOrder order, V& visitor) {
  const Rect screen{0, 0, root.width(), root.height()};
  std::vector<GObject*> tops;
  for (Window* w : root.Windows()) tops.push_back(w);
  for (GObject* p : root.Popups())
    if (root.IsPopupShown(p)) tops.push_back(p);
  if (order == WalkOrder::PaintersOrder) {
    for (GObject* t : tops) WalkObject(*t, screen, order, visitor);
  } else {
    for (auto it = tops.rbegin(); it != tops.rend() && !visitor.Done(); ++it)
      WalkObject(**it, screen, order, visitor);
  }
}

}  // namespace engine::ui
