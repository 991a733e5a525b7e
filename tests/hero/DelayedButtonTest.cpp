// Delayed buttons of the hero pages, tapped where the shipped hero scene draws them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/render/DrawList.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/Util.h"

namespace {

using namespace engine;
using namespace Qz;

class DelayedButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("kv-delayed-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<App>(options);
    io::Prefs::Current().DeleteAll();
    GameObject* scene = BuildHeroSceneFile();
    ASSERT_NE(scene, nullptr);
    scene->SetActive(true);
    pm = scene->transform()->Find("PageManager")->gameObject()->GetComponent<PageManager>();
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SHOPPAGE});
    NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, NoticeCall::From([this](NoticeID, const NoticeArgs& a) {
                               if (NoticeArg<PageType>(a, 0) == PageType::SELLPAGE) ++toHub;
                             }));
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  // A button on the shop page, 200 x 80 at (0, -400).
  GameObject* Button(const char* name) {
    auto* go = GameObject::Create(name);
    go->transform()->SetParent(pm->Page(PageType::SHOPPAGE)->transform(), false);
    go->transform()->SetLocalPosition({0, -400, 0});
    go->AddComponent<canvas::RectTransform>()->sizeDelta = {200, 80};
    auto* image = go->AddComponent<canvas::Image>();
    image->sprite = canvas::Sprite::Named(std::string("Hero/") + name, 200, 80);
    go->AddComponent<canvas::Button>();
    return go;
  }
  // Where the window draws the object's image.
  static ui::Vec2 DrawnCentre(GameObject* go) {
    render::DrawList list;
    render::Renderer::Get().Build(list);
    for (auto& c : list.commands)
      if (c.owner == go->GetComponent<canvas::Image>()) {
        ui::Rect b = c.Bounds();
        return {b.x + b.width / 2, b.y + b.height / 2};
      }
    ADD_FAILURE() << go->name() << " is not drawn";
    return {};
  }
  static void Tap(ui::Vec2 at) {
    render::InputState::Get().PointerDown(at);
    render::InputState::Get().PointerUp(at);
  }
  void Frames(int n) { app->StepFrames(n, 1.0 / 45); }

  std::filesystem::path dir;
  std::unique_ptr<App> app;
  PageManager* pm = nullptr;
  int toHub = 0;
};

TEST_F(DelayedButtons, TwoTapsOnAButtonThatLeavesThePageChangeItOnce) {
  GameObject* back = Button("back");
  auto* shop = pm->Page(PageType::SHOPPAGE);
  Util::BindDelayedButton(shop, back,
                          [] { NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE}); });
  ui::Vec2 at = DrawnCentre(back);
  Tap(at);
  Frames(1);
  Tap(at);
  EXPECT_EQ(toHub, 0);  // not on the touch
  Frames(20);           // 0.44 s of game time at the menu pages' scale 2
  EXPECT_EQ(toHub, 1);  // the second step went with the shop page
  EXPECT_FALSE(shop->gameObject()->activeSelf());
}

TEST_F(DelayedButtons, TwoTapsOnAToggleRunItTwiceAndBindingAgainReplacesTheEntry) {
  GameObject* toggle = Button("toggle");
  auto* shop = pm->Page(PageType::SHOPPAGE);
  int flips = 0, stale = 0;
  Util::BindDelayedButton(shop, toggle, [&] { ++stale; });
  Util::BindDelayedButton(shop, toggle, [&] { ++flips; });
  Util::BindDelayedButton(shop, toggle, [&] { ++flips; });
  ASSERT_EQ(toggle->GetComponent<canvas::EventTrigger>()->triggers.size(), 1u);
  EXPECT_EQ(toggle->GetComponents<canvas::EventTrigger>().size(), 1u);
  ui::Vec2 at = DrawnCentre(toggle);
  Tap(at);
  Tap(at);
  Frames(2);
  EXPECT_EQ(flips, 0);  // 2 frames at scale 2: 0.09 s of the 0.2
  Frames(4);
  EXPECT_EQ(flips, 2);
  EXPECT_EQ(stale, 0);
  // A button that is not interactable still acts: the touch goes through the pointer trigger.
  toggle->GetComponent<canvas::Button>()->interactable = false;
  Tap(at);
  Frames(6);
  EXPECT_EQ(flips, 3);
}

TEST_F(DelayedButtons, AtTimeScaleZeroATouchNeverActs) {
  GameObject* toggle = Button("toggle");
  int flips = 0;
  Util::BindDelayedButton(pm->Page(PageType::SHOPPAGE), toggle, [&] { ++flips; });
  Time::SetTimeScale(0);
  Tap(DrawnCentre(toggle));
  Frames(450);
  EXPECT_EQ(flips, 0);
}

}  // namespace
