// The shipped hero scene switched on, on an App of its own with a temporary data folder, for the hero
// pages' tests: its page manager, fixed 1/45 s frames, and taps where the window draws an object.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/render/DrawList.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/SceneFile.h"

namespace hero_test {

class HeroSceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("kv-" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "-" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<engine::App>(options);
    engine::io::Prefs::Current().DeleteAll();
    BeforeScene();
    engine::GameObject* scene = Qz::BuildHeroSceneFile();
    ASSERT_NE(scene, nullptr);
    scene->SetActive(true);
    pm = scene->transform()->Find("PageManager")->gameObject()->GetComponent<Qz::PageManager>();
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  // What a test sets up on its App before the scene is built (the prefs are empty by then).
  virtual void BeforeScene() {}
  template <class T>
  T* PageOf(Qz::PageType type) {
    return pm->Page(type)->gameObject()->GetComponent<T>();
  }
  void Frames(int n) { app->StepFrames(n, 1.0 / 45); }

 public:
  // Where the window draws the object's image (also for tests on a fixture of their own).
  static engine::ui::Vec2 DrawnCentre(engine::GameObject* go) {
    engine::render::DrawList list;
    engine::render::Renderer::Get().Build(list);
    for (auto& c : list.commands)
      if (c.owner == go->GetComponent<engine::canvas::Image>()) {
        engine::ui::Rect b = c.Bounds();
        return {b.x + b.width / 2, b.y + b.height / 2};
      }
    ADD_FAILURE() << go->name() << " is not drawn";
    return {};
  }
  static void Tap(engine::ui::Vec2 at) {
    engine::render::InputState::Get().PointerDown(at);
    engine::render::InputState::Get().PointerUp(at);
  }

 protected:
  std::filesystem::path dir;
  std::unique_ptr<engine::App> app;
  Qz::PageManager* pm = nullptr;
};

}  // namespace hero_test
