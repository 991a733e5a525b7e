// The event bus under a crowd of handlers, and the CSV reader over a sheet of a megabyte.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/App.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/util/CSVReader.h"

namespace {

struct Handler {
  int64_t sum = 0;
  void On(Qz::NoticeID, const Qz::NoticeArgs& args) { sum += Qz::NoticeArg<int>(args, 0); }
};

void BM_BroadcastTo100Handlers(benchmark::State& state) {
  engine::App app;
  std::vector<Handler> handlers(100);
  for (auto& h : handlers)
    Qz::NoticeUI::RegisterNotice(Qz::NoticeID::UPDATEJUICE, Qz::NoticeCall(&h, &Handler::On));
  Qz::NoticeArgs args{1};
  for (auto _ : state) Qz::NoticeUI::Broadcast(Qz::NoticeID::UPDATEJUICE, args);
  benchmark::DoNotOptimize(handlers[0].sum);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BroadcastTo100Handlers);

std::string MegabyteSheet() {
  std::string text = "id,name,score,note\n";
  for (int i = 0; text.size() < (1u << 20); ++i)
    text += std::to_string(i) + ",name" + std::to_string(i % 97) + "," + std::to_string(i % 1000) +
            ",\"quoted, with \"\"comma\"\"\"\n";
  return text;
}

void BM_CsvParseOneMegabyte(benchmark::State& state) {
  std::string text = MegabyteSheet();
  for (auto _ : state) {
    Pendrel::CSV csv = Pendrel::CSVReader::Read(text);
    benchmark::DoNotOptimize(csv.lines.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CsvParseOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_CsvSearchOneMegabyte(benchmark::State& state) {
  Pendrel::CSV csv = Pendrel::CSVReader::Read(MegabyteSheet());
  for (auto _ : state) benchmark::DoNotOptimize(csv.Search({"score>=990", "name==name5"}).size());
}
BENCHMARK(BM_CsvSearchOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
