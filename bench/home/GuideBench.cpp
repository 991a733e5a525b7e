// Tutorial and map figures, each beside a baseline measured in the same program: CheckGuide once
// the tutorial is over (index 15) against one preference read; the test that a line's target is the
// topmost touchable at its centre, over every highlight line whose target the open tree house has,
// against one bare hit test at the same point; a later show of the scene map
// (hide, then ShowWnd: scene unlocks, current scene, the hand-over check, the animals) against the
// toolkit hiding and showing a plain window of the same package component.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/StoryLine.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Window.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/RootModule.h"
#include "framework/ui/PkgUIManager.h"
#include "home/DecorationInit.h"
#include "home/HomeGuide.h"
#include "home/HomeWindow.h"
#include "home/HomeWindows.h"
#include "home/MapWindow.h"
#include "home/Match3StandIn.h"
#include "home/TimeCtrl.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"
#include "player/User.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A home after the tutorial: the tree house open, level 20, three animals collected.
struct Home {
  std::filesystem::path dir;
  std::unique_ptr<engine::App> app;
  BaseFramework::PkgUIManager* manager = nullptr;

  explicit Home(const std::string& name) {
    dir = std::filesystem::temp_directory_path() /
          ("kv-bench-guide-" + std::to_string(::getpid()) + "-" + name);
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
    Qz::HomeGuide::ConnectHomeGuide(*manager);
    auto* lists = main->AddComponent<Qz::DecorationInit>();
    main->AddComponent<TimeCtrl>();
    Qz::PlayerInfo::InitNewPlayer();
    Qz::User::GetInstance().InitWithLocalData();
    Qz::PlayerInfo::SetGameLv(1001, 20);
    for (int n = 0; n < 3; ++n) Qz::PlayerInfo::SaveUnlockAnima(n, 1);
    Qz::RootModule::Instance()->GetModule<Qz::InstructModule>()->SaveInstructIndex(15);
    app->StepFrames(1);
    if (auto* home = dynamic_cast<HomeWindow*>(manager->ShowWnd("HomeWindow", ""))) home->SetData(*lists);
    manager->ShowLayer("GuideView");
    app->StepFrames(1);
  }
  ~Home() {
    app.reset();
    std::filesystem::remove_all(dir);
  }
};

void Report(benchmark::State& state, std::vector<double>& ratios, double baseline, const char* name) {
  std::sort(ratios.begin(), ratios.end());
  state.counters["x_baseline"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  state.counters[name] = baseline / static_cast<double>(std::max<int64_t>(1, state.iterations())) * 1e6;
}

void BM_CheckGuideOfAFinishedTutorial(benchmark::State& state) {
  Home home("check");
  auto* tutorial = Qz::RootModule::Instance()->GetModule<Qz::InstructModule>();
  auto& prefs = engine::io::Prefs::Current();
  std::vector<double> ratios;
  double baselineTotal = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    home.manager->CheckGuide(nullptr);
    double measured = Since(t0);
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(prefs.GetInt("OpenLevel", 0));
    double baseline = Since(t1);
    if (tutorial->instructIndex != 15) state.SkipWithError("the finished tutorial moved");
    state.SetIterationTime(measured);
    baselineTotal += baseline;
    ratios.push_back(measured / std::max(baseline, 1e-9));
  }
  Report(state, ratios, baselineTotal, "pref_read_us");
}
BENCHMARK(BM_CheckGuideOfAFinishedTutorial)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TopmostTestOfALine(benchmark::State& state) {
  Home home("topmost");
  // The tree house's own highlight targets, over the drawer and the cards as the lines find them.
  std::vector<engine::ui::GComponent*> targets;
  for (int32_t key : StoryLine::GetKeys()) {
    auto row = StoryLine::GetData(key);
    if (!row || row->type != 0 || row->comp.rfind("HomeWindow/", 0) != 0) continue;
    if (engine::ui::GComponent* t = home.manager->GetCompByPath(row->comp)) targets.push_back(t);
  }
  if (targets.empty()) {
    state.SkipWithError("no line's target is in the tree house");
    return;
  }
  std::vector<double> ratios;
  double baselineTotal = 0;
  size_t next = 0;
  for (auto _ : state) {
    engine::ui::GComponent* target = targets[next++ % targets.size()];  // a new line each time
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(Qz::HomeGuide::TopmostAtCentre(*home.manager, target));
    double measured = Since(t0);
    const engine::ui::Vec2 centre = target->LocalToGlobal({target->width / 2, target->height / 2});
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(engine::ui::GRoot::inst().HitTest(centre));
    double baseline = Since(t1);
    state.SetIterationTime(measured);
    baselineTotal += baseline;
    ratios.push_back(measured / std::max(baseline, 1e-9));
  }
  state.counters["lines"] = static_cast<double>(targets.size());
  Report(state, ratios, baselineTotal, "hit_test_us");
}
BENCHMARK(BM_TopmostTestOfALine)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MapLaterShow(benchmark::State& state) {
  Home home("map");
  home.manager->ShowWnd("MapWindow", "");
  engine::ui::Window plain;
  plain.SetContentPane(engine::ui::UIPackage::CreateComponent("Home", "MapWindow"));
  plain.Show();
  std::vector<double> ratios;
  double baselineTotal = 0;
  for (auto _ : state) {
    engine::ui::Window* map = home.manager->GetWnd("MapWindow");
    map->Hide();
    auto t0 = Clock::now();
    home.manager->ShowWnd("MapWindow", "");
    double measured = Since(t0);
    if (!map->isShowing()) state.SkipWithError("the map did not show");
    auto t1 = Clock::now();
    plain.Hide();
    plain.Show();
    double baseline = Since(t1);
    state.SetIterationTime(measured);
    baselineTotal += baseline;
    ratios.push_back(measured / std::max(baseline, 1e-9));
  }
  Report(state, ratios, baselineTotal, "plain_show_us");
}
BENCHMARK(BM_MapLaterShow)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
