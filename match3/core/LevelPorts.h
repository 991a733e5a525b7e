// The game states and booster kinds of a level, and what the level manager asks of the parts of a level
// that other issues build: the booster buttons and the level's store (lives, gems, boosts), the menus,
// the tutorial, the ads, and the routines of the settle pass, camera fly and win sequence. Each port
// has a quiet default; the tests put recording fakes in.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace Fernlace::Scripts::Core {

enum class GameState {
  Map = 0,
  PrepareGame = 1,
  RegenLevel = 2,
  Tutorial = 3,
  Pause = 4,
  Playing = 5,
  PreFailed = 6,
  GameOver = 7,
  ChangeSubLevel = 8,
  PreWinAnimations = 9,
  Win = 10,
  WaitForPopup = 11,
  WaitAfterClose = 12,
  BlockedGame = 13,
  BombFailed = 14,
};
const char* NameOf(GameState state);

enum class BoostType {
  ExtraMoves = 0,
  Packages = 1,
  Stripes = 2,
  ExtraTime = 3,
  Bomb = 4,
  MulticolorCandy = 5,
  FreeMove = 6,
  ExplodeArea = 7,
  Marmalade = 8,
  None = 9,
};
const char* NameOf(BoostType type);

// A booster button of the level.
class IBoostIcon {
 public:
  virtual ~IBoostIcon() = default;
  virtual BoostType type() const = 0;
  virtual void LockBoost() {}
  virtual void UnLockBoost() {}
  virtual void SetShown(bool shown) { (void)shown; }
};

class ISquare;

// The blast effects of the two area boosts: told the square they act on.
class IBoostAnimation {
 public:
  virtual ~IBoostAnimation() = default;
  virtual void SetSquare(ISquare* square) = 0;
};

// The level's store (the lives, gems and boost counts of the match-3 side).
class ILevelStore {
 public:
  virtual ~ILevelStore() = default;
  virtual void SpendBoost(BoostType type) { (void)type; }
  virtual int GetLife() { return 1; }
  virtual void SpendLife(int count) { (void)count; }
  virtual void AddLife(int count) { (void)count; }
  virtual void ShowGemsReward(int amount) { (void)amount; }
};

class ILevelMenus {
 public:
  virtual ~ILevelMenus() = default;
  virtual void ShowPrePlay() {}
  virtual void ShowFailedWord() {}
  // The continue offer (SetFailed), or its bomb panel (SetBombFailed).
  virtual void ShowPreFailed(bool bomb) { (void)bomb; }
  virtual void ShowMenuFailed() {}
  virtual void ShowMenuComplete() {}
  virtual void ShowMenuPause() {}
  virtual bool ReallyQuitShown() { return false; }
  // The banner of a board left with no move (it hides itself when its animation ends).
  virtual void ShowNoMoreMatches() {}
};

class ILevelTutorial {
 public:
  virtual ~ILevelTutorial() = default;
  virtual void AddEvent() {}  // hooked in at a level start
  virtual void DisableSingleTutorial() {}
};

class ILevelAds {
 public:
  virtual ~ILevelAds() = default;
  virtual void CheckAdsEvents(GameState state) { (void)state; }
  virtual void CacheRewarded() {}
};

// The routines of the settle pass, hints, camera fly and win sequence that run on the level manager.
class ILevelFlow {
 public:
  virtual ~ILevelFlow() = default;
  virtual void StartHintSearch() {}  // AI.CheckPossibleCombines
  virtual void NoMatches() {}
  virtual void RestartIdleItemsDirection() {}
  // The camera fly; at its end it calls GameStart().
  virtual void AnimateField(engine::Vector3 destination, float size) {
    (void)destination;
    (void)size;
  }
  // The animal-box intro; calls `done` when it has played.
  virtual void ShowSquareAnima(std::function<void()> done) {
    if (done) done();
  }
  virtual void StartPreWinAnimations() {}
  virtual void ChangeSubLevel() {}
  virtual void InitProgressBar() {}
  // Reloads the level scene (debug keys and the test mode).
  virtual void RestartLevel() {}
};

}  // namespace Fernlace::Scripts::Core
