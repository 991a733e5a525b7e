// The template from which window classes are written: the manager's contract (package and
// component names, RefreshData) over the toolkit's window, each hook logging its name.
#pragma once

#include <string>

#include "engine/ui/Window.h"
#include "framework/ui/PkgUIManager.h"

class PkgUIView : public engine::ui::Window, public BaseFramework::IPkgWindow {
 public:
  std::string pkgName;
  std::string objName;

  std::string getPkgName() override { return pkgName; }
  std::string getObjName() override { return objName; }
  void RefreshData() {}
  using BaseFramework::IPkgWindow::RefreshData;

  void Dispose() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};
