// Rebuilding the UI mesh of 1,000 particles (CatBackParticleSystem): the target is under 200 µs, with
// no allocation after the first rebuild (counted here by replacing the global operator new). A
// rebuild recomputes every quad from the particles (nothing is cached between rebuilds). Baseline: a
// plain loop writing 4,000 vertices from the same particles into a kept array.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "framework/widgets/MeshEffects.h"

namespace {
std::atomic<int64_t> gAllocations{0};
}

void* operator new(size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}

namespace {

void BM_ParticleMeshRebuild(benchmark::State& state) {
  engine::App app;
  engine::GameObject* go = engine::GameObject::Create("particles");
  auto* system = go->AddComponent<engine::canvas::ParticleSystem>();
  system->main.maxParticles = 1000;
  system->main.startLifetime = 1e6f;
  system->main.startSpeed = 3;
  system->emission.enabled = false;
  system->rotationSpeed = 30;
  auto* graphic = go->AddComponent<CatBackParticleSystem>();
  system->Emit(1000);
  graphic->SetAllDirty();
  graphic->mesh();  // the first rebuild sizes the buffers
  std::vector<engine::canvas::UIVertex> plain(4000);
  int64_t allocationsInLoop = 0;
  auto r = bench::SideBySide(
      state,
      [&] {
        int64_t before = gAllocations.load();
        graphic->SetAllDirty();
        benchmark::DoNotOptimize(graphic->mesh().vertices().data());
        allocationsInLoop += gAllocations.load() - before;
      },
      [&] {
        const auto& ps = system->particles();
        for (size_t i = 0; i < ps.size(); ++i)
          for (int k = 0; k < 4; ++k) plain[i * 4 + k] = {ps[i].position, ps[i].color, {0, 0}};
        benchmark::DoNotOptimize(plain.data());
      });
  (void)r;
  state.counters["allocations"] = static_cast<double>(allocationsInLoop);
  if (graphic->mesh().vertices().size() != 4000) state.SkipWithError("not 1,000 quads");
  if (allocationsInLoop != 0) state.SkipWithError("the rebuild allocated");
}
BENCHMARK(BM_ParticleMeshRebuild)->UseManualTime();

}  // namespace
