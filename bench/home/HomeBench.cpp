// Tree-house figures, each beside a baseline measured in the same program: the first creation and
// show of "HomeWindow" (the window manager makes it from the Home package, inits it, shows it with
// its lives tick, counters and slot pass) against the toolkit building and showing a 200-object
// window; a later show (hide, then show again); and a list of 27 cards rendered by refreshList
// against the toolkit filling a 27-item list with nothing rendered. The pier's and the garden's
// first creation and show, each beside the tree house's first show in the same iteration; and the
// tree house's settlement over nine previews beside the player-state reads it makes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/GList.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Window.h"
#include "framework/kernel/Facade.h"
#include "framework/ui/PkgUIManager.h"
#include "home/DecorationInit.h"
#include "home/GardenWindow.h"
#include "home/HomeWindow.h"
#include "home/HomeWindows.h"
#include "home/Match3StandIn.h"
#include "home/PierWindow.h"
#include "home/TimeCtrl.h"
#include "player/PlayerInfo.h"
#include "player/User.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::ui::UIPackage;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The toolkit's own 200-object window: 19 panels of 9 children and a list of 8 items.
std::string BigPackage() {
  std::ostringstream s;
  s << R"({"name": "Bench", "items": ["star"], "components": {)"
    << R"("Btn": {"kind": "button", "width": 80, "height": 40, "children": [{"kind": "text", "name": "title"}]},)"
    << R"("Item": {"width": 100, "height": 40},)"
    << R"("Big": {"width": 720, "height": 1280, "controllers": [{"name": "c", "pages": 3}], "children": [)";
  for (int p = 0; p < 19; ++p) {
    if (p) s << ",";
    s << R"({"name": "panel)" << p << R"(", "x": )" << (p % 4) * 180 << R"(, "y": )" << (p / 4) * 250
      << R"(, "width": 170, "height": 240, "children": [)";
    for (int c = 0; c < 9; ++c) {
      if (c) s << ",";
      switch (c % 4) {
        case 0:
          s << R"({"src": "Btn", "name": "Btn_)" << c << R"(", "y": )" << c * 26 << R"(, "title": "Go"})";
          break;
        case 1:
          s << R"({"kind": "text", "name": "t)" << c << R"(", "y": )" << c * 26 << R"(, "text": "x"})";
          break;
        case 2:
          s << R"({"kind": "loader", "name": "l)" << c << R"(", "y": )" << c * 26
            << R"(, "url": "ui://Bench/star"})";
          break;
        default:
          s << R"({"kind": "graph", "name": "g)" << c << R"(", "y": )" << c * 26
            << R"(, "width": 24, "height": 24})";
      }
    }
    s << "]}";
  }
  s << R"(,{"kind": "list", "name": "list", "defaultItem": "Item", "y": 1200, "width": 720, "height": 80, "layout": "row", "numItems": 8})";
  s << "]}}}";
  return s.str();
}

// The allocator merges freed small blocks at its next large request. One made here settles the
// teardown's frees (the last window's few hundred objects), so that work is charged to the
// teardown rather than to whichever side first asks for a large block (the tree house's window
// object is one; the game's first show follows no such teardown).
void SettleFrees() {
  void* block = std::malloc(64 * 1024);
  benchmark::DoNotOptimize(block);
  std::free(block);
}

// A home as the start-up leaves it, before the tree house is first shown: a player with two slots
// unlocked, the manager with the Home package added, the lists grouped, the life timer started.
// The first creation is measured on a new window manager of the same run: the package is read
// once per run and the tables and the preference store are warm, as when the start-up opens it.
struct Home {
  std::filesystem::path dir;
  std::unique_ptr<engine::App> app;
  BaseFramework::PkgUIManager* manager = nullptr;
  Qz::DecorationInit* lists = nullptr;
  Qz::DecorationInitGarden* garden = nullptr;
  Qz::DecorationInitpier* pier = nullptr;

  explicit Home(const std::string& name) {
    dir =
        std::filesystem::temp_directory_path() / ("kv-bench-home-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    engine::AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<engine::App>(options);
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    Qz::SetMatch3Port(std::make_unique<Qz::Match3StandIn>());
    engine::GameObject* main = engine::GameObject::Create("GameMain");
    auto& facade = BaseFramework::AppFacade::Instance();
    facade.AddManager<BaseFramework::PkgUIManager>("PkgUIManager");
    manager = facade.GetPkgUIManager();
    manager->isFirst = false;
    RegisterHomeWindows();
    UIPackage::AddPackage("PkgUI/Home");
    UIPackage::AddPackage("PkgUI/Pier");
    manager->pkgDict["Home"] = 1;
    manager->pkgDict["Pier"] = 1;
    UIPackage::AddPackageFromText(BigPackage(), "bench");
    lists = main->AddComponent<Qz::DecorationInit>();
    garden = main->AddComponent<Qz::DecorationInitGarden>();
    pier = main->AddComponent<Qz::DecorationInitpier>();
    main->AddComponent<TimeCtrl>();
    Qz::PlayerInfo::InitNewPlayer();
    Qz::User::GetInstance().InitWithLocalData();
    Qz::PlayerInfo::SetGameLv(1001, 4);
    for (int k : {9, 4})
      for (int v = 2; v <= 4; ++v) Qz::PlayerInfo::SaveBuyedDecoraItem(k, k * 1000 + v);
    Qz::PlayerInfo::SaveUsedDecoraItem(9, 9002);
    Qz::PlayerInfo::SaveUsedDecoraItem(4, 4003);
    Qz::PlayerInfo::SaveUnlockGoods(9, 1);
    Qz::PlayerInfo::SaveUnlockGoods(4, 1);
    // The garden and the pier each with two slots unlocked, as a player who has reached them.
    Qz::PlayerInfo::GetBuyedDecoraItemGarden();
    Qz::PlayerInfo::GetBuyedDecoraItemPier();
    for (int k : {1, 3}) {
      for (int v = 2; v <= 4; ++v) {
        Qz::PlayerInfo::SaveBuyedDecoraItemGarden(k, k * 1000 + v);
        Qz::PlayerInfo::SaveBuyedDecoraItemPier(k, k * 1000 + v);
      }
      Qz::PlayerInfo::SaveUsedDecoraItemGarden(k, k * 1000 + 3);
      Qz::PlayerInfo::SaveUsedDecoraItemPier(k, k * 1000 + 3);
      Qz::PlayerInfo::SaveUnlockGoodsGarden(k, 1);
      Qz::PlayerInfo::SaveUnlockGoodsPier(k, 1);
    }
    app->StepFrames(1);
  }
  // A new window manager, as the first-show benchmarks start each iteration.
  void NewManager() {
    auto& facade = BaseFramework::AppFacade::Instance();
    facade.RemoveManager("PkgUIManager");
    app->StepFrames(1);
    SettleFrees();
    facade.AddManager<BaseFramework::PkgUIManager>("PkgUIManager");
    manager = facade.GetPkgUIManager();
    manager->isFirst = false;
    manager->pkgDict["Home"] = 1;
    manager->pkgDict["Pier"] = 1;
  }
  // The scene window shown above the tree house, as the start-up shows a saved scene.
  engine::ui::Window* ShowScene(const std::string& type) {
    engine::ui::Window* win = manager->ShowWnd(type, "");
    if (auto* g = dynamic_cast<GardenWindow*>(win)) g->SetData(*garden);
    if (auto* p = dynamic_cast<PierWindow*>(win)) p->SetData(*pier);
    return win;
  }
  ~Home() {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  HomeWindow* Show() {
    auto* home = dynamic_cast<HomeWindow*>(manager->ShowWnd("HomeWindow", ""));
    if (home) home->SetData(*lists);
    return home;
  }
};

double BaselineWindow() {
  auto t0 = Clock::now();
  engine::ui::Window win;
  win.SetContentPane(UIPackage::CreateComponent("Bench", "Big"));
  win.Show();
  benchmark::DoNotOptimize(win.contentPane());
  return Since(t0);
}

void Report(benchmark::State& state, std::vector<double>& ratios, double baseline, const char* name) {
  std::sort(ratios.begin(), ratios.end());
  state.counters["x_baseline"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  state.counters[name] = baseline / static_cast<double>(std::max<int64_t>(1, state.iterations())) * 1e6;
}

// Beside the 200-object window, in turns (bench/SideBySide.h).
void BM_HomeWindowFirstShow(benchmark::State& state) {
  int shown = 0;
  Home home("first");
  bench::SideBySideTimed(
      state,
      // A new window manager: the tree house is made again from the package (added once per run,
      // as the game does), with the player state and tables the run has already read.
      [&] { home.NewManager(); },
      [&] {
        auto t0 = Clock::now();
        HomeWindow* win = home.Show();
        double measured = Since(t0);
        shown += win && win->isShowing();
        return measured;
      },
      [] { return BaselineWindow(); }, "window200_us");
  if (shown != state.iterations()) state.SkipWithError("the tree house did not show");
}
BENCHMARK(BM_HomeWindowFirstShow)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HomeWindowLaterShow(benchmark::State& state) {
  Home home("later");
  home.Show();
  bool shown = true;
  bench::SideBySideTimed(
      state, [] {},
      [&] {
        home.manager->DisShowWnd("HomeWindow");
        auto t0 = Clock::now();
        HomeWindow* win = home.Show();
        double measured = Since(t0);
        shown = shown && win && win->isShowing();
        return measured;
      },
      [] { return BaselineWindow(); }, "window200_us");
  if (!shown) state.SkipWithError("the tree house did not show");
}
BENCHMARK(BM_HomeWindowLaterShow)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RefreshListOf27Cards(benchmark::State& state) {
  Home home("list");
  HomeWindow* win = home.Show();
  // One slot list holding all 27 tree-house decorations.
  auto all = std::make_shared<Qz::DecorationInit::Lists>(1);
  for (const auto& slot : *home.lists->listDecorations)
    all->front().insert(all->front().end(), slot.begin(), slot.end());
  win->decData = all;
  auto* bare = UIPackage::CreateComponent("Home", "HomeWindow").release();
  std::unique_ptr<engine::ui::GComponent> owner(bare);
  engine::ui::GList* plain = bare->GetChild("list")->asList();
  plain->itemRenderer = [](int, engine::ui::GObject*) {};
  std::vector<double> ratios;
  double baselineTotal = 0;
  int rendered = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    win->refreshList(0);
    double measured = Since(t0);
    rendered += win->list->numItems() == 27;
    auto t1 = Clock::now();
    plain->SetNumItems(0);
    plain->SetNumItems(27);
    double baseline = Since(t1);
    state.SetIterationTime(measured);
    baselineTotal += baseline;
    ratios.push_back(measured / baseline);
  }
  if (rendered != state.iterations()) state.SkipWithError("the list did not hold 27 cards");
  Report(state, ratios, baselineTotal, "bare_list_us");
}
BENCHMARK(BM_RefreshListOf27Cards)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The pier's or the garden's first creation and show against the tree house's first show, both on
// the same new window manager of each iteration (the scene window shows above the tree house).
void SceneFirstShow(benchmark::State& state, const std::string& type) {
  std::vector<double> ratios;
  double baselineTotal = 0;
  int shown = 0;
  Home home("first-" + type);
  for (auto _ : state) {
    home.NewManager();
    auto t0 = Clock::now();
    HomeWindow* tree = home.Show();
    double baseline = Since(t0);
    auto t1 = Clock::now();
    engine::ui::Window* scene = home.ShowScene(type);
    double measured = Since(t1);
    shown += tree && scene && scene->isShowing();
    state.SetIterationTime(measured);
    baselineTotal += baseline;
    ratios.push_back(measured / baseline);
  }
  if (shown != state.iterations()) state.SkipWithError("the scene did not show");
  Report(state, ratios, baselineTotal, "treehouse_us");
}
void BM_PierWindowFirstShow(benchmark::State& state) {
  SceneFirstShow(state, "PierWindow");
}
void BM_GardenWindowFirstShow(benchmark::State& state) {
  SceneFirstShow(state, "GardenWindow");
}
BENCHMARK(BM_PierWindowFirstShow)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GardenWindowFirstShow)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The tree house's settlement with a preview in each of its nine slots (none owned: every one is
// charged), beside the player-state reads it makes (the used map, nine bought lists, the juice).
// "beyond_reads_us" is the settlement's time less the reads'.
void BM_SettlementOverNinePreviews(benchmark::State& state) {
  Home home("settle");
  HomeWindow* win = home.Show();
  for (int k = 1; k <= 9; ++k) win->cacheDec[k] = k * 1000 + 3;
  double readsTotal = 0;
  double measuredTotal = 0;
  int asked = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    win->settlement();
    double measured = Since(t0);
    engine::ui::Window* alert = home.manager->GetWnd("AlertView");
    asked += alert && alert->isShowing();
    if (alert) alert->Hide();
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(Qz::PlayerInfo::GetUsedDecoraItem());
    for (int k = 1; k <= 9; ++k) benchmark::DoNotOptimize(Qz::PlayerInfo::GetBuyedDecoraItemByType(k));
    benchmark::DoNotOptimize(Qz::PlayerInfo::GetFragmentNum());
    double reads = Since(t1);
    state.SetIterationTime(measured);
    measuredTotal += measured;
    readsTotal += reads;
  }
  if (asked != state.iterations()) state.SkipWithError("the settlement asked nothing");
  auto n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["reads_us"] = readsTotal / n * 1e6;
  state.counters["beyond_reads_us"] = (measuredTotal - readsTotal) / n * 1e6;
}
BENCHMARK(BM_SettlementOverNinePreviews)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
