// The hero and its shots on the real contact layer (the battle page's scene, as the window and the
// headless run play it), and the hero's contact rules table: blocks, thorn, mire, gas, floor, blasts,
// the top wall.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/physics/Physics.h"
#include "engine/render/Input.h"
#include "engine/render/Sprite.h"
#include "hero/battle/GamePageScene.h"
#include "player/PlayerInfo.h"
#include "tests/hero/battle/BoardText.h"

namespace {

using battle_test::Lay;

constexpr double kFrame = 1.0 / 45.0;  // at the battle's time scale 1.5

class StageTest : public ::testing::Test {
 protected:
  std::filesystem::path data = std::filesystem::temp_directory_path() /
                               ("kv-stage-" + std::to_string(::getpid()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  engine::App app{[this] {
    engine::AppOptions o;
    o.resourcesDir = KV_RESOURCES_DIR;
    o.dataDir = data.string();
    return o;
  }()};
  Qz::GamePage* page = nullptr;
  int heroContacts = 0;
  void SetUp() override {
    engine::io::Prefs::Current().DeleteAll();
    engine::physics::PhysicsWorld::UseFixedStep(engine::physics::kBattleStep);
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::render::Camera>()->orthographicSize = 640;
    Qz::GamePageScene* scene = Qz::BuildBattleScene(engine::GameObject::Create("GAMEPAGE")->transform());
    ASSERT_NE(scene, nullptr);
    page = &scene->page();
    Qz::NoticeUI::Broadcast(Qz::NoticeID::INITGAMEPAGE, {1001});
    page->StartByTouch();
    // Play starts with the hero invincible for a while; these cases begin after it.
    page->hero.invincibleTick = 0, page->hero.body->SetLayer(page->hero.origLayer);
    page->blockInterval = 100000;  // no patterns: the board is what a test lays
    page->tick = 1;
    engine::Time::SetTimeScale(1.5f);
    Qz::NoticeUI::RegisterNotice(
        Qz::NoticeID::HEROCOLL,
        Qz::NoticeCall::From([this](Qz::NoticeID, const Qz::NoticeArgs&) { ++heroContacts; }));
  }
  ~StageTest() override { std::filesystem::remove_all(data); }
  void Frames(int n) { app.StepFrames(n, kFrame); }
  void PlaceHero(float x, float y) {
    page->hero.SetPosition({x, y});
    page->hero.body->SetVelocity({0, 0});
  }
};

TEST_F(StageTest, AHeroAtRestOnAStackBeginsOneContactAndAnotherAfterAJump) {
  Lay(*page, "B3\nB3");  // column 0: tops at -11
  PlaceHero(-76, 0);
  Frames(200);
  EXPECT_EQ(heroContacts, 1);
  EXPECT_NEAR(page->hero.position().y, -20 + 9 + 7, 0.05);  // on the upper block
  EXPECT_FALSE(page->hero.isJump);
  page->hero.Jump();
  Frames(200);
  EXPECT_EQ(heroContacts, 2);
  EXPECT_EQ(page->hero.GetHealth(), page->hero.GetMaxHealth());
}

TEST_F(StageTest, ABlockComingDownOnTheHeroSqueezesItOrPushesItWithoutSupport) {
  Lay(*page, "B3\nB3");
  page->blocks[0][1]->pressPower = 10;
  const int full = page->hero.GetHealth();
  const float fd = page->gcInit.gc->fruitDamage;
  // On the stack: squeezed on the block below, set above the falling one.
  Qz::Block* b = battle_test::MakeBlock(*page, Qz::RED, 3);
  page->PutBlock(0, b, false, 12);
  PlaceHero(-76, -4);
  page->HeroCollHandler(page->hero, Qz::Touched::Of(b));
  EXPECT_EQ(page->hero.GetHealth(), full - static_cast<int>(fd * 10));
  EXPECT_EQ(page->hero.position().y, 12 + 1.5f * 18);

  // Without a block under it the hero is pushed down and cannot jump for a while.
  Qz::Touched t = Qz::Touched::Of(b);
  page->hero.jumpCount = 3;
  PlaceHero(43, -39);
  t.x = 43, t.y = -30;
  page->HeroCollHandler(page->hero, t);
  EXPECT_EQ(page->hero.position().y, -35);
  EXPECT_LT(page->hero.GetVelocity().y, 0);
  EXPECT_EQ(page->hero.jumpCount, 110);
}

TEST_F(StageTest, ARangedShotFliesFromBesideTheHeroAndBreaksTheGroupItMeets) {
  Lay(*page, "R3 . . . . . . . . .");
  PlaceHero(-8, -39);
  Frames(3);
  page->hero.MoveLeft();
  page->hero.StartFire();
  page->hero.StopFire();
  ASSERT_EQ(page->ActiveShots(), 1);
  const Qz::Bullet& shot = *page->Shots()[0];
  EXPECT_EQ(shot.body->position().x, page->hero.position().x - 16 - 0);
  EXPECT_EQ(shot.scaleX, 1);
  for (int i = 0; i < 20 && page->ActiveShots() > 0; ++i) Frames(1);
  EXPECT_EQ(page->ActiveShots(), 0);
  EXPECT_EQ(page->hitBlockCount, 1);
  EXPECT_TRUE(page->blocks[0].empty());
}

TEST_F(StageTest, AShotFacingRightIsMirroredAndAWallReturnsItWithoutABlockEffect) {
  PlaceHero(60, -39);
  Frames(3);
  page->hero.MoveRight();
  page->hero.StartFire();
  page->hero.StopFire();
  ASSERT_EQ(page->ActiveShots(), 1);
  const Qz::Bullet& shot = *page->Shots()[0];
  EXPECT_FLOAT_EQ(shot.body->position().x, page->hero.position().x + 16);
  EXPECT_FLOAT_EQ(shot.body->position().y, page->hero.position().y - 2);
  EXPECT_EQ(shot.scaleX, -1);
  Frames(10);
  EXPECT_EQ(page->ActiveShots(), 0);  // the right wall took it
  EXPECT_EQ(page->hitBlockCount, 0);
  EXPECT_EQ(page->containerX, page->containerRestX);
}

TEST_F(StageTest, AMeleeHitFollowsTheHeroForTenFramesAndReturnsOnce) {
  Qz::PlayerInfo::SetHealth(0);
  page->hero.isHitHero = true;
  PlaceHero(0, -39);
  Frames(3);
  page->hero.MoveLeft();
  page->hero.fireTick = 1000;
  auto& in = engine::render::InputState::Get();
  in.BeginFrame();
  in.KeyDown("K");  // fired inside a frame, as the keyboard step does
  Frames(1);
  in.BeginFrame();
  in.KeyUp("K");
  ASSERT_EQ(page->ActiveShots(), 1);
  const Qz::Bullet& hit = *page->Shots()[0];
  EXPECT_EQ(hit.templateName(), "bulletPrefab4");
  EXPECT_FALSE(hit.imageShown);
  EXPECT_EQ(hit.colliderH, 2);
  int frames = 0;
  while (page->ActiveShots() > 0 && frames < 30) {
    page->hero.SetPosition({static_cast<float>(frames), -39});  // the hero walks; the hit follows
    Frames(1);
    ++frames;
    if (page->ActiveShots() > 0) {
      EXPECT_FLOAT_EQ(hit.body->position().x, frames - 1 + 10 - hit.rectWidth) << frames;
      EXPECT_FLOAT_EQ(hit.body->position().y, -39 + 11);
    }
  }
  EXPECT_EQ(frames, 10);
}

TEST_F(StageTest, OverlappingJoltsLeaveTheContainerAtRest) {
  page->containerRestX = 3;
  page->HeroFireScreenShock();
  Frames(1);
  page->HeroFireScreenShock();
  EXPECT_EQ(page->containerX, 3.5f);
  Frames(6);
  EXPECT_EQ(page->containerX, 3.0f);
  EXPECT_EQ(page->jolts, 2);
}

TEST_F(StageTest, WhatTheHeroTouchedCostsItByTagAndComponentTogether) {
  const int thornPress = BlockInfo::GetData(9)->pressPower;
  const float fd = page->gcInit.gc->fruitDamage;
  struct Case {
    const char* name;
    Qz::Touched t;
    int loss;
    bool slow, poison;
  };
  Qz::Block wall("topWall");
  auto touched = [](const char* tag) {
    Qz::Touched t;
    t.tag = tag;
    return t;
  };
  Qz::Touched thorn = touched("BlockThorn"), mire = touched("BlockMire"), gas = touched("BlockGas"),
              top = touched("topWall"), blast = touched("TrueBombHurt"), floor = touched("wallBottom");
  thorn.thorn = true, mire.mire = true, gas.gas = true, top.block = &wall, blast.blast = true,
  blast.blastPower = 4, floor.image = true;
  const Case cases[] = {
      {"thorn", thorn, static_cast<int>(fd * thornPress), false, false},
      {"thorn tag without its component", touched("BlockThorn"), 0, false, false},
      {"mire", mire, 0, true, false},
      {"gas", gas, 0, false, true},
      {"gas component under another tag",
       [&] {
         Qz::Touched t = gas;
         t.tag = "Block";
         return t;
       }(),
       0, false, false},
      {"blast", blast, static_cast<int>(fd * 4), false, false},
      {"the top wall: a tenth of the maximum", top, 0, false, false},
      {"the floor", floor, 0, false, false},
  };
  for (const auto& k : cases) {
    page->hero.maxHealth = 25;
    page->hero.SetHealth(20);
    page->hero.invincibleTick = 0;
    page->hero.isOnMire = page->hero.isOnPoison = false;
    const int deaths = page->heroDeathChecks;
    page->HeroCollHandler(page->hero, k.t);
    const int loss = std::string(k.t.tag) == "topWall" && k.t.block ? 25 / 10 : k.loss;
    EXPECT_EQ(page->hero.GetHealth(), 20 - loss) << k.name;
    EXPECT_EQ(page->hero.isOnMire, k.slow) << k.name;
    EXPECT_EQ(page->hero.isOnPoison, k.poison) << k.name;
    EXPECT_EQ(page->heroDeathChecks, deaths) << k.name;
  }
  // The top wall never ends the run; a thorn that takes the last health does.
  page->hero.SetHealth(1);
  page->hero.invincibleTick = 0;
  page->HeroCollHandler(page->hero, top);
  EXPECT_EQ(page->heroDeathChecks, 0);
  page->hero.SetHealth(1);
  page->hero.invincibleTick = 0;
  page->HeroCollHandler(page->hero, thorn);
  EXPECT_EQ(page->heroDeathChecks, thornPress * fd >= 1 ? 1 : 0);
}

TEST_F(StageTest, OnlyLandedBlocksPushTheHeroOut) {
  Lay(*page, "R3~\nR3\nR3\nR3\nR3\nR3");  // five landed, a sixth falling
  const Qz::Block* sixth = page->blocks[0][5];
  PlaceHero(-76, sixth->y);
  page->avoidHeroInsideBlock();
  EXPECT_EQ(page->hero.position().y, sixth->y);
  const Qz::Block* fifth = page->blocks[0][4];
  PlaceHero(-76, fifth->y);
  page->avoidHeroInsideBlock();
  EXPECT_GT(page->hero.position().y, fifth->y);
}

}  // namespace

namespace {

// A block of a wall's column comes down on the hero standing on that column's block against the wall:
// every frame the hero stays between the walls, and it ends out of both blocks with the guard idle.
TEST_F(StageTest, ABlockComingDownByEitherWallKeepsTheHeroBetweenTheWalls) {
  for (int col : {0, 9}) {
    page->CancelRunCalls();
    Lay(*page, col == 0 ? "B3" : ". . . . . . . . . B3");
    const float wall = col == 0 ? -79.0f : 79.0f;
    PlaceHero(wall, -15);
    Frames(30);
    page->heroFieldRestores = 0;
    page->hero.invincibleTick = 0;
    Qz::Block* b = battle_test::MakeBlock(*page, Qz::RED, 3);
    page->PutBlock(col, b, false, 60);
    for (int f = 0; f < 150; ++f) {
      Frames(1);
      const engine::Vector2 p = page->hero.position();
      ASSERT_LE(std::fabs(p.x), 79.0f + 1e-3f) << "column " << col << " frame " << f;
      ASSERT_GE(p.y, -39.0f - 1e-3f) << "column " << col << " frame " << f;
    }
    const engine::Vector2 p = page->hero.position();
    // Blocks are 17 wide and 18 high; the hero a circle of radius 7.
    for (const Qz::Block* q : page->blocks[static_cast<size_t>(col)]) {
      const float dx = std::max(0.0f, std::fabs(p.x - q->x) - 8.5f),
                  dy = std::max(0.0f, std::fabs(p.y - q->y) - 9);
      EXPECT_GE(std::hypot(dx, dy), 7.0f - 0.01f)
          << "column " << col << ": the hero at " << p.x << ", " << p.y << " is in the block at " << q->y;
    }
    EXPECT_EQ(page->heroFieldRestores, 0) << "column " << col;
  }
}

// Put outside the field (as a handler's placement may), the hero is put back a radius inside the walls,
// the floor and the top wall, that axis's speed stopped; one warning for the run.
TEST_F(StageTest, AHeroOutsideTheFieldIsPutBackWithOneWarning) {
  const struct {
    engine::Vector2 at, back;
  } cases[] = {
      {{-103, 0}, {-79, 0}},  {{103, 0}, {79, 0}},      {{10, -60}, {10, -39}},
      {{10, 136}, {10, 113}}, {{-95, 140}, {-79, 113}}, {{78, 112}, {78, 112}},
  };
  engine::LogCapture log;
  page->heroFieldRestores = 0;
  for (const auto& c : cases) {
    PlaceHero(c.at.x, c.at.y);
    page->hero.body->SetVelocity({5, 5});
    page->keepHeroInsideField();
    EXPECT_EQ(page->hero.position(), c.back) << c.at.x << ", " << c.at.y;
    const engine::Vector2 v = page->hero.GetVelocity();
    EXPECT_EQ(v.x, c.at.x == c.back.x ? 5.0f : 0.0f) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(v.y, c.at.y == c.back.y ? 5.0f : 0.0f) << c.at.x << ", " << c.at.y;
  }
  EXPECT_EQ(page->heroFieldRestores, 5);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  // The goal's bonus hides the hero and plays itself: where it stands then is nobody's to restore.
  page->bonusStarts = 1;
  PlaceHero(10, 134);
  page->keepHeroInsideField();
  EXPECT_EQ(page->hero.position(), engine::Vector2(10, 134));
  EXPECT_EQ(page->heroFieldRestores, 5);
}

// No free place for the hero: a block pressing it puts it 1.5 block heights over that block and costs
// the block's press power; the floor or a wall pressing it changes nothing here.
TEST_F(StageTest, ASqueezeByABlockPutsTheHeroOnTopAndHurtsIt) {
  Qz::Block* b = battle_test::MakeBlock(*page, Qz::RED, 3);
  b->pressPower = 10;
  page->PutBlock(0, b, false, 12);
  const float fd = page->gcInit.gc->fruitDamage;
  const int full = page->hero.GetHealth();
  PlaceHero(-76, 0);
  page->HeroSqueezed(page->hero, Qz::Touched::Of(b));
  EXPECT_EQ(page->hero.position(), engine::Vector2(-76, 12 + 1.5f * 18));
  EXPECT_EQ(page->hero.GetHealth(), full - static_cast<int>(fd * 10));
  Qz::Touched floor;
  floor.tag = "wallBottom";
  floor.image = true;
  PlaceHero(-76, 0);
  page->HeroSqueezed(page->hero, floor);
  EXPECT_EQ(page->hero.position(), engine::Vector2(-76, 0));
}

}  // namespace
