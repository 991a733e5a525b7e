// The tutorial's focus mask: a cover over the hero pages' canvas that darkens the screen outside a
// hole around one lifted button. FocusOn opens the hole at the button, as large as the screen, and
// the hole eases to the button's half size over about 0.3 s of game time; ClearFocus closes it, so the
// mask is a plain blocking cover. The cover takes every touch outside the lifted button (which, a
// child of the mask, lies above it).
#pragma once

#include <array>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "player/InstructModule.h"

namespace Qz {

class HideButton : public engine::Cloneable<HideButton, engine::Behaviour>, public InstructMask {
 public:
  static constexpr const char* kTag = "HideButton";
  static constexpr float kSmoothTime = 0.3f;
  static constexpr float kMenuViewHalfHeight = 640;  // the camera's half height on the menu pages

  // Set in the scene.
  std::vector<engine::Ref<engine::GameObject>> instructButtons;
  // By the same index: a target on another page, lit instead when that page is the one showing (the
  // step whose callers lead to two different pages).
  std::vector<engine::Ref<engine::GameObject>> instructAlternates;
  // The first battles' hint targets on the battle page: the stick's area, then the goal board.
  std::vector<engine::Ref<engine::GameObject>> battleHints;
  engine::Ref<engine::GameObject> handButton, handButton1, nextBtn;
  engine::Ref<engine::canvas::Text> guideText;
  // The cover: a full-screen image that takes the touches; its shade is drawn by the four strips.
  engine::Ref<engine::canvas::Image> coverImage;
  std::vector<engine::Ref<engine::canvas::Image>> shade;  // above, below, left and right of the hole
  engine::canvas::Vector4 center{0, 0, 0, 0};
  engine::Ref<engine::canvas::Image> target;  // not used
  float diameter = 0;                         // not used

  // The cover image's material: the hole's centre "_Center" and half extents "_SliderX", "_SliderY", in
  // the canvas's local units (the image gets one when the scene gives it none).
  engine::canvas::MaterialRef material;
  float offsetX = 0, offsetY = 0;
  float currentX = 0, currentY = 0;
  float xVelocity = 0, yVelocity = 0;

  void Awake() override;
  void Update() override;

  void FocusOn(engine::canvas::RectTransform* targetRect);
  void ClearFocus() override;

  // What the tutorial module uses.
  std::vector<engine::Ref<engine::GameObject>>& InstructButtons() override { return instructButtons; }
  std::vector<engine::Ref<engine::GameObject>>& InstructAlternates() override { return instructAlternates; }
  engine::GameObject* BattleHintTarget(int stage) override {
    const size_t i = stage < 3 ? 0 : 1;
    return i < battleHints.size() ? battleHints[i].get() : nullptr;
  }
  engine::GameObject* HandButton() override { return handButton.get(); }
  engine::GameObject* HandButton1() override { return handButton1.get(); }
  engine::GameObject* NextButton() override { return nextBtn.get(); }
  engine::GameObject* GuideTextObject() override { return guideText ? guideText->gameObject() : nullptr; }
  void SetGuideText(const std::string& text) override;
  void AddNextListener(std::function<void()> listener) override;
  void AddTouchListener(engine::GameObject* target, std::function<void()> listener) override;
  void FocusOnButton(engine::GameObject* button) override;
  void FitToView() override;
  void SetButton(int index, engine::GameObject* btn);

  // The hero pages' canvas (the object named "Canvas"), found on first use.
  engine::canvas::RectTransform* canvas();
  // The point of the mask's own rectangle (the canvas's, at the menu pages' zoom) under a world
  // position (z ignored).
  engine::Vector2 WordToCanvasPos(engine::canvas::RectTransform* canvasRect, engine::Vector3 world) const;

 private:
  // The strips follow the material: the screen less the hole.
  void LayOutShade();
  void FetchMaterial();
  engine::Ref<engine::canvas::RectTransform> canvas_;
};

}  // namespace Qz
