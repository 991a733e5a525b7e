// The home tutorial driver: chapters of story lines (InstructConf, StoryLine), progress in the
// tutorial module (its index and per-chapter steps). The window manager reaches it through its
// hooks checkGuide / excuteGuide, which ConnectHomeGuide fills at start-up; every window whose
// button a line may point at calls PkgUIManager::CheckGuide after doing its own work.
#pragma once

#include "framework/ui/PkgUIManager.h"

namespace Qz::HomeGuide {

// Decides which line comes next, whether the chapter may start, saves the progress, sends
// "GuideStep" and has ExcuteGuide show the line after its delay.
void CheckGuide(BaseFramework::PkgUIManager& manager);
// Shows story line `line` after its delay (a one-shot UI timer).
void ExcuteGuide(BaseFramework::PkgUIManager& manager, int line);
// Whether the level counter (1 without a record) is at most lv + 1.
bool CheckGuideLevel(int lv);
// Whether tree-house slot 2 holds no decoration.
bool BuyYield();

void ConnectHomeGuide(BaseFramework::PkgUIManager& manager);

}  // namespace Qz::HomeGuide
