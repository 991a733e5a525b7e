// The start-up's progress on the logo: the road's status line ("UpdateMessage"; "更新失败" after
// "UpdateFail") and a bar filled from "UpdateProgress" ("<done>|<total>", megabytes; an empty or
// zero total fills it). It sits on the logo page's object: it listens from the scene's set-up on,
// and its window stands over the logo while the page's object is active (the logo step switches it
// on, the hand-over off).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Window.h"
#include "framework/kernel/Message.h"

namespace engine::ui {
class GGraph;
class GTextField;
}  // namespace engine::ui

namespace Qz {

class LogoStatus : public engine::Behaviour, public BaseFramework::IView {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnMessage(const BaseFramework::IMessage& message) override;

  const std::string& statusLine() const { return status_; }
  // 0..1.
  double barFraction() const { return fraction_; }
  bool showing() const { return window_ && window_->isShowing(); }

  static constexpr float kBarWidth = 520;

 private:
  void Refresh();

  std::unique_ptr<engine::ui::Window> window_;
  engine::ui::GTextField* line_ = nullptr;
  engine::ui::GGraph* fill_ = nullptr;
  std::string status_;
  double fraction_ = 0;
};

}  // namespace Qz
