// The match-3 levels' own store: the levels' life counter, the gems (the player's diamonds as the
// levels see them), the reward kind of the rewarded video in flight and one count per boost kind. A
// component of the level scene (Instance, per App); it is the level manager's store port.
//
// Three life counters live apart: the home's (TimeCtrl, seconds owed), the player state's LifeNum, and
// `lifes` here, which a level start sets to 10 and lowers by one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "match3/core/LevelPorts.h"
#include "player/Services.h"

namespace Fernlace::Scripts::Core {

using Qz::RewardsType;

class InitScript : public engine::Behaviour, public ILevelStore {
 public:
  // What a process keeps of the store (the statics of the store, per App).
  struct Statics {
    InitScript* Instance = nullptr;
    int openLevel = 0;
    float RestLifeTimer = 0;
    std::string DateOfExit;
    int lifes = 0;
    int Gems = 0;
  };
  static Statics& S();
  static InitScript* Instance() { return S().Instance; }

  RewardsType currentReward = RewardsType::FreeAction;
  int CapOfLife = 5;
  float TotalTimeForRestLifeHours = 0, TotalTimeForRestLifeMin = 15, TotalTimeForRestLifeSec = 60;
  int FirstGems = 0;
  int ShowRateEvery = 0;
  int rewardedGems = 5;
  bool losingLifeEveryGame = false;

  // Seconds of one life's recovery (960 with the values above).
  float TotalTimeForRestLife() const {
    return TotalTimeForRestLifeHours * 3600 + TotalTimeForRestLifeMin * 60 + TotalTimeForRestLifeSec;
  }

  // ---- lives ----
  int GetLife() override;
  void AddLife(int count) override;
  void SpendLife(int count) override;
  void RestoreLifes();
  // ---- gems: "Gems", the player's diamonds and Gems stay equal; UPDATEDIA once per change ----
  void SetGems(int count);
  void AddGems(int count);
  // Spends nothing and answers false when the balance is short.
  bool SpendGems(int count);
  void ShowGemsReward(int amount) override { AddGems(amount); }
  // Pays the reward kind held in currentReward, which returns to FreeAction.
  void ShowReward();
  // ---- boosts (one preference per kind name) ----
  static int BoostCount(BoostType type);
  void BuyBoost(BoostType type, int price, int count);
  void SpendBoost(BoostType type) override;
  // ---- stars ----
  static std::string GetLevelKey(int number);
  static void SaveLevelStarsCount(int level, int starsCount);
  void delayedCall(float sec, std::function<void()> action);

  // The rewarded video's reward for the gems shop (its CloseMenu), set by the menus.
  std::function<void()> closeGemsShop;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void SaveOnExit();
  static void Broadcast();
};

}  // namespace Fernlace::Scripts::Core
