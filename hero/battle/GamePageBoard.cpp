// Columns, falling and landing, the repair pass and the press of a stack.
#include <algorithm>

#include "hero/battle/GamePage.h"

namespace Qz {

// Keeps each column as one bottom-to-top list in which the first blockStopIndex entries have
// landed and the rest are falling. blockYVals holds the height at which the next block comes to
// rest, so index and height have to change together. InitColumns must run before anything else
// here, since the other methods index the arrays it sizes. UpdateBlocks moves blocks down and
// lands them one at a time, while recoverWrongBlocks periodically pulls positions, flags and
// counts back into line with list order.
void GamePage::InitColumns(int startHeight) {
  blocks.assign(numCol, {});
  blockStopIndex.assign(numCol, 0);
  blockXVals.clear();
  xValIndex.clear();
  for (int c = 0; c < numCol; ++c) {
    blockXVals.push_back(-76 + 17 * c);
    xValIndex[blockXVals.back()] = c;
  }
  startY = startHeight;
  blockYVals.assign(numCol, startY);
}

void GamePage::PutBlock(int c, Block* b, bool landed, float yFalling) {
  b->x = static_cast<float>(blockXVals[c]);
  if (landed) {
    // Landed blocks sit below the falling ones.
    auto& col = blocks[c];
    const int i = blockStopIndex[c];
    // Stacked blocks overlap by one unit: with startY 0 and height 18, slots lie at 0, 17 and 34.
    b->y = static_cast<float>(startY + i * (static_cast<int>(b->height()) - 1));
    b->SetIsStop(true);
    col.insert(col.begin() + i, b);
    blockStopIndex[c] = i + 1;
    blockYVals[c] = startY + (i + 1) * (static_cast<int>(b->height()) - 1);
  } else {
    b->y = yFalling;
    blocks[c].push_back(b);
  }
}

void GamePage::UpdateBlocks() {
  for (int c = 0; c < numCol; ++c) {
    auto& col = blocks[c];
    for (Block* b : col)
      if (static_cast<int>(b->y) > blockYVals[c]) b->MoveDown();
    // Only the lowest falling block can land, but each landing raises the resting height, so the
    // next one is tested in the same tick.
    while (blockStopIndex[c] < static_cast<int>(col.size())) {
      Block* b = col[blockStopIndex[c]];
      if (!b->IsAtBottom(blockYVals[c])) break;
      if (b->blockType == AWL) {
        // The awl drills: the block under it goes (a true bomb is set off), or on the floor the awl.
        if (blockStopIndex[c] > 0) {
          Block* under = col[blockStopIndex[c] - 1];
          if (under->blockType == TRUEBOMB) {
            OnTrueBombBomb(*under);
          } else {
            removeBlocks({under});
          }
        } else {
          removeBlock(b);
        }
        continue;
      }
      b->SetIsStop(true);
      Audio("GP_BLOCKSTOP");
      screenBlockDownShock(0);
      b->SetShadowShow(blockStopIndex[c] == 0);
      blockStopIndex[c] += 1;
      blockYVals[c] = startY + blockStopIndex[c] * (static_cast<int>(col[0]->height()) - 1);
      PressAllBlocks(c, blockStopIndex[c]);
    }
  }
}

void GamePage::PressAllBlocks(int colI, int blockI) {
  // The press grows linearly towards the top: four blocks get -0.95, -1.9, -2.85 and -3.8.
  for (int i = 0; i < blockI; ++i)
    blocks[colI][i]->press(-3.8f / static_cast<float>(blockI) * static_cast<float>(i + 1));
}

void GamePage::recoverWrongBlocks() {
  if (tick % 5 != 0) return;
  double m = 1.0;
  for (int c = 0; c < numCol; ++c) {
    auto& col = blocks[c];
    if (blockYVals[c] < startY) blockYVals[c] = startY;
    for (int i = 0; i < static_cast<int>(col.size()); ++i) {
      Block* b = col[i];
      const int h = static_cast<int>(b->height());
      const int s = startY + i * (h - 1);
      // Read before the snap below, so a block stopped in this pass still counts towards the
      // shared speed.
      if (!b->isStop && b->speedScale > m) m = b->speedScale;
      if (b->y <= static_cast<float>(s - 1)) {
        b->x = static_cast<float>(blockXVals[c]);
        b->y = static_cast<float>(s);
        if (!b->isStop) b->SetIsStop(true);
        if (i >= blockStopIndex[c]) {
          blockStopIndex[c] = i + 1;
          blockYVals[c] = startY + (i + 1) * (h - 1);
        }
      } else if (b->isStop && b->y >= static_cast<float>(s + 1)) {
        b->x = static_cast<float>(blockXVals[c]);
        b->y = static_cast<float>(s);
      }
      // An awl must not stay landed; pulling the count back to its slot lets UpdateBlocks run its
      // drilling branch.
      if (b->blockType == AWL) {
        b->SetIsStop(false);
        if (blockStopIndex[c] > i) {
          blockStopIndex[c] = i;
          blockYVals[c] = startY + i * (h - 1);
        }
      }
    }
    // Going downwards lets one stopped block stop the whole run beneath it.
    for (int i = static_cast<int>(col.size()) - 2; i >= 0; --i)
      if (!col[i]->isStop && col[i + 1]->isStop) col[i]->SetIsStop(true);
  }
  for (auto& col : blocks)
    for (Block* b : col)
      if (!b->isStop) b->speedScale = m;
}

void GamePage::AdaptBlocksSpeed(Block* newBlock, std::vector<Block*>& blockCol) {
  for (Block* b : blockCol)
    if (b->speedScale < newBlock->speedScale) b->speedScale = newBlock->speedScale;
}

int GamePage::CountBlockNum() const {
  int n = 0;
  for (const auto& col : blocks) n += static_cast<int>(col.size());
  return n;
}

int GamePage::GetIdxFromPlayerX() const {
  // The offset 77 puts each column's x one unit inside its 17-wide band: -76 gives 1 / 17 = 0, -59
  // gives 18 / 17 = 1.
  return static_cast<int>(hero.position().x + 77.0f) / 17;
}

}  // namespace Qz
