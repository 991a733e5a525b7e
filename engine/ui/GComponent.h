// A UI object with children, controllers and transitions. Children, controllers and
// transitions are separate name spaces; a missing name gives none with a warning.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/GObject.h"

namespace engine::ui {

class Controller;
class ScrollPane;
class Transition;

class GComponent : public GObject {
 public:
  GComponent();
  ~GComponent() override;
  ObjectKind kind() const override { return ObjectKind::Component; }

  // When false, taps on the component's empty area pass through to what lies beneath.
  bool opaque = true;
  // Drawn into a texture of its own (a capture) rather than to the screen; nested requests count.
  void EnterPaintingMode() { ++painting_; }
  void LeavePaintingMode() {
    if (painting_ > 0) --painting_;
  }
  bool paintingMode() const { return painting_ > 0; }

  // Resizes; children with relations (GObject::relations) follow the change.
  void SetSize(float w, float h) override;
  // The same without moving the children (they are laid out for the new size already).
  void SetSizeKeepingChildren(float w, float h) { GObject::SetSize(w, h); }

  // Children outside the bounds are cut off, for drawing and for taps. A component of no size
  // clips nothing (a list laid out without a size shows its items rather than none).
  bool clipsChildren() const { return (clip_ || scrollPane_ != nullptr) && width > 0 && height > 0; }
  void SetClipsChildren(bool value) { clip_ = value; }
  // The clip rectangle in the component's own space (its bounds).
  Rect clipRect() const { return {0, 0, width, height}; }
  // Scrolling; none until EnableScrolling. A scrolling component clips.
  ScrollPane* scrollPane() const { return scrollPane_.get(); }
  ScrollPane* EnableScrolling(bool horizontal, bool vertical);
  // Where the children's space starts in the component's space: minus the scroll position.
  Vec2 childOffset() const;

  // Children in the order they are drawn, bottom first: by z (higher on top), ties in child order.
  // Hit tests walk it from the top.
  std::vector<GObject*> ChildrenInDrawOrder() const;

  GObject* AddChild(std::unique_ptr<GObject> child);
  GObject* AddChildAt(std::unique_ptr<GObject> child, int index);
  std::unique_ptr<GObject> RemoveChild(GObject* child);
  std::unique_ptr<GObject> RemoveChildAt(int index);
  void RemoveChildren();  // destroys them
  int numChildren() const { return static_cast<int>(children_.size()); }
  GObject* GetChildAt(int index) const;
  int GetChildIndex(const GObject* child) const;
  void SetChildIndex(GObject* child, int index);
  // First child of that name, or none with a warning.
  GObject* GetChild(const std::string& childName) const;
  // The same without the warning, for optional children.
  GObject* FindChild(const std::string& childName) const;
  // Names separated by "." or "/", each a child of the previous component.
  GObject* GetChildByPath(const std::string& path) const;
  const std::vector<std::unique_ptr<GObject>>& children() const { return children_; }

  Controller* AddController(std::unique_ptr<Controller> controller);
  Controller* GetController(const std::string& controllerName) const;
  Controller* FindController(const std::string& controllerName) const;
  const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }

  Transition* AddTransition(std::unique_ptr<Transition> transition);
  Transition* GetTransition(const std::string& transitionName) const;
  const std::vector<std::unique_ptr<Transition>>& transitions() const { return transitions_; }

 protected:
  // Called after a child was added or removed.
  virtual void OnChildrenChanged() {}

 private:
  std::vector<std::unique_ptr<GObject>> children_;
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::vector<std::unique_ptr<Transition>> transitions_;
  std::unique_ptr<ScrollPane> scrollPane_;
  bool clip_ = false;
  int painting_ = 0;
};

}  // namespace engine::ui
