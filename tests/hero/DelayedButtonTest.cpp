// Delayed buttons of the hero pages, tapped where the shipped hero scene draws them.
#include <gtest/gtest.h>

#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/core/Time.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/pages/Util.h"
#include "tests/hero/HeroSceneFixture.h"

namespace {

using namespace engine;
using namespace Qz;

class DelayedButtons : public hero_test::HeroSceneFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HeroSceneFixture::SetUp());
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SHOPPAGE});
    NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, NoticeCall::From([this](NoticeID, const NoticeArgs& a) {
                               if (NoticeArg<PageType>(a, 0) == PageType::SELLPAGE) ++toHub;
                             }));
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
