// The tutorial progress shared by the hero-mode tutorial and the home tutorial: the current
// index (for the home tutorial, the chapter index from 0) and one step counter per chapter,
// saved under InstructIndex and InstructSteps. The tutorial's mask object is the scene object
// tagged "HideButton".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Step.h"
#include "framework/kernel/RootModule.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Qz {

// What the tutorial needs of its focus mask (the hero pages' mask provides it on the object tagged
// "HideButton"): the prepared targets by tutorial index, the two hands, the next button and the guide
// text, and the hole.
class InstructMask {
 public:
  virtual ~InstructMask() = default;
  virtual std::vector<engine::Ref<engine::GameObject>>& InstructButtons() = 0;
  // A second target for an index, on another page: lit in place of the entry when the entry's page is
  // not the one showing and this one's is (mostly empty).
  virtual std::vector<engine::Ref<engine::GameObject>>& InstructAlternates() = 0;
  // The battle page's place a first battle's hint opens its hole on: the stick's area for stages 1
  // and 2, the goal board from stage 3 on. None when the scene has none.
  virtual engine::GameObject* BattleHintTarget(int stage) = 0;
  virtual engine::GameObject* HandButton() = 0;
  virtual engine::GameObject* HandButton1() = 0;
  virtual engine::GameObject* NextButton() = 0;
  virtual engine::GameObject* GuideTextObject() = 0;
  // Shows the text as given: the caller has put it in the player's language.
  virtual void SetGuideText(const std::string& text) = 0;
  virtual void AddNextListener(std::function<void()> listener) = 0;
  // Runs the listener on each touch (pointer-down) of the object.
  virtual void AddTouchListener(engine::GameObject* target, std::function<void()> listener) = 0;
  virtual void FocusOnButton(engine::GameObject* button) = 0;
  // Sizes the mask to the camera's view, so that its cover, texts and hands keep their sizes on
  // the screen where the camera zooms (the battle sees the field's units). Called as it comes on,
  // before anything is lifted under it.
  virtual void FitToView() = 0;
  virtual void ClearFocus() = 0;
};

// What the tutorial reaches above the player state, filled in at start-up by the hero mode.
struct InstructSlots {
  // Starts the run of the battle page (the object named "GamePage"); false when there is none.
  std::function<bool()> startBattleRun;
  // The mask object, for a scene whose mask starts switched off (a tag search finds active objects only).
  engine::Ref<engine::GameObject> maskObject;
  static InstructSlots& Get();
};

class InstructModule : public BaseModule {
 public:
  void Notify(RootModule::ModuleEvent ev, int data) override;

  // Finds and hides the mask object (once), loads the saved index, and sets the new-hand-award
  // flag when the saved hero list is absent or holds no hero 2001.
  void Init();
  // Clears the mask's focus and shows the mask (before every window, layer or dialog).
  void ShowHideLayer();
  // Hides the mask.
  void HideHideLayer();
  // A window that opened over the pages went away without closing itself (the binary hides the home
  // windows at once over a hero page): its cover goes with it, unless a step shows, which gets its
  // mask and hole back.
  void WindowGone();

  int32_t GetInstructIndex() const { return instructIndex; }
  void SetInstructIndex(int32_t index);
  // The step counter of a chapter index; 0 when none is saved.
  int32_t GetStep(int32_t chapterIndex) const;
  void SetStep(int32_t chapterIndex, int32_t step);

  // What the home tutorial calls them: the index set and stored; one chapter's step stored; the
  // current index's step (0 when absent; a missing step dictionary is stored empty first).
  void SaveInstructIndex(int32_t idx) { SetInstructIndex(idx); }
  void SaveInstuctSteps(int32_t idx, int32_t step) { SetStep(idx, step); }
  int32_t GetInstuctSteps();

  // Lifts instruct button i above the mask when it is the one due; false (the mask off) otherwise.
  bool FirstShowInstruct(int inputIndex);
  // Puts the button highlighted last back where it was and switches the mask off.
  void SecondRemoveInstruct(int inputIndex);
  // The first battles' hints: level 1 and 2 on button 9, level 3 on button 10 (ending the first play).
  bool ShowInstructAtGame(int lv);
  void RemoveGameInstruct(int lv);
  // Brings the object tagged "NewHandAward" into view once the tutorial is over and hero 2001 is not owned.
  void ShowNewHandAward();
  bool ShowNewHandAwardGameEnd();
  void ShowInstruct(int inputIndex);
  bool HasFinishInstruct() const;
  bool GetFirstFinishInstruct() const { return firstFinishInstruct; }
  // The sum of the local positions of t and all its parents (logged by the highlight).
  static engine::Vector3 GetGlobalPosition(engine::Transform* t);

  // The hint texts of the first three battles.
  static constexpr const char* kHintMove = "Drag to move \nPress to shoot";
  static constexpr const char* kHintJump = "Drag to jump";
  static constexpr const char* kHintBreak = "Try to break 10 pineapples";

  InstructMask* mask();
  size_t ButtonCount();
  engine::GameObject* Button(int i);
  // Button i, or its alternate when that one is on the page showing and the entry's page is not.
  engine::GameObject* ShownButton(int i);
  // Whether the object is within the screen around the mask (not on a page parked away).
  bool OnScreen(engine::GameObject* go);
  static constexpr float kOnScreen = 1000;

  int32_t instructIndex = 0;
  bool newHandAward = false;
  bool firstFinishInstruct = false;
  engine::Ref<engine::Transform> lastParent;
  engine::Vector3 lastPostion{};

 private:
  void RefreshNewHandAward();
  // Finds the mask once (the object tagged "HideButton", else the slot's) and switches it off.
  void FindMask();
  // Switches every target off while a step shows, keeping what each was; GiveBackButtons restores it
  // when the step clears.
  void SwitchOffButtons();
  void GiveBackButtons();
  // Off also ends the step showing: nothing is lit under a mask that is off.
  void SetMaskActive(bool on);
  // The step's hole is open: what WindowGone gives back (with the guide text as the step left it).
  void NoteHoleOpen();
  // The lifted button back under its parent in its place; none when nothing is lifted.
  void PutBack();
  // lastParent := b's parent, unless b is still lifted (its parent then is the mask, and taking that
  // would keep it under the mask for good).
  void TakeParent(engine::GameObject* b);
  void HandsAway();
  // Shared first half of the highlight and the hint: target `index` (b, or its alternate on the page
  // showing by then, left in b) lifted under the mask in its place on screen.
  engine::Step Lift(int index, engine::Ref<engine::GameObject>& b);
  // The mask's hole on a lifted button, the button on and the hand beside it; null without a mask.
  InstructMask* FocusOnLifted(engine::GameObject* b);
  engine::Step Highlight(int index, engine::Ref<engine::GameObject> b);
  engine::Step Hint(int index, engine::Ref<engine::GameObject> b, int lv);
  // The third hint's way on: the run starts and the hint goes.
  void StartRunFromHint();

 public:
  // Whether a first battle's hint is what the mask shows now (no later step has taken it over).
  bool HintShowing();
  // Takes such a hint away, putting its target back (nothing when none shows).
  void DropBattleHint();

 private:
  engine::Ref<engine::GameObject> mask_;
  engine::Ref<engine::GameObject> lifted_;
  std::vector<std::pair<engine::Ref<engine::GameObject>, bool>> switchedOff_;
  bool hasMask_ = false;
  bool stepShowing_ = false;
  bool holeOpen_ = false;
  bool guideOn_ = false;
  bool nextBound_ = false;
  bool goalBound_ = false;
};

}  // namespace Qz
