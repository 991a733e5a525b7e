#include "engine/ui/GRoot.h"

#include <algorithm>

#include "engine/ui/GList.h"
#include "engine/ui/UIRuntime.h"
#include "engine/ui/Walk.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/Window.h"

namespace engine::ui {

GRoot::GRoot() {
  Recompute();
}

GRoot::~GRoot() {
  for (Window* w : windows_) w->root_ = nullptr;
}

GRoot& GRoot::inst() {
  return UIRuntime::Get().root();
}

void GRoot::SetScreenSize(float pixelsWide, float pixelsHigh) {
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

std::vector<GObject*> GRoot::Popups() const {
  std::vector<GObject*> out;
  for (auto& p : popups_)
    if (!p.token.expired()) out.push_back(p.object);
  return out;
}

namespace {

// The topmost object under the point that takes touches, on the same walk that draws: hidden,
// untouchable and grayed objects (and their children) take none, nor does anything clipped away.
struct HitVisitor {
  Vec2 point;
  GObject* hit = nullptr;

  bool Done() const { return hit != nullptr; }
  bool Enter(const WalkNode& n) { return n.object->touchable && !n.grayed && n.clip.Contains(point); }
  void Leave(const WalkNode& n) {
    GObject* o = n.object;
    if (o->kind() == ObjectKind::Group) return;  // a group has no area of its own
    if (auto* com = dynamic_cast<GComponent*>(o); com && !com->opaque) return;
    Affine inverse;
    if (!n.toGlobal.Invert(inverse)) return;
    Vec2 local = inverse.Apply(point);
    if (local.x >= 0 && local.y >= 0 && local.x < o->width && local.y < o->height) hit = o;
  }
};

}  // namespace

bool GRoot::IsPopupShown(const GObject* popup) const {
  if (!popup || !popup->parent()) return popup != nullptr;
  if (!popup->parent()->visibleInHierarchy()) return false;
  const GObject* top = popup;
  while (top->parent()) top = top->parent();
  return std::find(windows_.begin(), windows_.end(), top) != windows_.end();
}

GObject* GRoot::HitTest(Vec2 point) const {
  HitVisitor visitor{point};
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

bool GRoot::IsClickable(const GObject* object) const {
  if (!IsOnStage(object)) return false;
  for (const GObject* o = object; o; o = o->parent())
    if (!o->internalVisible() || !o->touchable || o->grayed) return false;
  return true;
}

bool GRoot::Tap(Vec2 point) {
  GObject* target = HitTest(point);
  UIRef<GObject> ref(target);
  for (GObject* popup : Popups()) {
    if (!IsPopupShown(popup)) continue;
    if (target && (popup == target || popup->IsAncestorOf(target))) continue;
    HidePopup(popup);
  }
  if (!ref) return false;
  Dispatch(target);
  return true;
}

bool GRoot::Click(GObject* target) {
  if (!IsClickable(target)) return false;
  Dispatch(target);
  return true;
}

void GRoot::QueueTap(Vec2 screen) {
  pendingTaps_.push_back(screen);
}

void GRoot::ProcessInput() {
  auto taps = std::move(pendingTaps_);
  pendingTaps_.clear();
  for (Vec2 t : taps) Tap(ScreenToRoot(t));
}

void GRoot::Dispatch(GObject* target) {
  // The chain is fixed before any handler runs: handlers may hide, move or destroy its members.
  std::vector<UIRef<GObject>> chain;
  Window* win = nullptr;
  for (GObject* o = target; o; o = o->parent()) {
    chain.emplace_back(o);
    if ((win = dynamic_cast<Window*>(o))) break;
  }
  if (win && win->bringToFontOnClick) win->BringToFront();

  for (auto& ref : chain) {
    if (auto* button = dynamic_cast<GButton*>(ref.get())) {
      if (button->changeStateOnClick) {
        if (button->mode == ButtonMode::Check) button->selected = !button->selected;
        if (button->mode == ButtonMode::Radio) button->selected = true;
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
      if (auto* list = dynamic_cast<GList*>(o); list && below && below->parent() == list) {
        context.sender = list;
        context.item = below;
        list->onClickItem.Call(context);
        if (context.isPropagationStopped()) break;
        if (!chain[i].get()) continue;
      }
    }
    context.sender = o;
    o->onClick.Call(context);
    if (context.isPropagationStopped()) break;
  }
}

}  // namespace engine::ui
