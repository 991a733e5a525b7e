/*
 * Fills the two tips and wires their buttons; RefreshData replaces the texts and handlers in
 * place, so one window can serve message after message.
 */
#include "home/TipWindows.h"

#include "engine/core/Log.h"
#include "home/HomeUI.h"

using engine::Log;
using engine::ui::GObject;

namespace {

// "SureBtn" gets exactly one handler: click sound, the action, then every dialog and the tip close.
void BindSure(GObject* sure, std::function<void()> action, std::function<void()> close) {
  if (!sure) return;
  // Handlers from an earlier RefreshData go first; otherwise one click would also run the actions
  // of earlier messages.
  sure->onClick.Clear();
  sure->onClick.Add([action = std::move(action), close = std::move(close)] {
    Qz::HomeUI::PlayClick();
    // The action may be empty, and the tip then just closes. It runs before the closing call, not
    // after it.
    if (action) action();
    close();
  });
}

}  // namespace

bool TipGetWindow::RefreshData(const std::string& content, std::function<void()> action,
                               const std::string& titleImg, const std::string& Btntitle) {
  if (GObject* text = Child("text")) text->SetText(content);
  if (GObject* title = Child("title")) title->SetText(Btntitle);
  Log::Debug("IMGA>>>>", titleImg);
  if (GObject* frame = Child("Get_btn")) frame->SetIcon("ui://Home/" + titleImg);
  BindSure(Child("SureBtn"), std::move(action), [this] { CloseAll(); });
  return true;
}

bool TipWindow::RefreshData(const std::string& content, std::function<void()> action, const std::string&,
                            const std::string& Btntitle) {
  if (GObject* text = Child("text")) text->SetText(content);
  if (GObject* title = Child("title")) title->SetText(Btntitle);
  backPaths = {"btn_close"};  // hidden here: a tip leaves only by its button
  if (GObject* close = Child("btn_close")) {
    close->visible = false;
    // Cleared for the same reason as "SureBtn": each refresh adds a handler again.
    close->onClick.Clear();
    close->onClick.Add([this] { CloseAll(); });
  }
  BindSure(Child("SureBtn"), std::move(action), [this] { CloseAll(); });
  return true;
}
