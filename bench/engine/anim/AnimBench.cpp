// Tween figures: one frame of 800 running game tweens (the level manager's capacity), next to the same
// 800 moves written by a plain loop, and the UI's tweens on the same core.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/GObject.h"
#include "engine/ui/UIRuntime.h"

namespace {

using namespace engine;
using namespace engine::anim;

constexpr int kTweens = 800;

std::vector<Transform*> Objects() {
  std::vector<Transform*> out;
  for (int i = 0; i < kTweens; ++i) out.push_back(GameObject::Create("item")->transform());
  return out;
}

// Endless moves with an ease, so every run does the whole work and nothing ends.
void BM_GameTweenFrame800(benchmark::State& state) {
  App app;
  auto objs = Objects();
  for (int i = 0; i < kTweens; ++i)
    Tweens::Move(objs[i], {float(i), 5, 0}, 0.5f + i % 7 * 0.1f).SetEase(Ease::InOutBack).SetLoops(-1);
  double stamp = 1;
  for (auto _ : state) {
    Tweens::Core().Run(1.0 / 60, ++stamp);
  }
  if (Tweens::Count() != kTweens) state.SkipWithError("tweens ended");
  benchmark::DoNotOptimize(objs[7]->position());
}
BENCHMARK(BM_GameTweenFrame800)->Unit(benchmark::kMicrosecond);

// The baseline: the same eased moves as a bare loop over the transforms.
void BM_PlainLoop800Moves(benchmark::State& state) {
  App app;
  auto objs = Objects();
  std::vector<double> elapsed(kTweens, 0);
  for (auto _ : state) {
    for (int i = 0; i < kTweens; ++i) {
      double d = 0.5 + i % 7 * 0.1;
      elapsed[i] += 1.0 / 60;
      if (elapsed[i] > d) elapsed[i] -= d;
      float e = Evaluate(Ease::InOutBack, static_cast<float>(elapsed[i] / d));
      objs[i]->SetPosition(Vector3{i * e, 5 * e, 0});
    }
  }
  benchmark::DoNotOptimize(objs[7]->position());
}
BENCHMARK(BM_PlainLoop800Moves)->Unit(benchmark::kMicrosecond);

void BM_UITweenFrame800(benchmark::State& state) {
  App app;
  std::vector<std::unique_ptr<ui::GObject>> objs;
  auto& runner = ui::UIRuntime::Get().tweens();
  double now = 0;
  for (int i = 0; i < kTweens; ++i) {
    objs.push_back(std::make_unique<ui::GObject>());
    ui::TweenParams params;
    params.target = objs.back().get();
    params.duration = 1e9f;
    runner.Start(now, std::move(params));
  }
  for (auto _ : state) {
    now += 1.0 / 60;
    runner.Run(1.0 / 60, now);
  }
  if (runner.Count() != kTweens) state.SkipWithError("tweens ended");
}
BENCHMARK(BM_UITweenFrame800)->Unit(benchmark::kMicrosecond);

}  // namespace
