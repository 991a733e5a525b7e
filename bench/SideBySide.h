// A figure and its baseline measured in turns inside one benchmark, so that other work on a shared
// machine slows both alike. Each iteration times both sides (alternating which goes first); the
// benchmark's time is the measured side (manual time), and the counters give the baseline's time
// per iteration and the median over iterations of measured / baseline ("x_baseline").
//
//   SideBySide(state, [&] { app.Step(1.0 / 60); }, [&] { for (auto* b : objects) b->Update(); });
//   BENCHMARK(BM_...)->UseManualTime();
//
// Prepared work (SideBySidePrepared) runs before each side, outside the timed region.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

struct SideBySideResult {
  double measuredSeconds = 0;  // totals over the iterations
  double baselineSeconds = 0;
  double medianRatio = 0;  // measured / baseline
};

// As SideBySide, with `prepare` run untimed before each side (a fresh App for a first use, say).
template <class Prepare, class Measured, class Baseline>
SideBySideResult SideBySidePrepared(benchmark::State& state, Prepare&& prepare, Measured&& measured,
                                    Baseline&& baseline, const char* baselineCounter = "baseline_us",
                                    double baselineScale = 1e6) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios;
  SideBySideResult r;
  bool measuredFirst = true;
  for (auto _ : state) {
    double m = 0;
    double b = 0;
    for (int side = 0; side < 2; ++side) {
      bool doMeasured = (side == 0) == measuredFirst;
      prepare();
      auto t0 = Clock::now();
      if (doMeasured)
        measured();
      else
        baseline();
      double s = std::chrono::duration<double>(Clock::now() - t0).count();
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
  return r;
}

template <class Measured, class Baseline>
SideBySideResult SideBySide(benchmark::State& state, Measured&& measured, Baseline&& baseline,
                            const char* baselineCounter = "baseline_us", double baselineScale = 1e6) {
  return SideBySidePrepared(
      state, [] {}, measured, baseline, baselineCounter, baselineScale);
}

}  // namespace bench
