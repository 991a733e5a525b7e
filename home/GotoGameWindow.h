// The go-play dialog: a slot costs more juice than the player has; "Btn_Yes" opens the pre-level
// dialog, "n9" only closes. Package "Public", component "GotoGameWindow".
#pragma once

#include <string>

#include "engine/ui/Window.h"
#include "framework/ui/PkgUIManager.h"

class GotoGameWindow : public engine::ui::Window, public BaseFramework::IPkgWindow {
 public:
  std::string getPkgName() override { return pkgName; }
  std::string getObjName() override { return objName; }

  void init();
  // The hero mode's sound request (its player makes no sound for these).
  static void PlayAuido(int type);
  void PlayAnimaScale(bool isShow);
  void Dispose() override;

  std::string pkgName = "Public";
  std::string objName = "GotoGameWindow";

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};
