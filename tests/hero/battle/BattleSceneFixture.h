// The battle page's scene for the tests of its sides: an App of its own with a data folder a test,
// the scene built on a "GAMEPAGE" object with the battle's fixed physics step.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/physics/Physics.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePageScene.h"

namespace battle_test {

inline constexpr double kFrame = 1.0 / 45.0;

class BattleSceneFixture : public ::testing::Test {
 protected:
  std::filesystem::path data = [] {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() / ("kv-" + std::string(info->test_suite_name()) + "-" +
                                                     std::to_string(::getpid()) + "-" + info->name());
  }();
  engine::App app{[this] {
    engine::AppOptions o;
    o.resourcesDir = KV_RESOURCES_DIR;
    o.dataDir = data.string();
    return o;
  }()};
  engine::GameObject* pageObject = nullptr;
  Qz::GamePageScene* scene = nullptr;

  ~BattleSceneFixture() override { std::filesystem::remove_all(data); }

  Qz::GamePage& page() { return scene->page(); }
  void Frames(int n) { app.StepFrames(n, kFrame); }

  // Fresh prefs, the battle's physics step and the scene; call as ASSERT_NO_FATAL_FAILURE(BuildScene()).
  void BuildScene() {
    engine::io::Prefs::Current().DeleteAll();
    engine::physics::PhysicsWorld::UseFixedStep(engine::physics::kBattleStep);
    pageObject = engine::GameObject::Create("GAMEPAGE");
    scene = Qz::BuildBattleScene(pageObject->transform());
    ASSERT_NE(scene, nullptr);
  }
  // Level 1001, begun by a touch.
  void StartLevel() {
    Qz::NoticeUI::Broadcast(Qz::NoticeID::INITGAMEPAGE, {1001});
    page().StartByTouch();
  }
  // Play starts with the hero invincible for a while; cases about hits begin after it.
  void PastStartInvincibility() {
    page().hero.invincibleTick = 0;
    page().hero.body->SetLayer(page().hero.origLayer);
  }
  // The board is what a test lays, and the clock runs at a run's pace.
  void LaidBoardOnly() {
    page().blockInterval = 1 << 30;
    page().tick = 1;
    engine::Time::SetTimeScale(1.5f);
  }
};

}  // namespace battle_test
