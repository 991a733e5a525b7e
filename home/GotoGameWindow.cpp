/*
 * Wires a two-button dialog: one button only dismisses, the other also runs the tutorial check and
 * opens the pre-level window. OnInit calls init to bind both, and showing and hiding share one
 * scale helper. Sounds are requested by broadcast, not played here.
 */
#include "home/GotoGameWindow.h"

#include "engine/core/Log.h"
#include "framework/kernel/NoticeUI.h"
#include "home/HomeUI.h"
#include "home/HomeWindow.h"
#include "player/PlayerInfo.h"

using engine::Log;
using engine::ui::GObject;

namespace {

constexpr int kBackButtonSound = 80;

}  // namespace

void GotoGameWindow::PlayAuido(int type) {
  // The payload is boxed as int32_t, and std::any matches types exactly, so a receiver must cast
  // to that same type.
  Qz::NoticeUI::Broadcast(Qz::NoticeID::CHANGEAUDIO, {std::any(int32_t{type})});
}

void GotoGameWindow::init() {
  GObject* yes = contentPane()->GetChild("Btn_Yes");
  if (yes) yes->onClick.Clear();
  backPaths = {"n9"};
  if (GObject* close = contentPane()->GetChild("n9"))
    close->onClick.Add([this] {
      PlayAuido(kBackButtonSound);
      if (auto* manager = Qz::HomeUI::Manager()) manager->DisShowAllDialog();
      Hide();
    });
  if (yes)
    yes->onClick.Add([this] {
      PlayAuido(kBackButtonSound);
      // Without a manager the press still requests its sound and hides the dialog; the tutorial
      // check and the next window are skipped.
      BaseFramework::PkgUIManager* manager = Qz::HomeUI::Manager();
      // Only the tree house's tutorial waits on its Play button.
      if (manager && Qz::PlayerInfo::GetCurrentMapName() == "HomeWindow")
        if (engine::ui::Window* home = manager->GetWnd("HomeWindow"))
          HomeWindow::CheckGuide(home->contentPane() ? home->contentPane()->GetChild("Btn_Play") : nullptr);
      if (manager) manager->DisShowAllDialog();
      Hide();
      // Opened last, so that the dismissal of all dialogs above comes before the new window is
      // shown.
      if (manager) manager->ShowLayer("StartGameWindow");
    });
}

void GotoGameWindow::PlayAnimaScale(bool isShow) {
  // The qualified name is needed: a bare PlayAnimaScale would find this member instead of the
  // shared helper.
  Qz::HomeUI::PlayAnimaScale(contentPane(), isShow);
}

void GotoGameWindow::OnInit() {
  Window::OnInit();
  Log::Debug("OnInit");
  init();
  bringToFontOnClick = false;
}

void GotoGameWindow::OnShown() {
  Window::OnShown();
  Log::Debug("OnShown");
}

void GotoGameWindow::OnHide() {
  Window::OnHide();
  Log::Debug("OnHide");
}

void GotoGameWindow::DoShowAnimation() {
  Log::Debug("DoShowAnimation");
  PlayAnimaScale(true);
  Window::DoShowAnimation();
}

void GotoGameWindow::DoHideAnimation() {
  Log::Debug("DoHideAnimation");
  PlayAnimaScale(false);
  Window::DoHideAnimation();
}

void GotoGameWindow::Dispose() {
  Window::Dispose();
  Log::Debug("Dispose");
}
