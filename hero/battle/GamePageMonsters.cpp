// The enemies and the special blocks' events on the page: monsters (steering, contacts, kills, the
// bombing monster's blast), enemy shots and melee boxes, turret fire, mire and gas spreading, debris
// on blocks, the score bosses and the row laser. Monsters, bosses and lasers are dormant in a run:
// nothing in the run's flow makes one.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "hero/battle/BattleLayers.h"
#include "hero/battle/GamePage.h"

namespace Qz {

// ---- Monsters ----

Monster* GamePage::AddMonster(std::unique_ptr<Monster> m, float x, float y) {
  // The raw pointer is taken before the move because m is empty once the list owns the object. The
  // id lets delayed work, such as a bombing monster's fuse, find the monster again without holding
  // its address.
  Monster* raw = m.get();
  raw->SetPosition({x, y});
  raw->SetCurHero(&hero);
  raw->events = this;
  monsterIds_[raw] = ++nextMonsterId_;
  monsters.push_back(std::move(m));
  return raw;
}

// Compares addresses without reading through m, so a monster already taken off the list gives
// false, as null does.
bool GamePage::HasMonster(const Monster* m) const {
  return m && std::any_of(monsters.begin(), monsters.end(), [m](const auto& p) { return p.get() == m; });
}

// A caller may go on using its reference after this call: ownership only moves to deadMonsters_,
// which AdvanceEnemies and ClearEnemies empty. A monster that is not on the list changes nothing.
void GamePage::RemoveMonster(Monster* m) {
  auto it = std::find_if(monsters.begin(), monsters.end(), [m](const auto& p) { return p.get() == m; });
  if (it == monsters.end()) return;
  // Detached now; the object itself goes at the frame's end, as a destroyed scene object does.
  deadMonsters_.push_back(std::move(*it));
  monsters.erase(it);
  monsterIds_.erase(m);
}

// Works in three passes over the whole list: face the hero and light fuses, then steer and jump,
// then lift monsters out of landed blocks.
void GamePage::updateMonsters() {
  if (monsters.empty()) return;
  const engine::Vector2 hp = hero.position();
  // The test reads i before lowering it, so three monsters are visited as 2, 1, 0 and the unsigned
  // index never wraps inside the body.
  for (size_t i = monsters.size(); i-- > 0;) {
    Monster& m = *monsters[i];
    m.FindHero(hp.x);
    if (m.isBomb && m.UpdateHitAnim(hp.x, hp.y)) BombMonsterDelayBomb(m);
  }
  for (size_t i = monsters.size(); i-- > 0;) {
    Monster& m = *monsters[i];
    // Turning comes before jumping, so tryMonsterJump looks at the column ahead in the new
    // direction.
    if (m.isStay && m.atBottom) setStayMonsterDir(m);
    if (m.canJump && m.atBottom) tryMonsterJump(m);
  }
  // A monster inside landed blocks is lifted out; the test goes on from where it was put.
  for (size_t i = monsters.size(); i-- > 0;) {
    Monster& m = *monsters[i];
    const float w = m.width(), h = m.height();
    for (size_t c = 0; c < blocks.size(); ++c) {
      // Rows from the stop index up have not landed and are left out; a column with no entry
      // counts as having none landed.
      const int landed = c < blockStopIndex.size() ? blockStopIndex[c] : 0;
      for (int j = 0; j < landed && j < static_cast<int>(blocks[c].size()); ++j) {
        const Block* b = blocks[c][static_cast<size_t>(j)];
        if (!b->isStop) continue;
        const engine::Vector2 p = m.position();
        // A monster 20 by 20 overlaps when its position is less than 12 from the block's on both
        // axes. The lift is then 40, which leaves at least 28 between them vertically, so this
        // block no longer matches.
        if (std::fabs(b->x - p.x) < 3 * w / 5 && std::fabs(b->y - p.y) < 3 * h / 5)
          m.SetPosition({p.x, p.y + 2 * h});
      }
    }
  }
}

// Keeps a monster pacing on its own column: it turns 5 units past the centre unless the next
// column has the same number of landed blocks, in which case it walks on. At the board's outer
// columns there is no next one, so it turns there.
void GamePage::setStayMonsterDir(Monster& m) {
  const float x = m.position().x;
  // The result indexes both tables unchecked, so it must be a column on the board.
  const int c = GetColIndexFromX(static_cast<int>(x));
  const int n = blockStopIndex[static_cast<size_t>(c)];
  const float centre = static_cast<float>(blockXVals[static_cast<size_t>(c)]);
  if (m.direct == m.faceLeft) {
    // With the centre at 25 and the monster facing left, it turns at x = 20 or less when the left
    // column holds 3 landed blocks and its own holds 4.
    if (x <= centre - 5 && !(c > 0 && blockStopIndex[static_cast<size_t>(c - 1)] == n))
      m.SetDirect(m.faceRight);
  } else if (x >= centre + 5 && !(c < numCol - 1 && blockStopIndex[static_cast<size_t>(c + 1)] == n)) {
    m.SetDirect(m.faceLeft);
  }
}

// Compares landed counts only: from a column of 2 towards one of 3 the monster jumps, from 3
// towards 2 it does not, and at the board's edge it never does.
void GamePage::tryMonsterJump(Monster& m) {
  const int c = GetColIndexFromX(static_cast<int>(m.position().x));
  const int n = blockStopIndex[static_cast<size_t>(c)];
  const int ahead = m.direct == m.faceLeft ? c - 1 : c + 1;
  if (ahead < 0 || ahead >= numCol) return;
  if (blockStopIndex[static_cast<size_t>(ahead)] > n) m.Jump();
}

// The fuse keeps the monster's id and not its pointer, since the monster may be killed and freed
// within the second.
void GamePage::BombMonsterDelayBomb(Monster& m) {
  const int id = monsterIds_[&m];
  WaitSecond(
      1.0,
      [this, id] {
        // Stays null when no listed monster has the id any more, and BombMonsterBombHandler then
        // does nothing.
        Monster* target = nullptr;
        for (const auto& p : monsters)
          if (monsterIds_[p.get()] == id) target = p.get();
        BombMonsterBombHandler(target);
      },
      "BombMonsterDelayBomb");
}

void GamePage::BombMonsterBombHandler(Monster* m) {
  if (!HasMonster(m)) return;  // blown or killed already
  const engine::Vector2 p = m->position();
  RemoveMonster(m);
  Audio("GP_MONSTERBOMB");
  // Type 0 is the type OnTrueBombBomb gives a true bomb's blast, so the two are queued alike.
  blasts.push_back({0, p.x, p.y});
}

void GamePage::GenerateMonster() {
  // The draw takes its place in the random sequence though its result is unused; dropping it would
  // shift the draws that follow.
  random.Range(0, numCol);  // the column; the run configuration has no monster to put there
}

// Sorts the contact by tag, and the first matching case ends the work. Block touches are sorted
// further by height, so the monster lands on top, turns at a side, or is first moved up from
// underneath.
void GamePage::MonsterCollHandler(Monster& m, const Touched& t) {
  if (!HasMonster(&m)) return;  // a second report after its death
  if (t.tag == blockTag && t.block) {
    const float bx = t.x, by = t.y, w = t.w, h = t.h;
    engine::Vector2 p = m.position();
    if (p.y < by - 0.5f * h && std::fabs(p.x - bx) < 0.75f * w) {
      m.SetPosition({p.x, by + h});  // under the block and mostly inside its width: onto its top
      // Read again so that the standing test below sees the new height and counts the monster as
      // landed.
      p = m.position();
    }
    // For a block at y = 50 that is 20 high, a monster above 55 stands on it, and one from 40 to
    // 55 has met its side and turns round. One below 40 that was not moved up is left as it is.
    if (p.y > by + 0.25f * h) {
      m.avoidStuck();
      m.SetAtBottom(true);
    } else if (p.y >= by - 0.5f * h) {
      m.avoidStuck();
      m.SetDirect(-m.direct);
      m.SetAtBottom(true);
    }
    return;
  }
  // A wall turns the monster inward and also sets it at the bottom, which is what lets
  // updateMonsters steer it or make it jump.
  if (t.tag == leftWallTag) {
    m.SetDirect(m.faceRight);
    m.SetAtBottom(true);
    return;
  }
  if (t.tag == rightWallTag) {
    m.SetDirect(m.faceLeft);
    m.SetAtBottom(true);
    return;
  }
  if (t.tag == bulletTag && t.shot) {
    // DecHealth returns the health left, so the kill, with its score and effects, follows only at
    // zero or less.
    const int left = m.DecHealth(t.shot->power);
    Audio("GP_MONSTERHIT");
    if (left > 0) return;
    Audio("GP_MONSTERDESTROY");
    const engine::Vector2 p = m.position();
    ShowCombo(p.x, p.y, m.score);
    ++monsterDieEffects;
    ++monstersKilled;
    RemoveMonster(&m);
    return;
  }
  // A blast takes its own blastPower and, unlike a shot, plays no sound and adds no death effect;
  // the score and the kill count are the same.
  if ((t.tag == trueBombHurtTag || t.tag == trueLaserBombHurtTag) && t.blast) {
    if (m.DecHealth(t.blastPower) > 0) return;
    const engine::Vector2 p = m.position();
    ShowCombo(p.x, p.y, m.score);
    ++monstersKilled;
    RemoveMonster(&m);
  }
}

void GamePage::OnMonsterFireRemote(Monster& m) {
  if (!dynamic_cast<ShotMonster*>(&m)) {
    engine::Log::Error("GamePage: MONSTERFIREREMOTE from a monster that is not a ranged one; ignored");
    return;
  }
  // The shot keeps the shooterId of -1 set by GenerateEnemyBulletObj, as there is no turret block
  // whose touch must be ignored.
  EnemyBullet* b = GenerateEnemyBulletObj(m.firePower);
  Audio("GP_MONSTERFIRE");
  b->body->SetPosition(m.position());
  if (m.direct == m.faceLeft)
    b->MoveLeft();
  else
    b->MoveRight();
}

void GamePage::OnMonsterFireNear(Monster& m) {
  if (!dynamic_cast<HitMonster*>(&m)) {
    engine::Log::Error("GamePage: MONSTERFIRENEAR from a monster that is not a melee one; ignored");
    return;
  }
  EnemyHit* h = GenerateEnemyHitObj(m.firePower);
  Audio("GP_MONSTERFIRE");
  const engine::Vector2 p = m.position();
  // A monster 20 wide with a box 10 wide puts the box 20 to the side it faces: half its own width
  // plus the whole box.
  const float reach = m.width() * 0.5f + h->width;
  if (m.direct == m.faceLeft) {
    h->body->SetPosition({p.x - reach, p.y});
    h->MoveLeft();
  } else {
    h->body->SetPosition({p.x + reach, p.y});
    h->MoveRight();
  }
}

// ---- Enemy shots ----

int GamePage::ActiveEnemyShots() const {
  // Idle shots stay in the list for reuse, so its size would count too many.
  return static_cast<int>(
      std::count_if(enemyShots_.begin(), enemyShots_.end(), [](const auto& b) { return b->active; }));
}

// Reuses the first idle shot and adds a new one only when all are in flight. The caller must still
// place the shot and set it moving.
EnemyBullet* GamePage::GenerateEnemyBulletObj(int level) {
  EnemyBullet* b = nullptr;
  for (const auto& s : enemyShots_)
    if (!s->active) {
      b = s.get();
      break;
    }
  if (!b) {
    // The list holds pointers, so its growth does not move shots that others already point to.
    enemyShots_.push_back(std::make_unique<EnemyBullet>());
    b = enemyShots_.back().get();
  }
  b->active = true, b->spent = false, b->shooterId = -1;
  if (onEnemyShotSpawned) onEnemyShotSpawned(*b);  // a scene gives it a pooled object each time
  // Activation and layer come after the callback, so they apply to the body it leaves in place.
  b->body->SetActive(true);
  b->body->SetLayer(kLayerEnemyShot);
  b->SetPower(level);
  return b;
}

// Makes a new box for each blow, with no reuse. The list owns it, so the returned pointer is good
// only until AdvanceEnemies erases the box or ClearEnemies empties the list.
EnemyHit* GamePage::GenerateEnemyHitObj(int level) {
  enemyHits.push_back(std::make_unique<EnemyHit>());
  EnemyHit* h = enemyHits.back().get();
  h->body->SetLayer(kLayerEnemyShot);
  if (onEnemyHitSpawned) onEnemyHitSpawned(*h);
  h->power = level;
  return h;
}

// The object stays in enemyShots_, where GenerateEnemyBulletObj can pick it up again.
void GamePage::DespawnEnemyShot(EnemyBullet& b) {
  b.active = false;
  b.body->SetActive(false);
}

void GamePage::EnemyBulletCollHandler(EnemyBullet& b, const Touched& t) {
  // A turret's shot starts half inside its turret: that touch is not the end of its flight.
  if (t.block && t.block->bId == b.shooterId) return;
  const bool stops =
      t.tag == blockTag || t.tag == leftWallTag || t.tag == rightWallTag || t.tag == bottomWallTag;
  if (stops && b.active) DespawnEnemyShot(b);
}

// Only marks the box; AdvanceEnemies erases it after its update loop, so the reference held here
// stays valid.
void GamePage::EnemyHitCollHandler(EnemyHit& h, const Touched& t) {
  if (t.tag == blockTag || t.tag == leftWallTag || t.tag == rightWallTag || t.tag == heroTag)
    h.removed = true;
}

// ---- Turrets, mire, gas, debris ----

void GamePage::OnBlockFire(Block& turret) {
  ++turretFires;
  if (turret.templateName() == "fortNewTwoSideBlock")
    BlockTwoSideFireHandler(turret);
  else
    BlockFireHandler(turret);
}

void GamePage::BlockFireHandler(Block& turret) {
  auto* fort = dynamic_cast<FortBlock*>(&turret);
  if (!fort) {
    engine::Log::Error("GamePage: BLOCKFIRE from a block that is not a turret; ignored");
    return;
  }
  EnemyBullet* b = GenerateEnemyBulletObj(fort->firePower);
  // Without this id, the first touch with its own turret would end the shot in
  // EnemyBulletCollHandler.
  b->shooterId = fort->bId;
  Audio("GP_BLOCKFIRE");
  // Half the height serves as the sideways offset: a turret 20 high at x = 50 facing left starts
  // its shot at x = 40, and 4 below its own y.
  const float half = fort->height() * 0.5f;
  if (fort->direct == fort->faceLeft) {
    b->body->SetPosition({fort->x - half, fort->y - 4});
    b->scaleX = -1;
    b->MoveLeft();
  } else {
    b->body->SetPosition({fort->x + half, fort->y - 4});
    b->scaleX = 1;
    b->MoveRight();
  }
}

void GamePage::BlockTwoSideFireHandler(Block& turret) {
  if (!dynamic_cast<FortBlock*>(&turret)) {
    engine::Log::Error("GamePage: TWOSIDEBLOCKFIRE from a block that is not a turret; ignored");
    return;
  }
  Audio("GP_BLOCKFIRE");
  const float half = turret.height() * 0.5f;
  EnemyBullet* left = GenerateEnemyBulletObj(turret.firePower);
  left->shooterId = turret.bId;
  // A turret 20 high at x = 50 with shots 6 wide starts them at 34 and 66.
  left->body->SetPosition({turret.x - half - left->width, turret.y});
  left->MoveLeft();
  // The left shot is already active here, so this call cannot hand out the same object.
  EnemyBullet* right = GenerateEnemyBulletObj(turret.firePower);
  right->shooterId = turret.bId;
  right->body->SetPosition({turret.x + half + right->width, turret.y});
  right->MoveRight();
}

void GamePage::BlockMireHandler(Block& b) {
  engine::Log::Debug("GOOO BlockMireHandler");
  std::vector<Block*> around;
  GetSurroundBlocks(GetColIndexFromX(static_cast<int>(b.x)), &b, around);
  for (Block* n : around) n->SetMireActive(true);
}

void GamePage::BlockGasHandler(Block& b) {
  std::vector<Block*> around;
  GetSurroundBlocks(GetColIndexFromX(static_cast<int>(b.x)), &b, around);
  for (Block* n : around) n->SetGasActive(true);
}

// Returns true only when the piece was moved. With a block at y = 30 that is 16 high, a piece at
// 25 goes to 46, while one at 30 or higher stays.
bool GamePage::BlockFragCollHandler(engine::Vector2& piece, const Touched& t) {
  if (t.tag != blockTag || !t.block || !(piece.y < t.y)) return false;
  piece = {piece.x, t.y + t.h};
  return true;
}

// ---- The bosses ----

Boss* GamePage::generateBossObj(int type) {
  // The page owns the boss, so the returned pointer dies when the next call replaces it or when
  // tryHurtBoss or ClearEnemies resets it.
  boss = std::make_unique<Boss>();
  boss->events = this;
  boss->SetPosition({static_cast<float>(boss->bossStartX), static_cast<float>(boss->bossStartY)});
  boss->InitBoss();
  boss->setType(type);
  return boss.get();
}

void GamePage::updateBoss() {
  if (!boss1Show && !boss1Defeat && stageScore > boss1Score) {
    boss1Show = true;
    generateBossObj(1);
  }
  // tryHurtBoss sets stageScore back to zero on a defeat, so this threshold counts from the end of
  // the first boss and not from the start of the run.
  if (boss1Defeat && !boss2Show && !boss2Defeat && stageScore > boss2Score) {
    boss2Show = true;
    generateBossObj(2);
  }
  if (boss2Defeat && !boss3Show && stageScore > boss3Score) {
    boss3Show = true;
    generateBossObj(3);
  }
}

void GamePage::BossFireBulletHandler(Boss& bs) {
  EnemyBullet* b = GenerateEnemyBulletObj(bs.firePower);
  const engine::Vector2 p = bs.position();
  b->body->SetPosition({p.x, p.y - bs.height});
  b->MoveDown();
}

void GamePage::BossFireSkillHandler(Boss& bs) {
  GenerateBossBlock(bs.position().x);
}

void GamePage::GenerateBossBlock(float x) {
  int col = 0;
  // Takes the last column at or left of x: with columns at -76, -59 and -42, x = -50 gives column
  // 1.
  for (int i = 0; i + 1 < static_cast<int>(blockXVals.size()) && i < 9; ++i)
    if (static_cast<float>(blockXVals[static_cast<size_t>(i)]) <= x &&
        x < static_cast<float>(blockXVals[static_cast<size_t>(i + 1)])) {
      col = i;
      break;
    }
  if (blocks[static_cast<size_t>(col)].size() > 8) return;
  Block* nb = gcInit.GenerateANormalBlock();
  if (!nb) return;
  PutBlock(col, nb, false, static_cast<float>(blockTop));
}

void GamePage::BossCollHandler(Boss& b, const Touched& t) {
  if (t.tag == leftWallTag) b.SetDirect(b.faceRight);
  if (t.tag == rightWallTag) b.SetDirect(b.faceLeft);
}

// Does nothing unless a boss is both shown and present. On a defeat the show flag passes to the
// defeat flag, which updateBoss needs before it brings the next boss, and the third defeat wins
// the game.
void GamePage::tryHurtBoss(const std::vector<Block*>& group) {
  if (!(boss1Show || boss2Show || boss3Show) || !boss) return;
  boss->TryHurt(group);
  if (boss->GetHealth() > 0) return;
  bool won = false;
  if (boss1Show) {
    boss1Show = false, boss1Defeat = true;
  } else if (boss2Show) {
    boss2Show = false, boss2Defeat = true;
  } else {
    boss3Show = false, boss3Defeat = true;
    won = true;
  }
  if (won) GameWin();
  stageScore = 0;
  boss.reset();
}

// ---- The laser ----

void GamePage::GenerateALaser() {
  // Collects the rows where at least three columns hold a stopped block below y = 75; only these
  // can be swept.
  std::vector<int> rows;
  for (int r = 0; r < 50; ++r) {
    int count = 0;
    for (const auto& col : blocks)
      if (r < static_cast<int>(col.size()) && col[static_cast<size_t>(r)]->y < 75 &&
          col[static_cast<size_t>(r)]->isStop)
        ++count;
    if (count >= 3) rows.push_back(r);
  }
  if (rows.empty()) return;
  // Drawn from [0, n - 1): with several rows the last is never swept.
  const int row = rows[static_cast<size_t>(random.Range(0, static_cast<int>(rows.size()) - 1))];
  for (const auto& col : blocks) {
    if (row >= static_cast<int>(col.size())) continue;
    const float y = col[static_cast<size_t>(row)]->y;
    if (y > 75) return;
    Laser laser;
    laser.y = y;
    // The blast comes at 3.2 s and the laser goes at 4.0 s, so it stays for 0.8 s after it has
    // hurt.
    laser.hurtWait.Start(3.2);
    laser.delWait.Start(4.0);
    lasers.push_back(laser);
    return;
  }
}

// ---- Their frame ----

void GamePage::AdvanceEnemies(double dt) {
  // The pause flag is handed over before each Update, so every object acts on the page's current
  // state in the same frame.
  for (const auto& m : monsters) {
    m->isPause = isPause;
    m->Update(dt);
  }
  for (const auto& b : enemyShots_) {
    b->isPause = isPause;
    b->Update();
  }
  for (const auto& h : enemyHits) {
    h->isPause = isPause;
    h->Update();
  }
  std::erase_if(enemyHits, [](const auto& h) { return h->removed; });
  if (boss) {
    boss->isPause = isPause;
    boss->Update();
  }
  for (Laser& l : lasers) {
    if (l.hurtWait.Count(dt)) {
      blasts.push_back({0, 0, l.y, true});
      ++laserBlasts;
    }
    l.delWait.Count(dt);
  }
  // A laser goes only when both waits have stopped, so its blast has been queued by then.
  std::erase_if(lasers, [](const Laser& l) { return !l.hurtWait.running && !l.delWait.running; });
  // Comes last because monsters removed earlier in the frame may still be referenced up to here.
  deadMonsters_.clear();
}

// Shots are only switched off and kept for reuse. nextMonsterId_ is not reset, so a fuse still
// waiting from before cannot match a monster added later.
void GamePage::ClearEnemies() {
  deadMonsters_.clear();
  monsters.clear();
  monsterIds_.clear();
  for (const auto& b : enemyShots_)
    if (b->active) DespawnEnemyShot(*b);
  enemyHits.clear();
  boss.reset();
  lasers.clear();
}

}  // namespace Qz
