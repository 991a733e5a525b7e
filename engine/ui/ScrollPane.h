// The scrolling of a component whose children may reach past its bounds: a scroll position within
// the children's extent, clipping to the component's bounds (its owner clips), and dragging by a
// pointer. The children stay where they are; the position offsets them as their parent's space
// is mapped (GObject::LocalToParent).
#pragma once

#include "engine/ui/UITypes.h"

namespace engine::ui {

class GComponent;
class GObject;

class ScrollPane {
 public:
  explicit ScrollPane(GComponent* owner) : owner_(owner) {}

  // Directions it scrolls in; a direction switched off stays at 0.
  bool scrollX = false;
  bool scrollY = true;
  // Whether a pointer drag scrolls it.
  bool touchScroll = true;

  // How far the content is scrolled: 0 .. content size - view size, per direction.
  Vec2 pos() const { return pos_; }
  void SetPos(Vec2 p);
  // The extent of the visible children (from the owner's origin) and the view (the owner's size).
  Vec2 contentSize() const;
  Vec2 viewSize() const;
  Vec2 maxPos() const;
  // 0..1 of the scrollable range (0 when nothing scrolls).
  float percX() const;
  float percY() const;
  void SetPerc(float x, float y);
  // Scrolls just enough for the child to show whole (or its top-left, when larger than the view).
  void ScrollToView(const GObject* child);

  // A pointer drag, in the root's space: `Begin` at the press, `Move` while it moves, `End` on release.
  void BeginDrag(Vec2 global);
  void Drag(Vec2 global);
  void EndDrag() { dragging_ = false; }
  bool dragging() const { return dragging_; }

  Signal<ScrollPane&> onScroll;

 private:
  GComponent* owner_;
  Vec2 pos_;
  Vec2 dragStart_;
  Vec2 posAtStart_;
  bool dragging_ = false;
};

}  // namespace engine::ui
