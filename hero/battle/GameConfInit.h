// The rules of one battle run, read from the battle tables for a game id (1000 + level, or 2000 for the
// bonus phase): drop chances, the goal, juice per fragment item, prop factors, the pattern rule and
// combination draws, and the block, item and blast makers. It decides nothing about hits or scores.
// Draws come from the run's BattleRandom in half-open ranges.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/BlockInfo.h"
#include "config/BuffInfo.h"
#include "config/GameBlockInfo.h"
#include "config/GameBuffInfo.h"
#include "config/GameConf.h"
#include "config/GamePatternCombineInfo.h"
#include "config/GamePatternConf.h"
#include "config/GamePatternInfo.h"
#include "hero/battle/BattleRandom.h"
#include "hero/battle/BlockPool.h"

namespace Qz {

class GameConfInit {
 public:
  static constexpr int outsideX = 10000, outsideY = 10000;
  static constexpr int blockTotWeight = 1000, monsterTotWeight = 1000, buffTotWeight = 1000;
  static constexpr int kBonusGameID = 2000;

  GameConfInit(BattleRandom& random, BlockPool& pool) : random_(random), pool_(pool) {}

  // Rows of the run's families, weights at the same index.
  std::vector<std::shared_ptr<const BlockInfo>> normalBlocksInfo, otherBlocksInfo;
  std::vector<int> normalBlocksWeight, otherBlocksWeight;
  std::vector<std::shared_ptr<const BuffInfo>> buffInfo;
  std::vector<int> buffWeight;
  std::vector<int> monstersWeight;  // nothing fills the monster family

  std::shared_ptr<const GameConf> gc;
  std::shared_ptr<const GameBlockInfo> gbInfo;
  std::shared_ptr<const GameBuffInfo> gBuffInfo;
  std::shared_ptr<const GamePatternConf> gamePatternConf;
  int bId = 0;
  int curStageLevel = 0;
  int64_t gameStartTime = 0;
  int gamePlayTime = 0;
  bool isGameEnd = true;
  int healthProbability = 0, wildProbability = 0, fragProbability = 0;
  int diffcultDegree = 0;
  float DamagePer = 1, HeroSpeedPer = 1, HeroFirePer = 1, InvinciblePer = 1, ScorePer = 1;
  bool IsBulletStrike = false;
  // kind -> count still to break, in the order the row lists them.
  std::vector<std::pair<int, int>> limitedCondition;
  int perEarnings = 1;
  int currentRule = 0;

  // Whole UTC seconds for gameStartTime; the scene sets the real clock, tests a fixed one.
  int64_t (*utcSeconds)() = nullptr;
  BlockEvents* events = nullptr;

  // Run set-up. False (logged) when the game id has no GameConf row: nothing changed.
  bool InitFromFile(int gameID, bool outGame = false);

  // A combination of the rule (0: the level's rule); null, logged, when the rule gives none.
  std::shared_ptr<const GamePatternCombineInfo> GetAPatternCombination(int rule, bool useCurrent);
  std::shared_ptr<const GamePatternInfo> GetAPattern(int patternID) const;

  Block* GenerateANormalBlock();
  Block* GenerateACertainBlock(int blockType);
  // Monsters come with the monster issue: the family is empty, so none is made.
  bool GenerateACertainMonster(int monsterID) const;
  // The heal item's row when the run keeps that item id, else null.
  std::shared_ptr<const BuffInfo> GenerateACertainBuff(int buffID) const;
  // The weighted pick of the item family (a draw in [0, 1000) walked down the weights in order): the
  // heal item's row when it falls on the heal entry; null when it falls on another kind or past the
  // weights.
  std::shared_ptr<const BuffInfo> GenerateABuff();

  void UseProps(const std::vector<int>& props);
  void RebackProp() { DamagePer = HeroSpeedPer = HeroFirePer = 1; }

  // Play-time counter: one-second waits of game time, never ahead of the real seconds since start.
  void StartCountPlayTime();
  void CountPlayTime(double scaledDt, double unscaledDt);
  int getGamePlayTime() const;
  bool isGameEndByTime();
  int GetSectionLengthByLevelAndChapter(int, int) const { return gc ? gc->levelUpScore : 0; }
  bool hasBottomThorn() const { return false; }
  int GetGameID() const { return gc ? gc->gameID : 0; }
  int ComputeBlockNumScale(int) const { return gc ? gc->rowBlockInterval : 0; }
  int ComputeLaserNumScale(int) const { return gc ? gc->laserInterval : 0; }

 private:
  Block* MakeBlock(const BlockInfo& row, bool otherFamily);
  BattleRandom& random_;
  BlockPool& pool_;
  bool counting_ = false;
  double waitCounted_ = 0;
  double realSinceStart_ = 0;
  bool waitFresh_ = true;
};

}  // namespace Qz
