// The UI root of the current App: design size 720 x 1280 with the content scale matched to the
// screen width, the windows in show order (last shown on top), pop-ups above them, hit testing
// and click dispatch. Global coordinates are the root's, in design units.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ui/GObject.h"
#include "engine/ui/UITypes.h"

namespace engine::ui {

class Window;
class GButton;
class GSlider;

enum class ScreenMatchMode { MatchWidth, MatchHeight };

class GRoot {
 public:
  GRoot();
  ~GRoot();
  GRoot(const GRoot&) = delete;
  GRoot& operator=(const GRoot&) = delete;

  // The root of the current App.
  static GRoot& inst();

  // Screen pixels; the root's size in design units follows from the content scale.
  void SetScreenSize(float pixelsWide, float pixelsHigh);
  void SetContentScaleFactor(float designWidth, float designHeight,
                             ScreenMatchMode mode = ScreenMatchMode::MatchWidth);
  float contentScaleFactor() const { return scale_; }
  // The root covers the whole screen: its size is the screen's in design units (always so here;
  // kept for the start-up's call).
  void MakeFullScreen() { Recompute(); }
  float width() const { return width_; }
  float height() const { return height_; }
  Vec2 ScreenToRoot(Vec2 screen) const { return {screen.x / scale_, screen.y / scale_}; }
  Vec2 RootToScreen(Vec2 point) const { return {point.x * scale_, point.y * scale_}; }
  // The screen in pixels.
  float screenWidth() const { return screenW_; }
  float screenHeight() const { return screenH_; }
  std::string defaultFont;

  // Bottom to top. A copy: windows may come and go while the caller walks it.
  std::vector<Window*> Windows() const { return windows_; }
  Window* topWindow() const { return windows_.empty() ? nullptr : windows_.back(); }
  void ShowWindow(Window* win);
  void HideWindow(Window* win);
  void HideWindowImmediately(Window* win);
  void BringToFront(Window* win);

  // Pop-ups stand above every window until hidden or until a tap lands outside them. Not owned.
  void ShowPopup(GObject* popup);
  void HidePopup(GObject* popup = nullptr);  // null = all
  // Pop-ups whose object is gone no longer count.
  bool hasAnyPopup() const { return !Popups().empty(); }
  // Bottom to top, those still alive.
  std::vector<GObject*> Popups() const;
  // Whether a pop-up stands on the stage: it has no parent, or its ancestors are visible and the
  // topmost of them is a showing window. A pop-up inside a hidden window is not drawn and takes
  // no taps (and a tap elsewhere does not close it).
  bool IsPopupShown(const GObject* popup) const;

  // The topmost visible, touchable, enabled object under a global point, across pop-ups and
  // windows; none when the point falls through everything.
  GObject* HitTest(Vec2 point) const;
  // A tap at a global point: a press and a release there (see PointerDown). True when an object
  // got the click.
  bool Tap(Vec2 point);
  // A tap at screen pixels, handled in the next frame's input phase.
  void QueueTap(Vec2 screen);

  // Pointers (fingers; the mouse is pointer 0) at global points. A press closes the pop-ups it
  // falls outside of, focuses a text input it lands on (or drops the focus), presses the button
  // under it, sets a slider under it, and runs the press entries of the pointer triggers of the
  // object under it (grayed ones too) and its ancestors. Moves run their move entries, drag a
  // slider, and past kDragThreshold scroll the innermost scrolling component pressed. A release
  // runs the release entries and clicks what was pressed (bringing its window to the front when
  // the window wants that) if the pointer is still over it and no drag scrolled; true then.
  static constexpr float kDragThreshold = 10;
  static constexpr int kTapPointer = -1;
  void PointerDown(int id, Vec2 point);
  void PointerMove(int id, Vec2 point);
  bool PointerUp(int id, Vec2 point);
  bool IsPointerDown(int id) const;
  // The same at screen pixels, in the next frame's input phase, in the order queued.
  void QueuePointerDown(int id, Vec2 screen);
  void QueuePointerMove(int id, Vec2 screen);
  void QueuePointerUp(int id, Vec2 screen);

  // The object keyboard text goes to (a text input), or none.
  GObject* focus() const { return focus_.get(); }
  void SetFocus(GObject* object);
  // Runs the click of `target` and its ancestors up to its window. False (and nothing runs)
  // when the object is not on the stage, or it or an ancestor is hidden, untouchable or grayed.
  bool Click(GObject* target);
  bool IsOnStage(const GObject* object) const;
  // Whether a click on the object would be received.
  bool IsClickable(const GObject* object) const;

  // The modal wait indicator (the HTTP layer shows it while a request runs).
  void ShowModalWait() { modalWait_ = true; }
  void CloseModalWait() { modalWait_ = false; }
  bool modalWaiting() const { return modalWait_; }

  // Stage key presses (the back key is "Escape"). A focused text input takes its editing keys
  // ("Backspace", "Delete", "Left", "Right", "Home", "End", "Return") first; the rest reach
  // onKeyDown.
  Signal<const std::string&> onKeyDown;
  void DispatchKey(const std::string& key);
  // Typed text (UTF-8) for the focused input.
  void DispatchText(const std::string& text);
  void QueueKey(const std::string& key);
  void QueueText(const std::string& text);

  // Input queued by the input backend; the UI runtime drains it once per frame.
  void ProcessInput();

 private:
  friend class Window;
  void Detach(Window* win);
  void Recompute();
  void PrunePopups();
  void Dispatch(GObject* target);
  GObject* Hit(Vec2 point, bool grayedCounts) const;

  struct Press {
    Vec2 start;
    UIRef<GObject> target;              // what a click would reach
    std::vector<UIRef<GObject>> chain;  // what the triggers run on: the touched object up
    UIRef<GButton> button;
    UIRef<GSlider> slider;
    UIRef<GComponent> scroller;
    bool dragging = false;
  };
  std::map<int, Press> presses_;
  UIRef<GObject> focus_;
  enum class InputKind { Tap, Down, Move, Up, Key, Text };
  struct Input {
    InputKind kind;
    int id;
    Vec2 screen;
    std::string text;
  };
  std::vector<Input> pending_;

  std::vector<Window*> windows_;
  struct Popup {
    GObject* object;
    std::weak_ptr<const char> token;
  };
  std::vector<Popup> popups_;
  float screenW_ = 720;
  float screenH_ = 1280;
  float designW_ = 720;
  float designH_ = 1280;
  ScreenMatchMode mode_ = ScreenMatchMode::MatchWidth;
  float scale_ = 1;
  float width_ = 720;
  float height_ = 1280;
  bool modalWait_ = false;
};

}  // namespace engine::ui
