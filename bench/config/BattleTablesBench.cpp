// Drawing pattern combinations through the battle's table chain, as the spawner does at every new
// combination: level row -> rule (GamePatternConf) -> combination (GamePatternCombineInfo) -> each step's
// spawn row (GamePatternInfo).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "config/GameConf.h"
#include "config/GamePatternCombineInfo.h"
#include "config/GamePatternConf.h"
#include "config/GamePatternInfo.h"
#include "engine/core/App.h"
#include "engine/core/Random.h"

namespace {

constexpr int kDraws = 100000;

// The rule and combination draw of the spawner; returns the combination's key.
int32_t DrawCombination(const GameConf& level, engine::Random& rng) {
  int32_t rule = rng.Range(1, 10000) / 100 < 100 - level.fruitRulePer ? level.spFruitRule : level.fruitRule;
  auto conf = GamePatternConf::GetData(rule);
  const auto& slots = conf->patternComs;
  int32_t last = 1;  // the index of the last filled slot, 1 when none is
  for (int32_t i = static_cast<int32_t>(slots.size()) - 1; i >= 0; --i) {
    if (slots[i] != 0) {
      last = i;
      break;
    }
  }
  int32_t m = std::max(last + 1, 1);
  int32_t b = rng.Range(1, 100 * m - 1) / 100;
  for (int32_t t = 0; t < m && b >= 0; ++t, --b) {
    if (slots[b] != 0) return slots[b];
  }
  return 0;
}

void BM_DrawPatternCombinations(benchmark::State& state) {
  engine::App app;
  engine::Random rng(7);
  GameConf::GetNum();  // the tables are built on first use; keep that out of the loop
  GamePatternConf::GetNum();
  GamePatternCombineInfo::GetNum();
  GamePatternInfo::GetNum();
  int64_t steps = 0;
  for (auto _ : state) {
    int64_t cells = 0;
    for (int i = 0; i < kDraws; ++i) {
      auto level = GameConf::GetData(1001 + i % 100);
      auto combo = GamePatternCombineInfo::GetData(DrawCombination(*level, rng));
      for (int32_t s = 0; s < combo->length; ++s) {
        ++steps;
        if (int32_t key = combo->patternIDs[s]) {
          auto row = GamePatternInfo::GetData(key);
          cells += std::count_if(row->itemIDs.begin(), row->itemIDs.end(), [](int32_t v) { return v != 0; });
        }
      }
    }
    benchmark::DoNotOptimize(cells);
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
  state.counters["steps/draw"] =
      benchmark::Counter(static_cast<double>(steps) / (state.iterations() * kDraws));
}
BENCHMARK(BM_DrawPatternCombinations)->Unit(benchmark::kMillisecond);

}  // namespace
