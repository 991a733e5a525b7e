// The shared confirm dialog: a message, a confirm action, a title and a button title. Opened with
// ShowWnd("AlertView", message, action, title, buttonTitle); package "Public", component
// "AlertDialog" (a label whose title shows the message, a text "titleText", buttons "Btn_Yes" and
// "Btn_No").
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Window.h"
#include "framework/ui/PkgUIManager.h"

class AlertView : public engine::ui::Window, public BaseFramework::IPkgWindow {
 public:
  AlertView();

  std::string pkgName;
  std::string objName;

  std::string getPkgName() override { return pkgName; }
  std::string getObjName() override { return objName; }
  // Shows `content`; the confirm button runs only the newest `action`, then the tutorial check,
  // closes the dialogs and this alert. Empty titles show "SURE" and "Buy".
  bool RefreshData(const std::string& content, std::function<void()> action, const std::string& titleImg,
                   const std::string& Btntitile) override;
  using BaseFramework::IPkgWindow::RefreshData;

  void Dispose() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};
