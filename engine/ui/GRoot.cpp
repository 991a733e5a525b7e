/*
 * Maps the screen to design units, keeps the order of windows and pop-ups, and turns pointer and
 * key input into clicks, focus changes and trigger calls. Queued input waits in screen coordinates
 * until ProcessInput converts and replays it in order. A press is recorded per pointer id by
 * PointerDown, updated by PointerMove and consumed by PointerUp, which may end in Dispatch, where
 * handlers run from the target up to its window. Handlers can destroy objects at any step, so
 * presses and chains hold UIRefs that are asked again before use.
 */
#include "engine/ui/GRoot.h"

#include <algorithm>

#include "engine/ui/GList.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/UIRuntime.h"
#include "engine/ui/Walk.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/Window.h"

namespace engine::ui {

GRoot::GRoot() {
  Recompute();
}

GRoot::~GRoot() {
  // The windows are only pointed to, not destroyed here; clearing root_ keeps a window that lives
  // longer from reaching a dead root.
  for (Window* w : windows_) w->root_ = nullptr;
}

GRoot& GRoot::inst() {
  return UIRuntime::Get().root();
}

void GRoot::SetScreenSize(float pixelsWide, float pixelsHigh) {
  // Sizes of zero or less are replaced, as they would give a zero scale that later divides.
  screenW_ = pixelsWide > 0 ? pixelsWide : 1;
  screenH_ = pixelsHigh > 0 ? pixelsHigh : 1;
  Recompute();
}

void GRoot::SetContentScaleFactor(float designWidth, float designHeight, ScreenMatchMode mode) {
  designW_ = designWidth > 0 ? designWidth : 720;
  designH_ = designHeight > 0 ? designHeight : 1280;
  mode_ = mode;
  Recompute();
}

void GRoot::Recompute() {
  // A 1080 x 2400 screen with a 720 x 1280 design gives scale 1.5 and a root of 720 x 1600 when
  // matching width; otherwise the scale is 1.875 and the root 576 x 1280. Full-screen windows are
  // then fitted to the new size.
  scale_ = mode_ == ScreenMatchMode::MatchWidth ? screenW_ / designW_ : screenH_ / designH_;
  if (scale_ <= 0) scale_ = 1;
  width_ = screenW_ / scale_;
  height_ = screenH_ / scale_;
  for (Window* w : Windows())
    if (w->fullScreen()) w->FitTo(width_, height_);
}

void GRoot::ShowWindow(Window* win) {
  if (win) win->Show();
}

void GRoot::HideWindow(Window* win) {
  if (win) win->Hide();
}

void GRoot::HideWindowImmediately(Window* win) {
  if (win) win->HideImmediately();
}

// The last entry is the frontmost. A window that is not listed, or is already last, changes
// nothing.
void GRoot::BringToFront(Window* win) {
  auto it = std::find(windows_.begin(), windows_.end(), win);
  if (it == windows_.end() || it + 1 == windows_.end()) return;
  windows_.erase(it);
  windows_.push_back(win);
}

void GRoot::Detach(Window* win) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), win), windows_.end());
  win->root_ = nullptr;
}

void GRoot::ShowPopup(GObject* popup) {
  if (!popup) return;
  // Removing an earlier entry first keeps one entry per pop-up and moves it to the end. The null
  // check must come before this, since HidePopup(nullptr) closes them all.
  HidePopup(popup);
  popups_.push_back({popup, popup->lifeToken()});
}

void GRoot::PrunePopups() {
  popups_.erase(
      std::remove_if(popups_.begin(), popups_.end(), [](const Popup& p) { return p.token.expired(); }),
      popups_.end());
}

void GRoot::HidePopup(GObject* popup) {
  PrunePopups();  // a new object may live where a destroyed pop-up did
  if (!popup) {
    popups_.clear();
    return;
  }
  popups_.erase(
      std::remove_if(popups_.begin(), popups_.end(), [popup](const Popup& p) { return p.object == popup; }),
      popups_.end());
}

// Returns a separate list, so PointerDown can hide pop-ups while it loops over the result.
std::vector<GObject*> GRoot::Popups() const {
  std::vector<GObject*> out;
  for (auto& p : popups_)
    if (!p.token.expired()) out.push_back(p.object);
  return out;
}

namespace {

// The topmost object under the point that takes touches, on the same walk that draws: hidden and
// untouchable objects (and their children) take none, nor does anything clipped away. Grayed ones
// are passed through unless `grayedCounts` (pointer triggers fire on them; clicks do not).
struct HitVisitor {
  Vec2 point;
  bool grayedCounts = false;
  GObject* hit = nullptr;

  bool Done() const { return hit != nullptr; }
  bool Enter(const WalkNode& n) {
    return n.object->touchable && (grayedCounts || !n.grayed) && n.clip.Contains(point);
  }
  void Leave(const WalkNode& n) {
    GObject* o = n.object;
    if (o->kind() == ObjectKind::Group) return;  // a group has no area of its own
    // A component that is not opaque takes no touch itself, though its children still can.
    if (auto* com = dynamic_cast<GComponent*>(o); com && !com->opaque) return;
    Affine inverse;
    // An object scaled to zero has no inverse and cannot be hit.
    if (!n.toGlobal.Invert(inverse)) return;
    Vec2 local = inverse.Apply(point);
    // The far edges are excluded: with width 100, x = 0 hits and x = 100 does not.
    if (local.x >= 0 && local.y >= 0 && local.x < o->width && local.y < o->height) hit = o;
  }
};

}  // namespace

// A pop-up without a parent counts as shown. One that sits inside a component needs a visible
// parent chain that ends in a listed window.
bool GRoot::IsPopupShown(const GObject* popup) const {
  if (!popup || !popup->parent()) return popup != nullptr;
  if (!popup->parent()->visibleInHierarchy()) return false;
  const GObject* top = popup;
  while (top->parent()) top = top->parent();
  return std::find(windows_.begin(), windows_.end(), top) != windows_.end();
}

GObject* GRoot::HitTest(Vec2 point) const {
  return Hit(point, false);
}

GObject* GRoot::Hit(Vec2 point, bool grayedCounts) const {
  HitVisitor visitor{point, grayedCounts};
  WalkStage(*this, WalkOrder::TopFirst, visitor);
  return visitor.hit;
}

bool GRoot::IsOnStage(const GObject* object) const {
  if (!object) return false;
  const GObject* top = object;
  while (top->parent()) top = top->parent();
  for (Window* w : windows_)
    if (w == top) return true;
  for (auto& p : popups_) {
    if (p.token.expired() || !IsPopupShown(p.object)) continue;
    if (p.object == object || p.object->IsAncestorOf(object)) return true;
  }
  return false;
}

// One hidden, untouchable or grayed ancestor is enough to refuse. Whether something else covers
// the object is not considered.
bool GRoot::IsClickable(const GObject* object) const {
  if (!IsOnStage(object)) return false;
  for (const GObject* o = object; o; o = o->parent())
    if (!o->internalVisible() || !o->touchable || o->grayed) return false;
  return true;
}

bool GRoot::Tap(Vec2 point) {
  PointerDown(kTapPointer, point);
  return PointerUp(kTapPointer, point);
}

namespace {
template <class T>
T* Nearest(GObject* from) {
  for (GObject* o = from; o; o = o->parent())
    if (auto* t = dynamic_cast<T*>(o)) return t;
  return nullptr;
}

// Compares squares to avoid a root. The test is strict: an offset of (3, 4) with d = 5 gives 25 >
// 25, which is not far.
bool Far(Vec2 a, Vec2 b, float d) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) > d * d;
}

void RunTriggers(const std::vector<UIRef<GObject>>& chain, int id, Vec2 point, GObject* target, bool dragging,
                 Signal<PointerEvent&> PointerTrigger::*entry) {
  for (auto& ref : chain) {
    GObject* o = ref.get();
    if (!o) continue;
    PointerTrigger* trigger = o->FindPointerTrigger();
    if (!trigger) continue;
    PointerEvent e{id, point, target, o, dragging};
    // The signal is copied so that the call does not run on a member the handler has destroyed.
    auto signal = trigger->*entry;  // a handler may remove the trigger
    signal.Call(e);
  }
}
}  // namespace

void GRoot::PointerDown(int id, Vec2 point) {
  if (presses_.count(id)) PointerUp(id, point);  // a lost release
  GObject* target = HitTest(point);
  // The two hits differ over grayed objects: on a grayed button, touched is the button, while
  // target is whatever clickable object lies beneath it, or null. Clicks, focus, buttons and
  // sliders use target; triggers use touched.
  GObject* touched = Hit(point, true);
  UIRef<GObject> targetRef(target);
  for (GObject* popup : Popups()) {
    if (!IsPopupShown(popup)) continue;
    // A press inside a pop-up leaves that one open; the other shown ones close.
    if (target && (popup == target || popup->IsAncestorOf(target))) continue;
    HidePopup(popup);
  }
  target = targetRef.get();
  Press press;
  press.start = point;
  press.target = UIRef<GObject>(target);
  for (GObject* o = touched; o; o = o->parent()) press.chain.emplace_back(o);

  // Focus goes to a text input pressed, and leaves it on a press elsewhere.
  GTextInput* input = Nearest<GTextInput>(target);
  SetFocus(input && input->editable ? input : nullptr);

  // The search goes upward, so pressing an icon within a button presses the button.
  if (GButton* button = Nearest<GButton>(target)) {
    button->pressed_ = true;
    button->over_ = true;
    button->UpdateState();
    press.button = UIRef<GButton>(button);
  }
  if (GSlider* slider = Nearest<GSlider>(target)) {
    press.slider = UIRef<GSlider>(slider);
    slider->Drag(slider->ValueAt(slider->GlobalToLocal(point)));
  }
  // Starts from touched, so a press on a grayed item can still scroll its list. Only the innermost
  // pane with touchScroll takes the drag.
  for (GObject* o = touched ? touched : target; o; o = o->parent()) {
    auto* com = dynamic_cast<GComponent*>(o);
    if (com && com->scrollPane() && com->scrollPane()->touchScroll) {
      press.scroller = UIRef<GComponent>(com);
      com->scrollPane()->BeginDrag(point);
      break;
    }
  }
  // The press is stored before the triggers run, so a handler asking IsPointerDown gets true. They
  // walk a copy, because a handler may end this press and erase the stored one.
  auto chain = press.chain;
  presses_[id] = std::move(press);
  RunTriggers(chain, id, point, touched, false, &PointerTrigger::onDown);
}

void GRoot::PointerMove(int id, Vec2 point) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;  // hovering is not modelled
  Press& press = it->second;
  // Once set, this stays set until release, even if the pointer returns to its start.
  if (!press.dragging && Far(point, press.start, kDragThreshold)) press.dragging = true;
  // A slider takes the movement before any scroller, so dragging one inside a scrolling list does
  // not scroll the list.
  if (GSlider* slider = press.slider.get()) {
    slider->Drag(slider->ValueAt(slider->GlobalToLocal(point)));
  } else if (GComponent* scroller = press.scroller.get(); scroller && press.dragging) {
    scroller->scrollPane()->Drag(point);
    if (GButton* button = press.button.get()) {  // a drag is no press of the button under it
      button->pressed_ = false;
      button->UpdateState();
    }
  }
  // A button that lost its press to scrolling is skipped here and does not regain it during this
  // press.
  if (GButton* button = press.button.get(); button && button->pressed_) {
    Vec2 local = button->GlobalToLocal(point);
    button->over_ = local.x >= 0 && local.y >= 0 && local.x < button->width && local.y < button->height;
    button->UpdateState();
  }
  auto chain = press.chain;
  GObject* target = chain.empty() ? nullptr : chain.front().get();
  RunTriggers(chain, id, point, target, press.dragging, &PointerTrigger::onMove);
}

bool GRoot::PointerUp(int id, Vec2 point) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return false;
  // The press leaves the map before any handler runs, so a handler sees the pointer as up and may
  // start a new press with the same id.
  Press press = std::move(it->second);
  presses_.erase(it);
  if (GComponent* scroller = press.scroller.get()) scroller->scrollPane()->EndDrag();
  if (GButton* button = press.button.get()) {
    button->pressed_ = false;
    button->over_ = false;
    button->UpdateState();
  }
  GObject* touched = press.chain.empty() ? nullptr : press.chain.front().get();
  RunTriggers(press.chain, id, point, touched, press.dragging, &PointerTrigger::onUp);
  // Read after the onUp triggers, as one of them may have destroyed the target.
  GObject* target = press.target.get();
  if (!target) return false;
  // A drag that scrolled is no click; nor is a release away from what was pressed.
  if (press.dragging && press.scroller) return false;
  GObject* under = HitTest(point);
  // The release must hit the target or something inside it. Empty space, a sibling or an ancestor
  // gives no click.
  if (under != target && !target->IsAncestorOf(under)) return false;
  Dispatch(target);
  return true;
}

bool GRoot::IsPointerDown(int id) const {
  return presses_.count(id) > 0;
}

void GRoot::SetFocus(GObject* object) {
  GObject* old = focus_.get();
  if (old == object) return;
  // Focus is switched before the handlers run, so onFocusOut already sees the new holder. The old
  // input is told first.
  focus_ = UIRef<GObject>(object);
  if (auto* input = dynamic_cast<GTextInput*>(old)) input->onFocusOut.Call(*input);
  if (auto* input = dynamic_cast<GTextInput*>(object)) {
    input->SetCaretPosition(input->VisibleLength());
    input->onFocusIn.Call(*input);
  }
}

void GRoot::DispatchKey(const std::string& key) {
  // The focused input has first claim; onKeyDown hears only the keys it did not take.
  if (auto* input = dynamic_cast<GTextInput*>(focus_.get()); input && input->KeyDown(key)) return;
  onKeyDown.Call(key);
}

void GRoot::DispatchText(const std::string& text) {
  if (auto* input = dynamic_cast<GTextInput*>(focus_.get())) input->InsertText(text);
}

// Clicks without a position: no pointer triggers run and no press is recorded.
bool GRoot::Click(GObject* target) {
  if (!IsClickable(target)) return false;
  Dispatch(target);
  return true;
}

void GRoot::QueueTap(Vec2 screen) {
  pending_.push_back({InputKind::Tap, 0, screen, {}});
}
void GRoot::QueuePointerDown(int id, Vec2 screen) {
  pending_.push_back({InputKind::Down, id, screen, {}});
}
void GRoot::QueuePointerMove(int id, Vec2 screen) {
  pending_.push_back({InputKind::Move, id, screen, {}});
}
void GRoot::QueuePointerUp(int id, Vec2 screen) {
  pending_.push_back({InputKind::Up, id, screen, {}});
}
void GRoot::QueueKey(const std::string& key) {
  pending_.push_back({InputKind::Key, 0, {}, key});
}
void GRoot::QueueText(const std::string& text) {
  pending_.push_back({InputKind::Text, 0, {}, text});
}

void GRoot::ProcessInput() {
  // The queue is taken whole, so input queued by a handler waits for the next call instead of
  // extending this loop.
  auto events = std::move(pending_);
  pending_.clear();
  for (const Input& e : events) {
    // Converted one event at a time, so a scale change made by a handler applies to the events
    // after it.
    Vec2 p = ScreenToRoot(e.screen);
    switch (e.kind) {
      case InputKind::Tap:
        Tap(p);
        break;
      case InputKind::Down:
        PointerDown(e.id, p);
        break;
      case InputKind::Move:
        PointerMove(e.id, p);
        break;
      case InputKind::Up:
        PointerUp(e.id, p);
        break;
      case InputKind::Key:
        DispatchKey(e.text);
        break;
      case InputKind::Text:
        DispatchText(e.text);
        break;
    }
  }
}

void GRoot::Dispatch(GObject* target) {
  // The chain is fixed before any handler runs: handlers may hide, move or destroy its members.
  std::vector<UIRef<GObject>> chain;
  Window* win = nullptr;
  for (GObject* o = target; o; o = o->parent()) {
    chain.emplace_back(o);
    if ((win = dynamic_cast<Window*>(o))) break;
  }
  // Raising comes before the handlers, so a handler that brings another window to the front has
  // the last word.
  if (win && win->bringToFontOnClick) win->BringToFront();

  // Only the nearest button changes, and it does so before onClick, so handlers read the new
  // selected value. A Check button toggles; a Radio button only turns on.
  for (auto& ref : chain) {
    if (auto* button = dynamic_cast<GButton*>(ref.get())) {
      if (button->changeStateOnClick) {
        if (button->mode == ButtonMode::Check) button->SetSelected(!button->selected);
        if (button->mode == ButtonMode::Radio) button->SetSelected(true);
      }
      break;
    }
  }

  EventContext context;
  context.initiator = target;
  for (size_t i = 0; i < chain.size(); ++i) {
    GObject* o = chain[i].get();
    if (!o) continue;
    if (i > 0) {
      GObject* below = chain[i - 1].get();
      // The item must still be a direct child of the list: if its own handler destroyed it or
      // moved it elsewhere, onClickItem does not run.
      if (auto* list = dynamic_cast<GList*>(o); list && below && below->parent() == list) {
        context.sender = list;
        context.item = below;
        list->onClickItem.Call(context);
        // Stopping here also skips the list's own onClick.
        if (context.isPropagationStopped()) break;
        // onClickItem may have destroyed the list, so it is asked for again before its onClick is
        // used.
        if (!chain[i].get()) continue;
      }
    }
    context.sender = o;
    o->onClick.Call(context);
    if (context.isPropagationStopped()) break;
  }
}

}  // namespace engine::ui
