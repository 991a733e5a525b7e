/*
 * Runs the shared window steps: the init, shown and hide callbacks call the Window base first and
 * then the hook a derived class fills, so Init, Shown and Hidden find the base's part done. The
 * two animation steps go the other way round, the pop first and the base after it.
 */
#include "home/HomeDialog.h"

#include "engine/core/Log.h"
#include "framework/kernel/NoticeUI.h"
#include "home/HomeUI.h"

using engine::Log;

void HomeDialog::PlayAnimaScale(bool isShow) {
  Qz::HomeUI::PlayAnimaScale(contentPane(), isShow);
}

void HomeDialog::PlayAuido(int type) {
  Qz::NoticeUI::Broadcast(Qz::NoticeID::CHANGEAUDIO, {std::any(int32_t{type})});
}

// Null while there is no content pane, so the result needs a test before use.
engine::ui::GObject* HomeDialog::Child(const std::string& name) const {
  return contentPane() ? contentPane()->GetChild(name) : nullptr;
}

void HomeDialog::CloseAll() {
  if (auto* manager = Qz::HomeUI::Manager()) manager->DisShowAllDialog();
  Hide();
}

void HomeDialog::OnInit() {
  Window::OnInit();
  Log::Debug("OnInit");
  bringToFontOnClick = false;
  Init();
}

void HomeDialog::OnShown() {
  Window::OnShown();
  Log::Debug("OnShown");
  Shown();
}

void HomeDialog::OnHide() {
  Window::OnHide();
  Log::Debug("OnHide");
  Hidden();
}

void HomeDialog::DoShowAnimation() {
  Log::Debug("DoShowAnimation");
  if (pops_) PlayAnimaScale(true);
  Window::DoShowAnimation();
}

void HomeDialog::DoHideAnimation() {
  Log::Debug("DoHideAnimation");
  if (pops_) PlayAnimaScale(false);
  Window::DoHideAnimation();
}

void HomeDialog::Dispose() {
  Window::Dispose();
  Log::Debug("Dispose");
}
