/*
 * Turns the table rows of a game id into the working numbers of a run, then answers draws from
 * them. InitFromFile has to come first: it fills the block and item lists with their weights,
 * which the weighted draws walk, and restarts the clock that CountPlayTime advances each frame.
 * Rows are shared and read-only, while blocks come from the pool. isGameEnd ties the time check to
 * the clock: once set, counting stops.
 */
#include "hero/battle/GameConfInit.h"

#include <algorithm>

#include "config/LimitedCondition.h"
#include "config/PropData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Qz {

bool GameConfInit::InitFromFile(int gameID, bool outGame) {
  auto row = GameConf::GetData(gameID);
  if (!row) {
    engine::Log::Error("GameConfInit: table GameConf, key ", gameID, ", column gameID: no row");
    return false;
  }
  gc = row;
  gbInfo = GameBlockInfo::GetData(1001);
  gBuffInfo = GameBuffInfo::GetData(1001);
  // Outside a run only the three table rows are swapped; lists, factors and the clock keep their
  // values.
  if (outGame) return true;
  // Prop factors go back to 1 here, so UseProps must run after this set-up or its effect is lost.
  DamagePer = HeroSpeedPer = HeroFirePer = InvinciblePer = ScorePer = 1;
  IsBulletStrike = false;
  normalBlocksInfo.clear(), otherBlocksInfo.clear(), normalBlocksWeight.clear(), otherBlocksWeight.clear();
  buffInfo.clear(), buffWeight.clear(), monstersWeight.clear();
  if (gbInfo) {
    for (size_t i = 0; i < gbInfo->blockIDs.size(); ++i) {
      const int id = gbInfo->blockIDs[i];
      if (id == 0) continue;
      auto bi = BlockInfo::GetData(id);
      if (!bi) {
        engine::Log::Error("GameConfInit: table GameBlockInfo, key 1001, column blockIDs[", i,
                           "]: no BlockInfo ", id);
        continue;
      }
      // Row and weight are pushed together, so skipped slots never shift the pairing the weighted
      // draws rely on.
      if (IsNormalBlockKind(bi->type)) {
        normalBlocksInfo.push_back(bi), normalBlocksWeight.push_back(gbInfo->blockWeight[i]);
      } else if (bi->type >= BOMB && bi->type <= BONUSBOMB) {
        otherBlocksInfo.push_back(bi), otherBlocksWeight.push_back(gbInfo->blockWeight[i]);
      }
    }
  } else {
    engine::Log::Error("GameConfInit: table GameBlockInfo, key 1001: no row; no block can be made");
  }
  if (gBuffInfo) {
    for (size_t i = 0; i < gBuffInfo->buffTypes.size(); ++i) {
      const int id = gBuffInfo->buffTypes[i];
      if (id != 1) continue;  // the battle keeps the heal item only
      if (auto b = BuffInfo::GetData(id))
        buffInfo.push_back(b), buffWeight.push_back(gBuffInfo->buffWeight[i]);
    }
  }
  curStageLevel = 0;
  gameStartTime = utcSeconds ? utcSeconds() : 0;
  // The bonus phase does not reopen a run that has already ended.
  if (gameID != kBonusGameID) isGameEnd = false;
  gamePlayTime = 0;
  // The single-precision chance times 100, kept wide before the cut: 0.29 gives 28, as the tables were
  // tuned against (a float product would round up to 29 first).
  healthProbability = static_cast<int>(static_cast<double>(gc->dropHpProbability) * 100.0);
  wildProbability = static_cast<int>(static_cast<double>(gc->dropSpeedProbability) * 100.0);
  // The remainder goes to fragments: chances of 0.29 and 0.5 give 28 and 50, leaving 22.
  fragProbability = 100 - healthProbability - wildProbability;
  diffcultDegree = gc->difficultDegree;
  limitedCondition.clear();
  int64_t goal = 0;
  if (gc->gameMode == 4) {
    const LimitedCondition cond = ParseLimitedCondition(gc->limitedCondition, gc->gameID);
    for (const auto& [kind, count] : cond.counts) limitedCondition.emplace_back(kind, count);
    goal = cond.Total();
  } else {
    goal = gc->levelUpScore;
  }
  // The bonus phase keeps the perEarnings of the level before it.
  if (gc->gameID != kBonusGameID) {
    // A goal of 0 (or below) pays one fragment per item rather than dividing by it.
    const int64_t per = goal > 0 ? gc->earnings / goal : 1;
    // The division drops the fraction and the result is at least 1: earnings 1000 over goal 300
    // pay 3, 200 over 300 pay 1.
    perEarnings = per <= 1 ? 1 : static_cast<int>(per);
  }
  StartCountPlayTime();
  return true;
}

std::shared_ptr<const GamePatternCombineInfo> GameConfInit::GetAPatternCombination(int rule,
                                                                                   bool useCurrent) {
  int chosen = rule;
  if (rule == 0) {
    // Only draws with rule 0 read or store currentRule; an explicit rule leaves the remembered one
    // untouched.
    if (useCurrent && currentRule != 0) {
      chosen = currentRule;
    } else {
      // The draw is 1 to 9999, so q runs from 0 to 99. With fruitRulePer 70, q below 30 takes
      // spFruitRule and the rest fruitRule.
      const int q = random_.Range(1, 10000) / 100;
      chosen =
          q < 100 - (gc ? gc->fruitRulePer : 100) ? (gc ? gc->spFruitRule : 0) : (gc ? gc->fruitRule : 0);
    }
    currentRule = chosen;
  }
  auto conf = GamePatternConf::GetData(chosen);
  if (!conf) {
    engine::Log::Error("GameConfInit: table GamePatternConf, key ", chosen, ": no row; no combination");
    return nullptr;
  }
  gamePatternConf = conf;
  int last = -1;
  for (int i = static_cast<int>(conf->patternComs.size()) - 1; i >= 0; --i) {
    if (conf->patternComs[i] != 0) {
      last = i;
      break;
    }
  }
  if (last < 0) {
    engine::Log::Error("GameConfInit: table GamePatternConf, key ", chosen,
                       ", column patternComs: no filled slot");
    return nullptr;
  }
  // Empty slots before the last filled one still count, so they take part in the draw.
  const int n = last + 1;
  // For n = 3 the draw is 1 to 298, giving slots 0 to 2. An empty slot passes its share down to
  // the nearest filled one below: with slot 1 empty, slot 0 gets about two thirds.
  int k = random_.Range(1, 100 * n - 1) / 100;
  if (k >= n) k = n - 1;
  while (k >= 0 && conf->patternComs[k] == 0) --k;
  if (k < 0) {
    engine::Log::Error("GameConfInit: table GamePatternConf, key ", chosen,
                       ", column patternComs: slot 0 empty");
    return nullptr;
  }
  auto combo = GamePatternCombineInfo::GetData(conf->patternComs[k]);
  if (!combo)
    engine::Log::Error("GameConfInit: table GamePatternCombineInfo, key ", conf->patternComs[k], ": no row");
  return combo;
}

std::shared_ptr<const GamePatternInfo> GameConfInit::GetAPattern(int patternID) const {
  return GamePatternInfo::GetData(patternID);
}

Block* GameConfInit::MakeBlock(const BlockInfo& row, bool otherFamily) {
  Block* b = pool_.Spawn(BlockTemplateName(row.type));
  b->events = events;
  // Game ids start at 1001 for level 1, so the block receives a zero-based level; the bonus id
  // gives 999.
  b->InitFromInfo(row, (gc ? gc->gameID : 1001) - 1001);
  // InitFromFile does not reset bId, so numbering carries on across set-ups.
  b->bId = bId++;
  b->speedScale = b->FallSpeedScale;
  if (otherFamily && row.type == FORT) {
    // The cast relies on the FORT template spawning a FortBlock. The facing costs one extra draw,
    // which shifts every later draw of the run's stream.
    auto* fort = static_cast<FortBlock*>(b);
    fort->SetDirect(random_.Range(0, 2) == 1 ? fort->faceLeft : fort->faceRight);
  }
  return b;
}

Block* GameConfInit::GenerateANormalBlock() {
  if (normalBlocksInfo.empty()) return nullptr;
  // With weights 300 and 700, draws 0 to 300 pick the first row and 301 to 999 the second.
  int a = random_.Range(0, blockTotWeight);
  for (size_t i = 0; i < normalBlocksInfo.size(); ++i) {
    a -= normalBlocksWeight[i];
    if (a <= 0) return MakeBlock(*normalBlocksInfo[i], false);
  }
  // Reached when the weights sum to less than the draw; the first row then takes the remainder.
  return MakeBlock(*normalBlocksInfo[0], false);
}

Block* GameConfInit::GenerateACertainBlock(int blockType) {
  const bool normal = blockType < 5 || blockType == BANANA || blockType == GAS;
  const auto& list = normal ? normalBlocksInfo : otherBlocksInfo;
  // Only rows kept by InitFromFile are searched, so a kind missing from the run's table gives
  // null; weights play no part.
  for (const auto& row : list)
    if (row->type == blockType) return MakeBlock(*row, !normal);
  return nullptr;
}

bool GameConfInit::GenerateACertainMonster(int) const {
  return false;
}

std::shared_ptr<const BuffInfo> GameConfInit::GenerateACertainBuff(int buffID) const {
  for (const auto& row : buffInfo)
    if (row->buffID == buffID) return buffID == 1 ? row : nullptr;
  return nullptr;
}

std::shared_ptr<const BuffInfo> GameConfInit::GenerateABuff() {
  // Weights of dropped kinds are not spread over the heal item: at weight 200 it comes on draws 0
  // to 200, and the other 799 give null.
  int a = random_.Range(0, buffTotWeight);
  for (size_t i = 0; i < buffInfo.size() && i < buffWeight.size(); ++i) {
    a -= buffWeight[i];
    if (a <= 0) return buffInfo[i]->buffID == 1 ? buffInfo[i] : nullptr;
  }
  return nullptr;
}

void GameConfInit::UseProps(const std::vector<int>& props) {
  for (int id : props) {
    auto row = PropData::GetData(id);
    if (!row) continue;
    // Values overwrite rather than stack, so a repeated id has no further effect. A value of 0.2
    // makes the speed factor 1.2 and the fire factor 0.8.
    if (id == 101) DamagePer = row->value;
    if (id == 102) HeroSpeedPer = 1 + row->value;
    if (id == 103) HeroFirePer = 1 - row->value;
  }
}

void GameConfInit::StartCountPlayTime() {
  counting_ = true;
  waitCounted_ = 0;
  waitFresh_ = true;
  realSinceStart_ = 0;
}

void GameConfInit::CountPlayTime(double scaledDt, double unscaledDt) {
  // Real time keeps adding up even after counting has stopped.
  realSinceStart_ += unscaledDt;
  if (!counting_) return;
  if (isGameEnd) {
    counting_ = false;
    return;
  }
  // The frame in which counting starts adds nothing to the first wait.
  if (waitFresh_) {
    waitFresh_ = false;
    return;
  }
  waitCounted_ += scaledDt;
  if (!engine::Time::Reached(waitCounted_, 1.0)) return;
  // Overshoot is dropped, not carried over: frames of 0.4 s end the wait at 1.2 s and lose 0.2 s.
  waitCounted_ = 0;  // the next wait starts in this frame and counts from the next
  gamePlayTime += 1;
  const int real = static_cast<int>(realSinceStart_);
  // At double time scale the first wait ends after about half a real second, so the count of 1 is
  // cut back to 0.
  if (gamePlayTime > real) gamePlayTime = real;
}

// Gives the seconds left, not those played: levelUpScore 60 with 45 played returns 15.
int GameConfInit::getGamePlayTime() const {
  return std::max(0, (gc ? gc->levelUpScore : 0) - gamePlayTime);
}

// Returns true just once per end, since it sets the flag it tests. The mode is not checked, so ask
// only where levelUpScore means seconds.
bool GameConfInit::isGameEndByTime() {
  if ((gc ? gc->levelUpScore : 0) - gamePlayTime <= 0 && !isGameEnd) {
    isGameEnd = true;
    return true;
  }
  return false;
}

}  // namespace Qz
