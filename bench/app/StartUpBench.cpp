// The start-up road headless, from a new App to the hand-over (the tree house opened), with no game or
// update server: the first run (the first-run archive unpacked into a fresh data folder, a new
// player built, the story lead-in opened) and a later run on the same folder. Each beside the bare
// start of an App that opens its preference store, measured in turns. Then whole processes of the
// game in CPU seconds: the first start beside `--help`, and `--help` beside /bin/true.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "app/MainScene.h"
#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Window.h"
#include "framework/kernel/Facade.h"
#include "framework/ui/PkgUIManager.h"
#include "home/HomeWindows.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Setup {
  Setup() {
    ::setenv("KELVARROW_WEB_URL", "", 1);
    ::setenv("KELVARROW_UPDATE_URL", "", 1);
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    RegisterHomeWindows();  // the tree house and the story lead-in a new player is shown
  }
};

fs::path Folder(const char* what) {
  static Setup setup;
  return fs::temp_directory_path() / ("kv_bench_startup_" + std::to_string(::getpid()) + "_" + what);
}

// A new App on the folder, the main scene, frames until the hand-over; the seconds it took.
// `handedOver`: once, with the first-open mark written; `leadIn`: the story lead-in stands open.
double Road(const fs::path& data, bool* handedOver, bool* leadIn = nullptr) {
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
  if (leadIn) {
    auto* windows = BaseFramework::AppFacade::Instance().GetPkgUIManager();
    engine::ui::Window* lead = windows ? windows->GetWnd("LeadWindow") : nullptr;
    *leadIn = lead && lead->isShowing();
  }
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
    bool leadIn = false;
    double s = Road(data, &ok, &leadIn);
    if (!ok) state.SkipWithError("the road did not hand over once after a complete unpack");
    if (!leadIn) state.SkipWithError("the new player's story lead-in did not open");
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

// The whole process of the game: its CPU seconds (user + system, the kernel's accounting of the
// reaped child), its output thrown away; -1 when it could not start or did not end well.
double ChildCpuSeconds(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  struct rusage usage {};
  while (::wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Two processes in turns, each side's figure its CPU seconds; `setUp` runs untimed before each.
template <class SetUp>
void ProcessesSideBySide(benchmark::State& state, SetUp&& setUp, std::vector<std::string> measured,
                         std::vector<std::string> baseline) {
  bool failed = false;
  auto run = [&](const std::vector<std::string>& args) {
    double s = ChildCpuSeconds(args);
    failed = failed || s < 0;
    return std::max(s, 0.0);
  };
  bench::SideBySideTimed(
      state, setUp, [&] { return run(measured); }, [&] { return run(baseline); }, "baseline_ms", 1e3);
  if (failed) state.SkipWithError("a process failed");
}

// The game's whole first start (a fresh data folder, headless, 120 frames: the new player's road up
// to the story lead-in) beside `--help`.
void BM_ProcessFirstStartBesideHelp(benchmark::State& state) {
  const fs::path data = Folder("process");
  ProcessesSideBySide(state, [&] { fs::remove_all(data); },
                      {KV_GAME_BINARY, "--headless", "--frames", "120", "--data-dir", data.string()},
                      {KV_GAME_BINARY, "--help"});
  fs::remove_all(data);
}
BENCHMARK(BM_ProcessFirstStartBesideHelp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor of every process of the game (bulk bot runs start thousands): `--help` beside /bin/true.
void BM_ProcessHelpBesideTrue(benchmark::State& state) {
  ProcessesSideBySide(state, [] {}, {KV_GAME_BINARY, "--help"}, {"/bin/true"});
}
BENCHMARK(BM_ProcessHelpBesideTrue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
