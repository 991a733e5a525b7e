// The rules of each hero-mode battle level (keys 1001 to 1100, game id = 1000 + level) and of the bonus
// phase that ends a won run (key 2000). Rows: config/data/GameConf.rows.
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"
#include "engine/serial/Codec.h"

struct GameConf {
  int32_t gameID;
  int32_t chapter;             // 1 in the level rows, 0 in the bonus row
  int32_t level;               // the level number, 0 in the bonus row
  int32_t rowBlockInterval;    // copied into the battle page
  int32_t blockInterval;       // frame ticks between two spawn rows (at least 1)
  int32_t blockIntervalDec;    // lowered by this per consecutive win at the start of a run
  int32_t blockIntervalLimit;  // ... but not below this
  int32_t laserInterval;       // handed to the battle, which takes no action on it
  int32_t levelJuiceTotal;
  float dropHpProbability;       // share of a broken group's awards that are heal items
  float dropSpeedProbability;    // share that are wild items; the rest are juice fragments
  int32_t fruitRule;             // normal GamePatternConf rule
  int32_t spFruitRule;           // special GamePatternConf rule
  int32_t fruitRulePer;          // percent chance that a new combination comes from fruitRule
  float fruitDamage;             // multiplier of the damage blocks, thorns and blasts deal to the hero
  int32_t techType;              // 0, or the guide page (a BlockType) the home shows before the battle
  int32_t difficultDegree;       // percent preference for spawn rows that fill the hero's column
  int32_t gameMode;              // GameModeType: 2 blast fruits, 3 survive seconds, 4 blast listed kinds
  int32_t levelUpScore;          // the goal's number in modes 2 and 3
  std::string limitedCondition;  // the mode-4 goal, "kind,count|kind,count" (config/LimitedCondition.h)
  int32_t earnings;              // the juice the level pays
  int32_t bonusEarnings;         // fragments the bonus phase after this level pays
  int32_t poisonDamagePer;       // percent of the hero's health lost per poison tick of a gas block
  int32_t minFireInterval;       // a wild item shortens the fire interval only while it is above this

  KV_SERIAL_RECORD(GameConf, "GameConf", gameID, chapter, level, rowBlockInterval, blockInterval,
                   blockIntervalDec, blockIntervalLimit, laserInterval, levelJuiceTotal, dropHpProbability,
                   dropSpeedProbability, fruitRule, spFruitRule, fruitRulePer, fruitDamage, techType,
                   difficultDegree, gameMode, levelUpScore, limitedCondition, earnings, bonusEarnings,
                   poisonDamagePer, minFireInterval)
  KV_CONFIG_TABLE(GameConf, gameID)
};
