// The event bus under a crowd of handlers, and the CSV reader over a sheet of a megabyte, each beside a
// baseline measured in turns with it (bench/SideBySide.h):
//   a broadcast to 100 handlers            / the same 100 handlers called from a plain vector of functions
//   the parse of the sheet                 / splitting the same text at its line breaks and commas
//   a two-keyword search of the parsed sheet / the same test written as a plain loop over its lines
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/SideBySide.h"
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
  std::vector<std::function<void(Qz::NoticeID, const Qz::NoticeArgs&)>> plain;
  for (auto& h : handlers) {
    Qz::NoticeUI::RegisterNotice(Qz::NoticeID::UPDATEJUICE, Qz::NoticeCall(&h, &Handler::On));
    plain.push_back([&h](Qz::NoticeID id, const Qz::NoticeArgs& a) { h.On(id, a); });
  }
  Qz::NoticeArgs args{1};
  bench::SideBySide(
      state, [&] { Qz::NoticeUI::Broadcast(Qz::NoticeID::UPDATEJUICE, args); },
      [&] {
        for (auto& f : plain) f(Qz::NoticeID::UPDATEJUICE, args);
      });
  // Both sides add 1 per handler per call, as many times each.
  if (handlers[0].sum != 2 * static_cast<int64_t>(state.iterations()))
    state.SkipWithError("a handler was missed");
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BroadcastTo100Handlers)->UseManualTime();

std::string MegabyteSheet() {
  std::string text = "id,name,score,note\n";
  for (int i = 0; text.size() < (1u << 20); ++i)
    text += std::to_string(i) + ",name" + std::to_string(i % 97) + "," + std::to_string(i % 1000) +
            ",\"quoted, with \"\"comma\"\"\"\n";
  return text;
}

// The least a reader does: every field as a view, split at commas and line breaks (quotes ignored).
size_t SplitFields(std::string_view text, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ',' || text[i] == '\n') {
      fields.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields.size();
}

void BM_CsvParseOneMegabyte(benchmark::State& state) {
  std::string text = MegabyteSheet();
  std::vector<std::string_view> fields;
  size_t lines = 0;
  bench::SideBySide(
      state,
      [&] {
        Pendrel::CSV csv = Pendrel::CSVReader::Read(text);
        lines = csv.lines.size();
        benchmark::DoNotOptimize(csv.lines.data());
      },
      [&] { benchmark::DoNotOptimize(SplitFields(text, fields)); }, "baseline_ms", 1e3);
  if (lines == 0) state.SkipWithError("the sheet did not parse");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CsvParseOneMegabyte)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_CsvSearchOneMegabyte(benchmark::State& state) {
  Pendrel::CSV csv = Pendrel::CSVReader::Read(MegabyteSheet());
  // The same lines as fields, for the plain loop: line number, id, name, score, note.
  std::vector<std::vector<std::string>> rows;
  for (const auto& line : csv.lines) rows.push_back(Pendrel::CSVReader::ParseLine(line));
  size_t found = 0;
  size_t plainFound = 0;
  bench::SideBySide(
      state,
      [&] {
        found = csv.Search({"score>=990", "name==name5"}).size();
      },
      [&] {
        std::vector<const std::vector<std::string>*> out;
        for (const auto& r : rows)
          if (r.size() > 3 && Pendrel::CSV::TryParse(r[3]) >= 990 && r[2] == "name5") out.push_back(&r);
        plainFound = out.size();
      },
      "baseline_ms", 1e3);
  if (found != plainFound) state.SkipWithError("the search and the plain loop found other lines");
}
BENCHMARK(BM_CsvSearchOneMegabyte)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
