// The page's answers to enemy and special-block events: turret shots and where they start, enemy shots
// on the hero (once) and on blocks and walls, the hero touching a monster or the boss, mire and gas over
// a bomb neighbourhood, debris kept on top of blocks, the boss's drop column, hurt rule and defeat, and
// the laser's row.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/App.h"
#include "hero/battle/BattleLayers.h"
#include "tests/hero/battle/BoardText.h"

namespace {

using Qz::GamePage;
using Qz::Touched;

constexpr double kFrame = 1.5 / 45.0;

class EnemyEventTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd{&app.random()};
  GamePage page{rnd};
  std::vector<std::string> sounds;
  void SetUp() override {
    ASSERT_TRUE(page.InitGameHandler({1001}));
    page.StartByTouch();
    // Play starts with the hero invincible for a while; these cases begin after it.
    page.hero.invincibleTick = 0, page.hero.body->SetLayer(page.hero.origLayer);
    page.playAudio = [this](const char* s) { sounds.push_back(s); };
  }
  static Touched Tagged(const char* tag) {
    Touched t;
    t.tag = tag;
    return t;
  }
  Qz::FortBlock* Turret(bool twoSided, float x, float y) {
    auto* b =
        dynamic_cast<Qz::FortBlock*>(battle_test::MakeBlock(page, twoSided ? Qz::TWOSIDEFORT : Qz::FORT, 3));
    b->x = x, b->y = y, b->firePower = 4;
    return b;
  }
};

TEST_F(EnemyEventTest, TurretShotsStartBesideTheTurretAndFlyAway) {
  Qz::FortBlock* left = Turret(false, 20, 30);
  left->direct = left->faceLeft;
  page.OnBlockFire(*left);
  ASSERT_EQ(page.ActiveEnemyShots(), 1);
  const Qz::EnemyBullet& a = *page.EnemyShots()[0];
  EXPECT_FLOAT_EQ(a.body->position().x, 20 - 9);  // half the turret's 18
  EXPECT_FLOAT_EQ(a.body->position().y, 26);
  EXPECT_EQ(a.scaleX, -1);
  EXPECT_EQ(a.body->velocity().x, -600);
  EXPECT_EQ(a.power, 4);

  Qz::FortBlock* right = Turret(false, 20, 30);
  right->direct = right->faceRight;
  page.OnBlockFire(*right);
  const Qz::EnemyBullet& b = *page.EnemyShots()[1];
  EXPECT_FLOAT_EQ(b.body->position().x, 29);
  EXPECT_EQ(b.scaleX, 1);
  EXPECT_EQ(b.body->velocity().x, 600);

  Qz::FortBlock* both = Turret(true, 0, 10);
  page.OnBlockFire(*both);
  ASSERT_EQ(page.ActiveEnemyShots(), 4);
  const Qz::EnemyBullet& l = *page.EnemyShots()[2];
  const Qz::EnemyBullet& r = *page.EnemyShots()[3];
  EXPECT_FLOAT_EQ(l.body->position().x, -9 - l.width);
  EXPECT_FLOAT_EQ(r.body->position().x, 9 + r.width);
  EXPECT_FLOAT_EQ(l.body->position().y, 10);
  EXPECT_LT(l.body->velocity().x, 0);
  EXPECT_GT(r.body->velocity().x, 0);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::string("GP_BLOCKFIRE")), 3);
  EXPECT_EQ(page.turretFires, 3);
}

TEST_F(EnemyEventTest, AnEnemyShotHurtsTheHeroOnceAndEndsOnBlocksAndWalls) {
  Qz::FortBlock* turret = Turret(false, 0, 0);
  page.OnBlockFire(*turret);
  Qz::EnemyBullet& shot = *page.EnemyShots()[0];
  Touched t = Tagged(GamePage::enemyBulletTag);
  t.enemyBullet = &shot;
  const int health = page.hero.GetHealth();
  const engine::Vector2 p = page.hero.position();
  page.HeroCollHandler(page.hero, t);
  EXPECT_EQ(page.hero.GetHealth(), health - 4);
  EXPECT_FLOAT_EQ(page.hero.position().y, p.y + page.hero.body->size().y);
  EXPECT_TRUE(shot.spent);
  EXPECT_EQ(shot.body->layer(), Qz::kLayerSpentEnemyShot);
  page.hero.invincibleTick = 0;
  page.HeroCollHandler(page.hero, t);  // the same shot again: no second hurt
  EXPECT_EQ(page.hero.GetHealth(), health - 4);
  // The hero does not stop it; a block, a wall or the floor does, and it goes back to its pool once.
  page.EnemyBulletCollHandler(shot, Tagged(GamePage::heroTag));
  EXPECT_TRUE(shot.active);
  // Its flight stays horizontal whatever pushed it.
  shot.body->SetVelocity({3, -200});
  page.Frame(kFrame);
  EXPECT_EQ(shot.body->velocity().x, -600);
  EXPECT_EQ(shot.body->velocity().y, 0);
  for (const char* tag :
       {GamePage::blockTag, GamePage::leftWallTag, GamePage::rightWallTag, GamePage::bottomWallTag}) {
    Qz::EnemyBullet* b = page.GenerateEnemyBulletObj(1);
    page.EnemyBulletCollHandler(*b, Tagged(tag));
    EXPECT_FALSE(b->active) << tag;
  }
  EXPECT_EQ(page.EnemyShots().size(), 2u);  // returned shots are taken again
}

TEST_F(EnemyEventTest, TheHeroTouchingAMonsterOrTheBossIsHurt) {
  auto owned = std::make_unique<Qz::MoveMonster>();
  owned->hurtPower = 3;
  Qz::Monster* m = page.AddMonster(std::move(owned), 0, 0);
  Touched t = Tagged(GamePage::monsterTag);
  t.monster = m;
  const int health = page.hero.GetHealth();
  const engine::Vector2 p = page.hero.position();
  page.HeroCollHandler(page.hero, t);
  EXPECT_EQ(page.hero.GetHealth(), health - 3);
  EXPECT_FLOAT_EQ(page.hero.position().y, p.y + 4 * m->height());
  // Invincible now: no damage, no push.
  const engine::Vector2 q = page.hero.position();
  page.HeroCollHandler(page.hero, t);
  EXPECT_EQ(page.hero.position().y, q.y);

  Qz::Boss* boss = page.generateBossObj(1);
  boss->firePower = 2;
  page.hero.invincibleTick = 0;
  Touched b = Tagged(GamePage::bossTag);
  b.boss = boss;
  page.HeroCollHandler(page.hero, b);
  EXPECT_EQ(page.hero.GetHealth(), health - 5);
  // A tag without its component does nothing.
  page.hero.invincibleTick = 0;
  page.HeroCollHandler(page.hero, Tagged(GamePage::monsterTag));
  page.HeroCollHandler(page.hero, Tagged(GamePage::bossTag));
  EXPECT_EQ(page.hero.GetHealth(), health - 5);
}

TEST_F(EnemyEventTest, MireAndGasSpreadOverTheBombNeighbourhood) {
  battle_test::Lay(page,
                   "G1 R1 B1 . . . . . . .\n"
                   "G1 N1 O1 B1 . . . . . .\n"
                   "G1 R1 B1 . B1~ . . . . .\n");
  Qz::Block* banana = page.blocks[1][1];
  page.OnBlockMire(*banana);
  // The banana, its eight neighbours and, through the bomb, the bomb's neighbours; not the falling one.
  int shown = 0;
  for (const auto& col : page.blocks)
    for (const Qz::Block* b : col) shown += b->mireShown ? 1 : 0;
  EXPECT_EQ(shown, 10);
  EXPECT_TRUE(page.blocks[3][0]->mireShown);
  EXPECT_FALSE(page.blocks[4][0]->mireShown);
  // A falling block spreads to itself alone.
  page.BlockGasHandler(*page.blocks[4][0]);
  EXPECT_TRUE(page.blocks[4][0]->otherGasShown || page.blocks[4][0]->gasShown);
  EXPECT_FALSE(page.blocks[3][0]->otherGasShown);
}

TEST_F(EnemyEventTest, DebrisBelowABlocksTopIsPutOnIt) {
  battle_test::Lay(page, "G1 . . . . . . . . .\n");
  const Touched block = Touched::Of(page.blocks[0][0]);
  engine::Vector2 below{block.x + 3, block.y - 4};
  EXPECT_TRUE(page.BlockFragCollHandler(below, block));
  EXPECT_FLOAT_EQ(below.y, block.y + block.h);
  EXPECT_FLOAT_EQ(below.x, block.x + 3);
  engine::Vector2 above{block.x, block.y + 12};
  EXPECT_FALSE(page.BlockFragCollHandler(above, block));
  EXPECT_FLOAT_EQ(above.y, block.y + 12);
  engine::Vector2 wall{0, -100};
  EXPECT_FALSE(page.BlockFragCollHandler(wall, Tagged(GamePage::leftWallTag)));
}

TEST_F(EnemyEventTest, TheBossDropsShotsAndBlocksAndIsBeatenByItsColour) {
  // Its drop column: the column whose span holds x; column 0 at or beyond the last centre.
  const struct {
    float x;
    int col;
  } drops[] = {{80, 0}, {-76, 0}, {-60, 0}, {-59, 1}, {60, 8}, {76.9f, 8}, {77, 0}, {-200, 0}};
  for (const auto& k : drops) {
    for (auto& col : page.blocks) col.clear();
    page.GenerateBossBlock(k.x);
    EXPECT_EQ(page.blocks[k.col].size(), 1u) << k.x;
    EXPECT_FLOAT_EQ(page.blocks[k.col][0]->y, GamePage::blockTop) << k.x;
  }
  for (auto& col : page.blocks) col.clear();
  page.blockStopIndex.assign(10, 0);
  battle_test::Lay(page,
                   "G1\nG1\nG1\nG1\nG1\nG1\nG1\nG1\nG1\n");  // nine: full
  page.GenerateBossBlock(-76);
  EXPECT_EQ(page.blocks[0].size(), 9u);

  // Its hurt rule: kind k needs k blocks of its colour in the group, and loses one health at most.
  auto group = [this](std::initializer_list<int> kinds) {
    std::vector<Qz::Block*> g;
    for (int k : kinds) g.push_back(battle_test::MakeBlock(page, k, 1));
    return g;
  };
  const struct {
    int type;
    std::vector<Qz::Block*> blocks;
    int lost;
  } hurts[] = {
      {1, group({Qz::BLUE}), 1},
      {2, group({Qz::GREEN}), 0},
      {2, group({Qz::GREEN, Qz::GREENTHORN}), 1},
      {2,
       group({Qz::GREEN, Qz::GREEN, Qz::GREEN, Qz::GREEN, Qz::GREEN, Qz::GREEN, Qz::GREEN, Qz::GREEN,
              Qz::GREEN}),
       1},
      {3, group({Qz::RED, Qz::RED, Qz::BLUE}), 0},
      {3, group({Qz::RED, Qz::RED, Qz::RED}), 1},
  };
  for (const auto& k : hurts) {
    Qz::Boss b;
    b.InitBoss();
    b.setType(k.type);
    const int before = b.GetHealth();
    b.TryHurt(k.blocks);
    EXPECT_EQ(before - b.GetHealth(), k.lost) << k.type;
  }

  page.isPageRunning = false;  // no patterns (nor their turrets) while the boss is watched
  // The first boss comes once past its score, drops its first shot 119 frames in, and goes when beaten.
  page.boss1Score = 20, page.stageScore = 21;
  page.updateBoss();
  ASSERT_TRUE(page.boss);
  Qz::Boss* first = page.boss.get();
  page.updateBoss();
  EXPECT_EQ(page.boss.get(), first);
  EXPECT_EQ(first->GetHealth(), 3);
  int frame = 0;
  while (page.ActiveEnemyShots() == 0 && frame < 200) ++frame, page.Frame(kFrame);
  EXPECT_EQ(frame, 119);
  EXPECT_LT(page.EnemyShots()[0]->body->position().y, first->position().y);
  const auto blues = group({Qz::BLUE});
  for (int i = 0; i < 3; ++i) page.tryHurtBoss(blues);
  EXPECT_FALSE(page.boss);
  EXPECT_TRUE(page.boss1Defeat);
  EXPECT_FALSE(page.boss1Show);
  EXPECT_EQ(page.stageScore, 0);
  // The walls turn it.
  Qz::Boss* second = page.generateBossObj(2);
  page.BossCollHandler(*second, Tagged(GamePage::leftWallTag));
  EXPECT_EQ(second->direct, second->faceRight);
  page.BossCollHandler(*second, Tagged(GamePage::rightWallTag));
  EXPECT_EQ(second->direct, second->faceLeft);
}

TEST_F(EnemyEventTest, TheLaserSweepsARowOfThreeLandedBlocksAndBlastsIt) {
  page.isPageRunning = false;  // the board stays as laid
  battle_test::Lay(page, "G1 R1 . . . . . . . .\n");
  page.GenerateALaser();
  EXPECT_TRUE(page.lasers.empty());  // two blocks in the row: none
  for (auto& col : page.blocks) col.clear();
  page.blockStopIndex.assign(10, 0);
  battle_test::Lay(page,
                   "G1 R1 B1 . . . . . . .\n"
                   "G1 R1 B1 . . . . . . .\n");
  rnd.Script({0});
  page.GenerateALaser();
  ASSERT_EQ(page.lasers.size(), 1u);
  EXPECT_FLOAT_EQ(page.lasers[0].y, page.blocks[0][0]->y);  // the first candidate of the [0, 1) draw
  int blastFrame = -1;
  for (int frame = 1; frame <= 150 && !page.lasers.empty(); ++frame) {
    page.Frame(kFrame);
    for (const auto& b : page.blasts)
      if (b.laser) blastFrame = frame;
  }
  EXPECT_NEAR(blastFrame * kFrame, 3.2, 2 * kFrame);
  EXPECT_TRUE(page.lasers.empty());
  EXPECT_EQ(page.laserBlasts, 1);
}

}  // namespace
