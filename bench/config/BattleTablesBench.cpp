// Drawing pattern combinations through the battle's table chain, as the spawner does at every new
// combination: level row -> rule (GamePatternConf) -> combination (GamePatternCombineInfo) -> each step's
// spawn row (GamePatternInfo); beside the same draws through plain hash maps of the same rows, measured in
// turns with it (bench/SideBySide.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <unordered_map>

#include "bench/SideBySide.h"
#include "config/GameConf.h"
#include "config/GamePatternCombineInfo.h"
#include "config/GamePatternConf.h"
#include "config/GamePatternInfo.h"
#include "engine/core/App.h"
#include "engine/core/Random.h"

namespace {

constexpr int kDraws = 100000;

// The rows by key, as the tables hold them.
struct Rows {
  std::shared_ptr<const GameConf> Level(int32_t k) const { return GameConf::GetData(k); }
  std::shared_ptr<const GamePatternConf> Rule(int32_t k) const { return GamePatternConf::GetData(k); }
  std::shared_ptr<const GamePatternCombineInfo> Combo(int32_t k) const {
    return GamePatternCombineInfo::GetData(k);
  }
  std::shared_ptr<const GamePatternInfo> Pattern(int32_t k) const { return GamePatternInfo::GetData(k); }
};
// The same rows in plain hash maps filled once: what the chain costs without the table lookups.
struct PlainRows {
  template <class Row>
  static std::unordered_map<int32_t, const Row*> Of() {
    std::unordered_map<int32_t, const Row*> m;
    for (const auto& [k, row] : Row::GetRoot()) m[k] = row.get();
    return m;
  }
  std::unordered_map<int32_t, const GameConf*> levels = Of<GameConf>();
  std::unordered_map<int32_t, const GamePatternConf*> rules = Of<GamePatternConf>();
  std::unordered_map<int32_t, const GamePatternCombineInfo*> combos = Of<GamePatternCombineInfo>();
  std::unordered_map<int32_t, const GamePatternInfo*> patterns = Of<GamePatternInfo>();
  const GameConf* Level(int32_t k) const { return levels.at(k); }
  const GamePatternConf* Rule(int32_t k) const { return rules.at(k); }
  const GamePatternCombineInfo* Combo(int32_t k) const { return combos.at(k); }
  const GamePatternInfo* Pattern(int32_t k) const { return patterns.at(k); }
};

// The rule and combination draw of the spawner; returns the combination's key.
template <class R>
int32_t DrawCombination(const R& rows, const GameConf& level, engine::Random& rng) {
  int32_t rule = rng.Range(1, 10000) / 100 < 100 - level.fruitRulePer ? level.spFruitRule : level.fruitRule;
  auto conf = rows.Rule(rule);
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

template <class R>
int64_t Draw(const R& rows, engine::Random& rng, int64_t& steps) {
  int64_t cells = 0;
  for (int i = 0; i < kDraws; ++i) {
    auto level = rows.Level(1001 + i % 100);
    auto combo = rows.Combo(DrawCombination(rows, *level, rng));
    for (int32_t s = 0; s < combo->length; ++s) {
      ++steps;
      if (int32_t key = combo->patternIDs[s]) {
        auto row = rows.Pattern(key);
        cells += std::count_if(row->itemIDs.begin(), row->itemIDs.end(), [](int32_t v) { return v != 0; });
      }
    }
  }
  return cells;
}

void BM_DrawPatternCombinations(benchmark::State& state) {
  engine::App app;
  // The tables are built on first use; keep that out of the loop (the plain maps are filled from them).
  PlainRows plain;
  engine::Random ours(7);
  engine::Random theirs(7);
  int64_t steps = 0;
  int64_t plainSteps = 0;
  int64_t cells = 0;
  int64_t plainCells = 0;
  bench::SideBySide(
      state, [&] { cells += Draw(Rows{}, ours, steps); },
      [&] { plainCells += Draw(plain, theirs, plainSteps); }, "baseline_ms", 1e3);
  if (cells != plainCells) state.SkipWithError("the two chains drew other rows");
  state.SetItemsProcessed(state.iterations() * kDraws);
  state.counters["steps/draw"] =
      benchmark::Counter(static_cast<double>(steps) / (state.iterations() * kDraws));
}
BENCHMARK(BM_DrawPatternCombinations)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
