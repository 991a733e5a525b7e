/*
 * Awake reads the root's sizeDelta as the design size and derives the figures from it, then Start
 * writes the adapted size and scale back. The order matters because AdjustSize overwrites the
 * sizeDelta that the measuring methods read. The adapted size and axis ratios live in one record
 * per App, while scale and scaleY belong to each component.
 */
#include "framework/widgets/QzScaleRoot.h"

#include <functional>
#include <string>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace {
struct SharedScale {
  bool inited = false;
  float width = 0, height = 0, xscale = 1, yscale = 1;
};
SharedScale& Shared() {
  return engine::App::Current().Singleton<SharedScale>();
}
}  // namespace

bool& QzScaleRoot::inited() {
  return Shared().inited;
}
float& QzScaleRoot::Width() {
  return Shared().width;
}
float& QzScaleRoot::Height() {
  return Shared().height;
}
float& QzScaleRoot::Xscale() {
  return Shared().xscale;
}
float& QzScaleRoot::Yscale() {
  return Shared().yscale;
}

engine::canvas::RectTransform* QzScaleRoot::Root() {
  if (!recttransform) recttransform = GetComponent<engine::canvas::RectTransform>();
  return recttransform.get();
}

void QzScaleRoot::Awake() {
  engine::Object::DontDestroyOnLoad(gameObject());
  InitPara();
  AutosetXYscale();
}

void QzScaleRoot::Start() {
  AdjustSize();
  engine::Log::Debug("Is NOTCH ", kIsNotch);
  if (kIsNotch) AdjustNotch();
}

void QzScaleRoot::InitPara() {
  engine::canvas::RectTransform* root = Root();
  if (!root) {
    engine::Log::Error("QzScaleRoot: no root rectangle");
    return;
  }
  const float designW = root->sizeDelta.x, designH = root->sizeDelta.y;
  const auto screenW = static_cast<float>(engine::canvas::Screen::width());
  const auto screenH = static_cast<float>(engine::canvas::Screen::height());
  Width() = designW;
  Height() = designH;
  scale = screenW / designW;
  scaleY = screenH / designH;
  // With a 1000x2000 design on a 1500x4000 screen the ratios are 1.5 and 2, so scale stays 1.5 and
  // Height becomes 4000 / 1.5, about 2667. On a 3000x4000 screen they are 3 and 2, so Width
  // becomes 1500 and scale 2.
  if (scale < scaleY) {
    Height() = screenH / scale;  // taller than the design
  } else {
    Width() = screenW / scaleY;
    scale = scaleY;
  }
  inited() = true;
}

// Must run before AdjustSize: after the resize in the 1500x4000 example, Yscale would come out as
// about 1.5 instead of 2.
void QzScaleRoot::AutosetXYscale() {
  engine::canvas::RectTransform* root = Root();
  if (!root) return;
  Xscale() = static_cast<float>(engine::canvas::Screen::width()) / root->sizeDelta.x;
  Yscale() = static_cast<float>(engine::canvas::Screen::height()) / root->sizeDelta.y;
}

void QzScaleRoot::AdjustSize() {
  engine::canvas::RectTransform* root = Root();
  if (!root) return;
  root->sizeDelta = {Width(), Height()};
  root->transform()->SetLocalScale({scale, scale, scale});
}

// The shift is relative to the current position, so each call adds another 20 units; z is set to
// 0.
void QzScaleRoot::AdjustNotch() {
  for (auto& o : notchTopMove) {
    if (!o) continue;
    engine::Vector3 p = o->transform()->localPosition();
    o->transform()->SetLocalPosition({p.x, p.y + 20, 0});
  }
  for (auto& o : notchBottomMove) {
    if (!o) continue;
    engine::Vector3 p = o->transform()->localPosition();
    o->transform()->SetLocalPosition({p.x, p.y - 20, 0});
  }
}

void QzScaleRoot::GetUIObjHave() {
  for (auto* body : GetComponentsInChildren<engine::physics::Body>(true)) {
    if (body->circle()) continue;
    std::string path;
    engine::Transform* t = body->transform();
    engine::Transform* top = t;
    // Climbing from the body puts its own name first, as in "Hit/Panel/Root/"; top trails t
    // because t ends as null.
    for (; t; t = t->parent()) {
      path += t->gameObject()->name() + "/";
      top = t;
    }
    engine::Log::Debug(top->gameObject()->name(), "---->", path);
  }
}

engine::Step QzScaleRoot::ComputeCameraScale() {
  engine::render::Camera* camera = mainCamera.get();
  engine::canvas::Canvas* canvas = mainCanvas.get();
  if (!camera || !canvas) co_return;
  camera->orthographicSize = 600;
  const float target = 4.186047f / Xscale();
  auto scaleNow = [canvas] { return canvas->transform()->localScale().x; };
  // Far from the target a step changes the size by 11 (1 plus 10), within 0.03 by 1. The wait
  // comes before each reading, and both references are tested again after it because either object
  // may have gone meanwhile.
  for (int steps = 0; scaleNow() < target - 0.001f || scaleNow() > target + 0.001f; ++steps) {
    if (steps == kMaxZoomSteps) {
      engine::Log::Warning("ComputeCameraScale: the canvas did not reach its scale in ", kMaxZoomSteps,
                           " steps");
      co_return;
    }
    co_await engine::WaitSeconds{ppOneSec};
    if (!mainCamera || !mainCanvas) co_return;
    camera->orthographicSize += scaleNow() < target - 0.001f ? 1 : -1;
    if (scaleNow() < target - 0.03f) camera->orthographicSize += 10;
    if (scaleNow() > target + 0.03f) camera->orthographicSize -= 10;
  }
}
