/*
 * Draws the start-up's status line and progress bar in a window of its own and keeps them current
 * from controller messages. Awake registers for three message names and builds the window;
 * OnMessage turns a message into stored text or a stored fraction, and Refresh copies both onto
 * the widgets. Disabling only hides the window: the registration stays until OnDestroy, which
 * removes it under the same names.
 */
#include "app/LogoStatus.h"

#include <charconv>

#include "engine/ui/Widgets.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/Controller.h"

namespace Qz {
namespace {

using BaseFramework::NotiConst;

const std::vector<std::string>& Heard() {
  static const std::vector<std::string> names = {NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_PROGRESS,
                                                 NotiConst::UPDATE_FAIL};
  return names;
}

// A figure of the progress text ("1.5"); none for anything else.
std::optional<double> Megabytes(std::string_view text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be one number: "1.5" gives 1.5, while "1.5MB", "-1" and an empty text give
  // none. Written as !(v >= 0), the test also turns away NaN, which from_chars can parse.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(v >= 0)) return std::nullopt;
  return v;
}

}  // namespace

void LogoStatus::Awake() {
  BaseFramework::Controller::Instance().RegisterViewCommand(this, Heard());
  // Low on the logo: the line above the bar, the bar's frame and its fill.
  auto pane = std::make_unique<engine::ui::GComponent>();
  pane->SetSize(720, 1280);
  pane->touchable = false;
  const float left = (720 - kBarWidth) / 2;
  auto line = std::make_unique<engine::ui::GTextField>();
  line->name = "status";
  line->SetXY(left, 1040);
  line->SetSize(kBarWidth, 40);
  line->fontSize = 26;
  line->color = "#FFFFFF";
  line->align = engine::ui::AlignType::Center;
  // Ownership moves into the pane here; line_, like fill_ below, is a borrowed pointer kept for
  // Refresh.
  line_ = static_cast<engine::ui::GTextField*>(pane->AddChild(std::move(line)));
  auto frame = std::make_unique<engine::ui::GGraph>();
  frame->name = "bar";
  frame->SetXY(left, 1100);
  frame->DrawRect(kBarWidth, 24, 2, "#FFFFFF", "#30303080");
  pane->AddChild(std::move(frame));
  auto fill = std::make_unique<engine::ui::GGraph>();
  fill->name = "fill";
  fill->SetXY(left + 2, 1102);
  fill_ = static_cast<engine::ui::GGraph*>(pane->AddChild(std::move(fill)));
  window_ = std::make_unique<engine::ui::Window>();
  window_->SetContentPane(std::move(pane));
  window_->bringToFontOnClick = false;
  Refresh();
}

void LogoStatus::OnEnable() {
  if (window_) window_->Show();
}

void LogoStatus::OnDisable() {
  if (window_) window_->HideImmediately();
}

void LogoStatus::OnDestroy() {
  BaseFramework::Controller::Instance().RemoveViewCommand(this, Heard());
  if (window_) window_->Dispose();
}

void LogoStatus::OnMessage(const BaseFramework::IMessage& message) {
  const std::string body = BaseFramework::Message::BodyText(message.Body());
  if (message.Name() == NotiConst::UPDATE_MESSAGE) {
    status_ = body;
  } else if (message.Name() == NotiConst::UPDATE_FAIL) {
    status_ = "更新失败";
  } else if (message.Name() == NotiConst::UPDATE_PROGRESS) {
    size_t bar = body.find('|');
    // Without a '|' the position is npos, so substr takes the whole text as the done figure.
    auto done = Megabytes(std::string_view(body).substr(0, bar));
    auto total = bar == std::string::npos ? std::nullopt : Megabytes(std::string_view(body).substr(bar + 1));
    if (!done) return;  // not a progress text: the bar stays
    // "3|12" gives 0.25 and "13|12" is capped at 1. A total that is missing or unreadable counts
    // as full too, so "5" alone gives 1.
    fraction_ = !total || *total <= 0 ? 1.0 : std::min(1.0, *done / *total);
  }
  Refresh();
}

void LogoStatus::Refresh() {
  if (line_) line_->SetText(status_);
  if (fill_) {
    // The fill sits 2 units inside the frame on each side, so a full bar is 516 wide and half a
    // bar 258.
    float w = static_cast<float>(fraction_) * (kBarWidth - 4);
    fill_->DrawRect(w, 20, 0, "#000000", "#FFD040");
    fill_->visible = w > 0;
  }
}

}  // namespace Qz
