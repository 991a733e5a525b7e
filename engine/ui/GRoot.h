// The UI root of the current App: design size 720 x 1280 with the content scale matched to the
// screen width, the windows in show order (last shown on top), pop-ups above them, hit testing
// and click dispatch. Global coordinates are the root's, in design units.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/GObject.h"
#include "engine/ui/UITypes.h"

namespace engine::ui {

class Window;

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
  // A tap at a global point: closes pop-ups it falls outside of, brings its window to the front
  // (when the window wants that) and dispatches the click. True when an object got it.
  bool Tap(Vec2 point);
  // A tap at screen pixels, handled in the next frame's input phase.
  void QueueTap(Vec2 screen);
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

  // Stage key presses (the back key is "Escape").
  Signal<const std::string&> onKeyDown;
  void DispatchKey(const std::string& key) { onKeyDown.Call(key); }

  // Taps queued by the input backend; the UI runtime drains them once per frame.
  void ProcessInput();

 private:
  friend class Window;
  void Detach(Window* win);
  void Recompute();
  void PrunePopups();
  void Dispatch(GObject* target);

  std::vector<Window*> windows_;
  struct Popup {
    GObject* object;
    std::weak_ptr<const char> token;
  };
  std::vector<Popup> popups_;
  std::vector<Vec2> pendingTaps_;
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
