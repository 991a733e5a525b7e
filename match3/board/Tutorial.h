// The level tutorial: a level record naming a tutorial (`selectedTutorial`) lifts the items of one
// predicted combination above a dimmed board with a hint text and waits for the first touch; after it a
// single tutorial may point at one bonus item; on level 5 a colour guide points at a multicolour item.
//
// It runs on the board it is given (the core's prediction and hint search) and the level manager's state
// and events. The main tutorial shows at most once a level.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "match3/board/FieldBoard.h"
#include "match3/core/LevelManager.h"

namespace Fernlace::Scripts::Core {

// What a tutorial number asks for (IsTutorialRequirePregeneration): an item kind or, for 6, the animal
// box's square kind; `none` when the level plays at once.
struct TutorialKind {
  bool none = true;
  bool animalBox = false;
  ItemsTypes item = ItemsTypes::NONE;  // TimeBomb (5) is treated as a plain match
  std::string mainText, singleText;
};
TutorialKind KindOfTutorial(int selectedTutorial);

class TutorialManager : public engine::Behaviour {
 public:
  engine::Ref<FieldBoard> field;
  int tutorials = 6;  // levels numbered at or above this show no main tutorial for the bonus kinds

  std::vector<int> items;        // squares of the main tutorial's combination
  std::vector<int> singleItems;  // squares of the single tutorial
  bool showed = false, checkStarted = false;
  bool tutorialShown = false, singleShown = false;  // the two overlays
  std::string text, singleText;

  // Clears the flags and hooks Check on the wait-for-tutorial and sub-level events, DisableTutorial on
  // play started.
  void AddEvent();
  void RemoveEvents();
  void Check();
  // The first touch: the main tutorial ends (and unhooks itself), the single tutorial may follow 1 s later.
  void DisableTutorial();
  // Every touch: the single tutorial ends.
  void DisableSingleTutorial();
  bool GetSpecialItem(ItemsTypes kind);
  // The item on the square to the right of `sq` on the grid; -1 without one.
  int selectAroundItem(int sq) const;
  void ShowColorGuide();

  void OnDisable() override { RemoveEvents(); }

 private:
  void CheckTutorial();
  void ShowItems();
  void ShowSingleTutor();
  int waitId_ = -1, subId_ = -1, playId_ = -1, turnId_ = -1;
  int selected() const;
};

// The main tutorial's hand: from the hint item's position + (0.5, -0.5) to that position + the swap's
// direction at 1 unit a second, once per physics step, then from the start again.
class HandTutorial : public engine::Behaviour {
 public:
  static constexpr float kSpeed = 1.0f;
  engine::Vector2 tipPosition;  // the hint item's
  engine::Vector2 vDirection;   // where it is swapped to, from it
  // Where the hand stands `elapsed` seconds into a pass (the pass restarts at its end).
  static engine::Vector2 At(engine::Vector2 tip, engine::Vector2 dir, float elapsed);
  void OnEnable() override { elapsed_ = 0; }
  void FixedUpdate() override;

 private:
  float elapsed_ = 0;
};

}  // namespace Fernlace::Scripts::Core
