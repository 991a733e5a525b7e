// The real-time loop on made-up time: each frame's update may cost some frames' worth of time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pacer.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;

// A clock that moves only when it is told to. Sleeping jumps straight to the wanted time, and a
// time already past leaves it alone, so time never runs backwards.
class ScriptedPacer : public Pacer {
 public:
  double now = 0;
  double Now() override { return now; }
  void SleepUntil(double t) override {
    if (t > now) now = t;
  }
};

struct Worker : Behaviour {
  ScriptedPacer* pacer = nullptr;
  std::vector<double> costs;  // in frames, per frame
  std::vector<double> starts, deltas;
  // Notes the start time in frames of 1/45 s, then moves the clock on by the scripted cost, as if
  // the update had taken that long. Frames beyond the list cost nothing.
  void Update() override {
    double step = 1.0 / 45;
    starts.push_back(pacer->now / step);
    deltas.push_back(Time::unscaledDeltaTime());
    size_t f = starts.size() - 1;
    if (f < costs.size()) pacer->now += costs[f] * step;
  }
};

TEST(RealtimeLoop, StepsTheFixedDeltaAndCatchesUpWithCappedExtraFrames) {
  struct Case {
    const char* what;
    std::vector<double> costs;
    std::vector<double> starts;  // when each frame ran, in frames
  };
  // In the late case frame 1 starts at 1 and costs 2.5, so frames 2 and 3 both run at 3.5 and
  // frame 4 is back on time at 4. After the long stall only five frames run at 101; the rest of
  // the backlog is dropped.
  const Case cases[] = {
      {"on time", {0, 0.5, 0, 0}, {0, 1, 2, 3}},
      {"one late frame", {0, 2.5, 0, 0, 0, 0}, {0, 1, 3.5, 3.5, 4, 5}},
      {"a long stall", {0, 100, 0, 0, 0, 0, 0, 0}, {0, 1, 101, 101, 101, 101, 101, 102}},
  };
  for (const auto& c : cases) {
    App app;
    app.time().targetFrameRate = 45;
    auto pacer = std::make_unique<ScriptedPacer>();
    auto* w = GameObject::Create("worker")->AddComponent<Worker>();
    // Taken before the pacer is moved into the app, which empties the local pointer.
    w->pacer = pacer.get();
    w->costs = c.costs;
    app.SetPacer(std::move(pacer));
    EXPECT_EQ(app.RunRealtime(static_cast<int64_t>(c.starts.size())), static_cast<int64_t>(c.starts.size()));
    ASSERT_EQ(w->starts.size(), c.starts.size()) << c.what;
    for (size_t i = 0; i < c.starts.size(); ++i) {
      EXPECT_NEAR(w->starts[i], c.starts[i], 1e-6) << c.what << " frame " << i;
      // The delta stays one fixed frame even when frames run late or back to back.
      EXPECT_EQ(w->deltas[i], float(1.0 / 45)) << c.what << " frame " << i;
    }
  }
}

}  // namespace
