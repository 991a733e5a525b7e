// Pattern spawning: one pattern step plays the next entry of the current combination, and with a chance
// that grows with the level's difficulty and the winning streak skips patterns that miss the hero.
#include "engine/core/Log.h"
#include "hero/battle/GamePage.h"

namespace Qz {

// Each turn of the loop takes one entry, and a skipped pattern goes round again instead of calling
// itself. isFromSelf marks such a retry, cantFind forces the next pattern to be played, and
// useCurrent is passed on when a combination is fetched.
void GamePage::GenerateAPattern(bool isFromSelf, bool cantFind, bool useCurrent) {
  for (;;) {
    if (isOnBonusChanged) return;
    // patternCurLength counts down while curGPCIIndex counts up, so zero left means the
    // combination is used up.
    if (patternCurLength <= 0) {
      curGPCI = gcInit.GetAPatternCombination(bonusRule, useCurrent);
      curGPCIIndex = 0;
      patternCurLength = curGPCI ? curGPCI->length : 0;
      if (!curGPCI || patternCurLength <= 0) {
        // No combination to play (a bad or replaced table): this step is a pause, not an endless fetch.
        engine::Log::Error("GamePage: no pattern combination for rule ", bonusRule, " of game ", gameLevel);
        patternCurLength = 0;
        return;
      }
    }
    const int index = curGPCIIndex;
    if (index < 0 || index >= static_cast<int>(curGPCI->patternIDs.size())) {
      engine::Log::Error("GamePage: table GamePatternCombineInfo, key ", curGPCI->patternComId,
                         ", column length: ", curGPCI->length, " runs past patternIDs");
      // Zero drops this combination, so the next step fetches another instead of failing here
      // again.
      patternCurLength = 0;
      return;
    }
    const int id = curGPCI->patternIDs[index];
    // An id of 0 is a pause. It ends a fresh step, but a retry reads on past it, counting it as
    // one more skip. In the bonus it also sets isOnBonusChanged, which stops later steps at the
    // top of the loop.
    if (id == 0) {
      curGPCIIndex += 1;
      patternCurLength -= 1;
      if (bonusRule == BONUS_LV) isOnBonusChanged = true;
      if (!isFromSelf) return;
      generateCount += 1;
      if (generateCount >= 4) {
        // The inner call is forced and not a retry, so it plays a pattern or ends at a pause and
        // cannot reach this branch again.
        GenerateAPattern(false, true, true);
        generateCount = 0;
        return;
      }
      cantFind = false, isFromSelf = true, useCurrent = true;
      continue;
    }
    auto P = gcInit.GetAPattern(id);
    curGPCIIndex += 1;
    patternCurLength -= 1;
    patternCombineNum += 1;
    if (!P) {
      engine::Log::Error("GamePage: table GamePatternInfo, key ", id, ": no row; pattern skipped");
      return;
    }
    const int r = random.Range(1, 101);
    // With a difficulty of 30 and 2 wins t is 50, so a fresh step plays at once for r from 51 to
    // 100, half the time. From t = 100 up it never does so by chance.
    const int t = gcInit.diffcultDegree + 10 * ConsecutiveWins;
    bool spawn = (!isFromSelf && r > t) || generateCount > 3 || cantFind;
    if (!spawn) {
      const int heroCol = GetIdxFromPlayerX();
      // A pattern that failed the roll is still played if it puts something in the hero's column.
      if (heroCol >= 0 && heroCol < numCol && P->itemIDs[heroCol] != 0) spawn = true;
    }
    if (!spawn) {
      // Counts 1 to 3 look at another pattern; the fourth skip sets cantFind, so the next pattern
      // is played wherever the hero stands.
      const int g = generateCount + 1;
      if (g < 4) {
        generateCount = g, cantFind = false, isFromSelf = true;
      } else {
        generateCount = 0, cantFind = true, isFromSelf = false;
      }
      useCurrent = true;
      continue;
    }
    for (int c = 0; c < numCol; ++c) {
      const int v = P->itemIDs[c];
      const float x = static_cast<float>(blockXVals[c]);
      // The hundreds choose the sort and the rest the kind: 23 is block kind 23, 105 monster kind
      // 5, 212 buff kind 12. A 0 leaves the column empty.
      if (v >= 1 && v <= 100) {
        if (static_cast<int>(blocks[c].size()) >= kColumnFull) continue;
        const int kind = v % 100;
        if (kind == 0) {
          // 100 reads as kind 0, which nothing makes: the cell is skipped.
          engine::Log::Warning("GamePage: pattern ", id, " cell ", c, " = ", v, " names no block kind");
          continue;
        }
        Block* b = gcInit.GenerateACertainBlock(kind);
        if (!b) {
          engine::Log::Error("ERROR: null block generate in GenerateAPattern");
          continue;
        }
        b->x = x, b->y = static_cast<float>(blockTop);
        b->SetShadowShow(false);
        // Row 0 is the lowest, so a new block goes on the end; AdaptBlocksSpeed then sees the
        // column with the block in it.
        blocks[c].push_back(b);
        AdaptBlocksSpeed(b, blocks[c]);
        isGenerateBlock = true;
      } else if (v >= 101 && v <= 200) {
        if (!gcInit.GenerateACertainMonster(v % 100))
          engine::Log::Error("ERROR: null monster generate in GenerateAPattern");
      } else if (v >= 201 && v <= 300) {
        // 300 leaves a kind of 0 and is reported as a null buff without asking for one.
        auto buff = v % 100 == 0 ? nullptr : gcInit.GenerateACertainBuff(v % 100);
        if (!buff) {
          engine::Log::Error("ERROR: null buff generate in GenerateAPattern");
        } else {
          // The spawner's heal item is a copy of the template, not a pooled one.
          SpawnItem({"healItem", buff->healNum, x, static_cast<float>(blockTop), true, 0, 0, false});
        }
      } else if (v > 400) {
        engine::Log::Error("ERROR: A unrecognized Pattern ID");
      }
    }
    return;
  }
}

// Leaves one random column open. Columns with nine or more blocks are passed over too, so a row
// can have further gaps.
void GamePage::GenerateRowBlocks() {
  const int gap = random.Range(0, numCol);
  for (int i = 0; i < numCol; ++i) {
    if (i == gap) continue;
    if (static_cast<int>(blocks[i].size()) > 8) continue;
    Block* b = gcInit.GenerateANormalBlock();
    if (!b) continue;
    b->x = static_cast<float>(blockXVals[i]), b->y = static_cast<float>(blockTop);
    blocks[i].push_back(b);
  }
}

}  // namespace Qz
