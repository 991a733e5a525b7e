/*
 * Wraps one toolkit window that is built once and then shown and hidden as often as needed. Until
 * Build succeeds there is no window: Show and Hide do nothing, and Find logs and returns null. The
 * static helpers work on any toolkit object, accept null, and so can take Find's result directly.
 */
#include "hero/pages/PageWindow.h"

#include "config/texts/Captions.h"
#include "engine/core/Log.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "hero/pages/Util.h"

namespace Qz {

bool PageWindow::Build(const std::string& package, const std::string& component,
                       const std::string& pageName) {
  // A repeated call keeps the existing window and ignores its arguments. A failed one leaves
  // `window_` null, so Build can be tried again.
  if (window_) return true;
  name_ = pageName;
  if (!engine::ui::UIPackage::AddPackage("PkgUI/" + package)) {
    engine::Log::Error(pageName, ": UI package ", package, " does not load; the page shows nothing");
    return false;
  }
  auto pane = engine::ui::UIPackage::CreateComponent(package, component);
  if (!pane) {
    engine::Log::Error(pageName, ": UI package ", package, " has no component ", component);
    return false;
  }
  // Created only once the pane exists, so built() is not true for a window without content.
  window_ = std::make_unique<engine::ui::Window>();
  window_->name = kNamePrefix + pageName;
  window_->bringToFontOnClick = false;
  // The pane's ownership passes to the window here, which is why the captions below reach it
  // through contentPane().
  window_->SetContentPane(std::move(pane));
  window_->MakeFullScreen();
  // Its captions follow the player's language with the canvas pages' labels.
  Captions::Board().Adopt(*window_->contentPane());
  return true;
}

void PageWindow::Show() {
  if (window_) window_->Show();
}

void PageWindow::Hide() {
  if (window_ && window_->isShowing()) window_->HideImmediately();
}

engine::ui::GObject* PageWindow::Find(const std::string& path) const {
  engine::ui::GComponent* root = pane();
  engine::ui::GObject* found = root ? root->GetChildByPath(path) : nullptr;
  if (!found) engine::Log::Error(name_, ": no \"", path, "\" in its UI package component");
  return found;
}

void PageWindow::BindTouch(engine::ui::GObject* button, std::function<void()> onTouch) {
  if (!button) return;
  auto& trigger = button->pointerTrigger();
  // Removes the earlier handler, so binding the same button twice does not run two actions on one
  // touch.
  trigger.Clear();
  trigger.onDown.Add([onTouch = std::move(onTouch)](engine::ui::PointerEvent&) {
    if (onTouch) onTouch();
  });
}

void PageWindow::BindDelayedTouch(engine::Behaviour* page, engine::ui::GObject* button,
                                  std::function<void()> action, std::function<void()> now) {
  engine::Ref<engine::Behaviour> owner(page);
  BindTouch(button, [owner, action = std::move(action), now = std::move(now)] {
    // Checked at the moment of touch: with the page gone or switched off, neither `now` nor the
    // delayed action runs.
    if (!owner || !owner->isActiveAndEnabled()) return;
    if (now) now();
    owner->StartCoroutine(Util::buttonDelay(action));
  });
}

bool PageWindow::IsBoundTouch(engine::ui::GObject* button) {
  // This lookup can return null, so a button without a trigger answers false.
  auto* trigger = button ? button->FindPointerTrigger() : nullptr;
  return trigger && !trigger->onDown.isEmpty();
}

void PageWindow::Tint(engine::ui::GObject* button, const std::string& color) {
  auto* com = button ? button->asCom() : nullptr;
  if (!com) return;
  // Icon and title are each optional; a button with only one of them has just that one tinted.
  if (auto* icon = com->GetChild("icon"); icon && icon->asLoader()) icon->asLoader()->color = color;
  if (auto* title = com->GetChild("title"); title && title->asTextField())
    title->asTextField()->color = color;
}

std::string PageWindow::TintOf(engine::ui::GObject* button) {
  auto* com = button ? button->asCom() : nullptr;
  auto* icon = com ? com->GetChild("icon") : nullptr;
  // Reads the icon alone, so a button with only a title gives an empty text even after Tint.
  return icon && icon->asLoader() ? icon->asLoader()->color : std::string();
}

}  // namespace Qz
