// The real-time loop's clock and sleep, injectable so a test can run the loop on made-up time.
#pragma once

namespace engine {

class Pacer {
 public:
  virtual ~Pacer() = default;
  // Seconds on a monotonic clock.
  virtual double Now() = 0;
  virtual void SleepUntil(double seconds) = 0;
};

class SteadyPacer : public Pacer {
 public:
  double Now() override;
  void SleepUntil(double seconds) override;
};

}  // namespace engine
