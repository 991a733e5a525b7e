// One physics step of a full battle field: 200 blocks, 30 fast shots and 10 falling bodies, with
// its share of a 45 Hz frame (22.2 ms; the budget is 0.01 of it), beside a bare loop doing the
// same pair tests on plain boxes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace {

using namespace engine;
using namespace engine::physics;

constexpr double kFrameSeconds = 1.0 / 45;

struct Field {
  std::vector<Body*> shots;
  int contacts = 0;
};

Body* Make(BodyKind kind, bool sensor, Vector2 pos, Vector2 size) {
  auto* go = GameObject::Create("b");
  go->transform()->SetPosition({pos.x, pos.y, 0});
  auto* b = go->AddComponent<Body>(kind, sensor);
  b->SetBox(size);
  return b;
}

void Build(Field& f) {
  Make(BodyKind::Static, false, {0, -110}, {172, 10});
  for (int i = 0; i < 200; ++i)  // ten columns 17 apart, 20 rows 18 high, 1 unit of overlap
    Make(BodyKind::Moved, false, {-76.5f + 17.0f * (i % 10), -96.0f + 17.0f * (i / 10)}, {17, 18});
  for (int i = 0; i < 30; ++i) {
    Body* s = Make(BodyKind::Dynamic, true, {-86.0f + i * 5.0f, -90.0f + i * 11.0f}, {4, 2});
    s->SetGravityScale(0);
    s->SetVelocity({i % 2 ? 1800.0f : -1800.0f, 0});
    s->AddContactHandler([&f](Body&, Body&) { ++f.contacts; });
    f.shots.push_back(s);
  }
  for (int i = 0; i < 10; ++i) {
    Body* d = Make(BodyKind::Dynamic, false, {-80.0f + i * 17.0f, 260}, {6, 6});
    d->SetVelocity({(i - 5) * 40.0f, 200});
  }
}

void BM_ContactStep200Blocks30Shots10Bodies(benchmark::State& state) {
  App app;
  Field f;
  Build(f);
  auto& world = PhysicsWorld::Current();
  for (auto _ : state) {
    world.Step(kBattleStep);
    // Shots leaving the field come back in at the other side, so every step tests fresh touches.
    for (Body* s : f.shots) {
      Vector3 p = s->transform()->position();
      if (p.x > 90 || p.x < -90) s->transform()->SetPosition({p.x > 0 ? -88.0f : 88.0f, p.y, 0});
    }
  }
  if (f.contacts == 0) state.SkipWithError("no contacts were reported");
  state.counters["frameShare"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // A frame at time scale 1.5 runs three steps.
  state.counters["frameShare3Steps"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds / 3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContactStep200Blocks30Shots10Bodies)->Unit(benchmark::kMicrosecond);

// The baseline: the same 40 movers against 241 boxes as bare overlap tests.
void BM_PlainLoopPairTests(benchmark::State& state) {
  struct Box {
    float x0, y0, x1, y1;
  };
  std::vector<Box> boxes, movers;
  for (int i = 0; i < 241; ++i) {
    float x = -76.5f + 17.0f * (i % 10), y = -96.0f + 17.0f * (i / 10);
    boxes.push_back({x - 8.5f, y - 9, x + 8.5f, y + 9});
  }
  for (int i = 0; i < 40; ++i)
    movers.push_back({-86.0f + i * 5, -90.0f + i * 11, -82.0f + i * 5, -88.0f + i * 11});
  int hits = 0;
  for (auto _ : state) {
    for (auto& m : movers) {
      m.x0 += 4.78f;
      m.x1 += 4.78f;
      if (m.x0 > 90) {
        m.x0 -= 176;
        m.x1 -= 176;
      }
      for (auto& b : boxes) hits += m.x0 <= b.x1 && b.x0 <= m.x1 && m.y0 <= b.y1 && b.y0 <= m.y1;
    }
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PlainLoopPairTests)->Unit(benchmark::kMicrosecond);

}  // namespace
