// The heroes of the roster: prices, fixed shot settings, and stats per upgrade level and per star.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct HeroInfo {
  int32_t HeroID;
  std::string name;
  int32_t animationID;
  int32_t price;  // coins
  int32_t isHit;  // 1: a hitting hero (its shots also damage hard blocks)
  float bulletSpeed;
  float bulletMaxSpeed;
  float bulletAccSpeed;
  float bulletTime;  // unused: the lifetime comes from bulletTimes
  int32_t gunType;
  float fireMoveDistance;  // push-back when firing
  // Per level of the one stat, from 0.
  std::array<int32_t, 25> firePower;
  std::array<int32_t, 25> fireInterval;  // frames of a 60 fps clock
  std::array<int32_t, 25> health;
  std::array<int32_t, 25> maxSpeed;
  std::array<int32_t, 25> jumpPower;
  std::array<float, 25> bulletTimes;  // bullet lifetime in seconds
  // Per star level - 1.
  std::array<int32_t, 5> maxLevel;  // highest normal level allowed at each star
  std::array<int32_t, 5> skillType;
  std::array<int32_t, 5> skillInterval;

  KV_SERIAL_RECORD(HeroInfo, "HeroInfo", HeroID, name, animationID, price, isHit, bulletSpeed, bulletMaxSpeed,
                   bulletAccSpeed, bulletTime, gunType, fireMoveDistance, firePower, fireInterval, health,
                   maxSpeed, jumpPower, bulletTimes, maxLevel, skillType, skillInterval)
  KV_CONFIG_TABLE(HeroInfo, HeroID)
};
