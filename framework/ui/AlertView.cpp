/*
 * Fills and wires a confirm dialog whose content pane PkgUIManager builds before it is shown. The
 * No handler is added in OnInit, while RefreshData replaces the Yes handler on every call. Both
 * handlers hide all cached dialogs through the manager and then this window itself, since an alert
 * opened with ShowWnd sits in the window cache, which DisShowAllDialog does not touch.
 */
#include "framework/ui/AlertView.h"

#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"

using BaseFramework::PkgUIManager;
using engine::Log;

AlertView::AlertView() : pkgName("Public"), objName("AlertDialog") {}

void AlertView::Dispose() {
  Window::Dispose();
  Log::Debug("Dispose");
}

void AlertView::OnInit() {
  Window::OnInit();
  Log::Debug("OnInit");
  if (engine::ui::GObject* no = contentPane() ? contentPane()->GetChild("Btn_No") : nullptr) {
    no->onClick.Add([this] {
      if (PkgUIManager* manager = BaseFramework::AppFacade::Instance().GetPkgUIManager())
        manager->DisShowAllDialog();
      Hide();
    });
  }
  backPaths = {"Btn_No"};
  bringToFontOnClick = false;
}

void AlertView::OnShown() {
  Window::OnShown();
  Log::Debug("OnShown");
}

void AlertView::OnHide() {
  Window::OnHide();
  Log::Debug("OnHide");
}

void AlertView::DoShowAnimation() {
  Window::DoShowAnimation();
  Log::Debug("DoShowAnimation");
}

void AlertView::DoHideAnimation() {
  Window::DoHideAnimation();
  Log::Debug("DoHideAnimation");
}

bool AlertView::RefreshData(const std::string& content, std::function<void()> action,
                            const std::string& titleImg, const std::string& Btntitile) {
  engine::ui::GComponent* pane = contentPane();
  if (!pane) return false;
  if (engine::ui::GLabel* label = pane->asLabel()) label->SetTitle(content);
  engine::ui::GObject* yes = pane->GetChild("Btn_Yes");
  if (yes) {
    // Without the clear, handlers from earlier calls would pile up and one press would run the old
    // actions too.
    yes->onClick.Clear();
    if (engine::ui::GButton* button = yes->asButton())
      button->SetTitle(Btntitile.empty() ? "SURE" : Btntitile);
  }
  if (engine::ui::GObject* title = pane->GetChild("titleText"))
    title->SetText(titleImg.empty() ? "Buy" : titleImg);
  if (yes) {
    yes->onClick.Add([this, action = std::move(action)] {
      // The action runs before the dialogs are hidden, so a dialog it opens through ShowPopUp is
      // hidden again by DisShowAllDialog.
      if (action) action();
      PkgUIManager* manager = BaseFramework::AppFacade::Instance().GetPkgUIManager();
      if (manager) manager->CheckGuide(nullptr);
      if (manager) manager->DisShowAllDialog();
      Hide();
    });
  }
  return true;
}
