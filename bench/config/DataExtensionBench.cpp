// The CSV sheet store loading a sheet of a megabyte, beside the bare CSV parse of the same text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "config/DataExtension.h"
#include "engine/core/App.h"
#include "framework/util/CSVReader.h"

namespace {

// A "levels" sheet of about 1 MB: an id, an integer, a float and a string column.
std::string MegabyteLevels() {
  std::string text = "id,hp,speed,level_name\n";
  for (int i = 0; text.size() < (1u << 20); ++i)
    text += std::to_string(i) + "," + std::to_string(i % 1000) + "," + std::to_string(i % 7) + ".25,level " +
            std::to_string(i % 97) + "\n";
  return text;
}

void BM_CsvReadLevelsSheet(benchmark::State& state) {
  std::string text = MegabyteLevels();
  for (auto _ : state) {
    Pendrel::CSV csv = Pendrel::CSVReader::Read(text);
    benchmark::DoNotOptimize(csv.lines.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CsvReadLevelsSheet)->Unit(benchmark::kMillisecond);

void BM_DataExtensionLoadLevelsSheet(benchmark::State& state) {
  engine::App app;
  auto& store = Qz::DataExtension::Instance();
  store.int_dict.emplace("hp", Qz::IntValueType::UNIT);
  store.float_dict.emplace("speed", static_cast<Qz::FloatValueType>(0));
  auto asset = std::make_shared<engine::io::TextAsset>("levels", MegabyteLevels());
  for (auto _ : state) {
    // Each load goes into an empty store, as the game's one load does.
    state.PauseTiming();
    store.sheets.clear();
    state.ResumeTiming();
    store.Load({asset});
    benchmark::DoNotOptimize(store.sheets.size());
  }
  auto keys = Qz::DataExtension::GetKeys(Qz::DataExtension::SheetEnum::LEVELS);
  if (keys.size() < 10000) state.SkipWithError("the sheet did not load");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(asset->size()));
}
BENCHMARK(BM_DataExtensionLoadLevelsSheet)->Unit(benchmark::kMillisecond);

}  // namespace
