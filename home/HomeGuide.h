// The home tutorial driver: chapters of story lines (InstructConf, StoryLine), progress in the
// tutorial module (its index and per-chapter steps). The window manager reaches it through its
// hooks checkGuide / excuteGuide, which ConnectHomeGuide fills at start-up; every window whose
// button a line may point at calls PkgUIManager::CheckGuide after doing its own work.
#pragma once

#include <string>
#include <vector>

#include "config/StoryLine.h"
#include "framework/ui/PkgUIManager.h"

namespace Qz::HomeGuide {

// Decides which line comes next, whether the chapter may start, saves the progress, sends
// "GuideStep" and has ExcuteGuide show the line after its delay. `restart` chooses the line as the
// game's first check does (manager.isFirst).
void CheckGuide(BaseFramework::PkgUIManager& manager, bool restart = false);
// Shows story line `line` after its delay (a one-shot UI timer).
void ExcuteGuide(BaseFramework::PkgUIManager& manager, int line);
// Whether a tap at the target's centre would reach it: the topmost touchable there, through every
// window, dialog and layer but the tutorial's own, is the target or inside it. A target that takes
// no taps itself (a frame over a list) only needs its own window on top there.
bool TopmostAtCentre(BaseFramework::PkgUIManager& manager, engine::ui::GComponent* target);
// Whether the level counter (1 without a record) is at most lv + 1.
bool CheckGuideLevel(int lv);
// Whether tree-house slot 2 holds no decoration.
bool BuyYield();

void ConnectHomeGuide(BaseFramework::PkgUIManager& manager);

// The highlight lines (type 0) whose path does not lead to a component of its window's package,
// one finding each ("line 9: HomeWindow/guideSelect leads to no component"): such a
// line could never show. Windows are made from their registered types; a list index stands for
// the list's default item.
std::vector<std::string> StoryTargetFaults(const std::vector<StoryLine>& rows);

}  // namespace Qz::HomeGuide
