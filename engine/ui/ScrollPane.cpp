/*
 * Keeps a component's scroll position within the range its children allow. The sizes are worked
 * out from the owner on each call, not stored, so they follow changes to the children.
 * ScrollToView, SetPerc and Drag all end in SetPos, which clamps and signals.
 */
#include "engine/ui/ScrollPane.h"

#include <algorithm>

#include "engine/ui/GComponent.h"

namespace engine::ui {

Vec2 ScrollPane::contentSize() const {
  Vec2 size;
  for (auto& child : owner_->children()) {
    if (!child->internalVisible()) continue;
    size.x = std::max(size.x, child->x + child->width * child->scaleX);
    size.y = std::max(size.y, child->y + child->height * child->scaleY);
  }
  return size;
}

Vec2 ScrollPane::viewSize() const {
  return {owner_->width, owner_->height};
}

Vec2 ScrollPane::maxPos() const {
  Vec2 c = contentSize(), v = viewSize();
  // An axis that does not scroll has a range of 0, which pins it. Content of 500 in a view of 300
  // can scroll by 200.
  return {scrollX ? std::max(0.f, c.x - v.x) : 0.f, scrollY ? std::max(0.f, c.y - v.y) : 0.f};
}

void ScrollPane::SetPos(Vec2 p) {
  Vec2 m = maxPos();
  Vec2 clamped{std::clamp(p.x, 0.f, m.x), std::clamp(p.y, 0.f, m.y)};
  // A position that clamps to the present one raises no onScroll.
  if (clamped.x == pos_.x && clamped.y == pos_.y) return;
  pos_ = clamped;
  onScroll.Call(*this);
}

float ScrollPane::percX() const {
  float m = maxPos().x;
  return m > 0 ? pos_.x / m : 0;
}

float ScrollPane::percY() const {
  float m = maxPos().y;
  return m > 0 ? pos_.y / m : 0;
}

void ScrollPane::SetPerc(float x, float y) {
  Vec2 m = maxPos();
  SetPos({m.x * std::clamp(x, 0.f, 1.f), m.y * std::clamp(y, 0.f, 1.f)});
}

void ScrollPane::ScrollToView(const GObject* child) {
  if (!child || child->parent() != owner_) return;
  Vec2 v = viewSize();
  Vec2 p = pos_;
  // Moves as little as needed: with a view of 100 at 0, a child at 150 of size 40 gives 90. One
  // that fills the view or more is aligned at its start.
  auto fit = [](float start, float size, float view, float cur) {
    if (start < cur || size >= view) return start;
    if (start + size > cur + view) return start + size - view;
    return cur;
  };
  if (scrollX) p.x = fit(child->x, child->width, v.x, p.x);
  if (scrollY) p.y = fit(child->y, child->height, v.y, p.y);
  SetPos(p);
}

void ScrollPane::BeginDrag(Vec2 global) {
  dragging_ = true;
  dragStart_ = global;
  posAtStart_ = pos_;
}

void ScrollPane::Drag(Vec2 global) {
  if (!dragging_) return;
  // The drag is measured in the owner's space, so a scaled pane scrolls with the finger.
  Vec2 a = owner_->GlobalToLocal(dragStart_);
  Vec2 b = owner_->GlobalToLocal(global);
  // Counted from the position at the start of the drag, so moves past an edge do not add up.
  SetPos({posAtStart_.x - (b.x - a.x), posAtStart_.y - (b.y - a.y)});
}

}  // namespace engine::ui
