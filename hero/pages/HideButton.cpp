/*
 * Shades the canvas around one rectangular hole and narrows that hole onto a button frame by
 * frame. FocusOn measures the button in the mask's own units, keeps its half size in offsetX and
 * offsetY and starts currentX and currentY large; Update then moves the current pair towards the
 * offset pair. The cover's material is the shared state: FocusOn, ClearFocus and Update write the
 * hole into it and LayOutShade reads it back to place the strips, so each change to it must be
 * followed by LayOutShade. Without a cover image there is no material and the strips stay put.
 */
#include "hero/pages/HideButton.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "hero/pages/Util.h"

namespace Qz {

void HideButton::FetchMaterial() {
  if (!coverImage) {
    material = nullptr;
    return;
  }
  // A material the image already has is kept; a new one is made only once and then found on the
  // image by later calls.
  if (!coverImage->material)
    coverImage->material = std::make_shared<engine::canvas::Material>(
        "Hero/FocusHole", std::vector<std::string>{"_Center", "_SliderX", "_SliderY"});
  material = coverImage->material;
}

void HideButton::Awake() {
  ClearFocus();
}

engine::canvas::RectTransform* HideButton::canvas() {
  // Only a successful lookup is cached, so a call made before the canvas exists returns null and
  // the next call searches again.
  if (!canvas_)
    if (engine::GameObject* found = engine::GameObject::Find("Canvas"))
      canvas_ =
          engine::Ref<engine::canvas::RectTransform>(found->GetComponent<engine::canvas::RectTransform>());
  return canvas_.get();
}

engine::Vector2 HideButton::WordToCanvasPos(engine::canvas::RectTransform* canvasRect,
                                            engine::Vector3 world) const {
  // The hero canvas lies in the world plane its camera looks at, so the screen point over a world
  // position is the canvas point of that position with its depth dropped.
  // The mask is sized to the camera's view (FitToView), so its own space stands for the canvas's.
  if (!canvasRect) return {world.x, world.y};
  // canvasRect serves only as a null check above; the result is in the mask's local units and so
  // depends on the scale FitToView has set.
  engine::Vector3 local = transform()->InverseTransformPoint({world.x, world.y, 0});
  return {local.x, local.y};
}

void HideButton::FitToView() {
  // The menu pages' camera sees 1280 canvas units high; a camera that sees fewer (the battle's)
  // would draw the mask's texts and hands that much larger.
  const engine::render::Camera* cam = engine::render::Camera::main();
  // A camera with half height 320 gives 320 / 640 = 0.5; with no camera or a size of zero the
  // scale stays 1.
  const float ratio = cam && cam->orthographicSize > 0 ? cam->orthographicSize / kMenuViewHalfHeight : 1.0f;
  transform()->SetLocalScale({ratio, ratio, 1});
}

void HideButton::ClearFocus() {
  if (guideText) guideText->gameObject()->SetActive(false);
  FetchMaterial();
  if (material) {
    material->SetVector("_Center", center);
    // Half extents of 0.1 leave a hole 0.2 units wide and high, too small to see.
    material->SetFloat("_SliderX", 0.1f);
    material->SetFloat("_SliderY", 0.1f);
  }
  LayOutShade();
}

void HideButton::FocusOn(engine::canvas::RectTransform* targetRect) {
  if (!targetRect) {
    engine::Log::Error("HideButton: FocusOn without a target");
    return;
  }
  if (guideText) guideText->gameObject()->SetActive(true);
  engine::canvas::RectTransform* c = canvas();
  auto corners = targetRect->GetWorldCorners();  // bottom left, top left, top right, bottom right
  engine::Vector2 bl = WordToCanvasPos(c, corners[0]), tl = WordToCanvasPos(c, corners[1]),
                  br = WordToCanvasPos(c, corners[3]);
  // Half the lengths of the bottom and left edges, measured after conversion so that they share
  // the units of the material's extents.
  offsetX = std::hypot(br.x - bl.x, br.y - bl.y) * 0.5f;
  offsetY = std::hypot(tl.x - bl.x, tl.y - bl.y) * 0.5f;
  engine::Vector3 mid{corners[0].x + (corners[3].x - corners[0].x) * 0.5f,
                      corners[0].y + (corners[1].y - corners[0].y) * 0.5f, 0};
  engine::Vector2 at = WordToCanvasPos(c, mid);
  FetchMaterial();
  if (material) material->SetVector("_Center", {at.x, at.y, 0, 0});
  // The hole opens as large as the screen: the farthest canvas corner from its centre.
  if (c) {
    auto screen = c->GetWorldCorners();
    for (int i = 0; i < 4; ++i) {
      engine::Vector2 p = WordToCanvasPos(c, screen[static_cast<size_t>(i)]);
      // Corners 0 and 2 feed X, 1 and 3 feed Y; each pair touches both opposite sides, so the hole
      // covers the screen. On a 720 x 1280 canvas with the centre at (200, -400), X becomes about
      // 1052 and Y about 1181.
      float d = std::hypot(p.x - at.x, p.y - at.y);
      if (i % 2 == 0)
        currentX = std::max(d, currentX);
      else
        currentY = std::max(d, currentY);
    }
  }
  if (material) {
    material->SetFloat("_SliderX", currentX);
    material->SetFloat("_SliderY", currentY);
  }
  LayOutShade();
  targetRect->gameObject()->SetActive(true);
}

void HideButton::SetGuideText(const std::string& text) {
  if (guideText) guideText->SetText(text);
}

void HideButton::AddNextListener(std::function<void()> listener) {
  auto* button = nextBtn ? nextBtn->GetComponent<engine::canvas::Button>() : nullptr;
  if (!button) {
    engine::Log::Error("HideButton: nextBtn has no button; its press does nothing");
    return;
  }
  button->onClick.AddListener(std::move(listener));
}

void HideButton::AddTouchListener(engine::GameObject* target, std::function<void()> listener) {
  Util::AddPointerDown(target, std::move(listener));
}

void HideButton::FocusOnButton(engine::GameObject* button) {
  // A null button, or one without a rectangle, reaches FocusOn as null, which logs it and leaves
  // the present hole alone.
  FocusOn(button ? button->GetComponent<engine::canvas::RectTransform>() : nullptr);
}

void HideButton::SetButton(int index, engine::GameObject* btn) {
  if (index < 0) return;
  // Setting index 5 in a list of three grows it to six and leaves entries 3 and 4 empty.
  if (static_cast<size_t>(index) >= instructButtons.size())
    instructButtons.resize(static_cast<size_t>(index) + 1);
  instructButtons[static_cast<size_t>(index)] = engine::Ref<engine::GameObject>(btn);
}

void HideButton::Update() {
  const float dt = engine::Time::deltaTime();
  // SmoothDamp keeps its speed in xVelocity and yVelocity between frames, so these must persist as
  // fields.
  float x = engine::Mathf::SmoothDamp(currentX, offsetX, xVelocity, kSmoothTime, dt);
  float y = engine::Mathf::SmoothDamp(currentY, offsetY, yVelocity, kSmoothTime, dt);
  bool moved = false;
  // Once the extent has settled, neither the material nor the strips are touched again.
  if (!engine::Mathf::Approximately(x, currentX)) {
    currentX = x;
    if (material) material->SetFloat("_SliderX", x);
    moved = true;
  }
  if (!engine::Mathf::Approximately(y, currentY)) {
    currentY = y;
    if (material) material->SetFloat("_SliderY", y);
    moved = true;
  }
  if (moved) LayOutShade();
}

void HideButton::LayOutShade() {
  engine::canvas::RectTransform* c = canvas();
  engine::Vector2 size = c ? c->sizeDelta : engine::Vector2{720, 1280};
  const float left = -size.x / 2, right = size.x / 2, bottom = -size.y / 2, top = size.y / 2;
  if (!material) return;
  const engine::canvas::Vector4 at = material->GetVector("_Center");
  const float cx = at.x, cy = at.y;
  const float hx = std::max(material->GetFloat("_SliderX"), 0.0f),
              hy = std::max(material->GetFloat("_SliderY"), 0.0f);
  // Clamping to the canvas keeps a hole that runs over an edge from giving strips that reach
  // outside it.
  const float holeL = std::clamp(cx - hx, left, right), holeR = std::clamp(cx + hx, left, right);
  const float holeB = std::clamp(cy - hy, bottom, top), holeT = std::clamp(cy + hy, bottom, top);
  struct Box {
    float x0, y0, x1, y1;
  };
  // The upper and lower strips take the full width and the side strips only the hole's height, so
  // none overlap. With the centre at (100, -200) and half extents 80 and 40 on 720 x 1280, the
  // upper strip is 720 x 800 at (0, 240) and the left one 380 x 80 at (-170, -200).
  const Box boxes[4] = {{left, holeT, right, top},
                        {left, bottom, right, holeB},
                        {left, holeB, holeL, holeT},
                        {holeR, holeB, right, holeT}};
  for (size_t i = 0; i < shade.size(); ++i) {
    auto* strip = shade[i].get();
    if (!strip) continue;
    auto* rect = strip->GetComponent<engine::canvas::RectTransform>();
    if (!rect) continue;
    const Box& b = boxes[i];
    // The position set below is the box's midpoint, which is right only with a centred pivot.
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {std::max(b.x1 - b.x0, 0.0f), std::max(b.y1 - b.y0, 0.0f)};
    strip->transform()->SetLocalPosition({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, 0});
  }
}

}  // namespace Qz
