/*
 * Lets tests act on the current App's UI root and advance its frames. Clicks on an object or a
 * path go to the root's `Click`, while taps go by position through its `Tap`.
 */
#include "engine/ui/UIHarness.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/ui/GRoot.h"

namespace engine::ui {

bool UIHarness::Click(GObject* object) {
  return GRoot::inst().Click(object);
}

bool UIHarness::ClickPath(GComponent* from, const std::string& path) {
  if (!from) return false;
  return Click(from->GetChildByPath(path));
}

bool UIHarness::ClickAt(float x, float y) {
  return GRoot::inst().Tap({x, y});
}

bool UIHarness::TapOn(GObject* object) {
  if (!object) return false;
  Vec2 centre = object->LocalToGlobal({object->width / 2, object->height / 2});
  return ClickAt(centre.x, centre.y);
}

void UIHarness::StepFrames(int frames, double dt) {
  App::Current().StepFrames(frames, dt);
}

void UIHarness::StepSeconds(double seconds, double dt) {
  // Rounds up to whole frames; the small subtraction keeps a quotient just above a whole number
  // from adding one. With dt 0.2, 0.5 seconds take 3 frames.
  int frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
  App::Current().StepFrames(frames, dt);
}

}  // namespace engine::ui
