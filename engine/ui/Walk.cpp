#include "engine/ui/Walk.h"

#include <cmath>

#include "engine/ui/GList.h"

namespace engine::ui {

bool Affine::Invert(Affine& out) const {
  float det = Determinant();
  if (det == 0 || !std::isfinite(det)) return false;
  float inv = 1 / det;
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

Rect Affine::MapRect(const Rect& r) const {
  Vec2 p[4] = {Apply({r.x, r.y}), Apply({r.x + r.width, r.y}), Apply({r.x, r.y + r.height}),
               Apply({r.x + r.width, r.y + r.height})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, p[i].x);
    maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y);
    maxY = std::max(maxY, p[i].y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

// Parent = origin + R * S * (p - pivot), with origin the pivot's place: (x, y) plus the pivot for a
// top-left position, or (x, y) itself when the pivot is the anchor, shifted by the parent's
// childOffset() (its scroll position). Y points down, so a positive angle turns clockwise on screen.
Affine LocalMatrix(const GObject& o) {
  float px = o.pivotX * o.width;
  float py = o.pivotY * o.height;
  float ox = o.pivotAsAnchor ? o.x : o.x + px;
  float oy = o.pivotAsAnchor ? o.y : o.y + py;
  float cs = 1, sn = 0;
  if (o.rotation != 0) {
    cs = std::cos(o.rotation * kDegToRad);
    sn = std::sin(o.rotation * kDegToRad);
  }
  Affine m;
  if (const GComponent* parent = o.parent()) {  // a scrolled parent shifts its children
    Vec2 off = parent->childOffset();
    ox += off.x;
    oy += off.y;
  }
  m.a = cs * o.scaleX;
  m.b = sn * o.scaleX;
  m.c = -sn * o.scaleY;
  m.d = cs * o.scaleY;
  m.tx = ox - (m.a * px + m.c * py);
  m.ty = oy - (m.b * px + m.d * py);
  return m;
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool ClipsChildren(const GObject& o) {
  if (o.kind() == ObjectKind::List) return true;
  auto* com = dynamic_cast<const GComponent*>(&o);
  return com && com->clipsChildren();
}

namespace detail {

bool ChainAbove(const GObject& top, const Rect& screen, WalkNode& out) {
  out = WalkNode{};
  out.clip = screen;
  std::vector<const GObject*> chain;
  for (const GObject* o = top.parent(); o; o = o->parent()) chain.push_back(o);
  if (chain.empty()) return true;
  // An object inside a window stands on the stage only while that window shows.
  auto* win = dynamic_cast<const Window*>(chain.back());
  if (!win || !win->isShowing()) return false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GObject& o = **it;
    if (!o.internalVisible()) return false;
    out.toGlobal = out.toGlobal * LocalMatrix(o);
    if (out.toGlobal.Determinant() == 0) return false;
    out.alpha *= o.alpha;
    out.grayed = out.grayed || o.grayed;
    if (ClipsChildren(o)) out.clip = Intersect(out.clip, out.toGlobal.MapRect({0, 0, o.width, o.height}));
    ++out.depth;
  }
  return out.clip.width > 0 && out.clip.height > 0;
}

}  // namespace detail

}  // namespace engine::ui
