// A home frame of the whole game (the frame step and its draw list, as a window builds it each frame)
// with the hero scene parked under the home windows, beside the same frame with the hero scene
// switched off, measured in turns in one game.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Options.h"
#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Window.h"
#include "framework/kernel/Facade.h"
#include "framework/ui/PkgUIManager.h"

namespace {
namespace fs = std::filesystem;

void BM_HomeFrameWithHeroParked(benchmark::State& state) {
  ::setenv("KELVARROW_WEB_URL", "", 1);
  ::setenv("KELVARROW_UPDATE_URL", "", 1);
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  const fs::path data = fs::temp_directory_path() / ("kv_bench_heroparked_" + std::to_string(::getpid()));
  fs::remove_all(data);
  {
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = data.string();
    engine::App app(options);
    kelvarrow::BuildGame(app);
    auto homeShown = [] {
      auto* windows = BaseFramework::AppFacade::Instance().GetPkgUIManager();
      engine::ui::Window* home = windows ? windows->GetWnd("HomeWindow") : nullptr;
      return home && home->isShowing();
    };
    for (int i = 0; i < 600 && !homeShown(); ++i) app.Step(1.0 / 45);
    engine::GameObject* hero = engine::GameObject::Find("HeroScene");
    if (!homeShown() || !hero) {
      state.SkipWithError("the game did not reach the home with the hero scene");
      return;
    }
    engine::render::DrawList list;
    auto frame = [&] {
      app.Step(1.0 / 60);
      list.commands.clear();
      engine::render::Renderer::Get().Build(list);
      benchmark::DoNotOptimize(list.commands.size());
    };
    // The hero scene is switched for the side that comes next, outside the timed region: the
    // sides alternate which goes first from one iteration to the next, measured first at the start.
    int64_t call = 0;
    bench::SideBySidePrepared(
        state,
        [&] {
          const bool measuredFirst = (call / 2) % 2 == 0;
          const bool measuredNext = (call % 2 == 0) == measuredFirst;
          ++call;
          if (hero->activeSelf() != measuredNext) hero->SetActive(measuredNext);
          app.Step(1.0 / 60);  // the switch's own frame, untimed
        },
        frame, frame);
  }
  fs::remove_all(data);
}
BENCHMARK(BM_HomeFrameWithHeroParked)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
