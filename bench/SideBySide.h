// A figure and its baseline measured in turns inside one benchmark, so that other work on a shared
// machine slows both alike. Each iteration times both sides (alternating which goes first); the
// benchmark's time is the measured side (manual time), and the counters give the baseline's time
// per iteration and the median over iterations of measured / baseline ("x_baseline").
//
//   SideBySide(state, [&] { app.Step(1.0 / 60); }, [&] { for (auto* b : objects) b->Update(); });
//   BENCHMARK(BM_...)->UseManualTime();
//
// Prepared work (SideBySidePrepared) runs before each side, outside the timed region. Sides that
// time themselves (a child process reporting its own figure) return their seconds (SideBySideTimed).
//
// A benchmark fails when an error line is logged in its timed region: the sides of SideBySide, or
// the loop a LoggedErrors guard is armed around.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace bench {

// An error line a benchmark's sides log by design (the failure path is what they measure): lines holding
// it are not counted. Empty: every error line counts.
inline std::string& ExpectedErrorText() {
  static std::string text;
  return text;
}

// Expects that error line for the scope's life.
class ExpectedError {
 public:
  explicit ExpectedError(std::string text) { ExpectedErrorText() = std::move(text); }
  ~ExpectedError() { ExpectedErrorText().clear(); }
  ExpectedError(const ExpectedError&) = delete;
  ExpectedError& operator=(const ExpectedError&) = delete;
};

// Counts the error lines logged while armed (from any thread).
class LoggedErrors {
 public:
  LoggedErrors()
      : sink_(engine::Log::AddSink([this](engine::LogLevel level, const std::string& message) {
          if (level != engine::LogLevel::Error || !armed_.load(std::memory_order_relaxed)) return;
          const std::string& expected = ExpectedErrorText();
          if (!expected.empty() && message.find(expected) != std::string::npos) return;
          std::lock_guard lock(mutex_);
          if (count_++ == 0) first_ = message;
        })) {}
  ~LoggedErrors() { engine::Log::RemoveSink(sink_); }
  LoggedErrors(const LoggedErrors&) = delete;
  LoggedErrors& operator=(const LoggedErrors&) = delete;

  void Arm(bool on) { armed_.store(on, std::memory_order_relaxed); }
  // Fails the benchmark when an error was logged while armed; true when none was.
  bool Check(benchmark::State& state) {
    std::lock_guard lock(mutex_);
    if (count_ == 0) return true;
    state.SkipWithError(
        (std::to_string(count_) + " error lines logged in the timed region, the first: " + first_).c_str());
    return false;
  }

 private:
  std::atomic<bool> armed_{false};
  std::mutex mutex_;
  int count_ = 0;
  std::string first_;
  int sink_;
};

struct SideBySideResult {
  double measuredSeconds = 0;  // totals over the iterations
  double baselineSeconds = 0;
  double medianRatio = 0;  // measured / baseline
};

// As SideBySide, with each side timing itself: `measured` and `baseline` return their seconds.
template <class Prepare, class Measured, class Baseline>
SideBySideResult SideBySideTimed(benchmark::State& state, Prepare&& prepare, Measured&& measured,
                                 Baseline&& baseline, const char* baselineCounter = "baseline_us",
                                 double baselineScale = 1e6) {
  std::vector<double> ratios;
  SideBySideResult r;
  LoggedErrors errors;
  bool measuredFirst = true;
  for (auto _ : state) {
    double m = 0;
    double b = 0;
    for (int side = 0; side < 2; ++side) {
      bool doMeasured = (side == 0) == measuredFirst;
      prepare();
      errors.Arm(true);
      double s = doMeasured ? measured() : baseline();
      errors.Arm(false);
      (doMeasured ? m : b) = s;
    }
    measuredFirst = !measuredFirst;
    state.SetIterationTime(m);
    r.measuredSeconds += m;
    r.baselineSeconds += b;
    if (b > 0) ratios.push_back(m / b);
  }
  if (!ratios.empty()) {
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
    r.medianRatio = ratios[ratios.size() / 2];
  }
  auto n = static_cast<double>(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
  state.counters[baselineCounter] = r.baselineSeconds / n * baselineScale;
  state.counters["x_baseline"] = r.medianRatio;
  errors.Check(state);
  return r;
}

// The seconds `f` takes.
template <class F>
double Seconds(F& f) {
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// As SideBySide, with `prepare` run untimed before each side (a fresh App for a first use, say).
template <class Prepare, class Measured, class Baseline>
SideBySideResult SideBySidePrepared(benchmark::State& state, Prepare&& prepare, Measured&& measured,
                                    Baseline&& baseline, const char* baselineCounter = "baseline_us",
                                    double baselineScale = 1e6) {
  return SideBySideTimed(
      state, prepare, [&] { return Seconds(measured); }, [&] { return Seconds(baseline); }, baselineCounter,
      baselineScale);
}

template <class Measured, class Baseline>
SideBySideResult SideBySide(benchmark::State& state, Measured&& measured, Baseline&& baseline,
                            const char* baselineCounter = "baseline_us", double baselineScale = 1e6) {
  return SideBySidePrepared(
      state, [] {}, measured, baseline, baselineCounter, baselineScale);
}

}  // namespace bench
