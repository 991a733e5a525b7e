#include "app/BattleHeadless.h"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/InputScript.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/sdl/Backends.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/GamePageScene.h"
#include "hero/pages/UtilPage.h"

namespace kelvarrow {

Qz::GamePageScene* BuildHeadlessBattle() {
  engine::physics::PhysicsWorld::UseFixedStep(engine::physics::kBattleStep);
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::render::Camera>()->orthographicSize = 640;
  // Under a canvas, as in the hero scene: the battle's texts (goal, score, coins) draw only there.
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::canvas::Canvas>();
  canvas->AddComponent<engine::canvas::RectTransform>()->sizeDelta = {720, 1280};
  engine::GameObject* pageObject = engine::GameObject::Create("GAMEPAGE");
  pageObject->AddComponent<engine::canvas::RectTransform>()->sizeDelta = {720, 1280};
  pageObject->transform()->SetParent(canvas->transform(), false);
  Qz::GamePageScene* scene = Qz::BuildBattleScene(pageObject->transform());
  if (!scene) {
    std::fprintf(stderr, "kelvarrow: the battle scene does not build\n");
    return nullptr;
  }
  Qz::UtilPage::WireBattle(scene->page());  // the stage figures, as in the window
  return scene;
}

int RunBattleHeadless(engine::App& app, const HeroPageOption& page, int64_t frames, const std::string& input,
                      const std::string& screenshot) {
  std::optional<engine::render::InputScript> script;
  if (!input.empty()) {
    std::string error;
    script = engine::render::InputScript::Load(input, &error);
    if (!script) {
      std::fprintf(stderr, "kelvarrow: %s\n", error.c_str());
      return 2;
    }
  }
  if (!screenshot.empty()) {
    // Only the last frame is drawn, in memory, by the software back end (the drawing does not touch
    // the run).
    std::string why;
    auto software = engine::render::sdl::OpenSoftware(720, 1280, &why);
    if (!software) {
      std::fprintf(stderr, "kelvarrow: no screenshot (%s)\n", why.c_str());
      return 1;
    }
    engine::render::Renderer::Get().SetBackend(std::move(software), false);
  }
  // Only nothing draws it (but the last frame, for a screenshot).
  Qz::GamePageScene* scene = BuildHeadlessBattle();
  if (!scene) return 1;
  Qz::GamePage& battle = scene->page();
  const int gameId = page.gameId > 0 ? page.gameId : 1001;
  Qz::NoticeArgs items{gameId};
  if (page.stage > 0) items.emplace_back(page.stage);
  Qz::NoticeUI::Broadcast(Qz::NoticeID::INITGAMEPAGE, items);
  if (!battle.gcInit.gc || battle.gameLevel != gameId) {
    std::fprintf(stderr, "kelvarrow: battle %d cannot start\n", gameId);
    return 1;
  }
  // The script's finger and keys go through the engine input, as the window's mouse and keyboard do.
  if (script) engine::render::Renderer::Get().SetInputScript(std::move(*script));
  if (!script) battle.StartByTouch();
  engine::Time::SetTimeScale(1.5f);
  const int64_t n = frames > 0 ? frames : 2000;
  for (int64_t i = 0; i < n; ++i) app.Step(1.0 / 45.0);
  std::string columns;
  for (size_t c = 0; c < battle.blocks.size(); ++c)
    columns += (c ? "," : "") + std::to_string(battle.blocks[c].size());
  // "broken": the points of the groups the hero's shots broke.
  std::printf("battle %d-%d tick %d patterns %d blocks [%s] score %d hash %016" PRIx64 " broken %d\n",
              battle.gameLevel, battle.previousStage, battle.tick, battle.patternCombineNum, columns.c_str(),
              battle.totalScore, battle.StateHash(), battle.hitBlockCount);
  std::fflush(stdout);
  if (!screenshot.empty() && !engine::render::Renderer::Get().SaveScreenshot(screenshot)) return 1;
  return 0;
}

}  // namespace kelvarrow
