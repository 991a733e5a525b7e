// The lifecycle every small home window shares: the package and component it is made from, the
// names of its steps in the log, no bring-to-front on tap, and (for the dialogs) the dialog pop on
// show and hide. A window derives, fills Init / Shown / Hidden and binds its own children.
#pragma once

#include <string>

#include "engine/ui/GComponent.h"
#include "engine/ui/Window.h"
#include "framework/ui/PkgUIManager.h"

class HomeDialog : public engine::ui::Window, public BaseFramework::IPkgWindow {
 public:
  // `pops`: the show and hide animations play the dialog pop (and dim the current scene window).
  HomeDialog(std::string package, std::string component, bool pops)
      : pkgName(std::move(package)), objName(std::move(component)), pops_(pops) {}

  std::string getPkgName() override { return pkgName; }
  std::string getObjName() override { return objName; }
  using BaseFramework::IPkgWindow::RefreshData;

  void PlayAnimaScale(bool isShow);
  // The hero mode's sound request (its player makes no sound for these).
  static void PlayAuido(int type);
  void Dispose() override;

  std::string pkgName;
  std::string objName;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

  // Once, when the window is first made (after its content pane exists).
  virtual void Init() {}
  // Each show, after the toolkit's own.
  virtual void Shown() {}
  virtual void Hidden() {}

  engine::ui::GObject* Child(const std::string& name) const;
  // Hides every dialog and this window.
  void CloseAll();

 private:
  bool pops_;
};

// The back-button sound event of the home's scene buttons.
inline constexpr int kBackButtonSound = 80;
