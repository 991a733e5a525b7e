// On the root rectangle of the hero mode's canvas: fits the layout made for the root's laid-out size
// (the design size) onto the screen. The root is scaled uniformly by the smaller of the two
// screen-to-design ratios, so nothing is cut off, and stretched along the other axis to cover the
// screen. The adapted size and the two ratios are shared (the last adapted root wins). The page
// switcher calls RecoverScale on every page change.
#pragma once

#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

class QzScaleRoot : public engine::Behaviour {
 public:
  // The root (none: the rectangle on this object), the camera and canvas of the zoom routine, and
  // the objects the notch adjustment moves.
  engine::Ref<engine::canvas::RectTransform> recttransform;
  engine::Ref<engine::render::Camera> mainCamera;
  engine::Ref<engine::canvas::Canvas> mainCanvas;
  std::vector<engine::Ref<engine::GameObject>> notchTopMove;
  std::vector<engine::Ref<engine::GameObject>> notchBottomMove;
  float scale = 1;
  float scaleY = 1;
  static constexpr float ppOneSec = 0.01f;
  // The zoom routine gives up after this many steps.
  static constexpr int kMaxZoomSteps = 10000;

  // Shared by every root of the App.
  static bool& inited();
  static float& Width();
  static float& Height();
  static float& Xscale();
  static float& Yscale();

  // Made: survives scene loads and computes the figures (from the root's laid-out size and the screen).
  void Awake() override;
  // First frame: the root takes the figures; "Is NOTCH False" is logged (the notch flag is off).
  void Start() override;

  void RecoverScale() { AdjustSize(); }
  void AdjustSize();
  void InitPara();
  void AutosetXYscale();
  void AdjustNotch();
  // Logs, for every box body below the root (inactive ones too), its top object's name, "---->" and the
  // path of names from the body's object up to it.
  void GetUIObjHave();
  // Drives the camera's size until the canvas's horizontal scale is within 0.001 of 4.186047 / Xscale.
  // Nothing starts it.
  engine::Step ComputeCameraScale();

  static constexpr bool kIsNotch = false;

 private:
  engine::canvas::RectTransform* Root();
};
