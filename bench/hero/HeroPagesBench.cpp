// The hero pages in the shipped hero scene: a shop page init (budget 0.5 ms; budgetShare is the share
// of it), one frame of the focus mask's easing and drawing (budget 0.005 of a 22.2 ms frame;
// budgetShare is the share of the frame) and a hub init with its home windows handed to a recording
// port (budget 1 ms). A benchmark that logs an error in its timed loop fails.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/SideBySide.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/HideButton.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/SellPage.h"
#include "hero/pages/ShopPage.h"
#include "player/PlayerInfo.h"

namespace {

using namespace engine;
using namespace Qz;

// As the game sets it up: a player with saved values, and the start object ("GameMain") that hosts
// the framework's managers beside the scene.
struct HeroScene {
  HeroScene() {
    Log::SetStderrLevel(LogLevel::Error);
    dir = std::filesystem::temp_directory_path() / "kv-bench-heropages";
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<App>(options);
    PlayerInfo::InitNewPlayer();
    GameObject::Create("GameMain");
    GameObject* scene = BuildHeroSceneFile();
    if (!scene) return;
    scene->SetActive(true);
    pm = scene->transform()->Find("PageManager")->gameObject()->GetComponent<PageManager>();
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SHOPPAGE});
    app->StepFrames(2, 1.0 / 45);
  }
  std::filesystem::path dir;
  std::unique_ptr<App> app;
  PageManager* pm = nullptr;
};

void BM_ShopPageInit(benchmark::State& state) {
  HeroScene s;
  if (!s.pm) return state.SkipWithError("no hero scene");
  bench::LoggedErrors errors;
  errors.Arm(true);
  for (auto _ : state) NoticeUI::Broadcast(NoticeID::INITSHOPPAGE);
  errors.Arm(false);
  if (!errors.Check(state)) return;
  state.counters["budgetShare"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 0.5e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShopPageInit)->Unit(benchmark::kMicrosecond);

// The mask with its lifted button alone on the canvas (the shop page under it and the top bar switched
// off once the switcher has switched the other pages off): the frame is the mask's own easing and
// drawing.
void BM_FocusMaskFrame(benchmark::State& state) {
  HeroScene s;
  if (!s.pm) return state.SkipWithError("no hero scene");
  auto* mask = s.pm->Page(PageType::SHOPPAGE)->transform()->parent()->Find("HideButton");
  if (!mask) return state.SkipWithError("no mask");
  auto* hide = mask->gameObject()->GetComponent<HideButton>();
  auto* shop = s.pm->Page(PageType::SHOPPAGE)->gameObject()->GetComponent<ShopPage>();
  GameObject* button = shop->coinButton1.get();
  mask->gameObject()->SetActive(true);
  button->transform()->SetParent(mask, false);
  button->transform()->SetLocalPosition({0, 40, 0});
  s.pm->Page(PageType::SHOPPAGE)->gameObject()->SetActive(false);
  s.pm->Page(PageType::TOPNUMS)->gameObject()->SetActive(false);
  auto* target = button->GetComponent<canvas::RectTransform>();
  render::DrawList list;
  int frame = 0;
  bench::LoggedErrors errors;
  errors.Arm(true);
  for (auto _ : state) {
    // Re-opened every so often so the hole keeps easing.
    if (frame++ % 20 == 0) {
      hide->currentX = hide->currentY = 0;
      hide->FocusOn(target);
    }
    hide->Update();
    list.commands.clear();
    render::Renderer::Get().Build(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  errors.Arm(false);
  if (!errors.Check(state)) return;
  state.counters["drawn"] = static_cast<double>(list.commands.size());
  state.counters["budgetShare"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 22.2e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FocusMaskFrame)->Unit(benchmark::kMicrosecond);

// What the hub hands the home windows, kept so the work is not optimised away.
struct RecordingPort : HubHomePort {
  std::vector<std::pair<std::string, Component*>> shown;
  void ShowHomeWindow(const std::string& name, Component* lists) override { shown.emplace_back(name, lists); }
};

void BM_HubInit(benchmark::State& state) {
  HeroScene s;
  if (!s.pm) return state.SkipWithError("no hero scene");
  auto* hub = s.pm->Page(PageType::SELLPAGE)->gameObject()->GetComponent<SellPage>();
  if (!hub) return state.SkipWithError("no hub");
  RecordingPort port;
  hub->homePort = &port;
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
  // The home scene changes between inits: one window, or two.
  const char* maps[] = {"HomeWindow", "GardenWindow", "PierWindow"};
  int i = 0;
  bench::LoggedErrors errors;
  errors.Arm(true);
  for (auto _ : state) {
    state.PauseTiming();
    PlayerInfo::SetCurrentMapName(maps[i++ % 3]);
    port.shown.clear();
    state.ResumeTiming();
    NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
    benchmark::DoNotOptimize(port.shown.data());
  }
  errors.Arm(false);
  if (!errors.Check(state)) return;
  if (port.shown.empty() || port.shown.front().first != "HomeWindow")
    return state.SkipWithError("the hub showed no tree house");
  state.counters["budgetShare"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HubInit)->Unit(benchmark::kMicrosecond);

}  // namespace
