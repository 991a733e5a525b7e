// The level tutorial: a level record naming a tutorial (`selectedTutorial`) lifts the items of one
// predicted combination above a dimmed board with a hint text and a hand showing the move, and waits
// for the first touch; after it a single tutorial may point at one bonus item; on level 5 a colour guide
// points at a multicolour item.
//
// It runs on the board it is given, else the board the level plays (the core's prediction and hint
// search), and the level manager's state and events. The main tutorial shows at most once a level. It is
// the level manager's tutorial port: the level start hooks it in (AddEvent), every touch calls
// DisableSingleTutorial.
//
// Looks: the overlay `tutorial` is a dimming sprite over the board (sorting layer "UI") with the hand
// and the two arrows of `BanDirection` at the move's item; `Single` holds the single hand. The texts
// are the "LevelTutorial" component of the Match3 UI package ("tutorial/text", "Single/singleText").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Window.h"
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

class TutorialManager : public engine::Behaviour, public ILevelTutorial {
 public:
  static TutorialManager* THIS();

  engine::Ref<FieldBoard> field;  // unset: the board the level plays
  int tutorials = 6;  // levels numbered at or above this show no main tutorial for the bonus kinds

  std::vector<int> items;        // squares of the main tutorial's combination
  std::vector<int> singleItems;  // squares of the single tutorial
  Board::Move move;              // the move the main tutorial shows (the hand's); a < 0 without one
  bool showed = false, checkStarted = false;
  bool tutorialShown = false, singleShown = false;  // the two overlays
  std::string text, singleText;

  // Clears the flags and hooks Check on the wait-for-tutorial and sub-level events, DisableTutorial on
  // play started.
  void AddEvent() override;
  void RemoveEvents();
  void Check();
  // The first touch: the main tutorial ends (and unhooks itself), the single tutorial may follow 1 s later.
  void DisableTutorial();
  // Every touch: the single tutorial ends.
  void DisableSingleTutorial() override;
  bool GetSpecialItem(ItemsTypes kind);
  // The item on the square to the right of `sq` on the grid; -1 without one.
  int selectAroundItem(int sq) const;
  void ShowColorGuide();
  // Where the single hand points: each single item's position moved by (+1, -1).
  std::vector<engine::Vector2> GetSingleItemsPositions() const;
  FieldBoard* board() const;

  // The two overlays' objects (made when the component wakes).
  engine::GameObject* tutorialObject() const { return tutorial_; }
  engine::GameObject* singleObject() const { return single_; }
  engine::ui::GComponent* textView() const { return window_ ? window_->contentPane() : nullptr; }

  void Awake() override;
  void OnEnable() override { AddEvent(); }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CheckTutorial();
  void ShowItems();
  void ShowSingleTutor();
  // Every sprite of the items on `squares` above the dimming (`lifted`) or back.
  void ChangeLayerNum(const std::vector<int>& squares, bool lifted);
  // The overlays, the hand and the texts follow the two flags.
  void ShowOverlays();
  int waitId_ = -1, subId_ = -1, playId_ = -1, turnId_ = -1;
  int selected() const;
  engine::GameObject* tutorial_ = nullptr;
  engine::GameObject* single_ = nullptr;
  std::unique_ptr<engine::ui::Window> window_;
  std::vector<int> lifted_;  // squares whose items are lifted now
};

// The main tutorial's hand: from the hint item's position + (0.5, -0.5) to that position + the swap's
// direction at 1 unit a second, once per physics step, then from the start again. When enabled it takes
// the tutorial's move, lets only its item be touched (tutorialTime) and starts its pass.
class HandTutorial : public engine::Behaviour {
 public:
  static constexpr float kSpeed = 1.0f;
  engine::Ref<TutorialManager> tutorialManager;
  engine::Vector2 tipPosition;  // the hint item's
  engine::Vector2 vDirection;   // where it is swapped to, from it
  // Where the hand stands `elapsed` seconds into a pass (the pass restarts at its end).
  static engine::Vector2 At(engine::Vector2 tip, engine::Vector2 dir, float elapsed);
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  float elapsed_ = 0;
  engine::Ref<Item> tipItem_;
};

// The single tutorial's hand: with one position it stands at (x - 0.82, y + 0.82); with two it goes from
// the first so moved to the second so moved at 1 unit a second, then takes fresh positions and starts
// over. When disabled, the single items' sprites go back under the dimming.
class HandSingleTutorial : public engine::Behaviour {
 public:
  static constexpr float kSpeed = 1.0f;
  static constexpr float kOffset = 0.82f;
  engine::Ref<TutorialManager> tutorialManager;
  // Where the hand stands `elapsed` seconds into a pass over `positions`, and whether the pass is over.
  static engine::Vector2 At(const std::vector<engine::Vector2>& positions, float elapsed,
                            bool* over = nullptr);
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  std::vector<engine::Vector2> positions_;
  float elapsed_ = 0;
};

// Two arrows pulsing at either side of an item: four endless sequences of 0.5 s linear steps, `Left`
// and `Right` scaling to 0.9 then 0.85 of unit scale, `Left` moving its local x to -0.9 then -0.82 and
// `Right` to 0.9 then 0.82; each starts over from its beginning.
class BanDirection : public engine::Behaviour {
 public:
  static constexpr float kStep = 0.5f;
  engine::Transform* Left = nullptr;
  engine::Transform* Right = nullptr;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Fernlace::Scripts::Core
