/*
 * Owns a component's children, controllers and transitions and keeps their back pointers to it.
 * Adding a child takes ownership and sets its parent; removing clears the parent and hands
 * ownership back. A resize is passed down to children according to their relation flags. Child
 * order is the order of the vector, while drawing order is worked out from z on request. Lookups
 * by name are linear and return the first match.
 */
#include "engine/ui/GComponent.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Controller.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/Transition.h"

namespace engine::ui {

// Defined here because the unique_ptr members need the full types of Controller, ScrollPane and
// Transition, which the header only declares.
GComponent::GComponent() = default;

GComponent::~GComponent() {
  // Children first, newest first, while this component is still whole.
  while (!children_.empty()) children_.pop_back();
}

void GComponent::SetSize(float w, float h) {
  // Taken before the base call stores the new size.
  const float dw = w - width;
  const float dh = h - height;
  GObject::SetSize(w, h);
  if (dw == 0 && dh == 0) return;
  for (auto& c : children_) {
    const uint32_t r = c->relations;
    if (!r) continue;
    // Works from the child's present geometry and the change alone. When the width goes from 100
    // to 140, a right relation moves the child by 40, a centre relation by 20, and a width
    // relation widens it by 40. Flags add up when combined.
    float nx = c->x, ny = c->y, nw = c->width, nh = c->height;
    if (r & kRelationRight) nx += dw;
    if (r & kRelationBottom) ny += dh;
    if (r & kRelationCenterX) nx += dw / 2;
    if (r & kRelationCenterY) ny += dh / 2;
    if (r & kRelationWidth) nw = std::max(0.f, nw + dw);
    if (r & kRelationHeight) nh = std::max(0.f, nh + dh);
    c->SetXY(nx, ny);
    // SetSize is virtual, so a child component passes the change on to its own children.
    if (nw != c->width || nh != c->height) c->SetSize(nw, nh);
  }
  if (scrollPane_) scrollPane_->SetPos(scrollPane_->pos());  // the range changed
}

ScrollPane* GComponent::EnableScrolling(bool horizontal, bool vertical) {
  // Later calls keep the existing pane and only switch its axes. Turning both off does not remove
  // the pane, so the component goes on clipping.
  if (!scrollPane_) scrollPane_ = std::make_unique<ScrollPane>(this);
  scrollPane_->scrollX = horizontal;
  scrollPane_->scrollY = vertical;
  return scrollPane_.get();
}

Vec2 GComponent::childOffset() const {
  if (!scrollPane_) return {0, 0};
  Vec2 p = scrollPane_->pos();
  return {-p.x, -p.y};
}

std::vector<GObject*> GComponent::ChildrenInDrawOrder() const {
  std::vector<GObject*> out;
  out.reserve(children_.size());
  // Comparing each child with the one before is enough to tell whether sorting is needed. With z
  // values 0, 2, 1 the last one clears the flag; the stable sort then keeps equal z in child
  // order.
  bool sorted = true;
  for (auto& c : children_) {
    if (!out.empty() && c->z < out.back()->z) sorted = false;
    out.push_back(c.get());
  }
  if (!sorted)
    std::stable_sort(out.begin(), out.end(), [](const GObject* a, const GObject* b) { return a->z < b->z; });
  return out;
}

GObject* GComponent::AddChild(std::unique_ptr<GObject> child) {
  return AddChildAt(std::move(child), numChildren());
}

GObject* GComponent::AddChildAt(std::unique_ptr<GObject> child, int index) {
  if (!child) return nullptr;
  if (child->parent_) {
    Log::Error("AddChild: \"", child->name, "\" already has a parent");
    return nullptr;
  }
  // An index out of range is moved to the nearest end: -1 inserts first, a large one appends.
  index = std::clamp(index, 0, numChildren());
  GObject* raw = child.get();
  // Set before OnChildrenChanged, so an override finds the child fully attached.
  raw->parent_ = this;
  children_.insert(children_.begin() + index, std::move(child));
  OnChildrenChanged();
  return raw;
}

std::unique_ptr<GObject> GComponent::RemoveChild(GObject* child) {
  int index = GetChildIndex(child);
  // An object that is not a child gives null without a warning. Otherwise the caller owns the
  // result, and ignoring it destroys the child.
  if (index < 0) return nullptr;
  return RemoveChildAt(index);
}

std::unique_ptr<GObject> GComponent::RemoveChildAt(int index) {
  if (index < 0 || index >= numChildren()) {
    Log::Warning("RemoveChildAt: index ", index, " out of range in \"", name, "\"");
    return nullptr;
  }
  // Moved out first, since erase would destroy the object. It is still alive, but already
  // detached, when OnChildrenChanged runs.
  std::unique_ptr<GObject> child = std::move(children_[index]);
  children_.erase(children_.begin() + index);
  child->parent_ = nullptr;
  OnChildrenChanged();
  return child;
}

// Goes from the last child, so no others shift, and calls OnChildrenChanged once per child.
void GComponent::RemoveChildren() {
  while (!children_.empty()) RemoveChildAt(numChildren() - 1);
}

GObject* GComponent::GetChildAt(int index) const {
  if (index < 0 || index >= numChildren()) {
    Log::Warning("GetChildAt: index ", index, " out of range in \"", name, "\" (", numChildren(),
                 " children)");
    return nullptr;
  }
  return children_[index].get();
}

int GComponent::GetChildIndex(const GObject* child) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[i].get() == child) return i;
  return -1;
}

void GComponent::SetChildIndex(GObject* child, int index) {
  int from = GetChildIndex(child);
  if (from < 0) return;
  // The index is the final position, counted with the child already taken out: moving A to 2 in A,
  // B, C, D gives B, C, A, D. The parent stays the same, and OnChildrenChanged is not called for a
  // mere reordering.
  index = std::clamp(index, 0, numChildren() - 1);
  auto owned = std::move(children_[from]);
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + index, std::move(owned));
}

GObject* GComponent::FindChild(const std::string& childName) const {
  for (auto& c : children_)
    if (c->name == childName) return c.get();
  return nullptr;
}

GObject* GComponent::GetChild(const std::string& childName) const {
  GObject* found = FindChild(childName);
  if (!found) Log::Warning("GetChild: no child \"", childName, "\" in \"", name, "\"");
  return found;
}

GObject* GComponent::GetChildByPath(const std::string& path) const {
  const GComponent* current = this;
  GObject* found = nullptr;
  size_t start = 0;
  // The <= lets an empty last part through: "a/" looks for a child with an empty name inside a,
  // and an empty path does so in this component.
  while (start <= path.size()) {
    size_t end = path.find_first_of("./", start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    // Null when the previous part was found but is not a component. That is fine for the last
    // part, as the loop ends before getting here.
    if (!current) {
      Log::Warning("GetChildByPath: \"", path, "\" goes through an object without children");
      return nullptr;
    }
    found = current->GetChild(part);
    // GetChild has already logged the missing name.
    if (!found) return nullptr;
    current = dynamic_cast<const GComponent*>(found);
    start = end + 1;
  }
  return found;
}

Controller* GComponent::AddController(std::unique_ptr<Controller> controller) {
  if (!controller) return nullptr;
  controller->parent_ = this;
  controllers_.push_back(std::move(controller));
  // The pointer stays valid as the vector grows, since the vector holds owners, not the
  // controllers themselves. Duplicate names are accepted; lookups give the one added first.
  return controllers_.back().get();
}

Controller* GComponent::FindController(const std::string& controllerName) const {
  for (auto& c : controllers_)
    if (c->name() == controllerName) return c.get();
  return nullptr;
}

Controller* GComponent::GetController(const std::string& controllerName) const {
  Controller* found = FindController(controllerName);
  if (!found) Log::Warning("GetController: no controller \"", controllerName, "\" in \"", name, "\"");
  return found;
}

Transition* GComponent::AddTransition(std::unique_ptr<Transition> transition) {
  if (!transition) return nullptr;
  // Like a controller, a transition learns its component only here, when it is added.
  transition->owner_ = this;
  transitions_.push_back(std::move(transition));
  return transitions_.back().get();
}

Transition* GComponent::GetTransition(const std::string& transitionName) const {
  for (auto& t : transitions_)
    if (t->name() == transitionName) return t.get();
  // Transitions have no silent lookup, so asking for an optional one logs a warning.
  Log::Warning("GetTransition: no transition \"", transitionName, "\" in \"", name, "\"");
  return nullptr;
}

}  // namespace engine::ui
