// Drives the UI from tests: clicks an object, a path or a point through the same hit testing,
// propagation and touchability rules as a player's tap, and steps frames.
#pragma once

#include <string>

#include "engine/ui/GComponent.h"

namespace engine::ui {

class UIHarness {
 public:
  // False when the object would not receive a click (hidden, untouchable, grayed, off stage).
  static bool Click(GObject* object);
  // A path of child names below `from` ("Btn_20/lockBtn"); false when it leads nowhere.
  static bool ClickPath(GComponent* from, const std::string& path);
  // A tap at a point of the UI root; false when it hits nothing.
  static bool ClickAt(float x, float y);
  // Taps the centre of the object as a player would: whatever lies on top there gets it.
  static bool TapOn(GObject* object);
  static void StepFrames(int frames, double dt = 1.0 / 60.0);
  // Frames of dt until `seconds` of unscaled time have passed.
  static void StepSeconds(double seconds, double dt = 1.0 / 60.0);
};

}  // namespace engine::ui
