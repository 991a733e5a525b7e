// Fitting the level camera to the board: pure functions of the screen, the board's rectangle and the
// panels, and the handle that applies them to the level camera (zooming smoothly, re-fitting when the
// screen turns).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "match3/services/BoardPorts.h"

namespace engine::render {
class Camera;
}

namespace Fernlace::Scripts::Core {

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// A screen wider than tall is landscape (left), any other portrait.
ScreenOrientation OrientationOf(int screenWidth, int screenHeight);

struct CameraParameters {
  float size = 0;            // orthographic half-height
  engine::Vector2 position;  // camera centre
};

struct CameraFitInput {
  FieldRect field;  // the board's rectangle (world)
  float screenWidth = 720, screenHeight = 1280;
  engine::Vector2 boardPosition;      // the board's pivot
  engine::Vector2 screenCenterWorld;  // the screen's centre as a world point
  engine::Vector2 layoutCenter;       // the centre of the layout rectangle (world)
  engine::Vector2 offsetFieldPosition;
  // Portrait: the first and last portrait panels (world); the first one's height pads the board.
  FieldRect firstPanel, lastPanel;
  // Portrait, when either is given: the screen's panels over the top and the bottom of the level, in
  // screen units (y down, the screen screenWidth x screenHeight); the board fits between them.
  FieldRect topPanel, bottomPanel;
};

constexpr float kMinCameraSize = 3;

// The screen's centre minus the layout's centre.
engine::Vector2 CenterOffset(const CameraFitInput& in);
// Landscape: size = max(h / 2 + 0.5, w × H / W / 2 + 2.0), centre = board + centre offset.
CameraParameters FitLandscape(const CameraFitInput& in);
// Portrait: size = max(w × H / W / 2 + 1.5, (h + 2 panel heights) / 2 + 1.5), centre = the free area's
// centre between the panels − the screen centre + board − offsetFieldPosition. With the screen's panels
// given: the board's squares with 0.3 of a square of air round them fill the screen's width or the free
// band between the panels, whichever is tighter, and stand in the middle of that band.
CameraParameters FitPortrait(const CameraFitInput& in);
CameraParameters Fit(ScreenOrientation orientation, const CameraFitInput& in);

class OrientationGameCameraHandle : public engine::Behaviour {
 public:
  static ScreenOrientation& currentOrientation();

  // What a fit needs of the scene, given by the level manager: the board being played and the panels.
  std::function<IFieldBoard*()> board;
  FieldRect layoutRect;
  std::vector<FieldRect> panelsVertical;
  engine::Vector2 offsetFieldPosition;

  bool levelLoaded = false;
  float latestSize = 0;
  ScreenOrientation previousOrientation = ScreenOrientation::Unknown;
  // Whether a turn of the screen re-fits now (a level runs: not at the home, not while it is built), and
  // whether the camera keeps its place meanwhile (it is flying: the field change and the first fly).
  std::function<bool()> mayRefit;
  std::function<bool()> keepPosition;

  CameraParameters GetCameraParameters();
  engine::Vector2 GetCenterOffset();
  // Zooms the camera to `size` (10 × the frame time a frame, linear), then centres it 1.5 up.
  void SmoothZooming(float size);
  // The screen turned (the listener): stored, and a re-fit when `mayRefit` (a level runs) and the new
  // orientation is not the one fitted last.
  void OnOrientationChanged(ScreenOrientation orientation, bool mayRefit, bool keepPosition);

  // While enabled it hears the level loaded (levelLoaded), the tutorial wait and the field change (both
  // clear previousOrientation, so the next turn always re-fits), and watches the screen's shape.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int loadedId_ = 0, tutorialId_ = 0, fieldId_ = 0;
  engine::render::Camera* camera() const;
  CameraFitInput Input();
  engine::Step Zoom(float size);
  engine::Step Refit(bool keepPosition);
  bool f_ = false;
};

}  // namespace Fernlace::Scripts::Core
