// Monsters on the board: a fixture monster's life (frozen start, walk, jump to a higher neighbour, kill
// by shots with its combo), the row's fire interval and picture name, the contacts the page answers,
// the page's steering (pacing turns, jumps, unburying, the bombing monster's blast) and the ranged
// and melee attacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "tests/hero/battle/BoardText.h"
#include "tests/hero/battle/StartedRunFixture.h"

namespace {

using Qz::GamePage;
using Qz::Monster;
using Qz::Touched;

constexpr double kFrame = 1.5 / 45.0;  // a battle frame at the battle's time scale

// A body that moves by its velocity, as the contact layer moves a dynamic body without contacts.
class MovingBody : public Qz::StubBody {
 public:
  void Step(double dt) {
    pos.x += static_cast<float>(vel.x * dt / engine::physics::kPhysicsUnitsPerFieldUnit);
    pos.y += static_cast<float>(vel.y * dt / engine::physics::kPhysicsUnitsPerFieldUnit);
  }
};

MonsterInfo Row(int attInterval = 0, const char* animation = "lv01-01") {
  MonsterInfo r{};
  r.monsterID = 7, r.name = "walker", r.monLevel = 1;
  r.canWalk = 1, r.canJump = 1, r.canFind = 1;
  r.walkSpeed = 1.0f, r.health = 3, r.hitPower = 1, r.firePower = 2, r.attInterval = attInterval;
  r.animationID = animation, r.animationScale = 1.0f, r.score = 5, r.fallSpeed = 200, r.findScope = 3;
  return r;
}

class MonsterTest : public battle_test::StartedRunFixture {
 protected:
  template <class M = Qz::MoveMonster>
  M* Place(float x, float y, const MonsterInfo& row = Row()) {
    auto m = std::make_unique<M>();
    m->InitFromInfo(row);
    return static_cast<M*>(page.AddMonster(std::move(m), x, y));
  }
  static Touched Shot(Qz::Bullet& b) {
    Touched t;
    t.tag = GamePage::bulletTag, t.shot = &b;
    return t;
  }
  static Touched Blast(int power) {
    Touched t;
    t.tag = GamePage::trueBombHurtTag, t.blast = true, t.blastPower = power;
    return t;
  }
  int Count(const char* sound) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
  }
};

TEST_F(MonsterTest, AFixtureMonsterWalksJumpsToAHigherNeighbourAndDiesToShotsWithItsCombo) {
  battle_test::Lay(page,
                   ". . . . . R1 . . . .\n"
                   ". . . G1 G1 R1 . . . .\n"
                   ". . . G1 G1 R1 . . . .\n");
  Qz::Block* top = page.blocks[3][1];
  MovingBody body;
  auto owned = std::make_unique<Qz::MoveMonster>();
  owned->InitFromInfo(Row());
  owned->body = &body;
  Monster* m = page.AddMonster(std::move(owned), top->x, top->y + 12);
  const engine::Vector2 start = m->position();
  page.hero.SetPosition({start.x + 24, start.y});  // to its right, within its reach of 27

  // The first 1.5 s it stays where it was put, whatever its body does.
  for (int i = 0; i < 45; ++i) {
    m->Update(kFrame);
    body.vel = {300, 300}, body.Step(kFrame);
  }
  EXPECT_FALSE(m->existLong);
  m->Update(kFrame);  // back at its start once more; the 1.5 s are over at the end of this frame
  EXPECT_EQ(m->position().x, start.x);
  EXPECT_EQ(m->position().y, start.y);
  EXPECT_EQ(m->anim, "idle");
  EXPECT_TRUE(m->existLong);

  // Standing on column 3 it walks right to the hero, over column 4 (as high) and jumps when it faces
  // column 5, one block higher.
  page.MonsterCollHandler(*m, Touched::Of(top));
  ASSERT_TRUE(m->atBottom);
  const float ground = m->position().y;
  bool walked = false;
  for (int i = 0; i < 100 && m->jumpCount == 0; ++i) {
    page.updateMonsters();
    if (m->jumpCount > 0) break;
    m->Update(kFrame);
    body.Step(kFrame);
    walked = walked || m->anim == "move";
  }
  EXPECT_TRUE(walked);
  ASSERT_EQ(m->jumpCount, 1);
  EXPECT_EQ(page.GetColIndexFromX(static_cast<int>(m->position().x)), 4);
  EXPECT_FLOAT_EQ(m->position().y, ground + 5);
  EXPECT_EQ(body.vel.x, 40.0f);
  EXPECT_EQ(body.vel.y, 600.0f);
  // In the air it does not turn; landing on column 5 ends the jump.
  m->SetDirect(m->faceLeft);
  EXPECT_EQ(m->direct, m->faceRight);
  m->Update(kFrame);
  EXPECT_EQ(m->anim, "jump");
  m->SetPosition({static_cast<float>(page.blockXVals[5]), page.blocks[5][2]->y + 12});
  page.MonsterCollHandler(*m, Touched::Of(page.blocks[5][2]));
  EXPECT_EQ(m->jumpCount, 0);
  EXPECT_TRUE(m->atBottom);

  // Three shots of 1: two hits with their flash, the third kills it with its combo of 5.
  Qz::Bullet shot;
  page.MonsterCollHandler(*m, Shot(shot));
  EXPECT_EQ(m->beHitTick, 1);
  page.MonsterCollHandler(*m, Shot(shot));
  const int combosBefore = page.comboTopNum;
  page.MonsterCollHandler(*m, Shot(shot));
  EXPECT_TRUE(page.monsters.empty());
  EXPECT_EQ(page.monstersKilled, 1);
  EXPECT_EQ(page.monsterDieEffects, 1);
  EXPECT_EQ(page.comboTopNum, combosBefore + 1);
  EXPECT_EQ(page.comboNumTexts[0], "+");
  EXPECT_EQ(page.comboNumTexts[1], "5");
  EXPECT_EQ(Count("GP_MONSTERHIT"), 3);
  EXPECT_EQ(Count("GP_MONSTERDESTROY"), 1);
  page.MonsterCollHandler(*m, Shot(shot));  // a late report of the same step: nothing more
  EXPECT_EQ(Count("GP_MONSTERHIT"), 3);
}

TEST_F(MonsterTest, TheRowsFireIntervalAndPictureName) {
  const struct {
    int attInterval;
    int fireInterval;
    bool logged;
  } cases[] = {{-1, 300, true}, {-5, 300, true}, {0, 300, false}, {2, 100, false}, {4, 60, false}};
  for (const auto& k : cases) {
    engine::LogCapture log;
    Qz::ShotMonster m;
    m.InitFromInfo(Row(k.attInterval));
    EXPECT_EQ(m.fireInterval, k.fireInterval) << k.attInterval;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), k.logged ? 1 : 0) << k.attInterval;
    if (k.logged) {
      EXPECT_TRUE(log.Contains("MonsterInfo 7")) << k.attInterval;
      EXPECT_TRUE(log.Contains("attInterval")) << k.attInterval;
    }
  }
  const struct {
    const char* id;
    bool plain;
  } names[] = {
      {"lv01-01", true}, {"lv05_02", true}, {"../../etc/passwd", false}, {"a/b", false}, {"", false}};
  for (const auto& k : names) {
    engine::LogCapture log;
    Qz::MoveMonster m;
    m.InitFromInfo(Row(0, k.id));
    EXPECT_EQ(m.spritePath.empty(), !k.plain) << k.id;
    EXPECT_EQ(m.controllerPath.empty(), !k.plain) << k.id;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), k.plain ? 0 : 1) << k.id;
  }
  Qz::MoveMonster m;
  m.InitFromInfo(Row(0, "lv01-01"));
  EXPECT_EQ(m.spritePath, "game/spritesheet/monster/Sprites/lv01-01");
  EXPECT_EQ(m.moveSpeed, 40.0f);

  // A column out of range: one line naming it, and the construction value.
  const struct {
    const char* column;
    void (*spoil)(MonsterInfo&);
    bool (*kept)(const Qz::MoveMonster&);
  } bad[] = {
      {"health", [](MonsterInfo& r) { r.health = 0; },
       [](const Qz::MoveMonster& x) { return x.health == 2; }},
      {"fallSpeed", [](MonsterInfo& r) { r.fallSpeed = -5; },
       [](const Qz::MoveMonster& x) { return x.fallSpeed == 200; }},
      {"findScope", [](MonsterInfo& r) { r.findScope = 0; },
       [](const Qz::MoveMonster& x) { return x.findScope == 1; }},
      {"walkSpeed", [](MonsterInfo& r) { r.walkSpeed = -2; },
       [](const Qz::MoveMonster& x) { return x.moveSpeed == 40.0f; }},
      {"animationScale", [](MonsterInfo& r) { r.animationScale = 0; },
       [](const Qz::MoveMonster& x) { return x.scale == 1.0f && x.boxSize.x > 0; }},
  };
  for (const auto& k : bad) {
    engine::LogCapture log;
    MonsterInfo r = Row();
    k.spoil(r);
    Qz::MoveMonster x;
    x.InitFromInfo(r);
    EXPECT_TRUE(k.kept(x)) << k.column;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << k.column;
    EXPECT_TRUE(log.Contains(k.column)) << k.column;
  }
}

TEST_F(MonsterTest, ARangedMonsterWithAttIntervalMinusOneFiresEvery300Frames) {
  engine::LogCapture log;
  auto* m = Place<Qz::ShotMonster>(page.hero.position().x, 0, Row(-1));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  std::vector<int> fired;
  for (int frame = 1; frame <= 1000; ++frame) {
    const size_t before = sounds.size();
    m->Update(kFrame);
    if (sounds.size() > before && sounds.back() == std::string("GP_MONSTERFIRE")) fired.push_back(frame);
  }
  // The count runs from 1 to the interval of 300, so the shots come 299 frames apart.
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0], 299);
  EXPECT_EQ(fired[1] - fired[0], 299);
  EXPECT_EQ(fired[2] - fired[1], 299);
  EXPECT_EQ(page.ActiveEnemyShots(), 3);
  EXPECT_EQ(page.EnemyShots()[0]->power, 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);  // the row's line, once
}

TEST_F(MonsterTest, AFarHeroRestartsTheAttackCountAndANearOneGetsTheSwing) {
  auto* hit = Place<Qz::HitMonster>(page.hero.position().x + 100, 0, Row(4));  // interval 60
  for (int i = 0; i < 200; ++i) hit->Update(kFrame);
  EXPECT_TRUE(page.enemyHits.empty());
  EXPECT_EQ(hit->fireTick, 200 % 59 + 1);
  page.hero.SetPosition({hit->position().x - 10, 0});  // near
  while (page.enemyHits.empty()) hit->Update(kFrame);
  const Qz::EnemyHit& box = *page.enemyHits[0];
  EXPECT_EQ(box.power, 2);
  EXPECT_FLOAT_EQ(box.body->position().x, hit->position().x + hit->width() / 2 + box.width);
  EXPECT_EQ(box.body->velocity().x, 50.0f);  // its first facing is right (the start turns it round)
  // The box lives 15 unpaused frames; a pause holds it.
  for (int i = 0; i < 10; ++i) page.Frame(kFrame);
  page.isPause = true;
  for (int i = 0; i < 30; ++i) page.Frame(kFrame);
  page.isPause = false;
  for (int i = 0; i < 4; ++i) page.Frame(kFrame);
  ASSERT_EQ(page.enemyHits.size(), 1u);
  page.Frame(kFrame);
  EXPECT_TRUE(page.enemyHits.empty());
}

TEST_F(MonsterTest, ContactsLiftGroundTurnAndHurt) {
  battle_test::Lay(page, "G1 . . . . . . . . .\n");
  Qz::Block* b = page.blocks[0][0];
  const float bx = b->x, by = b->y;
  const struct {
    const char* what;
    Touched other;
    float dx, dy;  // the monster's place from the block's
    int direct;
    float afterDy;  // where it ends (from the block's y); a grounding nudges it 2 up
    int afterDirect;
    bool atBottom;
  } cases[] = {
      {"under the block: lifted onto it", Touched::Of(b), 0, -10, 1, 20, 1, true},
      {"beside, far below: nothing", Touched::Of(b), 14, -10, 1, -10, 1, false},
      {"above: on the ground", Touched::Of(b), 3, 12, 1, 14, 1, true},
      {"level with it: turns round", Touched::Of(b), 12, 0, 1, 2, -1, true},
      {"left wall", Tagged(GamePage::leftWallTag), 0, 40, -1, 40, 1, true},
      {"right wall", Tagged(GamePage::rightWallTag), 0, 40, 1, 40, -1, true},
  };
  for (const auto& k : cases) {
    Monster* m = Place(bx + k.dx, by + k.dy);
    m->direct = k.direct;
    page.MonsterCollHandler(*m, k.other);
    EXPECT_FLOAT_EQ(m->position().y, by + k.afterDy) << k.what;
    EXPECT_EQ(m->direct, k.afterDirect) << k.what;
    EXPECT_EQ(m->atBottom, k.atBottom) << k.what;
    page.monsters.clear();
  }
  // The example of a 17-unit block: a monster at (0, -50) under one at (0, -40) goes to (0, -23), and
  // standing there is nudged to -21.
  Touched small = Touched::Of(b);
  small.x = 0, small.y = -40, small.w = small.h = 17;
  Monster* m = Place(0, -50);
  page.MonsterCollHandler(*m, small);
  EXPECT_FLOAT_EQ(m->position().y, -21);

  // A blast of 10 kills a monster of 3 with its combo, silently and without the death effect.
  sounds.clear();
  page.MonsterCollHandler(*m, Blast(10));
  EXPECT_TRUE(page.monsters.empty());
  EXPECT_EQ(page.monsterDieEffects, 0);
  EXPECT_EQ(Count("GP_MONSTERDESTROY"), 0);
  EXPECT_EQ(Count("GP_COMBOSHOW"), 1);
}

TEST_F(MonsterTest, PacingMonstersTurnWhereTheHeightChanges) {
  const struct {
    const char* what;
    int col;
    int direct;      // facing
    int here, next;  // landed blocks in the column and in the one it faces
    float dx;        // from the column's centre
    int after;
  } cases[] = {
      {"equal neighbour: walks on", 4, 1, 3, 3, 6, 1},
      {"lower neighbour: turns at +5", 4, 1, 3, 2, 5, -1},
      {"higher neighbour: turns at +5", 4, 1, 3, 4, 5, -1},
      {"not yet at +5", 4, 1, 3, 2, 4, 1},
      {"left, lower neighbour: turns at -5", 4, -1, 3, 2, -5, 1},
      {"last column: turns at 82", 9, 1, 3, 3, 5, -1},
  };
  for (const auto& k : cases) {
    page.blockStopIndex.assign(10, 0);
    page.blockStopIndex[k.col] = k.here;
    const int next = k.col + k.direct;
    if (next >= 0 && next < 10) page.blockStopIndex[next] = k.next;
    Monster m;
    m.isStay = true;
    m.SetPosition({page.blockXVals[k.col] + k.dx, 0});
    m.direct = k.direct;
    page.setStayMonsterDir(m);
    EXPECT_EQ(m.direct, k.after) << k.what;
  }
  // Jumping: facing right in column 4 over 2 landed blocks, it jumps onto 3 or more, not onto 2.
  for (int next : {1, 2, 3, 5}) {
    page.blockStopIndex.assign(10, 0);
    page.blockStopIndex[4] = 2, page.blockStopIndex[5] = next;
    Monster m;
    m.canJump = true;
    m.direct = m.faceRight;
    m.SetPosition({static_cast<float>(page.blockXVals[4]), 0});
    page.tryMonsterJump(m);
    EXPECT_EQ(m.jumpCount, next > 2 ? 1 : 0) << next;
  }
}

TEST_F(MonsterTest, ABuriedMonsterIsLiftedAndABombingMonsterBlowsUpOnce) {
  battle_test::Lay(page, "G1 . . . . . . . . .\n");
  Qz::Block* b = page.blocks[0][0];
  Monster* buried = Place(b->x + 5, b->y + 10);  // 20 high: within 12 of the block
  page.updateMonsters();
  EXPECT_FLOAT_EQ(buried->position().y, b->y + 50);
  page.monsters.clear();

  // 30 wide: the hero within 60 on x and 60 on y starts its 1 s fuse, once; going away does not stop it.
  auto* bomber = Place(page.hero.position().x + 50, page.hero.position().y);
  bomber->isBomb = true;
  bomber->pictureW = bomber->pictureH = 30;
  page.updateMonsters();
  EXPECT_TRUE(bomber->showHitting);
  page.hero.SetPosition({page.hero.position().x - 80, page.hero.position().y});
  page.updateMonsters();
  const engine::Vector2 at = bomber->position();
  for (int i = 0; i < 60 && !page.monsters.empty(); ++i) page.Frame(kFrame);
  EXPECT_TRUE(page.monsters.empty());
  EXPECT_EQ(Count("GP_MONSTERBOMB"), 1);
  ASSERT_EQ(page.blasts.size(), 1u);
  EXPECT_EQ(page.blasts[0].bombType, 0);
  EXPECT_FLOAT_EQ(page.blasts[0].x, at.x);
  page.BombMonsterBombHandler(bomber);  // gone already: nothing
  EXPECT_EQ(Count("GP_MONSTERBOMB"), 1);
}

}  // namespace
