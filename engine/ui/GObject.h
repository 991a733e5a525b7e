// The base of every UI object: placement, visibility, touchability, click handlers and
// coordinate conversion. Objects are owned by their parent component (unique_ptr); a
// window owns its content pane. Across frames hold a UIRef, which answers null once the
// object is gone.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Gear.h"
#include "engine/ui/UITypes.h"

namespace engine::ui {

class GObject;
class GComponent;
class GButton;
class GLabel;
class GTextField;
class GTextInput;
class GLoader;
class GImage;
class GGraph;
class GProgressBar;
class GSlider;
class GList;
class GGroup;
class GSkeletonLoader;
class Window;
class Controller;

enum class ObjectKind {
  Object,
  Component,
  Button,
  Label,
  TextField,
  TextInput,
  Loader,
  Image,
  Graph,
  ProgressBar,
  Slider,
  List,
  Group,
  SkeletonLoader,
};

const char* ToString(ObjectKind kind);

// What a click handler is told. `sender` is the object whose handlers run now, `initiator` the
// object that was touched; `data` carries the clicked item for a list's onClickItem.
class EventContext {
 public:
  GObject* sender = nullptr;
  GObject* initiator = nullptr;
  GObject* item = nullptr;
  // Stops the bubbling to the ancestors; the other handlers of the same object still run.
  void StopPropagation() { stopped_ = true; }
  bool isPropagationStopped() const { return stopped_; }

 private:
  bool stopped_ = false;
};

// A pointer (a finger; the mouse is pointer 0) pressed, moved or released. `position` is in the
// UI root's space; `target` is the object first pressed, `sender` the one whose trigger runs.
struct PointerEvent {
  int id = 0;
  Vec2 position;
  GObject* target = nullptr;
  GObject* sender = nullptr;
  bool dragging = false;  // moved past the drag threshold since the press
};

// Press, move and release entries of one object. They run for presses on the object and its
// children, grayed or not (a trigger does not ask whether the object is enabled); moves and the
// release reach the objects the press reached, wherever the pointer goes.
class PointerTrigger {
 public:
  Signal<PointerEvent&> onDown;
  Signal<PointerEvent&> onMove;
  Signal<PointerEvent&> onUp;
  void Clear() {
    onDown.Clear();
    onMove.Clear();
    onUp.Clear();
  }
};

// Which of the parent's size changes an object follows (GObject::relations, bits).
enum Relation : uint32_t {
  kRelationNone = 0,
  kRelationRight = 1,     // keeps its distance to the parent's right edge
  kRelationBottom = 2,    // ... to the bottom edge
  kRelationWidth = 4,     // grows with the parent's width
  kRelationHeight = 8,    // ... height
  kRelationCenterX = 16,  // stays centred as much as it was
  kRelationCenterY = 32,
};
// "right", "bottom", "width", "height", "size", "centerX", "centerY" ("left" and "top", the
// default, add nothing). False for anything else.
bool ParseRelation(const std::string& name, uint32_t& bits);

// Click handlers of one object, run in the order added. Handlers may take the context or nothing.
class EventListener {
 public:
  template <class F>
  int Add(F fn) {
    if constexpr (std::is_invocable_v<F, EventContext&>) {
      return signal_.Add(std::function<void(EventContext&)>(std::move(fn)));
    } else {
      return signal_.Add([f = std::move(fn)](EventContext&) { f(); });
    }
  }
  // Replaces every handler with this one.
  template <class F>
  int Set(F fn) {
    Clear();
    return Add(std::move(fn));
  }
  void Remove(int id) { signal_.Remove(id); }
  void Clear() { signal_.Clear(); }
  bool isEmpty() const { return signal_.isEmpty(); }
  size_t count() const { return signal_.count(); }
  void Call(EventContext& context) const { signal_.Call(context); }

 private:
  Signal<EventContext&> signal_;
};

class GObject {
 public:
  GObject();
  virtual ~GObject();
  GObject(const GObject&) = delete;
  GObject& operator=(const GObject&) = delete;

  virtual ObjectKind kind() const { return ObjectKind::Object; }

  std::string name;
  std::string resourceURL;  // "ui://<Package>/<component>" of what it was made from, when made from a package
  float x = 0;
  float y = 0;
  float z = 0;
  float width = 0;
  float height = 0;
  float scaleX = 1;
  float scaleY = 1;
  float pivotX = 0;  // 0..1 of the size
  float pivotY = 0;
  bool pivotAsAnchor = false;  // when true, (x, y) is where the pivot stands
  float rotation = 0;          // degrees, positive = clockwise on screen
  float alpha = 1;
  bool visible = true;
  bool touchable = true;
  bool grayed = false;
  float blurSize = 0;  // a blur filter's size; 0 = none
  GGroup* group = nullptr;
  std::any data;

  GComponent* parent() const { return parent_; }
  void SetXY(float nx, float ny) {
    x = nx;
    y = ny;
  }
  Vec2 xy() const { return {x, y}; }
  virtual void SetSize(float w, float h);
  void SetScale(float sx, float sy) {
    scaleX = sx;
    scaleY = sy;
  }
  void SetPivot(float px, float py, bool asAnchor = false) {
    pivotX = px;
    pivotY = py;
    pivotAsAnchor = asAnchor;
  }

  // Touchable and not grayed. Setting it sets both (grayed = !value).
  bool enabled() const { return touchable && !grayed; }
  void SetEnabled(bool value) {
    touchable = value;
    grayed = !value;
  }

  // Own visibility, that of its group, and that given by its component's controller pages.
  bool internalVisible() const;
  // What the display gears make of the selected pages (true when it has none).
  bool shownByControllers() const { return shownByControllers_; }

  // Gears (Gear.h): added by the package builder; applied when their controller changes page.
  void AddGear(Gear gear);
  const std::vector<Gear>& gears() const { return gears_; }
  // Applies the gears of `changed` (all of them for null) to the selected pages; `animate` lets
  // gears with a tween move there over time.
  void ApplyGears(const Controller* changed = nullptr, bool animate = true);

  // Relation bits; the parent's SetSize moves and sizes the object by them.
  uint32_t relations = kRelationNone;

  // The object's pointer trigger, made on first use; Find answers null when it has none.
  PointerTrigger& pointerTrigger();
  PointerTrigger* FindPointerTrigger() const { return trigger_.get(); }
  void RemovePointerTrigger() { trigger_.reset(); }
  // Visible along the whole parent chain.
  bool visibleInHierarchy() const;

  // The text, title or icon URL of the kinds that have one; empty elsewhere.
  virtual std::string text() const { return {}; }
  virtual void SetText(const std::string&) {}
  virtual std::string icon() const { return {}; }
  virtual void SetIcon(const std::string&) {}

  // The window this object stands in (itself for a window), or none.
  Window* window();
  // The topmost ancestor (itself when it has no parent).
  GObject* topAncestor();
  bool IsAncestorOf(const GObject* other) const;
  void RemoveFromParent();  // destroys the object (its parent owns it)

  EventListener onClick;

  // Point conversion. Local space: (0, 0) at the object's top-left before scale and rotation.
  // Global space is the UI root's (design units).
  Vec2 LocalToParent(Vec2 p) const;
  Vec2 ParentToLocal(Vec2 p) const;
  Vec2 LocalToGlobal(Vec2 p) const;
  Vec2 GlobalToLocal(Vec2 p) const;
  // A point or rectangle of this object's space in the space of `target` (null = global).
  Vec2 TransformPoint(Vec2 p, const GObject* target) const;
  Rect TransformRect(Rect r, const GObject* target) const;  // the bounding box of the corners
  // Centres the object in its parent, or in the UI root when it has none.
  virtual void Center();

  GComponent* asCom();
  GButton* asButton();
  GLabel* asLabel();
  GTextField* asTextField();
  GTextInput* asTextInput();
  GLoader* asLoader();
  GImage* asImage();
  GGraph* asGraph();
  GProgressBar* asProgress();
  GSlider* asSlider();
  GList* asList();
  GGroup* asGroup();
  GSkeletonLoader* asSkeleton();

  // Expires when the object is destroyed.
  std::weak_ptr<const char> lifeToken() const { return life_; }

 private:
  friend class GComponent;
  GComponent* parent_ = nullptr;
  std::shared_ptr<const char> life_;
  bool shownByControllers_ = true;
  std::vector<Gear> gears_;
  std::unique_ptr<PointerTrigger> trigger_;
};

// A reference that answers null once its object is gone.
template <class T>
class UIRef {
 public:
  UIRef() = default;
  UIRef(T* object) : ptr_(object), token_(object ? object->lifeToken() : std::weak_ptr<const char>()) {}
  T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const char> token_;
};

// A named group of siblings: hiding the group hides its members.
class GGroup : public GObject {
 public:
  ObjectKind kind() const override { return ObjectKind::Group; }
};

}  // namespace engine::ui
