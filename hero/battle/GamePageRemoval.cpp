// Removing blocks: the blocks above fall again, the removal pays drops (or counts the fruit quota),
// shakes the screen and may start the bonus phase.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "hero/battle/GamePage.h"

namespace Qz {

// An entry of 0 counts as 1, so the factor is at least 1.2 for entries from 0 up. Six blocks then
// give 7.2, cut to 7; with an entry of 2, five blocks give 7.
int GamePage::ComputeBlockScore(int count) const {
  const int m = spComboScores[0] == 0 ? 1 : spComboScores[0];
  return static_cast<int>((1.0 + m * 0.2) * count);
}

void GamePage::CheckForBombBlockSurround(std::vector<Block*>& conBlocks) {
  // The bombs are listed first because the merge below grows conBlocks, which must not happen
  // while it is being walked. Bombs pulled in as neighbours therefore do not spread further here.
  std::vector<Block*> bombs;
  for (Block* b : conBlocks)
    if (b->blockColor == BOMB) bombs.push_back(b);
  for (Block* bomb : bombs) {
    std::vector<Block*> around;
    GetSurroundBlocks(GetColIndexFromX(static_cast<int>(bomb->x)), bomb, around);
    MergeTwoBlockList(conBlocks, around);
  }
}

void GamePage::removeBlocks(std::vector<Block*> conBlocks) {
  if (conBlocks.empty()) return;
  // Taken before bombs widen the group, so the shake follows the size of the original group.
  const int firstSize = static_cast<int>(conBlocks.size());
  CheckForBombBlockSurround(conBlocks);
  // Position and height are read now, before removeBlock despawns the block. The drops start from
  // the top of the group's first block.
  const float x = conBlocks[0]->x;
  const float y = conBlocks[0]->y + conBlocks[0]->height();
  if (gameMode != LIMITEDMODE || bonusRule == BONUS_LV) {
    generateAwards(static_cast<int>(conBlocks.size()), x, y);
  } else {
    for (Block* b : conBlocks) {
      const int c = b->blockColor;
      auto entry = std::find_if(gcInit.limitedCondition.begin(), gcInit.limitedCondition.end(),
                                [c](const auto& p) { return p.first == c; });
      // Colours without a quota, or with theirs already met, pay nothing: with 2 left, the third
      // block of that colour is passed over.
      if (entry == gcInit.limitedCondition.end() || entry->second <= 0) continue;
      entry->second = std::max(0, entry->second - 1);
      auto cell =
          std::find_if(quotaCells.begin(), quotaCells.end(), [c](const QuotaCell& q) { return q.kind == c; });
      if (cell != quotaCells.end()) {
        cell->count = entry->second;
        if (entry->second == 0) cell->numShown = false, cell->bgShown = false, cell->doneShown = true;
      }
      // The wait keeps the colour and looks the cell up again, so it does not depend on the
      // pointer found above still being valid after 0.7 s.
      WaitSecond(0.7, [this, c] {
        for (auto& q : quotaCells)
          if (q.kind == c) q.roundHitShown = true;
      });
      generateAwards(1, x, y);
      if (c >= 1 && c <= static_cast<int>(fruitImages.size())) {
        flyPoints.push_back({"StageCell" + std::to_string(c), 1, c});
      } else {
        engine::Log::Error("GamePage: quota colour ", c, " has no fruit picture; no fly point");
      }
    }
    // Checked once the whole group is counted. If this starts the bonus, isOnBonusChanged is
    // already set and the removals below play no destroy sound.
    checkLimitModeWin();
  }
  generateBlockFrags(x, y);
  for (Block* b : conBlocks) removeBlock(b);
  ++heavyHaptics;
  lastShakeCount = firstSize;
  screenShock(firstSize);
}

void GamePage::removeBlock(Block* delBlock) {
  if (!delBlock) return;
  ++flashes;
  effects.push_back({"blockBomb", delBlock->x, delBlock->y});
  const int c = GetColIndexFromX(static_cast<int>(delBlock->x));
  // Brings the column's height mark down to the block's y or lower: with a height of 17 the step
  // is 16, so a mark of 60 over y = 30 goes to 44 and then 28.
  const int y = static_cast<int>(delBlock->y);
  // Never less than a unit a pass, so the loop ends whatever the block's height.
  const int step = std::max(1, static_cast<int>(delBlock->height()) - 1);
  while (blockYVals[c] > y) blockYVals[c] -= step;
  const int i = RowOf(delBlock, c);
  if (i >= 0) {
    // Blocks from this row up no longer count as landed. With 5 landed, removing row 2 leaves 2,
    // while removing a falling block in row 6 keeps 5.
    blockStopIndex[c] = std::min(blockStopIndex[c], i);
    auto& col = blocks[c];
    col.erase(col.begin() + i);
    // After the erase, row i holds the block that was just above, so the loop starts there. Each
    // is set falling at a speed of at least 1.0.
    for (int k = i; k < static_cast<int>(col.size()); ++k) {
      col[k]->SetIsStop(false);
      if (col[k]->fallSpeed < 1.0) col[k]->fallSpeed = 1.0;
    }
  }
  ++smokes;
  delBlock->existLong = false;
  delBlock->SetIsStop(false);
  // The test keeps a block that is already inactive from being despawned a second time.
  if (delBlock->active) gameBlocks.Despawn(delBlock);
  if (!isOnBonusChanged) Audio("GP_BLOCKDESTROY");
}

void GamePage::generateAwards(int count, float x, float y) {
  const int k = ComputeBlockScore(count);
  for (int i = 0; i < k; ++i) {
    const int r = random.Range(0, 100);
    std::string kind;
    // The limits are cumulative: with 10, 15 and 60, rolls 0 to 9 give a heal item, 10 to 14 a
    // wild item and 15 to 59 a frag.
    if (r < gcInit.healthProbability) {
      kind = "healItem";
    } else if (r < gcInit.wildProbability) {
      kind = "wildItem";
    } else if (r < gcInit.fragProbability) {
      kind = "frag";
    } else {
      // The first miss ends the remaining rolls too, so k is the most drops a removal can pay, not
      // the usual number.
      break;
    }
    int amount = 1;
    if (kind == "frag") {
      if (bonusRule == BONUS_LV) {
        // Counts the bonus frags against bonusEarnings: with 30 allowed, the thirty-first still
        // appears but is worth 0.
        cacheBonusEarnings += 1;
        amount = cacheBonusEarnings <= bonusEarnings ? 1 : 0;
      } else if (gameMode == TIMEMODE) {
        amount = fragNum <= (gcInit.gc ? gcInit.gc->earnings : 0) ? 1 : 0;
      } else {
        amount = gcInit.perEarnings;
      }
    }
    SpawnItem({kind, amount, x, y, true});
    if (isAutoCollect) collectAllJuice();
  }
}

void GamePage::generateWild(int count, float x, float y) {
  for (int i = 0; i < count; ++i) {
    SpawnItem({"wildItem", 1, x, y, true});
    // Picks up frags only, so the wild item just spawned stays on the page.
    if (isAutoCollect) collectAllJuice();
  }
}

void GamePage::generateBlockFrags(float x, float y) {
  for (int i = 0; i < 3; ++i) {
    // Draws 0 to 18, so the first three templates have 5 chances in 19 each and the fourth has 4.
    const int r = random.Range(0, 19);  // which of the four debris templates
    const int kind = r < 5 ? 1 : r < 10 ? 2 : r < 15 ? 3 : 4;
    effects.push_back({"blockFrag" + std::to_string(kind), x, y});
    ++debris;
  }
}

void GamePage::collectAllJuice() {
  for (auto& item : items) {
    if (!item.active || item.templateName != "frag") continue;
    // Each item is cut to a whole number on its own: at 1.5 a frag, two items of 1 add 2, not 3.
    fragNum += static_cast<int>(gcInit.ScorePer * static_cast<float>(item.amount));
    Audio("GP_HEROGETFRAG");
    flyPoints.push_back({fragmentBoardTag, item.amount, 0});
    item.active = false;
  }
  std::erase_if(items, [](const SpawnedItem& i) { return !i.active; });
}

void GamePage::checkLimitModeWin() {
  if (bonusStarts > 0) return;  // the goal is met once a run
  // An empty quota list counts as met.
  bool met = true;
  for (const auto& [kind, count] : gcInit.limitedCondition) met = met && count <= 0;
  if (met) startBonusTime();
}

void GamePage::startBonusTime() {
  if (bonusStarts > 0) return;  // the bonus begins once a run; later goal checks do nothing
  ++bonusStarts;
  // Loose frags are gathered first so that they are part of fragNum when collectNum copies it
  // below.
  collectAllJuice();
  // RefreshCfg: the bonus rules, its intervals, a fresh combination.
  bonusEarnings = gcInit.gc ? gcInit.gc->bonusEarnings : 0;
  if (gcInit.InitFromFile(BONUS_LV)) {
    blockInterval = std::max(1, gcInit.gc->blockInterval);
    rowBlockInterval = gcInit.gc->rowBlockInterval;
  }
  // Dropping the old combination makes the next pattern step fetch a new one.
  patternCurLength = 0, curGPCI = nullptr, curGPCIIndex = 0;
  autoBombCache = false;
  hero.HeroGameEnd();
  collectNum = fragNum;
  hero.shown = false;
  if (stickController) stickController->shown = false;  // the bonus plays itself
  bonusShown = bonusMonkeyShown = true;
  WaitSecond(
      1.5, [this] { startBonusAnim(); }, "startBonusAnim");
  // Holds back pattern steps for the 3 s until startBonus clears it.
  isOnBonusChanged = true;
  ribbonShown = true;
  Audio("BONUSLOOP");
  WaitSecond(
      3.0, [this] { startBonus(); }, "startBonus");
}

void GamePage::startBonus() {
  // Runs the bonus on timers: patterns play for 8 s, bombs still on the board are started at 8.1
  // s, and the game is won at 16 s, which is 19 s after startBonusTime.
  isOnBonusChanged = false;
  isAutoCollect = true;
  bonusRule = BONUS_LV;
  patternCurLength = 0;
  WaitSecond(
      8.0,
      [this] {
        // Stops pattern steps again, so no new blocks come from them while the bombs go off.
        isOnBonusChanged = true;
        WaitSecond(
            0.1,
            [this] {
              for (Block* b : gameBlocks.All())
                if (auto* bomb = dynamic_cast<TrueBombBlock*>(b); bomb && bomb->active) bomb->OnBombStart();
            },
            "BOMBSTART");
      },
      "bonusSilence");
  WaitSecond(
      16.0, [this] { GameWin(); }, "GameWin");
}

void GamePage::GameWin() {
  gameWon = true;
  UpdateBlocks();
  gameEnd(0);
  engine::Log::Debug("!!!!!!!!!!!!!!! win !!!!!!!!!!!!!!!");
}

void GamePage::OnTrueBombBomb(Block& bomb) {
  // Any block that goes off (true, plain or bonus bomb) leaves the board at once and leaves its blast:
  // the true bomb's for a true bomb, the bomb or bonus blast for the others.
  if (!bomb.active) return;
  // The position is copied first because removeBlock despawns the bomb, and the blast needs the
  // place where it stood.
  const float x = bomb.x, y = bomb.y;
  const int bombType = bomb.blockColor == TRUEBOMB ? 0 : 1;
  removeBlock(&bomb);
  blasts.push_back({bombType, x, y});
}

}  // namespace Qz
