// Loading the shipped table files and looking rows up, each beside a baseline measured in turns with it
// (bench/SideBySide.h):
//   every table file loaded, steady (read again, as a fresh start reads them, into tables already
//     built) and first (a fresh App: the tables built from their rows on the way)
//                                        / reading and deciphering the same files, nothing parsed
//   one million GetData lookups          / the same rows read from a plain vector
//   the first use of a table (HeroInfo)  / making its built-in rows, no map
// A benchmark fails when a table file was refused.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/SideBySide.h"
#include "config/BlockInfo.h"
#include "config/HeroInfo.h"
#include "config/TableFiles.h"
#include "engine/core/App.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "engine/io/Settings.h"
#include "framework/storage/AESEncryption.h"

namespace {

engine::AppOptions Shipped() {
  engine::AppOptions options;
  options.resourcesDir = KV_RESOURCES_DIR;
  return options;
}

// The floor of a load: each file read and deciphered.
size_t ReadAndDecipher() {
  size_t plain = 0;
  std::string iv = engine::io::Settings::Get("tableFileIV");
  for (const auto& entry : TableFiles::Order()) {
    auto bytes =
        engine::io::ReadFileBytes(std::string(KV_RESOURCES_DIR) + "/Config/" + entry.table + ".node");
    if (!bytes) continue;
    auto text = BaseFramework::AESEncryption::AesDecrypt(*bytes, iv);
    plain += text ? text->size() : 0;
  }
  return plain;
}

void Refused(benchmark::State& state, const std::vector<std::string>& refused) {
  std::string names;
  for (const auto& t : refused) names += (names.empty() ? "" : ", ") + t;
  state.SkipWithError(("table files refused: " + names).c_str());
}

void BM_LoadAllTableFiles(benchmark::State& state) {
  engine::App app(Shipped());
  TableFiles::LoadAll();  // the tables built once: this is the steady load
  std::vector<std::string> refused;
  bench::SideBySide(
      state,
      [&] {
        engine::io::Resources::ClearCache();  // read the files each time, as a fresh start does
        auto r = TableFiles::LoadAll();
        if (!r.empty()) refused = r;
      },
      [&] { benchmark::DoNotOptimize(ReadAndDecipher()); });
  if (!refused.empty()) Refused(state, refused);
  state.counters["tables"] = static_cast<double>(TableFiles::Order().size());
}
BENCHMARK(BM_LoadAllTableFiles)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FirstLoadOfAllTableFiles(benchmark::State& state) {
  std::optional<engine::App> app;
  std::vector<std::string> refused;
  bench::SideBySidePrepared(
      state,
      [&] {
        app.reset();
        app.emplace(Shipped());
        engine::io::Resources::ClearCache();
      },
      [&] {
        auto r = TableFiles::LoadAll();
        if (!r.empty()) refused = r;
      },
      [&] { benchmark::DoNotOptimize(ReadAndDecipher()); });
  if (!refused.empty()) Refused(state, refused);
}
BENCHMARK(BM_FirstLoadOfAllTableFiles)->Unit(benchmark::kMillisecond)->UseManualTime();

// One million lookups over the twenty block kinds.
void BM_MillionGetData(benchmark::State& state) {
  engine::App app(Shipped());
  std::vector<std::shared_ptr<const BlockInfo>> plain;
  for (int id = 1; id <= 20; ++id) plain.push_back(BlockInfo::GetData(id));
  int64_t ours = 0;
  int64_t theirs = 0;
  bench::SideBySide(
      state,
      [&] {
        for (int i = 0; i < 1000000; ++i) ours += BlockInfo::GetData(1 + i % 20)->health;
      },
      [&] {
        for (int i = 0; i < 1000000; ++i) theirs += plain[static_cast<size_t>(i % 20)]->health;
        benchmark::DoNotOptimize(theirs);
      },
      "baseline_ms", 1e3);
  if (ours != theirs) state.SkipWithError("the lookups read other rows");
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MillionGetData)->Unit(benchmark::kMillisecond)->UseManualTime();

// The first use of a table in a fresh App: its map built from the built-in rows (the App made
// outside the timed region).
void BM_FirstUseOfHeroInfo(benchmark::State& state) {
  std::optional<engine::App> app;
  bench::SideBySidePrepared(
      state,
      [&] {
        app.reset();
        app.emplace(Shipped());
      },
      [&] { benchmark::DoNotOptimize(HeroInfo::GetNum()); },
      [&] { benchmark::DoNotOptimize(HeroInfo::BuiltInRows()); });
}
BENCHMARK(BM_FirstUseOfHeroInfo)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
