/*
 * Takes a window through its life: showing adds it to the root's list, hiding detaches it, and a
 * non-null root_ marks the time between. OnInit and OnHide run after that list has changed, so
 * they can show or hide windows themselves. Disposal hides the window, drops its pane and bars
 * later shows.
 */
#include "engine/ui/Window.h"

#include "engine/core/Log.h"
#include "engine/ui/GRoot.h"

namespace engine::ui {

Window::Window() {
  opaque = false;
}  // the content pane decides what a tap hits

Window::~Window() {
  if (root_) root_->Detach(this);  // no hooks while going away
}

void Window::SetContentPane(std::unique_ptr<GComponent> pane) {
  if (contentPane_) {
    RemoveChild(contentPane_);
    contentPane_ = nullptr;
  }
  if (!pane) return;
  pane->SetXY(0, 0);
  // The pane's size must be read before the move below empties the pointer.
  GObject::SetSize(pane->width, pane->height);
  contentPane_ = static_cast<GComponent*>(AddChild(std::move(pane)));
}

void Window::SetSize(float w, float h) {
  GObject::SetSize(w, h);
  if (contentPane_) contentPane_->SetSize(w, h);
}

void Window::Center() {
  if (contentPane_) GObject::SetSize(contentPane_->width, contentPane_->height);
  GObject::Center();
}

void Window::MakeFullScreen() {
  // Without a pane FitTo does nothing, but the flag stays, and a later Show of the hidden window
  // fits the pane it then has.
  fullScreen_ = true;
  GRoot& root = GRoot::inst();
  FitTo(root.width(), root.height());
}

void Window::FitTo(float rootWidth, float rootHeight) {
  if (!contentPane_) return;
  if (contentPane_->width != rootWidth || contentPane_->height != rootHeight)
    contentPane_->SetSize(rootWidth, rootHeight);
  GObject::SetSize(rootWidth, rootHeight);
  x = 0;
  y = 0;
}

void Window::Show() {
  if (disposed_) {
    Log::Warning("Show of a disposed window \"", name, "\"");
    return;
  }
  GRoot& root = GRoot::inst();
  if (root_) {
    root.BringToFront(this);
    return;
  }
  if (fullScreen_) FitTo(root.width(), root.height());  // the screen may have changed meanwhile
  root.windows_.push_back(this);
  root_ = &root;
  if (!inited_) {
    // Set before the hook, so hiding and showing again from inside OnInit does not run it twice.
    inited_ = true;
    OnInit();
    if (!root_) return;  // hidden from inside OnInit
  }
  DoShowAnimation();
}

void Window::Hide() {
  if (!root_) return;
  DoHideAnimation();
}

void Window::HideImmediately() {
  if (!root_) return;
  root_->Detach(this);
  OnHide();
}

void Window::BringToFront() {
  if (root_) root_->BringToFront(this);
}

void Window::Dispose() {
  // Hiding comes first, so OnHide still finds the content pane.
  HideImmediately();
  if (contentPane_) {
    RemoveChild(contentPane_);
    contentPane_ = nullptr;
  }
  disposed_ = true;
}

}  // namespace engine::ui
