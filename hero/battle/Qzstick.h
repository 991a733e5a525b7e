// The battle's on-screen joystick: a base ring that jumps to where the finger goes down and a knob that
// follows it within the ring. One finger's touches become HANDLE_CONTROL [ControlAction, degrees,
// offset] on the event bus, which the battle page turns into hero movement. Any finger going up clears
// control; only the owner's recentres and sends End.
//
// NewPlayerstick is the second stick of the hero mode: horizontal only, its knob never visible, its
// events in the two-item form [ControlAction, 2D offset]. Nothing places it in the battle.
//
// Both are plain objects of the UI layer: the scene hands them the canvas's pointer events (screen
// pixels, pointer id) and the conversion from a screen point to the stick object's local space (the
// main camera's screen-to-world, then the object's inverse transform).
#pragma once

#include <functional>

#include "engine/core/Math.h"

namespace Qz {

// The joystick's phase, first in every HANDLE_CONTROL event.
enum class ControlAction : int { Begin = 0, Drag = 1, End = 2 };

using ScreenToLocal = std::function<engine::Vector3(engine::Vector3 screen)>;

class Qzstick {
 public:
  static constexpr float kKnobLimit = 14;  // the knob stops at +-14 per axis, whatever the radius

  float radius = 40;
  int _pointerId = -10;
  bool _is_controlling = false;
  float _degree = 20;
  int offsetX = 0;

  // Scene state: local positions of the knob (in the object), the base, and the stick's object.
  engine::Vector3 stickPos, bgPos{0, -46.6f, 0}, objectPos;
  float stickRotationZ = 0;
  float stickAlpha = 1, bgAlpha = 1;
  bool upShown = false, leftShown = false, downShown = false, rightShown = false;
  bool shown = true;

  ScreenToLocal screenToLocal;  // none: the screen point itself, less the object's place

  void OnPointerDown(engine::Vector2 screen, int pointerId);
  void OnDrag(engine::Vector2 screen, int pointerId);
  void OnPointerUp(engine::Vector2 screen, int pointerId);
  bool IsControlling() const { return _is_controlling; }
  void UpdateStickPos(float x, float y);
  engine::Vector2 GetPos() const { return {stickPos.x - bgPos.x, stickPos.y - bgPos.y}; }
  void UpdateStickPosToCenter();
  void SetOffset(int x) { offsetX = x; }

 private:
  engine::Vector3 ToLocal(engine::Vector2 screen) const;
};

class NewPlayerstick {
 public:
  float radius = 40;
  int _pointerId = -10;
  bool _is_controlling = false;
  static constexpr float targetScale = 7.22093f;

  engine::Vector3 stickPos, bgPos;
  float stickAlpha = 1;
  ScreenToLocal screenToLocal;

  void OnPointerDown(engine::Vector2 screen, int pointerId);
  void OnDrag(engine::Vector2 screen, int pointerId);
  void OnPointerUp(engine::Vector2 screen, int pointerId);
  bool IsControlling() const { return _is_controlling; }
  engine::Vector2 GetPos() const { return {stickPos.x - bgPos.x, stickPos.y - bgPos.y}; }
  void UpdateStickPosToCenter() { stickPos = {0, 0, 0}; }

 private:
  void UpdateKnob(engine::Vector2 screen);
};

// Empty behaviours of the hero mode: nothing refers to them.
class HeroAni {
 public:
  void Start() {}
  void Update() {}
};
class GravityController {};

}  // namespace Qz
