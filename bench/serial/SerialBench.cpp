// Save and load of a save-sized map (as Base64 text, the form the store keeps) and of a
// table-file-sized table of rows.
#include <benchmark/benchmark.h>

#include "engine/serial/Base64.h"
#include "engine/serial/Codec.h"

namespace {

using namespace engine::serial;

// A row shaped like the largest level table: 24 columns of every kind, plus two arrays.
struct BenchRow {
  int32_t gameID = 0, chapter = 1, level = 1, rowBlockInterval = 2, blockInterval = 3, blockIntervalDec = 4,
          blockIntervalLimit = 5, laserInterval = 6, levelJuiceTotal = 7;
  float dropHpProbability = 0.1f, dropSpeedProbability = 0.2f;
  int32_t fruitRule = 1, spFruitRule = 2, fruitRulePer = 3;
  float fruitDamage = 1.5f;
  int32_t techType = 0, difficultDegree = 1, gameMode = 2, levelUpScore = 100;
  std::string limitedCondition = "1:10|2:20";
  int32_t earnings = 10, bonusEarnings = 20, poisonDamagePer = 5, minFireInterval = 3;
  std::vector<int32_t> patternComs = std::vector<int32_t>(25, 7);
  std::vector<double> weights = {0.5, 1.5, 2.5, 3.5};
  KV_SERIAL_RECORD(BenchRow, "GameConf", gameID, chapter, level, rowBlockInterval, blockInterval,
                   blockIntervalDec, blockIntervalLimit, laserInterval, levelJuiceTotal, dropHpProbability,
                   dropSpeedProbability, fruitRule, spFruitRule, fruitRulePer, fruitDamage, techType,
                   difficultDegree, gameMode, levelUpScore, limitedCondition, earnings, bonusEarnings,
                   poisonDamagePer, minFireInterval, patternComs, weights)
};

OrderedMap<int32_t, int32_t> Map100() {
  OrderedMap<int32_t, int32_t> m;
  for (int32_t i = 0; i < 100; ++i) m[1000 + i] = i * 3;
  return m;
}

OrderedMap<int32_t, BenchRow> Table500() {
  OrderedMap<int32_t, BenchRow> t;
  for (int32_t i = 0; i < 500; ++i) {
    BenchRow r;
    r.gameID = 1001 + i;
    r.limitedCondition += std::to_string(i);
    t[r.gameID] = r;
  }
  return t;
}

void BM_SaveMap100(benchmark::State& state) {
  auto m = Map100();
  for (auto _ : state) benchmark::DoNotOptimize(Base64Encode(ToBytes(m)));
}
BENCHMARK(BM_SaveMap100);

void BM_LoadMap100(benchmark::State& state) {
  std::string text = Base64Encode(ToBytes(Map100()));
  for (auto _ : state) {
    auto bytes = Base64Decode(text);
    benchmark::DoNotOptimize(FromBytes<OrderedMap<int32_t, int32_t>>(bytes.value()));
  }
}
BENCHMARK(BM_LoadMap100);

void BM_SaveTable500(benchmark::State& state) {
  auto t = Table500();
  size_t size = 0;
  for (auto _ : state) {
    auto bytes = ToBytes(t);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveTable500)->Unit(benchmark::kMillisecond);

void BM_LoadTable500(benchmark::State& state) {
  auto bytes = ToBytes(Table500());
  for (auto _ : state) benchmark::DoNotOptimize(FromBytes<OrderedMap<int32_t, BenchRow>>(bytes));
}
BENCHMARK(BM_LoadTable500)->Unit(benchmark::kMillisecond);

}  // namespace
