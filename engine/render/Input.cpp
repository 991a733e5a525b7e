/*
 * Pointer, key and text events are pushed into one shared InputState, which hands them to the UI
 * root or the canvas and keeps the marks that the static Input getters read. BeginFrame has to run
 * before a frame's events: the pressed and released marks last until it clears them, while held_
 * and keysHeld_ carry over. Positions are kept in design units, and mousePosition converts them to
 * pixels.
 */
#include "engine/render/Input.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/CanvasDraw.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Widgets.h"

namespace engine::render {

// A size or scale of 0 counts as a factor of 1, so nothing divides by zero. In a window 400 wide
// with 800 pixels and a content scale of 1.6, x = 100 becomes 100 * 2 / 1.6 = 125.
ui::Vec2 WindowToDesign(ui::Vec2 p, ui::Vec2 windowSize, ui::Vec2 pixelSize, float contentScale) {
  float sx = windowSize.x > 0 ? pixelSize.x / windowSize.x : 1;
  float sy = windowSize.y > 0 ? pixelSize.y / windowSize.y : 1;
  float scale = contentScale > 0 ? contentScale : 1;
  return {p.x * sx / scale, p.y * sy / scale};
}

InputState& InputState::Get() {
  return App::Current().Singleton<InputState>();
}

void InputState::BeginFrame() {
  pressedNow_ = releasedNow_ = false;
  keysDown_.clear();
  keysUp_.clear();
}

void InputState::PointerDown(ui::Vec2 p) {
  if (held_) PointerUp(position_);  // a lost release: the finger lifts before it lands again
  held_ = true;
  pressedNow_ = true;
  position_ = p;
  // The canvas stands below the UI root: it takes only what the root has nothing under.
  bool toUI = ui::GRoot::inst().HitTest(p) != nullptr;
  // The hit test comes before this call, since a handler run by the press may change what lies
  // under the point.
  ui::GRoot::inst().PointerDown(0, p);
  if (toUI)
    canvas::InputField::Focus(nullptr);  // the canvas's field loses the focus to the UI
  else
    CanvasPointer::Down(p);
}

void InputState::PointerMove(ui::Vec2 p) {
  // The position follows a mouse with no button down too; the UI hears of moves only during a
  // press.
  position_ = p;
  if (held_) ui::GRoot::inst().PointerMove(0, p);
}

void InputState::PointerUp(ui::Vec2 p) {
  if (!held_) return;
  held_ = false;
  releasedNow_ = true;
  position_ = p;
  if (ui::GRoot::inst().PointerUp(0, p)) ++clicks_;
  if (CanvasPointer::HasPress() && CanvasPointer::Up(p)) ++clicks_;
}

void InputState::Text(const std::string& utf8) {
  auto& root = ui::GRoot::inst();
  if (dynamic_cast<ui::GTextInput*>(root.focus())) {
    root.DispatchText(utf8);
  } else if (canvas::InputField* field = canvas::InputField::Focused();
             field && field->isActiveAndEnabled()) {
    field->Type(utf8);
  } else {
    Log::Warning("input: text typed with no field focused, ignored");
  }
}

void InputState::KeyDown(const std::string& key) {
  // A key that repeats while held is already in keysHeld_, so it is not marked as pressed again,
  // yet the UI still gets every repeat.
  if (keysHeld_.insert(key).second) keysDown_.insert(key);
  ui::GRoot::inst().DispatchKey(key);
}

void InputState::KeyUp(const std::string& key) {
  if (keysHeld_.erase(key)) keysUp_.insert(key);
}

bool Input::GetMouseButtonDown(int button) {
  return button == 0 && InputState::Get().pressedThisFrame();
}
bool Input::GetMouseButton(int button) {
  return button == 0 && InputState::Get().held();
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && InputState::Get().releasedThisFrame();
}

Vector3 Input::mousePosition() {
  auto& root = ui::GRoot::inst();
  float s = root.contentScaleFactor();
  ui::Vec2 p = InputState::Get().position();
  // The y axis turns over here: at scale 2 and a root height of 640, y = 100 gives 1280 - 200 =
  // 1080.
  return {p.x * s, root.height() * s - p.y * s, 0};
}

int Input::touchCount() {
  return InputState::Get().held() ? 1 : 0;
}
bool Input::GetKey(const std::string& key) {
  return InputState::Get().KeyHeld(key);
}
bool Input::GetKeyDown(const std::string& key) {
  return InputState::Get().KeyPressedThisFrame(key);
}
bool Input::GetKeyUp(const std::string& key) {
  return InputState::Get().KeyReleasedThisFrame(key);
}

}  // namespace engine::render
