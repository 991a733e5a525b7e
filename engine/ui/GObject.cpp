/*
 * Implements what UI objects share: visibility, gears, the walk up the parent chain, and
 * conversion of points between coordinate spaces. Conversions are built from one-level steps:
 * LocalToGlobal climbs from the object to its topmost ancestor, GlobalToLocal descends the same
 * chain, and TransformPoint joins the two through global space. Visibility combines the object's
 * own flag, its group and the cached result of its display gears, which ApplyGears must refresh
 * after a page change.
 */
#include "engine/ui/GObject.h"

#include <cmath>
#include <vector>

#include "engine/ui/GComponent.h"
#include "engine/ui/GList.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Walk.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/Window.h"

namespace engine::ui {

const char* ToString(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Object:
      return "object";
    case ObjectKind::Component:
      return "component";
    case ObjectKind::Button:
      return "button";
    case ObjectKind::Label:
      return "label";
    case ObjectKind::TextField:
      return "text";
    case ObjectKind::TextInput:
      return "input";
    case ObjectKind::Loader:
      return "loader";
    case ObjectKind::Image:
      return "image";
    case ObjectKind::Graph:
      return "graph";
    case ObjectKind::ProgressBar:
      return "progress";
    case ObjectKind::Slider:
      return "slider";
    case ObjectKind::List:
      return "list";
    case ObjectKind::Group:
      return "group";
    case ObjectKind::SkeletonLoader:
      return "skeleton";
  }
  return "object";
}

// The character's value is unused; only its ownership counts. The object holds the sole lasting
// shared_ptr, so weak tokens expire when its members are destroyed, which is after the destructor
// bodies of derived classes have run.
GObject::GObject() : life_(std::make_shared<const char>(0)) {}
GObject::~GObject() = default;

void GObject::SetSize(float w, float h) {
  width = w;
  height = h;
}

// Group membership can nest, since a group is asked for its own group in turn. Parents are not
// asked here; visibleInHierarchy does that.
bool GObject::internalVisible() const {
  return visible && shownByControllers_ && (!group || group->internalVisible());
}

void GObject::AddGear(Gear gear) {
  gears_.push_back(std::move(gear));
  ApplyGears(gears_.back().controller, false);  // the page selected as built shows at once
}

// Display gears are all read again whichever controller changed, because they share one flag: if
// one gear shows the object and another does not, it stays hidden. The other gears run only for
// the changed controller, or for null.
void GObject::ApplyGears(const Controller* changed, bool animate) {
  bool shown = true;
  for (const Gear& g : gears_) {
    if (g.kind == GearKind::Display) {
      shown = shown && g.Shows();
    } else if (!changed || g.controller == changed) {
      g.Apply(*this, animate);
    }
  }
  shownByControllers_ = shown;
}

// The reference is good until RemovePointerTrigger or the object's end.
PointerTrigger& GObject::pointerTrigger() {
  if (!trigger_) trigger_ = std::make_unique<PointerTrigger>();
  return *trigger_;
}

// Bits are added to what the caller passes in, so "right" followed by "size" gives 1 | 4 | 8 = 13.
// An unknown name leaves them untouched.
bool ParseRelation(const std::string& name, uint32_t& bits) {
  static const std::pair<const char*, uint32_t> kNames[] = {
      {"left", kRelationNone},
      {"top", kRelationNone},
      {"right", kRelationRight},
      {"bottom", kRelationBottom},
      {"width", kRelationWidth},
      {"height", kRelationHeight},
      {"size", kRelationWidth | kRelationHeight},
      {"centerX", kRelationCenterX},
      {"centerY", kRelationCenterY},
  };
  for (auto& [n, b] : kNames) {
    if (name == n) {
      bits |= b;
      return true;
    }
  }
  return false;
}

bool GObject::visibleInHierarchy() const {
  for (const GObject* o = this; o; o = o->parent_)
    if (!o->internalVisible()) return false;
  return true;
}

Window* GObject::window() {
  for (GObject* o = this; o; o = o->parent_)
    if (auto* w = dynamic_cast<Window*>(o)) return w;
  return nullptr;
}

GObject* GObject::topAncestor() {
  GObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// The walk starts at the parent, so an object is not its own ancestor; null gives false.
bool GObject::IsAncestorOf(const GObject* other) const {
  for (const GObject* o = other ? other->parent_ : nullptr; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

void GObject::RemoveFromParent() {
  if (parent_) parent_->RemoveChild(this);  // the returned owner destroys it here
}

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

// The formula lives in LocalMatrix (Walk.cpp), which drawing and hit testing use as well.
Vec2 GObject::LocalToParent(Vec2 p) const {
  return LocalMatrix(*this).Apply(p);
}

// The inverse of LocalMatrix (the parent's scroll offset included); a zero scale maps the axis to
// the pivot.
Vec2 GObject::ParentToLocal(Vec2 p) const {
  float px = pivotX * width;
  float py = pivotY * height;
  // (ox, oy) is where the pivot stands in the parent's space. With x = 100, width 40, pivotX 0.5,
  // scaleX 2 and no rotation or offset, ox is 120; a point at 140 is 20 away, 10 after unscaling,
  // and 30 once the pivot's 20 is added back.
  float ox = pivotAsAnchor ? x : x + px;
  float oy = pivotAsAnchor ? y : y + py;
  if (parent_) {
    Vec2 off = parent_->childOffset();
    ox += off.x;
    oy += off.y;
  }
  float rx = p.x - ox;
  float ry = p.y - oy;
  float c = 1, s = 0;
  if (rotation != 0) {
    c = std::cos(rotation * kDegToRad);
    s = std::sin(rotation * kDegToRad);
  }
  // Turns the point back by the angle. This must come before the division, as scale applies along
  // the object's own axes.
  float dx = rx * c + ry * s;
  float dy = -rx * s + ry * c;
  float lx = scaleX != 0 ? dx / scaleX : 0;
  float ly = scaleY != 0 ? dy / scaleY : 0;
  return {lx + px, ly + py};
}

Vec2 GObject::LocalToGlobal(Vec2 p) const {
  for (const GObject* o = this; o; o = o->parent_) p = o->LocalToParent(p);
  return p;
}

Vec2 GObject::GlobalToLocal(Vec2 p) const {
  std::vector<const GObject*> chain;
  for (const GObject* o = this; o; o = o->parent_) chain.push_back(o);
  // Goes from the outermost ancestor down, since ParentToLocal expects a point already in its
  // parent's space.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->ParentToLocal(p);
  return p;
}

Vec2 GObject::TransformPoint(Vec2 p, const GObject* target) const {
  Vec2 g = LocalToGlobal(p);
  return target ? target->GlobalToLocal(g) : g;
}

// All four corners are converted because rotation can make any of them the extreme one: a 10 x 20
// rectangle turned by 90 degrees at scale 1 yields a 20 x 10 box. The first corner seeds the
// limits, so the initial zeros never count.
Rect GObject::TransformRect(Rect r, const GObject* target) const {
  Vec2 corners[4] = {
      {r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 q = TransformPoint(corners[i], target);
    if (i == 0 || q.x < minX) minX = q.x;
    if (i == 0 || q.y < minY) minY = q.y;
    if (i == 0 || q.x > maxX) maxX = q.x;
    if (i == 0 || q.y > maxY) maxY = q.y;
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

void GObject::Center() {
  float pw = parent_ ? parent_->width : GRoot::inst().width();
  float ph = parent_ ? parent_->height : GRoot::inst().height();
  // Floor keeps the position on whole units: (101 - 50) / 2 = 25.5 becomes 25.
  x = std::floor((pw - width) / 2);
  y = std::floor((ph - height) / 2);
}

// These casts answer null for another type. Derived types match too, so a list also passes asCom.
GComponent* GObject::asCom() {
  return dynamic_cast<GComponent*>(this);
}
GButton* GObject::asButton() {
  return dynamic_cast<GButton*>(this);
}
GLabel* GObject::asLabel() {
  return dynamic_cast<GLabel*>(this);
}
GTextField* GObject::asTextField() {
  return dynamic_cast<GTextField*>(this);
}
GTextInput* GObject::asTextInput() {
  return dynamic_cast<GTextInput*>(this);
}
GLoader* GObject::asLoader() {
  return dynamic_cast<GLoader*>(this);
}
GImage* GObject::asImage() {
  return dynamic_cast<GImage*>(this);
}
GGraph* GObject::asGraph() {
  return dynamic_cast<GGraph*>(this);
}
GProgressBar* GObject::asProgress() {
  return dynamic_cast<GProgressBar*>(this);
}
GSlider* GObject::asSlider() {
  return dynamic_cast<GSlider*>(this);
}
GList* GObject::asList() {
  return dynamic_cast<GList*>(this);
}
GGroup* GObject::asGroup() {
  return dynamic_cast<GGroup*>(this);
}
GSkeletonLoader* GObject::asSkeleton() {
  return dynamic_cast<GSkeletonLoader*>(this);
}

}  // namespace engine::ui
