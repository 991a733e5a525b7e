// Loading the shipped table files, and row lookups.
#include <benchmark/benchmark.h>

#include "config/BlockInfo.h"
#include "config/HeroInfo.h"
#include "config/TableFiles.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace {

engine::AppOptions Shipped() {
  engine::AppOptions options;
  options.resourcesDir = KV_RESOURCES_DIR;
  return options;
}

// Every table file of the load order, read, deciphered, parsed and made the table.
void BM_LoadAllTableFiles(benchmark::State& state) {
  engine::App app(Shipped());
  for (auto _ : state) {
    engine::io::Resources::ClearCache();  // read the files each time, as a fresh start does
    auto refused = TableFiles::LoadAll();
    benchmark::DoNotOptimize(refused);
  }
  state.counters["tables"] = static_cast<double>(TableFiles::Order().size());
}
BENCHMARK(BM_LoadAllTableFiles)->Unit(benchmark::kMillisecond);

// One million GetData lookups over the twenty block kinds.
void BM_MillionGetData(benchmark::State& state) {
  engine::App app(Shipped());
  BlockInfo::GetNum();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < 1000000; ++i) sum += BlockInfo::GetData(1 + i % 20)->health;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MillionGetData)->Unit(benchmark::kMillisecond);

// The first use of a table: building its built-in rows.
void BM_FirstUseOfHeroInfo(benchmark::State& state) {
  for (auto _ : state) {
    engine::App app(Shipped());
    benchmark::DoNotOptimize(HeroInfo::GetNum());
  }
}
BENCHMARK(BM_FirstUseOfHeroInfo)->Unit(benchmark::kMicrosecond);

}  // namespace
