#include "engine/ui/UIRuntime.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/ui/UIPackage.h"

namespace engine::ui {

UIRuntime::UIRuntime() {
  App& app = App::Current();
  inputHook_ = app.AddPhaseHook(FramePhase::Input, [this] { root_.ProcessInput(); });
  afterHook_ = app.AddPhaseHook(FramePhase::AfterSteps, [this] { Advance(); });
}

// The hooks die with the App that owns this runtime; nothing to undo here.
UIRuntime::~UIRuntime() = default;

UIRuntime& UIRuntime::Get() {
  return App::Current().Singleton<UIRuntime>();
}

double UIRuntime::now() const {
  return App::Current().time().unscaledTime;
}
int64_t UIRuntime::frame() const {
  return App::Current().time().frameCount;
}

void UIRuntime::Advance() {
  double dt = App::Current().time().unscaledDeltaTime;
  timers_.Run(now());
  tweens_.Run(dt, now());
  RunPlayers(dt);
}

void UIRuntime::AddPlayer(const void* key, std::weak_ptr<const char> token,
                          std::function<bool(double, double)> tick) {
  if (key)
    for (auto& p : players_)
      if (p.key == key && !p.done && !p.token.expired()) return;
  players_.push_back({key, std::move(token), std::move(tick)});
}

void UIRuntime::RunPlayers(double dt) {
  const double current = now();
  // Index loop over the ones there now: a tick may add players, which wait for the next frame.
  const size_t count = players_.size();
  for (size_t i = 0; i < count; ++i) {
    if (players_[i].done || players_[i].token.expired()) continue;
    auto tick = players_[i].tick;
    if (!tick(dt, current)) players_[i].done = true;
  }
  players_.erase(std::remove_if(players_.begin(), players_.end(),
                                [](const Player& p) { return p.done || p.token.expired(); }),
                 players_.end());
}

}  // namespace engine::ui
