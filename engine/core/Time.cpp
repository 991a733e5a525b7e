/*
 * Reads and writes the TimeState of whichever App is current, looked up anew on each access, so no
 * clock state is held here.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/App.h"

namespace engine {
namespace {
TimeState& T() { return App::Current().time(); }
}  // namespace

float Time::deltaTime() { return static_cast<float>(T().inFixedStep ? T().fixedDeltaTime : T().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
double Time::timeAsDouble() { return T().time; }
double Time::realtimeAsDouble() { return T().realtimeSinceStartup; }
int64_t Time::frameCount() { return T().frameCount; }
float Time::timeScale() { return T().timeScale; }
// A negative scale is stored as 0; the deltaTime already computed for this frame stays as it is.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
void Time::SetFixedDeltaTime(float dt) { T().fixedDeltaTime = dt; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
bool Time::Reached(double counted, double target) {
  // The slack is 1e-6 for targets up to 1 and grows in proportion above: a target of 10 is met
  // from 9.99999. DueAt in World.cpp solves this same formula for the clock, so change both
  // together.
  return counted + 1e-6 * std::max(1.0, target) >= target;
}

}  // namespace engine
