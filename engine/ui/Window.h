// A window: a content pane shown in the UI root, with the hooks a window class overrides.
// First show: OnInit (once), then DoShowAnimation, whose default calls OnShown. Hide:
// DoHideAnimation, whose default hides at once, then OnHide. Show of a showing window brings it
// to the front and runs no hooks; Hide of a hidden window runs none. Hooks may show and hide
// windows (this one included).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/GComponent.h"

namespace engine::ui {

class GRoot;

class Window : public GComponent {
 public:
  Window();
  ~Window() override;

  GComponent* contentPane() const { return contentPane_; }
  // Takes the pane as the window's only content; the window takes its size.
  void SetContentPane(std::unique_ptr<GComponent> pane);
  void SetSize(float w, float h) override;
  // Centres in the UI root, taking the content pane's size.
  void Center() override;
  // The content pane takes the UI root's size, top at 0, now and whenever the screen size changes
  // (its children follow by their relations).
  void MakeFullScreen();
  bool fullScreen() const { return fullScreen_; }

  void Show();
  void Hide();
  // Hides without the hide animation; runs OnHide when it was showing.
  void HideImmediately();
  bool isShowing() const { return root_ != nullptr; }
  bool inited() const { return inited_; }
  bool isDisposed() const { return disposed_; }
  void BringToFront();
  // A tap inside the window brings it to the front first.
  bool bringToFontOnClick = true;
  // What the back key presses here: paths below the content pane of the children that close this
  // window or the panel open in it, innermost panel first; the first that shows is pressed.
  std::vector<std::string> backPaths;

  // Hides and drops the content pane; the window cannot be shown again.
  virtual void Dispose();

 protected:
  virtual void OnInit() {}
  virtual void OnShown() {}
  virtual void OnHide() {}
  virtual void DoShowAnimation() { OnShown(); }
  virtual void DoHideAnimation() { HideImmediately(); }

 private:
  friend class GRoot;
  void FitTo(float rootWidth, float rootHeight);
  GComponent* contentPane_ = nullptr;
  bool fullScreen_ = false;
  GRoot* root_ = nullptr;  // set while showing
  bool inited_ = false;
  bool disposed_ = false;
};

}  // namespace engine::ui
