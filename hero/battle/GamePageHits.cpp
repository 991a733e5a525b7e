// Hero shots and blasts on blocks: the hit block's same-colour group (or a bomb's neighbourhood) shares
// the damage and is removed once its pooled health is spent.
#include <cmath>

#include "engine/core/Log.h"
#include "hero/battle/GamePage.h"

namespace Qz {

namespace {
// Decides what a shot or blast does to the blocks. A shot on a coloured block collects its
// connected group, drains the pooled health and removes the whole group when the sum reaches 0;
// bombs and hard blocks spend their own health first, and a bomb then takes its neighbourhood with
// it. Both searches walk the columns depth-first with a shared table of visited squares. Removals
// feed the score, the combo display and the section goal, which can start the bonus time.
constexpr int kFour[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
constexpr int kEight[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
}  // namespace

// Tries the exact x first, then a column less than 9 away, which absorbs the fraction callers cut
// off. With no match the result is 0, the same as a real hit on the first column.
int GamePage::GetColIndexFromX(int x) const {
  if (auto it = xValIndex.find(x); it != xValIndex.end()) return it->second;
  for (int c = 0; c < static_cast<int>(blockXVals.size()); ++c)
    if (std::abs(blockXVals[c] - x) < 9) return c;
  engine::Log::Debug("Get zero col!! ", x);
  return 0;
}

int GamePage::RowOf(const Block* b, int col) const {
  const auto& list = blocks[col];
  // Compares bId rather than pointers; -1 tells the caller that the column does not hold the
  // block.
  for (int i = 0; i < static_cast<int>(list.size()); ++i)
    if (list[i]->bId == b->bId) return i;
  return -1;
}

// A falling block, or one not on the board (a late report), is a group of itself, never another block's
// row; else the search starts from its square, marked seen.
int GamePage::BeginGroup(int c, Block* damBlock, std::vector<Block*>& lbs,
                         std::vector<std::vector<bool>>& visited) const {
  lbs.push_back(damBlock);
  if (!damBlock->isStop) return -1;
  const int r = RowOf(damBlock, c);
  if (r < 0) return -1;
  visited.assign(numCol, {});
  // Columns differ in height, so each gets a row of flags of its own length, matching the bounds
  // tests in the searches.
  for (int i = 0; i < numCol; ++i) visited[i].assign(blocks[i].size(), false);
  visited[c][r] = true;
  return r;
}

// The hit block comes first in the list and its neighbours follow in search order.
// DecreaseHealthForBlocks drains from the front, so this order decides which block loses health
// first.
void GamePage::GetConnectedBlocks(int c, Block* damBlock, std::vector<Block*>& lbs) const {
  std::vector<std::vector<bool>> visited;
  const int r = BeginGroup(c, damBlock, lbs, visited);
  if (r >= 0) GetConnectedBlocksRec(c, r, damBlock, lbs, visited);
}

void GamePage::GetConnectedBlocksRec(int c, int r, const Block* cur, std::vector<Block*>& lbs,
                                     std::vector<std::vector<bool>>& visited) const {
  for (const auto& d : kFour) {
    const int nc = c + d[0], nr = r + d[1];
    if (nc < 0 || nc >= numCol || nr < 0 || nr >= static_cast<int>(blocks[nc].size())) continue;
    if (visited[nc][nr]) continue;
    Block* n = blocks[nc][nr];
    if (!n->isStop) continue;
    const int cc = cur->GetColor(), nn = n->GetColor();
    // The test is against the current block, not the one that was hit, so a USUAL block can bridge
    // two colours: colour 1 next to USUAL next to colour 2 is one group.
    if (cc == USUAL || nn == USUAL || cc == nn) {
      visited[nc][nr] = true;
      lbs.push_back(n);
      GetConnectedBlocksRec(nc, nr, n, lbs, visited);
    } else if (nn == HARD) {
      // A HARD block beside a coloured one joins the group but is not searched from, so it does
      // not link further blocks to it.
      visited[nc][nr] = true;
      lbs.push_back(n);
    }
  }
}

void GamePage::GetSurroundBlocks(int c, Block* damBlock, std::vector<Block*>& lbs) const {
  std::vector<std::vector<bool>> visited;
  const int r = BeginGroup(c, damBlock, lbs, visited);
  if (r >= 0) GetSurroundBlocksRec(c, r, lbs, visited);
}

void GamePage::GetSurroundBlocksRec(int c, int r, std::vector<Block*>& lbs,
                                    std::vector<std::vector<bool>>& visited) const {
  for (const auto& d : kEight) {
    const int nc = c + d[0], nr = r + d[1];
    if (nc < 0 || nc >= numCol || nr < 0 || nr >= static_cast<int>(blocks[nc].size())) continue;
    if (visited[nc][nr]) continue;
    Block* n = blocks[nc][nr];
    if (!n->isStop) continue;
    // Marked before going deeper; otherwise two adjoining bombs would call each other without end.
    visited[nc][nr] = true;
    lbs.push_back(n);
    if (n->GetColor() == BOMB) GetSurroundBlocksRec(nc, nr, lbs, visited);
  }
}

void GamePage::MergeTwoBlockList(std::vector<Block*>& conBlocks, const std::vector<Block*>& surBlocks) {
  for (Block* s : surBlocks) {
    bool held = false;
    // The list is compared as it grows, so a block repeated within surBlocks is also added just
    // once.
    for (Block* b : conBlocks) held = held || b->bId == s->bId;
    if (!held) conBlocks.push_back(s);
  }
}

void GamePage::DecreaseHealthForBlocks(const std::vector<Block*>& conBlocks, int damage) {
  // Deals one point per pass to the first block with health left. Healths 2 and 3 with a damage of
  // 4 become 0 and 1; points beyond the total are lost.
  for (int k = 0; k < damage; ++k) {
    for (Block* b : conBlocks) {
      if (b->health >= 1) {
        b->DecHealth(1);
        break;
      }
    }
  }
}

int GamePage::GetTotalHealth(const std::vector<Block*>& conBlocks) {
  int total = 0;
  for (const Block* b : conBlocks) total += b->health;
  return total;
}

void GamePage::BlockShotHandler(Block* block, int p) {
  // A block already removed in this physics step (a second shot of the same step) is left alone.
  if (!block || !block->active) return;
  const float bx = block->x, by = block->y;
  const int color = block->blockColor;
  const bool groupKind =
      (color >= 0 && color <= 4) || (color >= 8 && color <= 11) || (color >= 14 && color <= 20);
  if (groupKind) {
    Audio("GP_BULLETHITBLOCK");
    const int c = GetColIndexFromX(static_cast<int>(bx));
    std::vector<Block*> group;
    GetConnectedBlocks(c, block, group);
    const int n = static_cast<int>(group.size());
    if (n == 0) return;
    // Damage grows with the group, in whole numbers: p 3 on four blocks gives 3 * 5 / 2 = 7, and a
    // single block takes p itself.
    DecreaseHealthForBlocks(group, p * (n + 1) / 2);
    // A group that survives keeps its reduced healths, so later shots continue from there.
    if (GetTotalHealth(group) > 0) return;
    const int score = ComputeBlockScore(n);
    // Added before ComputeHitBlockCount runs below, since that compares the new total with the
    // section goal.
    hitBlockCount += score;
    ShowCombo(bx, by, score);
    tryHurtBoss(group);
    std::vector<Block*> removed = group;
    CheckForBombBlockSurround(removed);
    removeBlocks(group);
    ComputeHitBlockCount();
    bool special = false;
    // One block with a colour above 5 makes the removal special, and the size of the list, not the
    // score, goes to the special bar.
    for (Block* b : removed) special = special || b->blockColor > 5;
    if (special) {
      ShowSpecialCombo(static_cast<int>(removed.size()));
      generateWild(static_cast<int>(removed.size()), bx, by);
    }
    return;
  }
  if (color == BOMB || color == TRUEBOMB || color == HARD) {
    Audio(color == HARD ? "GP_BULLETHITHARDBLOCK" : "GP_BULLETHITBLOCK");
    // A hard block still makes its sound, but loses health only while the hero's isHitHero is set.
    if (color == HARD && !hero.isHitHero) return;
    if (block->DecHealth(p) > 0) return;
    std::vector<Block*> group;
    if (color == BOMB) {
      GetSurroundBlocks(GetColIndexFromX(static_cast<int>(bx)), block, group);
    } else {
      group.push_back(block);
    }
    const int n = static_cast<int>(group.size());
    const int score = ComputeBlockScore(n);
    ShowSpecialCombo(n);
    generateWild(n, bx, by);
    if (color == BOMB) Audio("GP_MAGICBLOCKBOMB");
    if (color == TRUEBOMB) Audio("GP_BOMBBLOCKBOMB");
    ShowCombo(bx, by, score);
    if (color == HARD) Audio("GP_BLOCKDESTROY");
    if (color != HARD) tryHurtBoss(group);
    removeBlocks(group);
  }
  // 5, the awl and the bonus bomb take no damage.
}

void GamePage::BlockBlastHandler(Block* block, int bombType, bool laser) {
  if (!block || !block->active) return;
  // A laser removes this one block without setting off a bomb. Other blasts act only for bombType
  // 1.
  if (laser) {
    removeBlock(block);
    return;
  }
  if (bombType != 1) return;
  if (block->blockColor == BOMB || block->blockColor == TRUEBOMB) OnTrueBombBomb(*block);
  // Tested again because the bomb's own blast just above may already have made the block inactive.
  if (block->active) removeBlocks({block});
}

void GamePage::HardBlockShotHandler(Block* block, int p) {
  if (!block || !block->active || block->blockColor != HARD) return;
  Audio("GP_BULLETHITHARDBLOCK");
  if (!hero.isHitHero || block->DecHealth(p) > 0) return;
  const int score = ComputeBlockScore(1);
  ShowCombo(block->x, block->y, score);
  removeBlocks({block});
}

void GamePage::HardBlockBlastHandler(Block* block) {
  if (!block || !block->active) return;
  removeBlocks({block});
}

void GamePage::BlockCollShow(Block* block, int dir) {
  if (!block || !block->active) return;
  const int t = block->blockColor;
  std::vector<Block*> group;
  // These colours show the hit across their connected group, while those in the next branch react
  // alone and the rest show nothing.
  if (t < 5 || t == 8 || t == 9 || t == 10 || (t >= 14 && t <= 18)) {
    GetConnectedBlocks(GetColIndexFromX(static_cast<int>(block->x)), block, group);
  } else if (t == 6 || t == 11 || t == 12 || t == 19 || t == 20) {
    group.push_back(block);
  } else {
    return;
  }
  BlinkAllBlocks(group);
  UpdateShowAllBlocks(group, dir);
}

void GamePage::BlinkAllBlocks(const std::vector<Block*>& conBlocks) {
  for (Block* b : conBlocks) b->blink();
}

void GamePage::UpdateShowAllBlocks(const std::vector<Block*>& conBlocks, int dir) {
  for (Block* b : conBlocks) {
    // The shown number is refreshed for inactive blocks too; the lean is for active ones.
    b->showNum = b->health;
    if (b->active) b->lean(dir);
  }
}

void GamePage::ComputeHitBlockCount() {
  if (gameMode != PATTERNNUMMODE) return;
  const int goal = gcInit.GetSectionLengthByLevelAndChapter(previousStage, section);
  // A goal of 0 counts as reached, which avoids the division and starts the bonus at once. The bar
  // stops at 0.99: 30 of 40 shows 0.75, and 40 of 40 shows 0.99 as the bonus starts.
  const float fraction = goal > 0 ? static_cast<float>(hitBlockCount) / static_cast<float>(goal) : 1.0f;
  stageScoreProgress = fraction >= 1 ? 0.99f : fraction;
  secDesText = std::to_string(hitBlockCount) + "/" + std::to_string(goal);
  if (hitBlockCount >= goal) startBonusTime();
}

}  // namespace Qz
