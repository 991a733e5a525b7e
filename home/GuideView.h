// The tutorial layer: a backdrop with a cut-out around one target, a frame, a pointing hand, a
// talk bubble that types its text and a "Next" button for lines that only talk. Shown with
// ShowLayer("GuideView") by the tutorial driver (and the closing hints of the tree house and the
// map); package "Public", component "GuideLayer": "guideText" (a label with the text "title", the
// background "n8" and the controller "player"), "n5" (Next, holding "n3"), "bg", "window", "top",
// "down", "left", "right", "select", "n18", controllers "GuideCompCtrl" and "GuideTextCtrl".
// The layer itself places the four backdrop pieces around the cut-out; "window", "select", "n18"
// and the bubble take no taps, so a tap inside the cut-out reaches the target beneath and one
// outside lands on a backdrop piece.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/TypingEffect.h"
#include "engine/ui/UITypes.h"
#include "home/GuideViewPort.h"
#include "home/HomeDialog.h"

class GuideView : public HomeDialog, public IGuideView {
 public:
  GuideView() : HomeDialog("Public", "GuideLayer", false) {}

  void ActGuideComp(engine::ui::GComponent* maskComp, int handType, float tipPos) override;
  void DisActGuideComp() override;
  void ActGuideText(const std::string& text, int feel, int player, float tipPos) override;
  void DisActGuideText() override;
  void ShowNextBtn(bool active);
  void ShowTalk(bool active) override;
  void ClearText() override;
  static bool isLenth(const std::string& ch);
  std::array<int32_t, 3> IsHanZi(const std::string& ch);
  void SetMask(engine::ui::Rect) {}

  // The cut-out of a target of the given size, in the target's own coordinates.
  static engine::ui::Rect CutOut(float w, float h);
  // "Next": completes the typing, else hands back to the driver.
  void Next();

  struct Vec3 {
    float x = 0, y = 0, z = 0;
  };
  Vec3 pos;
  engine::ui::GObject* guideTextTrans = nullptr;
  std::unique_ptr<engine::ui::TypingEffect> _te1;
  std::array<int32_t, 3> textArray{};

 protected:
  void Init() override;

 private:
  void PlaceBubble(float tipPos);
  // Moves the talk bubble off the highlight's frame when its place would cover it.
  void KeepBubbleOff(const engine::ui::Rect& frame);
  void PlaceBackdrop(const engine::ui::Rect& cut);
  int handType_ = 0;
};
