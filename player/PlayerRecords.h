// The records the player state stores or is handed: the saved hero, the joystick zones, and the
// result of a hero battle.
#pragma once

#include <cstdint>

#include "engine/serial/Codec.h"

namespace Qz {

// One owned hero, as saved in the hero list.
struct HeroLocalInfo {
  int32_t HeroID = 0;
  int32_t firePowerLevel = 0;
  int32_t fireIntervalLevel = 0;
  int32_t skillTypeLevel = 0;
  int32_t skillIntervalLevel = 0;
  int32_t healthLevel = 0;
  int32_t jumpPowerLevel = 0;
  int32_t bulletTimeLevel = 0;
  int32_t maxSpeedLevel = 0;
  int32_t isSelected = 0;
  int32_t starLevel = 0;
  int32_t normalLevel = 0;
  int32_t playTime = 0;
  int32_t price = 0;

  HeroLocalInfo() = default;
  // The play time of a new record is always 0.
  HeroLocalInfo(int32_t heroID, int32_t firePower, int32_t fireInterval, int32_t skillType,
                int32_t skillInterval, int32_t health, int32_t jumpPower, int32_t bulletTime,
                int32_t maxSpeed, int32_t selected, int32_t star, int32_t normal, int32_t cost)
      : HeroID(heroID),
        firePowerLevel(firePower),
        fireIntervalLevel(fireInterval),
        skillTypeLevel(skillType),
        skillIntervalLevel(skillInterval),
        healthLevel(health),
        jumpPowerLevel(jumpPower),
        bulletTimeLevel(bulletTime),
        maxSpeedLevel(maxSpeed),
        isSelected(selected),
        starLevel(star),
        normalLevel(normal),
        playTime(0),
        price(cost) {}

  bool operator==(const HeroLocalInfo&) const = default;

  KV_SERIAL_RECORD(HeroLocalInfo, "Qz.HeroLocalInfo", HeroID, firePowerLevel, fireIntervalLevel,
                   skillTypeLevel, skillIntervalLevel, healthLevel, jumpPowerLevel, bulletTimeLevel,
                   maxSpeedLevel, isSelected, starLevel, normalLevel, playTime, price)
};

// The joystick zones of the hero mode.
struct GameArgs {
  float leftOffset = 75;
  float rightOffset = 75;
  float upOffset = 50;
  float offsetX = 5;
  float offsetY = 15;

  bool operator==(const GameArgs&) const = default;

  KV_SERIAL_RECORD(GameArgs, "Qz.GameArgs", leftOffset, rightOffset, upOffset, offsetX, offsetY)
};

// The result record of one hero battle: made with these defaults at the end of a run and filled whole;
// the player state credits the gains, the result page shows it.
struct GameEndInfo {
  bool isWin = true;
  int32_t curGameLevel = 1;  // the game id (1000 + level)
  int32_t chapterID = 1;     // game id modulo 1000
  int32_t coinInc = 0;
  int32_t diamondInc = 0;
  int32_t fragmentInc = 0;  // juice bottles of the run
  int32_t collectNum = 0;   // juice before the bonus phase
  int32_t totalScore = 0;
  int32_t playTime = 0;
  int32_t patternCombineNum = 0;
  int32_t gameMode = 1;  // a GameModeType
  int32_t selectLv = 1;  // the stage played
};

}  // namespace Qz
