/*
 * Copies state between an object and a gear's per-page values. Capture stores the object's present
 * state in `built`, and Apply writes back either the record for the controller's selected page or
 * `built`, so Capture has to run before an Apply changes the object. Position, size, alpha and
 * rotation pass through Set, which writes at once or starts a tween. Display gears store nothing:
 * Shows answers for them and Apply leaves the object alone.
 */
#include "engine/ui/Gear.h"

#include <algorithm>

#include "engine/ui/Controller.h"
#include "engine/ui/GObject.h"
#include "engine/ui/Timers.h"

namespace engine::ui {

// An unknown name leaves `out` as it was, so a default set by the caller survives.
bool ParseGearKind(const std::string& name, GearKind& out) {
  static const std::pair<const char*, GearKind> kNames[] = {
      {"display", GearKind::Display}, {"xy", GearKind::XY},       {"size", GearKind::Size},
      {"look", GearKind::Look},       {"color", GearKind::Color}, {"text", GearKind::Text},
      {"icon", GearKind::Icon},
  };
  for (auto& [n, k] : kNames) {
    if (name == n) {
      out = k;
      return true;
    }
  }
  return false;
}

void Gear::Capture(const GObject& object) {
  switch (kind) {
    case GearKind::Display:
      break;
    case GearKind::XY:
      built.values = ReadProperty(object, ObjectProperty::XY);
      break;
    case GearKind::Size:
      built.values = ReadProperty(object, ObjectProperty::Size);
      break;
    case GearKind::Color:
      built.values = ReadProperty(object, ObjectProperty::Color);
      break;
    case GearKind::Look:
      built.alpha = object.alpha;
      built.rotation = object.rotation;
      built.grayed = object.grayed;
      built.touchable = object.touchable;
      break;
    case GearKind::Text:
      built.text = object.text();
      break;
    case GearKind::Icon:
      built.text = object.icon();
      break;
  }
}

namespace {
void Set(GObject& object, ObjectProperty property, const PropertyValue& to, float tween, Ease ease) {
  if (tween <= 0) {
    WriteProperty(object, property, to);
    return;
  }
  TweenParams params;
  params.target = &object;
  params.property = property;
  params.to = to;
  params.duration = tween;
  params.ease = ease;
  Tweens::To(std::move(params));
}
}  // namespace

// Without a controller the page counts as 0. An empty page list never shows the object.
bool Gear::Shows() const {
  const int page = controller ? controller->selectedIndex() : 0;
  return std::find(pages.begin(), pages.end(), page) != pages.end();
}

void Gear::Apply(GObject& object, bool animate) const {
  const int page = controller ? controller->selectedIndex() : 0;
  if (kind == GearKind::Display) return;
  const float tween = animate ? this->tween : 0;
  auto it = values.find(page);
  // With values for pages 1 and 2 only, selecting page 0 gives `built`.
  const GearValue& v = it == values.end() ? built : it->second;
  switch (kind) {
    case GearKind::Display:
      break;
    case GearKind::XY:
      Set(object, ObjectProperty::XY, v.values, tween, ease);
      break;
    case GearKind::Size:
      Set(object, ObjectProperty::Size, v.values, tween, ease);
      break;
    case GearKind::Color:
      // Colour is written at once even when the gear has a tween time.
      WriteProperty(object, ObjectProperty::Color, v.values);
      break;
    case GearKind::Look: {
      PropertyValue a;
      a.v[0] = v.alpha;
      Set(object, ObjectProperty::Alpha, a, tween, ease);
      PropertyValue r;
      r.v[0] = v.rotation;
      Set(object, ObjectProperty::Rotation, r, tween, ease);
      // The two flags have no in-between state, so they switch now while alpha and rotation may
      // still be moving.
      object.grayed = v.grayed;
      object.touchable = v.touchable;
      break;
    }
    case GearKind::Text:
      object.SetText(v.text);
      break;
    case GearKind::Icon:
      object.SetIcon(v.text);
      break;
  }
}

}  // namespace engine::ui
