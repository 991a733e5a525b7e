// The player's input as the engine sees it: one finger (the mouse stands for it, and so does a
// script), and keys by name ("Escape", "A", "Space", as SDL names them).
//
// Pointer events come in design units of the UI root. Each goes to the UI as pointer 0 (GRoot's
// PointerDown, PointerMove, PointerUp: buttons press, sliders and scroll panes drag, a release over
// what was pressed clicks with bubbling). Typed text goes to the focused text input. The scenes read
// the same finger through Input
// (pressed / held / released this frame, id 0) in screen pixels with the origin at the lower left, as
// Camera::ScreenToWorldPoint takes them. "Escape" is the back key: it reaches GRoot::onKeyDown.
#pragma once

#include <set>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/GObject.h"

namespace engine::render {

// A point of the window (its own units, as the mouse reports them) in the UI root's design units:
// through the window's pixel size (high-density screens have more pixels than points) and the root's
// content scale.
ui::Vec2 WindowToDesign(ui::Vec2 windowPoint, ui::Vec2 windowSize, ui::Vec2 pixelSize, float contentScale);

class InputState {
 public:
  static InputState& Get();

  // Start of a frame's input: what happened "this frame" is forgotten.
  void BeginFrame();

  void PointerDown(ui::Vec2 design);
  void PointerMove(ui::Vec2 design);
  void PointerUp(ui::Vec2 design);
  void KeyDown(const std::string& key);
  void KeyUp(const std::string& key);
  // Typed text: to the focused toolkit text input, else the focused canvas input field, else ignored
  // with a log line.
  void Text(const std::string& utf8);

  bool pressedThisFrame() const { return pressedNow_; }
  bool releasedThisFrame() const { return releasedNow_; }
  bool held() const { return held_; }
  ui::Vec2 position() const { return position_; }  // design units
  int clicks() const { return clicks_; }           // releases that became clicks, for tests and tools

  bool KeyHeld(const std::string& key) const { return keysHeld_.count(key) > 0; }
  bool KeyPressedThisFrame(const std::string& key) const { return keysDown_.count(key) > 0; }
  bool KeyReleasedThisFrame(const std::string& key) const { return keysUp_.count(key) > 0; }

 private:
  bool pressedNow_ = false, releasedNow_ = false, held_ = false;
  ui::Vec2 position_;
  int clicks_ = 0;
  std::set<std::string> keysHeld_, keysDown_, keysUp_;
};

// What scene code reads, as the engine's input module offers it. Button 0 is the finger.
class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  // Screen pixels, origin at the lower left.
  static Vector3 mousePosition();
  static int touchCount();  // 1 while the finger is down
  static bool GetKey(const std::string& key);
  static bool GetKeyDown(const std::string& key);
  static bool GetKeyUp(const std::string& key);
};

}  // namespace engine::render
