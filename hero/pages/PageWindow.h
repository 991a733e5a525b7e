// The look of a hero page drawn by the UI toolkit: one full-screen window made from a UI package
// component, above the hero canvas. The page's behaviour (on its switcher page object) shows it when
// its init event arrives and hides it when the switcher switches the page off; a tap on the window
// never reaches the canvas below. Buttons act on the finger's touch, as on the canvas pages.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/GObject.h"
#include "engine/ui/Window.h"

namespace Qz {

class PageWindow {
 public:
  // Window names start so: the hero launcher leaves these windows alone when it clears the home's.
  static constexpr const char* kNamePrefix = "HeroPage ";

  // Adds the package ("PkgUI/<package>") and builds the component; false (logged) when it does not.
  bool Build(const std::string& package, const std::string& component, const std::string& pageName);
  bool built() const { return window_ != nullptr; }
  void Show();
  void Hide();
  bool showing() const { return window_ && window_->isShowing(); }
  engine::ui::Window* window() const { return window_.get(); }
  engine::ui::GComponent* pane() const { return window_ ? window_->contentPane() : nullptr; }
  // The object at a path of child names below the pane ("DieWrapGO/dieAdButton"); none is logged.
  engine::ui::GObject* Find(const std::string& path) const;

  // The object's pointer trigger keeps this one press entry (binding again replaces it).
  static void BindTouch(engine::ui::GObject* button, std::function<void()> onTouch);
  // Each touch runs `now` at once (when given), then the action 0.2 s of game time later on `page`
  // (dropped when the page is switched off first; at time scale 0 it waits).
  static void BindDelayedTouch(engine::Behaviour* page, engine::ui::GObject* button,
                               std::function<void()> action, std::function<void()> now = {});
  static bool IsBoundTouch(engine::ui::GObject* button);

  // The look of a button: its icon loader and title tinted by a colour text ("#FFFFFF").
  static void Tint(engine::ui::GObject* button, const std::string& color);
  static std::string TintOf(engine::ui::GObject* button);

 private:
  std::string name_;
  std::unique_ptr<engine::ui::Window> window_;
};

}  // namespace Qz
