// The tutorial progress shared by the hero-mode tutorial and the home tutorial: the current
// index (for the home tutorial, the chapter index from 0) and one step counter per chapter,
// saved under InstructIndex and InstructSteps. The tutorial's mask object is the scene object
// tagged "HideButton".
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "framework/kernel/RootModule.h"

namespace engine {
class GameObject;
}

namespace Qz {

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

  int32_t instructIndex = 0;
  bool newHandAward = false;

 private:
  engine::Ref<engine::GameObject> mask_;
  bool hasMask_ = false;
};

}  // namespace Qz
