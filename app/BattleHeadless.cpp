#include "app/BattleHeadless.h"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/render/Input.h"
#include "engine/render/InputScript.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/BattleStage.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/Qzstick.h"

namespace kelvarrow {

namespace {
// The joystick's home on the design screen (720 x 1280, y down): the lower middle.
constexpr float kStickX = 360, kStickY = 1150;
}  // namespace

int RunBattleHeadless(engine::App& app, const HeroPageOption& page, int64_t frames,
                      const std::string& input) {
  using engine::render::InputState;
  std::optional<engine::render::InputScript> script;
  if (!input.empty()) {
    std::string error;
    script = engine::render::InputScript::Load(input, &error);
    if (!script) {
      std::fprintf(stderr, "kelvarrow: %s\n", error.c_str());
      return 2;
    }
  }
  Qz::BattleRandom rnd(&app.random());
  Qz::GamePage battle(rnd);
  Qz::Qzstick stick;
  stick.screenToLocal = [](engine::Vector3 s) { return engine::Vector3{s.x - kStickX, kStickY - s.y, 0}; };
  battle.stickController = &stick;
  Qz::NoticeUI::RegisterNotice(Qz::NoticeID::HANDLE_CONTROL,
                               Qz::NoticeCall(&battle, &Qz::GamePage::HandleControlHandler));
  std::vector<int> items = {page.gameId > 0 ? page.gameId : 1001};
  if (page.stage > 0) items.push_back(page.stage);
  if (!battle.InitGameHandler(items)) {
    std::fprintf(stderr, "kelvarrow: battle %d cannot start\n", items[0]);
    return 1;
  }
  Qz::BattleStage stage(battle);
  if (!script) battle.StartByTouch();
  engine::Time::SetTimeScale(1.5f);
  const int64_t n = frames > 0 ? frames : 2000;
  auto& in = InputState::Get();
  double now = 0;
  for (int64_t i = 0; i < n; ++i) {
    if (script) {
      in.BeginFrame();
      script->Feed(in, now);
      // The finger is the joystick's (pointer 0).
      const engine::Vector2 at{in.position().x, in.position().y};
      if (in.pressedThisFrame()) stick.OnPointerDown(at, 0);
      if (in.held() && !in.pressedThisFrame()) stick.OnDrag(at, 0);
      if (in.releasedThisFrame()) stick.OnPointerUp(at, 0);
    }
    const double scale = engine::Time::timeScale();
    stage.Frame(scale / 45.0, 1.0 / 45.0);
    now += 1.0 / 45.0;
  }
  std::string columns;
  for (size_t c = 0; c < battle.blocks.size(); ++c)
    columns += (c ? "," : "") + std::to_string(battle.blocks[c].size());
  // "broken": the points of the groups the hero's shots broke (the score itself arrives with its fly
  // points on the board).
  std::printf("battle %d-%d tick %d patterns %d blocks [%s] score %d hash %016" PRIx64 " broken %d\n",
              battle.gameLevel, battle.previousStage, battle.tick, battle.patternCombineNum, columns.c_str(),
              battle.totalScore, battle.StateHash(), battle.hitBlockCount);
  return 0;
}

}  // namespace kelvarrow
