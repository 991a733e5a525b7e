// What the home windows ask of the tutorial layer ("GuideView"), which its own window implements.
// A layer that is not there (not registered yet) is the window manager's logged miss.
#pragma once

#include <string>

#include "engine/ui/GComponent.h"

class IGuideView {
 public:
  virtual ~IGuideView() = default;
  // Shows or hides the talk bubble.
  virtual void ShowTalk(bool active) = 0;
  virtual void ClearText() = 0;
  // Types `text` in the bubble for speaker page `player` at offset `tipPos`; `feel` is not used.
  virtual void ActGuideText(const std::string& text, int feel, int player, float tipPos) = 0;
  // Highlights `maskComp` with hand kind `handType`.
  virtual void ActGuideComp(engine::ui::GComponent* maskComp, int handType, float tipPos) = 0;
  // Removes the highlight; hides the text.
  virtual void DisActGuideComp() {}
  virtual void DisActGuideText() {}
};
