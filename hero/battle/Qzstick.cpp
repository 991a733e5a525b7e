/*
 * Turns pointer events into knob places and HANDLE_CONTROL broadcasts. In both sticks the latest
 * press owns the control, later points are measured from the base in local space, and the pull is
 * capped at the radius. Qzstick moves its base to the press, while NewPlayerstick leaves its base
 * alone and reports GetPos, so its knob must be placed before each broadcast.
 */
#include "hero/battle/Qzstick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "framework/kernel/NoticeUI.h"

namespace Qz {

namespace {
engine::Vector3 ClampLength(engine::Vector3 v, float maxLength) {
  const double len = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
  // A zero vector leaves here, before the division. With a limit of 40, (30, 40, 0) has length 50
  // and becomes (24, 32, 0).
  if (len <= maxLength || len == 0) return v;
  const float k = static_cast<float>(maxLength / len);
  return {v.x * k, v.y * k, v.z * k};
}
}  // namespace

engine::Vector3 Qzstick::ToLocal(engine::Vector2 screen) const {
  if (screenToLocal) return screenToLocal({screen.x, screen.y, 0});
  return {screen.x - objectPos.x, screen.y - objectPos.y, 0};
}

void Qzstick::OnPointerDown(engine::Vector2 screen, int pointerId) {
  _is_controlling = true;
  engine::Log::Debug("开始控制");
  _pointerId = pointerId;
  stickAlpha = bgAlpha = 1;
  const engine::Vector3 p = ToLocal(screen);
  bgPos = {p.x, p.y, 0};
  // The base now lies under the finger, so this sends a Drag with no x or y offset ahead of the
  // Begin below.
  UpdateStickPos(screen.x, screen.y);
  NoticeUI::Broadcast(NoticeID::HANDLE_CONTROL, {ControlAction::Begin, 30.0f, engine::Vector3{0, 0, 0}});
}

void Qzstick::UpdateStickPos(float x, float y) {
  const engine::Vector3 p = ToLocal({x, y});
  const engine::Vector3 offset = ClampLength({p.x - bgPos.x, p.y - bgPos.y, p.z - bgPos.z}, radius);
  // Degrees from straight up: up gives 0, left 90, right -90, and no pull at all also -90.
  const float angle = static_cast<float>(std::atan2(offset.y, offset.x) * 180.0f / 3.1415927f) - 90.0f;
  stickAlpha = 1;
  stickRotationZ = angle;
  NoticeUI::Broadcast(NoticeID::HANDLE_CONTROL, {ControlAction::Drag, angle, offset});
  // Only the drawn knob stops at the limit: a pull of 30 to the right is broadcast as 30 but shown
  // at 14.
  stickPos = {std::clamp(offset.x, -kKnobLimit, kKnobLimit), std::clamp(offset.y, -kKnobLimit, kKnobLimit),
              0};
}

void Qzstick::OnDrag(engine::Vector2 screen, int pointerId) {
  if (pointerId == _pointerId) UpdateStickPos(screen.x, screen.y);
}

void Qzstick::OnPointerUp(engine::Vector2, int pointerId) {
  _is_controlling = false;
  if (pointerId != _pointerId) return;
  UpdateStickPosToCenter();
  NoticeUI::Broadcast(NoticeID::HANDLE_CONTROL, {ControlAction::End, _degree, engine::Vector3{0, 0, 0}});
  bgAlpha = 1;
  // Replaces the -46.6 that the recentring has just set, so the base rests at -45 after a release.
  bgPos = {0, -45, 0};
  stickPos = {0, 0, 0};
}

void Qzstick::UpdateStickPosToCenter() {
  upShown = rightShown = leftShown = false;
  bgPos = {0, -46.6f, 0};
  stickPos = {0, 0, 0};
  objectPos = {static_cast<float>(offsetX), objectPos.y, 0};
}

// ---- NewPlayerstick ----

void NewPlayerstick::UpdateKnob(engine::Vector2 screen) {
  const engine::Vector3 p =
      screenToLocal ? screenToLocal({screen.x, screen.y, 0}) : engine::Vector3{screen.x, screen.y, 0};
  // The cap applies before y is dropped, so a pull of (30, 40) moves the knob 24 across, not 30.
  const engine::Vector3 d = ClampLength({p.x - bgPos.x, p.y - bgPos.y, p.z - bgPos.z}, radius);
  stickPos = {bgPos.x + d.x, 0, 0};  // along x only
}

void NewPlayerstick::OnPointerDown(engine::Vector2 screen, int pointerId) {
  _is_controlling = true;
  engine::Log::Debug("开始控制");
  _pointerId = pointerId;
  UpdateKnob(screen);
  NoticeUI::Broadcast(NoticeID::HANDLE_CONTROL, {ControlAction::Begin, GetPos()});
  stickAlpha = 0;
}

void NewPlayerstick::OnDrag(engine::Vector2 screen, int pointerId) {
  if (pointerId != _pointerId) return;
  UpdateKnob(screen);
  NoticeUI::Broadcast(NoticeID::HANDLE_CONTROL, {ControlAction::Drag, GetPos()});
}

void NewPlayerstick::OnPointerUp(engine::Vector2, int pointerId) {
  _is_controlling = false;
  engine::Log::Debug("结束控制");
  if (pointerId != _pointerId) return;
  // Cleared before the broadcast because End reads GetPos.
  stickPos = {0, 0, 0};
  NoticeUI::Broadcast(NoticeID::HANDLE_CONTROL, {ControlAction::End, GetPos()});
  stickAlpha = 0;
}

}  // namespace Qz
