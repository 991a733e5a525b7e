// One frame of the core loop: 10,000 updating behaviours; 10,000 waiting steps resumed.
#include <benchmark/benchmark.h>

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
  for (int i = 0; i < 10000; ++i) engine::GameObject::Create("s")->AddComponent<Spinner>();
  app.Step(1.0 / 60);  // first-frame hooks out of the way
  for (auto _ : state) app.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10000UpdatingBehaviours)->Unit(benchmark::kMicrosecond);

engine::Step Forever(int* counter) {
  for (;;) {
    co_await engine::NextFrame{};
    ++*counter;
  }
}

void BM_FrameResuming10000Steps(benchmark::State& state) {
  engine::App app;
  int counter = 0;
  std::vector<engine::Behaviour*> owners;
  for (int i = 0; i < 100; ++i)
    owners.push_back(engine::GameObject::Create("o")->AddComponent<engine::Behaviour>());
  for (int i = 0; i < 10000; ++i) owners[i % 100]->StartCoroutine(Forever(&counter));
  app.Step(1.0 / 60);
  for (auto _ : state) app.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
  if (counter < 10000) state.SkipWithError("steps did not resume");
}
BENCHMARK(BM_FrameResuming10000Steps)->Unit(benchmark::kMicrosecond);

engine::Step Seconds(int* counter) {
  for (;;) {
    co_await engine::WaitSeconds{0.5};
    ++*counter;
  }
}

// 10,000 steps waiting on time, of which about one in thirty resumes each frame.
void BM_Frame10000TimedWaits(benchmark::State& state) {
  engine::App app;
  int counter = 0;
  auto* owner = engine::GameObject::Create("o")->AddComponent<engine::Behaviour>();
  for (int i = 0; i < 10000; ++i) owner->StartCoroutine(Seconds(&counter));
  for (auto _ : state) app.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame10000TimedWaits)->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroy1000Objects(benchmark::State& state) {
  engine::App app;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      auto* go = engine::GameObject::Create("x");
      go->AddComponent<Spinner>();
      engine::Destroy(go);
    }
    app.Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CreateAndDestroy1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
