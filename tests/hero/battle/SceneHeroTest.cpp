// The hero in the battle scene: its object and body beside the board, its contacts and shots through
// the bus into the rules, the joystick under the finger and the keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/pool/ScenePools.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "hero/battle/SceneHero.h"
#include "player/PlayerInfo.h"
#include "tests/hero/battle/BattleSceneFixture.h"
#include "tests/hero/battle/BoardText.h"

namespace {

using namespace engine;
using Qz::NoticeArgs;
using Qz::NoticeID;
using Qz::NoticeUI;

using battle_test::kFrame;

class SceneHeroTest : public battle_test::BattleSceneFixture {
 protected:
  int heroColls = 0;

  void SetUp() override {
    GameObject* camera = GameObject::Create("Main Camera");  // the hero scene's camera
    camera->SetTag("MainCamera");
    camera->AddComponent<render::Camera>()->orthographicSize = 640;
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    NoticeUI::RegisterNotice(NoticeID::HEROCOLL,
                             Qz::NoticeCall::From([this](NoticeID, const NoticeArgs&) { ++heroColls; }));
    StartLevel();
    LaidBoardOnly();
  }

  // One press of the fire key.
  void Fire() {
    auto& in = render::InputState::Get();
    in.BeginFrame();
    in.KeyDown("K");
    Frames(1);
    in.BeginFrame();
    in.KeyUp("K");
  }
  // The object of the shot in flight (none without one).
  const GameObject* ShotObject() {
    for (const auto& s : page().Shots())
      if (s->active()) return dynamic_cast<Qz::SceneBody&>(*s->body).object();
    return nullptr;
  }
  // The hero shots' objects switched on in the field.
  int ShotObjectsInField() {
    auto* pools = scene->Part("gamepagePoolMgrGo")->gameObject()->GetComponent<pool::ScenePools>();
    int n = 0;
    for (GameObject* g : pools->Objects("GamePageObjPool"))
      n += g->activeSelf() && g->CompareTag(Qz::GamePage::bulletTag);
    return n;
  }
};

TEST_F(SceneHeroTest, TheHeroLandsOnTheFloorOnceAndItsShotBreaksTheBlockItMeets) {
  Frames(60);
  EXPECT_NEAR(page().hero.position().y, -46 + Qz::SceneHero::kRadius, 0.05);
  EXPECT_EQ(heroColls, 1);
  battle_test::Lay(page(), "R1 . . . . . . . . .");
  scene->SyncScene();
  auto& in = render::InputState::Get();
  in.KeyDown("K");
  Frames(1);
  in.KeyUp("K");
  EXPECT_EQ(page().ActiveShots(), 1);
  Frames(30);
  EXPECT_EQ(page().ActiveShots(), 0);
  EXPECT_EQ(page().hitBlockCount, 1);
  EXPECT_TRUE(page().blocks[0].empty());
}

// A returned shot fired again flies on the object it had, taken from the pool anew: no object of an
// earlier flight is left in the field.
TEST_F(SceneHeroTest, AShotFiredAgainTakesItsObjectFromThePoolAndLeavesNoneBehind) {
  Frames(60);
  const GameObject* first = nullptr;
  for (int flight = 0; flight < 3; ++flight) {
    Fire();
    ASSERT_EQ(page().ActiveShots(), 1);
    EXPECT_EQ(ShotObjectsInField(), 1) << flight;
    if (flight == 0) first = ShotObject();
    EXPECT_EQ(ShotObject(), first) << flight;
    Frames(40);  // over an empty board the wall takes it back
    EXPECT_EQ(page().ActiveShots(), 0) << flight;
    EXPECT_EQ(ShotObjectsInField(), 0) << flight;
  }
}

// A run begun while a shot flies takes that shot's object back; the next run's shot is handed it by the
// pool and keeps it to the wall, however the earlier shot's flight ends.
TEST_F(SceneHeroTest, AShotFlyingWhenARunBeginsLeavesItsObjectToTheNextRunsShot) {
  Frames(60);
  Fire();
  ASSERT_EQ(page().ActiveShots(), 1);
  Qz::Bullet* earlier = nullptr;
  for (const auto& s : page().Shots())
    if (s->active()) earlier = s.get();
  const GameObject* object = ShotObject();
  StartLevel();
  LaidBoardOnly();
  EXPECT_EQ(ShotObjectsInField(), 0);
  earlier->existTime = 100;  // it flies on while the hero lands again
  Frames(60);
  ASSERT_TRUE(earlier->active());
  Fire();
  ASSERT_EQ(page().ActiveShots(), 2);
  EXPECT_EQ(ShotObjectsInField(), 1);
  earlier->existTime = 0.05f;  // its flight ends at its next step
  Frames(2);
  EXPECT_FALSE(earlier->active());
  ASSERT_EQ(page().ActiveShots(), 1);
  EXPECT_EQ(ShotObject(), object);
  EXPECT_EQ(ShotObjectsInField(), 1);
  Frames(40);
  EXPECT_EQ(page().ActiveShots(), 0);  // the wall took it back
  EXPECT_EQ(ShotObjectsInField(), 0);
}

// A shot's pooled object may be older than the block's, and then the shot's own report of the touch comes
// first and returns it: the block's report of the same touch still reads its power.
TEST_F(SceneHeroTest, AShotOnAnObjectOlderThanTheBlocksStillBreaksIt) {
  LogCapture log;
  Frames(60);
  Fire();  // over an empty board: the wall takes the shot back and its object waits in the pool
  Frames(40);
  ASSERT_EQ(page().ActiveShots(), 0);
  battle_test::Lay(page(), "R1 . . . . . . . . .");
  scene->SyncScene();
  Fire();
  ASSERT_EQ(page().ActiveShots(), 1);
  ASSERT_LT(ShotObject()->GetInstanceID(), scene->ViewOf(page().blocks[0][0])->GetInstanceID());
  Frames(30);
  EXPECT_EQ(page().ActiveShots(), 0);
  EXPECT_EQ(page().hitBlockCount, 1);
  EXPECT_TRUE(page().blocks[0].empty());
  EXPECT_FALSE(log.Contains("without a shot's power"));
}

TEST_F(SceneHeroTest, AShotFlashesAtTheMuzzleAndTheFigureShowsItsAnimation) {
  Frames(30);
  GameObject* hero = scene->sceneHero()->object();
  auto* sprite = hero->GetComponent<render::SpriteRenderer>();
  EXPECT_EQ(sprite->sprite, "Hero/hero_idle");
  auto& in = render::InputState::Get();
  in.BeginFrame();
  in.KeyDown("A");
  Frames(5);
  EXPECT_EQ(sprite->sprite, "Hero/hero_run");
  EXPECT_TRUE(sprite->flipX);  // facing left: the wrapper's turn
  in.BeginFrame();
  in.KeyUp("A");
  in.KeyDown("K");
  Frames(1);
  EXPECT_EQ(page().muzzleFlashes, 1);
  in.BeginFrame();
  in.KeyUp("K");
  Frames(1);
  // A hit shows the camera's vignette for half a second of game time.
  page().hero.invincibleTick = 0;
  page().hero.DecHealth(1, false);
  Frames(1);
  EXPECT_TRUE(render::Camera::main()->vignette);
  Frames(16);
  EXPECT_FALSE(render::Camera::main()->vignette);
}

TEST_F(SceneHeroTest, TheFingerOnTheLowerScreenIsTheJoystick) {
  Qz::PlayerInfo::SetControlMode(0);
  Frames(5);
  auto& in = render::InputState::Get();  // each frame's input begins afresh, as the window's does
  in.BeginFrame();
  in.PointerDown({360, 1150});
  Frames(1);
  in.BeginFrame();
  in.PointerMove({420, 1150});  // to the right of where it went down
  Frames(2);
  EXPECT_TRUE(page().hero.isMoving);
  EXPECT_EQ(page().hero.GetDirect(), page().hero.faceRight);
  EXPECT_TRUE(page().hero.isFiring);  // control mode 0 fires while held
  in.BeginFrame();
  in.PointerUp({420, 1150});
  Frames(1);
  EXPECT_FALSE(page().hero.isMoving);
  EXPECT_FALSE(page().hero.isFiring);
}

TEST_F(SceneHeroTest, APressOnAButtonsPictureRunsItsEntriesAndNotTheJoystick) {
  Frames(30);
  auto* cam = render::Camera::main();
  ASSERT_NE(cam, nullptr);
  auto designOf = [&](const char* name) {
    const Vector3 c = scene->Part(name)->position();
    const auto m = cam->WorldToDesign();
    return ui::Vec2{m.a * c.x + m.tx, m.d * c.y + m.ty};
  };
  auto& in = render::InputState::Get();
  const int jumps = page().hero.jumpSmokes;
  in.BeginFrame();
  in.PointerDown(designOf("jumpBtn"));
  Frames(1);
  in.BeginFrame();
  in.PointerUp(designOf("jumpBtn"));
  Frames(1);
  EXPECT_EQ(page().hero.jumpSmokes, jumps + 1);
  EXPECT_FALSE(page().controlRepeating);  // the joystick took nothing
  in.BeginFrame();
  in.PointerDown(designOf("fireBtn"));
  Frames(1);
  EXPECT_TRUE(page().hero.isFiring);
  in.BeginFrame();
  in.PointerUp(designOf("fireBtn"));
  Frames(1);
  EXPECT_FALSE(page().hero.isFiring);
}

// The thorn head, the mire overlay and the gas cloud are scene objects of their blocks: the hero meets
// them by tag and marker, a shot passes the thorn and the mire but a shot into the cloud hits its block.
TEST_F(SceneHeroTest, ThornHeadsMireAndGasCloudsAreMetInTheScene) {
  Frames(60);
  battle_test::Lay(page(), "r3 . . . R3 . . . S100 .");
  page().blocks[4][0]->SetMireActive(true);
  Qz::Block* gas = page().blocks[8][0];
  gas->gasShown = true;
  scene->SyncScene();
  auto drop = [&](int column) {
    page().hero.invincibleTick = 0;
    page().hero.SetPosition({-76.0f + 17 * column, 0});
    page().hero.body->SetVelocity({0, 0});
    Frames(40);
  };
  const int full = page().hero.GetHealth();
  drop(0);
  EXPECT_LT(page().hero.GetHealth(), full);  // pricked
  EXPECT_FALSE(page().hero.isOnMire);
  drop(4);
  EXPECT_TRUE(page().hero.isOnMire);
  EXPECT_FALSE(page().hero.isOnPoison);
  drop(8);
  EXPECT_TRUE(page().hero.isOnPoison);

  // A shot over the thorn and mire blocks' parts reaches the cloud and hits the gas block once.
  page().hero.SetPosition({-76.0f + 17 * 6, -39});
  page().hero.body->SetVelocity({0, 0});
  page().hero.RestoreSpeed();
  Frames(5);
  auto& in = render::InputState::Get();
  page().hero.MoveRight();
  const int before = gas->health;
  in.BeginFrame();
  in.KeyDown("K");
  Frames(1);
  in.BeginFrame();
  in.KeyUp("K");
  Frames(20);
  EXPECT_EQ(page().ActiveShots(), 0);
  EXPECT_EQ(gas->health, before - page().hero.firePower);
  EXPECT_EQ(page().hitBlockCount, 0);
}

// The hero's shadow, its health bar and the joystick are pictures of the scene: the shadow goes in a
// jump, the bar's fill is as wide as the health left, the base and knob sit under the finger.
TEST_F(SceneHeroTest, TheShadowTheHealthBarAndTheJoystickShowTheirState) {
  Frames(60);
  GameObject* hero = scene->sceneHero()->object();
  GameObject* shadow = hero->transform()->Find("shadow")->gameObject();
  auto* fill = hero->transform()->Find("hpBarProgress")->gameObject()->GetComponent<render::SpriteRenderer>();
  EXPECT_TRUE(shadow->activeSelf());
  EXPECT_FLOAT_EQ(fill->size.x, Qz::SceneHero::kHpBarWidth);
  page().hero.SetHealth(page().hero.GetMaxHealth() / 4);
  page().hero.Jump();
  Frames(2);
  EXPECT_FALSE(shadow->activeSelf());
  EXPECT_NEAR(fill->size.x, Qz::SceneHero::kHpBarWidth / 4, 0.2);
  page().hero.SetHealth(0);
  Frames(1);
  EXPECT_NEAR(fill->size.x, Qz::SceneHero::kHpBarWidth * 0.01f, 1e-4);  // empty shows as 0.99

  auto* cam = render::Camera::main();
  auto designOf = [&](const char* name) {
    const Vector3 c = scene->Part("joystick")->Find(name)->position();
    const auto m = cam->WorldToDesign();
    return Vector2{m.a * c.x + m.tx, m.d * c.y + m.ty};
  };
  auto& in = render::InputState::Get();
  in.BeginFrame();
  in.PointerDown({300, 1100});
  Frames(1);
  EXPECT_NEAR(designOf("bg").x, 300, 0.01);
  EXPECT_NEAR(designOf("bg").y, 1100, 0.01);
  in.BeginFrame();
  in.PointerMove({400, 1100});  // beyond the ring: the knob stops 14 to the right
  Frames(1);
  EXPECT_NEAR(designOf("stick").x, 314, 0.01);
  EXPECT_NEAR(designOf("stick").y, 1100, 0.01);
  in.BeginFrame();
  in.PointerUp({400, 1100});
  Frames(1);
  EXPECT_NEAR(designOf("stick").x, designOf("bg").x, 0.01);  // back to the centre of its base
}

// The stick's direction marks ride on its base: a drag that runs draws that side's mark only, one that
// jumps draws the up mark, and lifting the finger takes every mark off the screen.
TEST_F(SceneHeroTest, TheStickDrawsTheMarkOfWhatItAsksForUntilTheFingerLifts) {
  Frames(60);
  Transform* ring = scene->Part("joystick")->Find("bg");
  render::Renderer& renderer = render::Renderer::Get();
  auto drawn = [&] {
    render::DrawList list;
    renderer.Build(list);
    std::string marks;
    for (const char* name : {"up", "left", "down", "right"}) {
      const auto* sprite = ring->Find(name)->gameObject()->GetComponent<render::SpriteRenderer>();
      for (const auto& c : list.commands)
        if (c.owner == sprite) {
          EXPECT_EQ(c.name, std::string("Hero/stick_") + name);
          marks += marks.empty() ? name : std::string(" ") + name;
        }
    }
    return marks;
  };
  // The finger goes through the renderer's input, which starts every frame afresh.
  std::function<void(render::InputState&)> finger;
  renderer.SetInputFeeder([&](render::InputState& in, double) {
    if (finger) finger(in);
    finger = nullptr;
  });
  auto step = [&](std::function<void(render::InputState&)> f) {
    finger = std::move(f);
    Frames(1);
  };
  step([](render::InputState& in) { in.PointerDown({360, 1150}); });
  EXPECT_EQ(drawn(), "");
  const struct {
    float dx, dy;
    const char* marks;
  } drags[] = {{30, 0, "right"}, {-30, 0, "left"}, {0, -30, "up"}};
  for (const auto& d : drags) {
    step([&](render::InputState& in) { in.PointerMove({360 + d.dx, 1150 + d.dy}); });
    EXPECT_EQ(drawn(), d.marks) << d.dx << "," << d.dy;
  }
  step([](render::InputState& in) { in.PointerUp({360, 1120}); });
  EXPECT_EQ(drawn(), "");
  renderer.SetInputFeeder(nullptr);
}

}  // namespace
