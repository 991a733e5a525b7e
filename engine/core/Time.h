// The frame clock of the current App: scaled and unscaled deltas, game time, frame count.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
  double unscaledDeltaTime = 0;
  double deltaTime = 0;  // unscaled * timeScale
  double time = 0;       // sum of scaled deltas
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;  // fixed-delta stepper: sum of unscaled deltas; real-time loop: elapsed
  double fixedDeltaTime = 0.02;
  double fixedAccumulator = 0;
  float timeScale = 1.0f;
  int64_t frameCount = 0;
  int targetFrameRate = 60;
  bool inFixedStep = false;
};

// Static view of the current App's clock, for game code.
class Time {
 public:
  static float deltaTime();  // fixedDeltaTime while inside a fixed step
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static double timeAsDouble();
  static double realtimeAsDouble();
  static int64_t frameCount();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float dt);
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Whether counted time has reached a target, within the hair by which summed frame deltas fall
  // short (60 frames of 1/60 make one second; a float target such as 0.1f is met by the frame that
  // reaches it in double arithmetic). Every wait of the engine compares this way.
  static bool Reached(double counted, double target);
};

}  // namespace engine
