// The start-up road headless, from a new App to the hand-over (the tree house opened), with no game or
// update server: the first run (the first-run archive unpacked into a fresh data folder, a new
// player built) and a later run on the same folder. Each beside the bare start of an App that opens
// its preference store, measured in turns.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "app/MainScene.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Window.h"
#include "engine/ui/WindowTypes.h"
#include "framework/ui/PkgUIManager.h"
#include "home/HomeWindows.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Stands for the story lead-in, which is not built yet: a real package component.
class StandIn : public engine::ui::Window, public BaseFramework::IPkgWindow {
 public:
  std::string getPkgName() override { return "Public"; }
  std::string getObjName() override { return "AlertDialog"; }
};

struct Setup {
  Setup() {
    ::setenv("KELVARROW_WEB_URL", "", 1);
    ::setenv("KELVARROW_UPDATE_URL", "", 1);
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    RegisterHomeWindows();
    engine::ui::WindowTypes::Register("LeadWindow", [] { return std::make_unique<StandIn>(); });
  }
};

fs::path Folder(const char* what) {
  static Setup setup;
  return fs::temp_directory_path() / ("kv_bench_startup_" + std::to_string(::getpid()) + "_" + what);
}

// A new App on the folder, the main scene, frames until the hand-over; the seconds it took.
double Road(const fs::path& data, bool* handedOver) {
  auto t0 = Clock::now();
  engine::AppOptions options;
  options.dataDir = data.string();
  auto app = std::make_unique<engine::App>(options);
  int entered = 0;
  app->scenes().Register("Main", [] { kelvarrow::BuildMainScene(); });
  app->scenes().LoadScene("Main");
  Qz::GameMainSlots::Get().guiUtilsInit = [&entered] { ++entered; };
  for (int i = 0; i < 100 && !entered; ++i) app->Step(1.0 / 60.0);
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  *handedOver = entered == 1 && engine::io::Prefs::Current().GetInt("FirstOpen", 1) == 0;
  return s;
}

// The floor: a new App that opens its preference store.
double BareStart(const fs::path& data) {
  auto t0 = Clock::now();
  engine::AppOptions options;
  options.dataDir = data.string();
  auto app = std::make_unique<engine::App>(options);
  benchmark::DoNotOptimize(engine::io::Prefs::Current().GetInt("FirstOpen", 1));
  app->Step(1.0 / 60.0);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Report(benchmark::State& state, std::vector<double>& ratios, double baseline) {
  if (ratios.empty()) return;
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
  state.counters["x_baseline"] = ratios[ratios.size() / 2];
  state.counters["baseline_ms"] = baseline / static_cast<double>(ratios.size()) * 1e3;
}

void BM_StartUpFirstRun(benchmark::State& state) {
  const fs::path data = Folder("first");
  const fs::path bare = Folder("bare");
  std::vector<double> ratios;
  double baseline = 0;
  for (auto _ : state) {
    fs::remove_all(data);
    fs::remove_all(bare);
    bool ok = false;
    double s = Road(data, &ok);
    if (!ok) state.SkipWithError("the road did not hand over once after a complete unpack");
    double b = BareStart(bare);
    state.SetIterationTime(s);
    baseline += b;
    ratios.push_back(s / b);
  }
  Report(state, ratios, baseline);
  fs::remove_all(data);
  fs::remove_all(bare);
}
BENCHMARK(BM_StartUpFirstRun)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartUpLaterRun(benchmark::State& state) {
  const fs::path data = Folder("later");
  const fs::path bare = Folder("bare");
  fs::remove_all(data);
  bool ok = false;
  Road(data, &ok);  // the first run, untimed
  std::vector<double> ratios;
  double baseline = 0;
  for (auto _ : state) {
    double s = Road(data, &ok);
    if (!ok) state.SkipWithError("the road did not hand over");
    double b = BareStart(bare);
    state.SetIterationTime(s);
    baseline += b;
    ratios.push_back(s / b);
  }
  Report(state, ratios, baseline);
  fs::remove_all(data);
  fs::remove_all(bare);
}
BENCHMARK(BM_StartUpLaterRun)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
