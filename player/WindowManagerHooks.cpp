/*
 * Fills the window manager's hooks with functions that forward to the tutorial's mask layer and
 * the player's lives.
 */
#include "player/WindowManagerHooks.h"

#include "framework/kernel/RootModule.h"
#include "framework/ui/PkgUIManager.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"

namespace Qz {

namespace {
// Looked up again on every hook call, so no pointer is kept; without a root module or tutorial,
// the mask hooks do nothing.
InstructModule* Tutorial() {
  RootModule* root = RootModule::Instance();
  return root ? root->GetModule<InstructModule>() : nullptr;
}
}  // namespace

void ConnectWindowManager(BaseFramework::PkgUIManager& manager) {
  auto& hooks = manager.hooks;
  hooks.showMaskLayer = [] {
    if (auto* tutorial = Tutorial()) tutorial->ShowHideLayer();
  };
  hooks.hideMaskLayer = [] {
    if (auto* tutorial = Tutorial()) tutorial->HideHideLayer();
  };
  hooks.getLifeNum = [] { return PlayerInfo::GetLifeNum(); };
  hooks.setLifeNum = [](int lives) { PlayerInfo::SetLifeNum(lives); };
}

}  // namespace Qz
