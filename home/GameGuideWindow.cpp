/*
 * Shows one numbered guide page and runs a stored callback when the background is pressed.
 * RefreshData stores the callback and selects the page; the press handler bound in OnInit reads
 * the callback at press time, so a later RefreshData replaces what a press does.
 */
#include "home/GameGuideWindow.h"

#include "engine/core/Log.h"
#include "engine/ui/Controller.h"

using engine::Log;

void GameGuideWindow::RefreshData(int idx, std::function<void()> act) {
  // Stored before the page check, so a press runs the new action even when its page is missing.
  action = std::move(act);
  engine::ui::Controller* page = contentPane() ? contentPane()->FindController("guidePage") : nullptr;
  const std::string name = std::to_string(idx);
  if (!page || !page->HasPage(name)) {
    Log::Error("GameGuideWindow: no guide page \"", name, "\"; the page stays as it was");
    return;
  }
  page->SetSelectedPage(name);
}

void GameGuideWindow::OnInit() {
  Window::OnInit();
  Log::Debug("OnInit");
  if (engine::ui::GObject* bg = contentPane()->GetChild("bg"))
    bg->onClick.Add([this] {
      Log::Debug("clicked");
      // A copy: the action may close this window.
      if (isShowing() && action) {
        auto run = action;
        run();
      }
    });
}

void GameGuideWindow::OnShown() {
  Window::OnShown();
  Log::Debug("OnShown");
}

void GameGuideWindow::OnHide() {
  Window::OnHide();
  Log::Debug("OnHide");
}

void GameGuideWindow::DoShowAnimation() {
  Log::Debug("DoShowAnimation");
  Window::DoShowAnimation();
}

void GameGuideWindow::DoHideAnimation() {
  Log::Debug("DoHideAnimation");
  Window::DoHideAnimation();
}

void GameGuideWindow::Dispose() {
  Window::Dispose();
  Log::Debug("Dispose");
}
