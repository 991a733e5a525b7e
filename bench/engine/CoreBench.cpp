// One frame of the core loop, each beside a baseline measured in turns with it (bench/SideBySide.h):
//   10,000 updating behaviours          / a plain loop of virtual Update calls on the same objects
//   10,000 steps resuming every frame   / 10,000 bare coroutine resumes
//   10,000 steps waiting on seconds,    / bare resumes of as many coroutines as resume in a frame
//     start times spread so 1 in 30 resume each frame
//   1,000 objects made and destroyed    / the same objects made and freed with new and delete
// The counter x_baseline is the median ratio of the two sides.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/Behaviour.h"

namespace {

class Spinner : public engine::Behaviour {
 public:
  void Update() override { angle += 1.5f; }
  float angle = 0;
};

void BM_FrameWith10000UpdatingBehaviours(benchmark::State& state) {
  engine::App app;
  std::vector<engine::Behaviour*> spinners;
  for (int i = 0; i < 10000; ++i)
    spinners.push_back(engine::GameObject::Create("s")->AddComponent<Spinner>());
  app.Step(1.0 / 60);  // first-frame hooks out of the way
  bench::SideBySide(
      state, [&] { app.Step(1.0 / 60); },
      [&] {
        for (engine::Behaviour* b : spinners) b->Update();
        benchmark::ClobberMemory();
      });
  state.SetItemsProcessed(state.iterations() * 10000);
  if (static_cast<Spinner*>(spinners[0])->angle <= 0) state.SkipWithError("behaviours did not update");
}
BENCHMARK(BM_FrameWith10000UpdatingBehaviours)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The least a coroutine can be: suspended at start, resumed in a loop.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

Bare BareLoop(int* counter) {
  for (;;) {
    co_await std::suspend_always{};
    ++*counter;
  }
}

struct BareSet {
  explicit BareSet(int n, int* counter) {
    for (int i = 0; i < n; ++i) {
      handles.push_back(BareLoop(counter).handle);
      handles.back().resume();  // to its first suspension, as a started step stands at its first wait
    }
  }
  ~BareSet() {
    for (auto h : handles) h.destroy();
  }
  void ResumeAll() const {
    for (auto h : handles) h.resume();
  }
  std::vector<std::coroutine_handle<>> handles;
};

engine::Step Forever(int* counter) {
  for (;;) {
    co_await engine::NextFrame{};
    ++*counter;
  }
}

void BM_FrameResumingSteps(benchmark::State& state) {
  const int kSteps = static_cast<int>(state.range(0));
  engine::App app;
  int counter = 0;
  std::vector<engine::Behaviour*> owners;
  for (int i = 0; i < 100; ++i)
    owners.push_back(engine::GameObject::Create("o")->AddComponent<engine::Behaviour>());
  for (int i = 0; i < kSteps; ++i) owners[i % 100]->StartCoroutine(Forever(&counter));
  app.Step(1.0 / 60);
  int bareCounter = 0;
  BareSet bare(kSteps, &bareCounter);
  int before = counter;
  bench::SideBySide(
      state, [&] { app.Step(1.0 / 60); }, [&] { bare.ResumeAll(); });
  state.SetItemsProcessed(state.iterations() * 10000);
  if (counter - before != kSteps * static_cast<int>(state.iterations()))
    state.SkipWithError("not every step resumed in every frame");
}
BENCHMARK(BM_FrameResumingSteps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseManualTime();

engine::Step Seconds(int* counter, double first) {
  co_await engine::WaitSeconds{first};
  for (;;) {
    ++*counter;
    co_await engine::WaitSeconds{0.5};
  }
}

// Half a second is 30 frames; the first waits of 0 to 29 frames spread the steps over them.
void BM_Frame10000TimedWaits(benchmark::State& state) {
  engine::App app;
  int counter = 0;
  auto* owner = engine::GameObject::Create("o")->AddComponent<engine::Behaviour>();
  for (int i = 0; i < 10000; ++i) owner->StartCoroutine(Seconds(&counter, ((i % 30) + 0.5) / 60));
  for (int i = 0; i < 30; ++i) app.Step(1.0 / 60);  // every step into its half-second rhythm
  int bareCounter = 0;
  BareSet bare(10000 / 30 + 1, &bareCounter);
  int most = 0;
  int least = 10000;
  bench::SideBySide(
      state,
      [&] {
        int before = counter;
        app.Step(1.0 / 60);
        most = std::max(most, counter - before);
        least = std::min(least, counter - before);
      },
      [&] { bare.ResumeAll(); });
  state.SetItemsProcessed(state.iterations() * 10000);
  state.counters["resumed_per_frame_max"] = most;
  state.counters["resumed_per_frame_min"] = least;
  if (most > 10000 / 30 + 1 || least < 10000 / 30)
    state.SkipWithError("the steps do not resume 1 in 30 a frame");
}
BENCHMARK(BM_Frame10000TimedWaits)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_CreateAndDestroy1000Objects(benchmark::State& state) {
  engine::App app;
  std::vector<std::unique_ptr<engine::Object>> plain;
  plain.reserve(3000);
  bench::SideBySide(
      state,
      [&] {
        for (int i = 0; i < 1000; ++i) {
          auto* go = engine::GameObject::Create("x");
          go->AddComponent<Spinner>();
          engine::Destroy(go);
        }
        app.Step(1.0 / 60);
      },
      [&] {
        // What the objects cost as memory: an object, its transform and the behaviour, made and freed.
        for (int i = 0; i < 1000; ++i) {
          plain.push_back(std::make_unique<engine::GameObject>("x"));
          plain.push_back(std::make_unique<engine::Transform>());
          plain.push_back(std::make_unique<Spinner>());
        }
        plain.clear();
      });
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CreateAndDestroy1000Objects)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
