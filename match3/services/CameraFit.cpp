/*
 * Turns the screen's shape, the board's rectangle and the panels into an orthographic size and a
 * centre, and applies them to a camera over several frames. Update compares the camera's pixel
 * shape with the orientation shared through the App. On a change, OnOrientationChanged stores it
 * and may start Refit, which waits, gathers the scene's state through Input, picks the formula in
 * Fit and hands the size to SmoothZooming. The fit functions read nothing but their input, so they
 * need no scene.
 */
#include "match3/services/CameraFit.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "match3/services/LevelEvents.h"

namespace Fernlace::Scripts::Core {

ScreenOrientation OrientationOf(int screenWidth, int screenHeight) {
  return screenWidth > screenHeight ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

engine::Vector2 CenterOffset(const CameraFitInput& in) {
  return in.screenCenterWorld - in.layoutCenter;
}

CameraParameters FitLandscape(const CameraFitInput& in) {
  // Height over width turns a world width into the half-height that shows it. At 1280 x 720 the
  // aspect is 0.5625, so a field 9 wide and 8 high compares 4.5 with 4.53 and the width decides.
  const float aspect = in.screenWidth > 0 ? in.screenHeight / in.screenWidth : 1;
  float size = std::max(in.field.height * 0.5f + 0.5f, in.field.width * aspect * 0.5f + 2.0f);
  return {std::max(size, kMinCameraSize), in.boardPosition + CenterOffset(in)};
}

namespace {

// The camera framing the board between the screen's own panels: the top one covers a share `a` of the
// screen's height, the bottom one `b`, so the band between holds 2 × size × (1 − a − b) world units,
// its centre size × (b − a) off the camera's.
CameraParameters FitBetweenPanels(const CameraFitInput& in) {
  const float h = in.screenHeight > 0 ? in.screenHeight : 1;
  const float aspect = in.screenWidth > 0 ? h / in.screenWidth : 1;
  // A panel is kept to under half the screen, so a band is always left.
  const float a =
      in.topPanel.height > 0 ? std::clamp((in.topPanel.y + in.topPanel.height) / h, 0.0f, 0.45f) : 0;
  // y runs down, so the bottom panel covers from its y to the screen's end: y 1088 on a height of
  // 1280 gives 0.15.
  const float b = in.bottomPanel.height > 0 ? std::clamp((h - in.bottomPanel.y) / h, 0.0f, 0.45f) : 0;
  // The rectangle runs between the outer squares' centres: half a square beyond it on each side, and
  // 0.3 of a square of air.
  constexpr float kAround = 1.6f;
  // The divisor stays at 0.1 or more because of the clamps. An 8 x 8 field at 720 x 1280 with a =
  // 0.1 and b = 0.15 needs 8.53 for the width and 6.4 for the height, so the size is 8.53.
  float size =
      std::max((in.field.width + kAround) * aspect * 0.5f, (in.field.height + kAround) * 0.5f / (1 - a - b));
  // The minimum comes before the centre is worked out, because the shift below scales with the
  // final size.
  size = std::max(size, kMinCameraSize);
  engine::Vector2 c = in.field.center();
  return {size, {c.x, c.y - size * (b - a)}};
}

}  // namespace

CameraParameters FitPortrait(const CameraFitInput& in) {
  if (in.topPanel.height > 0 || in.bottomPanel.height > 0) return FitBetweenPanels(in);
  const float aspect = in.screenWidth > 0 ? in.screenHeight / in.screenWidth : 1;
  float size = std::max(in.field.width * aspect * 0.5f + 1.5f,
                        (in.field.height + 2 * in.firstPanel.height) * 0.5f + 1.5f);
  // The free area runs from the top of the lower panel to the bottom of the upper one.
  float top = std::max(in.firstPanel.y, in.lastPanel.y);
  // Taking the max and min makes the order of the panels irrelevant. With y -6, height 2 and y 5,
  // height 1, top is 5, bottom is -4 and the middle is 0.5.
  float bottom = std::min(in.firstPanel.y + in.firstPanel.height, in.lastPanel.y + in.lastPanel.height);
  engine::Vector2 free{(in.firstPanel.center().x + in.lastPanel.center().x) / 2, (top + bottom) / 2};
  return {std::max(size, kMinCameraSize),
          free - in.screenCenterWorld + in.boardPosition - in.offsetFieldPosition};
}

CameraParameters Fit(ScreenOrientation orientation, const CameraFitInput& in) {
  return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight
             ? FitLandscape(in)
             : FitPortrait(in);
}

namespace {
// Held as an App singleton, so the handles of one App share a single orientation.
struct OrientationSlot {
  ScreenOrientation value = ScreenOrientation::Portrait;
};
}  // namespace

ScreenOrientation& OrientationGameCameraHandle::currentOrientation() {
  return engine::App::Current().Singleton<OrientationSlot>().value;
}

engine::render::Camera* OrientationGameCameraHandle::camera() const {
  if (auto* own = GetComponent<engine::render::Camera>()) return own;
  return engine::render::Camera::main();
}

// What the scene can't supply keeps its default: without a camera the screen stays 720 x 1280.
// With a single vertical panel, that panel serves as both first and last.
CameraFitInput OrientationGameCameraHandle::Input() {
  CameraFitInput in;
  IFieldBoard* b = board ? board() : nullptr;
  if (b) {
    in.field = b->GetFieldRect();
    in.boardPosition = b->GetPosition();
  }
  if (auto* cam = camera()) {
    in.screenWidth = static_cast<float>(cam->pixelWidth());
    in.screenHeight = static_cast<float>(cam->pixelHeight());
    engine::Vector3 c = cam->ScreenToWorldPoint({in.screenWidth / 2, in.screenHeight / 2, 0});
    in.screenCenterWorld = {c.x, c.y};
  }
  in.layoutCenter = layoutRect.center();
  in.offsetFieldPosition = offsetFieldPosition;
  if (!panelsVertical.empty()) {
    in.firstPanel = panelsVertical.front();
    in.lastPanel = panelsVertical.back();
  }
  return in;
}

engine::Vector2 OrientationGameCameraHandle::GetCenterOffset() {
  return CenterOffset(Input());
}

CameraParameters OrientationGameCameraHandle::GetCameraParameters() {
  ScreenOrientation o = currentOrientation();
  if (o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown) previousOrientation = o;
  return Fit(o, Input());
}

engine::Step OrientationGameCameraHandle::Zoom(float size) {
  auto* cam = camera();
  if (!cam) co_return;
  engine::Ref<engine::render::Camera> ref(cam);
  float start = cam->orthographicSize;
  float t = 0;
  // The Ref is tested again after each wait, since the camera may be destroyed between frames. At
  // 0.02 s a frame t grows by 0.2, so going from 5 to 8 writes 5, 5.6, 6.2 and so on. From t = 1
  // the exact target is written, which the equality test needs to end the loop.
  while (ref && ref->orthographicSize != size) {
    ref->orthographicSize = t >= 1 ? size : start + (size - start) * t;
    t += 10 * engine::Time::deltaTime();
    if (ref->orthographicSize == size) break;
    co_await engine::NextFrame{};
  }
  if (!ref) co_return;
  // Worked out afresh, because the board or the screen may have changed during the frames the zoom
  // took.
  CameraParameters p = GetCameraParameters();
  ref->transform()->SetPosition({p.position.x, p.position.y + 1.5f, ref->transform()->position().z});
}

void OrientationGameCameraHandle::SmoothZooming(float size) {
  // latestSize is the last size asked for, not the camera's present one, so asking again during a
  // zoom starts no second coroutine.
  if (size == latestSize) return;
  latestSize = size;
  StartCoroutine(Zoom(size));
}

engine::Step OrientationGameCameraHandle::Refit(bool keepPosition) {
  do {
    co_await engine::WaitSeconds{0.3f};
    CameraParameters p = GetCameraParameters();
    SmoothZooming(p.size);
    if (auto* cam = camera(); cam && !keepPosition)
      cam->transform()->SetPosition({p.position.x, p.position.y, cam->transform()->position().z});
    // OnOrientationChanged sets f_, so a single turn is fitted twice: the pass after 0.3 s finds
    // f_ set and clears it at the end of the frame, and the pass after another 0.3 s finds it
    // clear and stops. A further turn meanwhile sets it again.
    if (!f_) break;
    co_await engine::EndOfFrame{};
    f_ = false;
  } while (true);
}

void OrientationGameCameraHandle::OnOrientationChanged(ScreenOrientation orientation, bool mayRefit,
                                                       bool keepPosition) {
  // Stored before the checks, so that Update does not report the same turn again next frame when
  // no re-fit follows.
  currentOrientation() = orientation;
  if (!mayRefit || !levelLoaded || orientation == previousOrientation) return;
  f_ = true;
  StartCoroutine(Refit(keepPosition));
}

void OrientationGameCameraHandle::OnEnable() {
  auto& events = LevelEvents::Get();
  loadedId_ = events.OnLevelLoaded.Add([this] { levelLoaded = true; });
  tutorialId_ = events.OnWaitForTutorial.Add([this] { previousOrientation = ScreenOrientation::Unknown; });
  fieldId_ = events.OnSublevelChanged.Add([this] { previousOrientation = ScreenOrientation::Unknown; });
}

// The handlers capture this while the events belong to the App, so they are removed by the ids
// kept in OnEnable; otherwise a raise could reach a destroyed handle.
void OrientationGameCameraHandle::OnDisable() {
  auto& events = LevelEvents::Get();
  events.OnLevelLoaded.Remove(loadedId_);
  events.OnWaitForTutorial.Remove(tutorialId_);
  events.OnSublevelChanged.Remove(fieldId_);
}

void OrientationGameCameraHandle::Update() {
  auto* cam = camera();
  if (!cam) return;
  ScreenOrientation now = OrientationOf(cam->pixelWidth(), cam->pixelHeight());
  if (now == currentOrientation()) return;
  // An unset callback counts as false; calling an empty std::function would throw.
  OnOrientationChanged(now, mayRefit && mayRefit(), keepPosition && keepPosition());
}

}  // namespace Fernlace::Scripts::Core
