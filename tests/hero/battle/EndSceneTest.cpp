// The battle scene's end-of-run looks: the death zoom on the battle view, the bonus art, the end texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/PageType.h"
#include "tests/hero/battle/BattleSceneFixture.h"

namespace {

using namespace engine;
using Qz::NoticeArgs;
using Qz::NoticeID;
using Qz::NoticeUI;

// These tests start something in the battle logic, let the built scene play some frames, and read
// what its parts then show. The fixture builds the scene and starts a level, so each test begins
// inside a running run. The page's 1280 by 720 is converted to the units in which the scene places
// its parts, which gives the limits for the moved page. The end text is the exception: it is asked
// of the scene directly and read with no frame in between.
constexpr float kFieldHeight = 1280 / physics::kPhysicsUnitsPerFieldUnit;
constexpr float kFieldWidth = 720 / physics::kPhysicsUnitsPerFieldUnit;

class EndSceneTest : public battle_test::BattleSceneFixture {
 protected:
  void SetUp() override {
    // Made before the scene is built, so that the camera is there to be found by its tag. Its size
    // of 640 is later expected in field units.
    GameObject* camera = GameObject::Create("Main Camera");  // the hero scene's camera
    camera->SetTag("MainCamera");
    camera->AddComponent<render::Camera>()->orthographicSize = 640;
    // A fatal assertion inside a helper only leaves that helper; this wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    StartLevel();
    Frames(2);
  }
  Vector3 RootScale() { return scene->Part("scaleRoot")->localScale(); }
  Vector3 PagePlace() { return scene->transform()->localPosition(); }
  // Frames until `seconds` of game time have passed at the time scale now.
  void GameSeconds(double seconds) {
    // A frame passes kFrame times the time scale, so at scale 2 half as many frames are enough.
    // One frame is added for rounding. The scale must not be 0, and a change during the wait is
    // not followed.
    Frames(static_cast<int>(std::ceil(seconds / (battle_test::kFrame * Time::timeScale()))) + 1);
  }
};

TEST_F(EndSceneTest, AQuitZoomsTheBattleViewOnTheHeroAndThePageChangePutsItBack) {
  int hubs = 0;
  auto onPage = Qz::NoticeCall::From([&hubs](NoticeID, const NoticeArgs& a) {
    if (Qz::NoticeArg<Qz::PageType>(a, 0) == Qz::PageType::SELLPAGE) ++hubs;
  });
  NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, onPage);
  page().hero.SetPosition({-400, 900});  // far off: the page may follow it only a quarter of its size
  NoticeUI::Broadcast(NoticeID::DIEOPTION, {static_cast<int>(Qz::DieOptionType::QUIT)});
  Frames(30);  // half the zoom's steps, one a frame
  // The zoom grows from 1 towards 2 in 60 steps, so after 30 of them it lies in between.
  const float half = RootScale().x;
  EXPECT_GT(half, 1.2f);
  EXPECT_LT(half, 2.0f);
  EXPECT_EQ(RootScale().y, half);
  EXPECT_GT(PagePlace().x, 0) << "the page moves against the hero's place";
  EXPECT_LE(std::abs(PagePlace().x), 0.25f * kFieldWidth);
  EXPECT_LE(std::abs(PagePlace().y), 0.25f * kFieldHeight);
  EXPECT_FLOAT_EQ(render::Camera::main()->orthographicSize, 640 / physics::kPhysicsUnitsPerFieldUnit)
      << "the moved page is still the one shown";
  for (int i = 0; i < 400 && hubs == 0; ++i) {
    Frames(1);
    // The page change puts the scale back to 1 in the same frame as its notice, so the check that
    // the zoom never shrinks must skip that frame.
    if (hubs == 0) {
      EXPECT_GE(RootScale().x, half) << "frame " << i;
    }
  }
  ASSERT_EQ(hubs, 1);
  EXPECT_EQ(RootScale().x, 1.0f);
  EXPECT_EQ(RootScale().y, 1.0f);
  EXPECT_EQ(PagePlace().x, 0.0f);
  EXPECT_EQ(PagePlace().y, 0.0f);
  // The callback refers to the local counter, so it has to be removed before the test returns.
  NoticeUI::UnRegisterNotice(NoticeID::CHANGEPAGE, onPage);
}

TEST_F(EndSceneTest, TheBonusShowsItsArtAndPlaysItsEndWithoutTheMonkeyAfterOneAndAHalfSeconds) {
  GameObject* art = scene->Part("bonusGo")->gameObject();
  GameObject* monkey = scene->Part("bonusMonkeyGo")->gameObject();
  EXPECT_FALSE(art->activeSelf());
  page().startBonusTime();
  Frames(1);
  EXPECT_TRUE(art->activeSelf());
  EXPECT_TRUE(monkey->activeSelf());
  // Waits in game time and not in a fixed number of frames, so the time scale in force during the
  // bonus is taken into account.
  GameSeconds(1.5);
  EXPECT_TRUE(art->activeSelf());
  // The monkey goes while the rest of the art stays to play its closing animation.
  EXPECT_FALSE(monkey->activeSelf());
  auto* anim = art->GetComponent<anim::Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->currentState(), "bonus_end");
  StartLevel();  // the next run's set-up hides it
  Frames(1);
  EXPECT_FALSE(art->activeSelf());
  EXPECT_FALSE(monkey->activeSelf());
}

TEST_F(EndSceneTest, AnEndTextIsACopyOfItsTemplateUnderTheUiWithTheTemplatesLayer) {
  Transform* ui = scene->Part("allUI");
  const int templateLayer = scene->Part("endTextTemplate")->gameObject()->layer();
  // If both had the same layer, the check below could not tell a copy that kept the template's
  // layer from one that took the parent's.
  ASSERT_NE(templateLayer, ui->gameObject()->layer()) << "the design gives them different layers";
  const std::string win = "胜利";
  const struct {
    const std::string* s;
    const char* shown;
  } cases[] = {{&win, "胜利"}, {nullptr, ""}};
  size_t children = ui->children().size();
  for (const auto& k : cases) {
    canvas::Text* text = scene->generateEndTextObj(k.s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), k.shown);
    EXPECT_EQ(text->gameObject()->transform()->parent(), ui);
    EXPECT_EQ(text->gameObject()->layer(), templateLayer);
    // Each call adds exactly one child, so an earlier text is not reused.
    EXPECT_EQ(ui->children().size(), ++children);
  }
}

}  // namespace
