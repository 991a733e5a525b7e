// The technique guide: a full page shown once before the first battle of a technique; a press on it
// runs the action its opener gave. Package "Home", component "GameGuideWindow": full-page "bg",
// controller "guidePage" with one page per technique, named by the technique's number.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Window.h"
#include "framework/ui/PkgUIManager.h"

class GameGuideWindow : public engine::ui::Window, public BaseFramework::IPkgWindow {
 public:
  std::string getPkgName() override { return pkgName; }
  std::string getObjName() override { return objName; }
  using BaseFramework::IPkgWindow::RefreshData;

  // Shows the page named `idx` (logged and left as it was when there is none) and keeps `act`.
  void RefreshData(int idx, std::function<void()> act);

  void Dispose() override;

  std::string pkgName = "Home";
  std::string objName = "GameGuideWindow";
  std::function<void()> action;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};
