// Small scene behaviours of the hero mode without a page of their own: the quit notice that fades out
// and parks itself, and the holders and markers the scene carries (the roster drops the tutorial
// markers of every card but the first).
#pragma once

#include <string>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Qz {

class QuitWindow : public engine::Cloneable<QuitWindow, engine::Behaviour> {
 public:
  // Below this alpha the fade is over (two steps of 255).
  static constexpr float kGoneAlpha = 2.0f / 255.0f;
  static constexpr engine::Vector3 kParkedAt{-10000, 0, 0};

  // Set in the scene: the parts that fade.
  std::vector<engine::Ref<engine::canvas::Image>> components;
  engine::Ref<engine::canvas::Text> showText;
  float fadingSpeed = 0.5f;  // of the way per second of game time

  // Nothing in the game starts the fade yet: whoever shows the notice sets both and brings it into view.
  bool fading = false;
  float startFadingTimep = 0;  // game time at the fade's start
  engine::canvas::Color originalColor{1, 1, 1, 1};
  engine::canvas::Color transparentColor{1, 1, 1, 0};

  void Start() override;
  void Update() override;
  void SetColor(const engine::canvas::Color& c);
};

// The recording buttons' holder; no behaviour of its own.
class Replay : public engine::Cloneable<Replay, engine::Behaviour> {
 public:
  engine::Ref<engine::GameObject> recordButton, previewButton, discardButton;
  std::string lastError;
};

// Markers: no fields, no behaviour.
class GuideBox : public engine::Cloneable<GuideBox, engine::Behaviour> {};
class GuideObj : public engine::Cloneable<GuideObj, engine::Behaviour> {};

}  // namespace Qz
