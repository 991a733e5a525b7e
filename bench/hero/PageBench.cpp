// A page change of the hero mode (CHANGEPAGE between two menu pages, 21 pages in the switcher; the
// budget is 1 ms), beside a bare broadcast to one empty handler.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PageManager.h"

namespace {

using namespace engine;
using namespace Qz;

void BM_PageChangeBetweenMenuPages(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  auto dir = std::filesystem::temp_directory_path() / "kv-bench-pages";
  AppOptions options;
  options.dataDir = dir.string();
  App app(options);
  auto* go = GameObject::Create("PageManager");
  // Kept inactive until pageDict has a page in every slot, so the manager is not switched on with
  // a half-filled table.
  go->SetActive(false);
  auto* pm = go->AddComponent<PageManager>();
  for (int i = 0; i < kPageCount; ++i)
    pm->pageDict[i] =
        GameObject::Create(PageTypeName(static_cast<PageType>(i)))->AddComponent<PageAnimation>();
  go->SetActive(true);
  bool shop = false;
  for (auto _ : state) {
    // Flipped before each broadcast, so every request names the other page than the one before;
    // the first asks for SHOPPAGE.
    shop = !shop;
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {shop ? PageType::SHOPPAGE : PageType::HEROPAGE});
  }
  // The flag still holds the last request, so the manager must have recorded that page; otherwise
  // the timing would be of changes that never happened.
  if (pm->lastPageType != static_cast<int>(shop ? PageType::SHOPPAGE : PageType::HEROPAGE))
    state.SkipWithError("the page did not change");
  // The inverted rate is elapsed time over iterations times 1 ms: 1000 changes in 0.1 s give 0.1 /
  // 1 = 0.1 of the budget.
  state.counters["budgetShare"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageChangeBetweenMenuPages)->Unit(benchmark::kMicrosecond);

void BM_BareBroadcast(benchmark::State& state) {
  App app;
  int calls = 0;
  NoticeUI::RegisterNotice(NoticeID::INITSHOPPAGE,
                           NoticeCall::From([&](NoticeID, const NoticeArgs&) { ++calls; }));
  for (auto _ : state) NoticeUI::Broadcast(NoticeID::INITSHOPPAGE, {PageType::SHOPPAGE});
  // Using the tally after the loop keeps the handler's increments from being optimised away.
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_BareBroadcast)->Unit(benchmark::kMicrosecond);

}  // namespace
