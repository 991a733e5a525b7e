// Drawing figures: the draw list of a 200-object window as a share of a 60 fps frame (16.7 ms; the
// goal is 0.05 or less) beside a hit test on the same walk, a full 720 x 1280 frame of that window in
// the software renderer beside a bare clear, text drawn from the glyph-run cache beside text
// rendered afresh, and the kept frames of the tree house, a level and a battle (tests/fixtures/render)
// each beside a full-screen clear of the same target in the same run.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/DrawListJson.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/Backends.h"
#include "engine/render/sdl/Painter.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Window.h"

namespace {

using namespace engine::ui;
using namespace engine::render;

constexpr double kFrameBudget = 1.0 / 60.0;

// 19 panels of 10 objects (a graph backdrop, buttons, texts with markup, loaders) and a list of 8
// items: 200 objects with the pane, the buttons' own titles not counted.
std::string BigPackage() {
  std::ostringstream s;
  s << R"({"name": "Bench", "items": ["star"], "components": {)"
    << R"("Btn": {"kind": "button", "width": 80, "height": 40, "children": [{"kind": "text", "name": "title", "width": 80, "height": 40, "align": "center"}]},)"
    << R"("Item": {"kind": "button", "width": 80, "height": 60},)"
    << R"("Big": {"width": 720, "height": 1280, "children": [)";
  for (int p = 0; p < 19; ++p) {
    if (p) s << ",";
    s << R"({"name": "panel)" << p << R"(", "x": )" << (p % 4) * 180 << R"(, "y": )" << (p / 4) * 250
      << R"(, "width": 170, "height": 240, "children": [)"
      << R"({"kind": "graph", "name": "bg", "width": 170, "height": 240, "shape": "rect", "cornerRadius": 8, "fillColor": "#335577", "lineSize": 2})";
    for (int c = 1; c < 10; ++c) {
      s << ",";
      switch (c % 3) {
        case 0:
          s << R"({"src": "Btn", "name": "Btn_)" << c << R"(", "y": )" << c * 24 << R"(, "title": "Go"})";
          break;
        case 1:
          s << R"({"kind": "text", "name": "t)" << c << R"(", "y": )" << c * 24
            << R"(, "width": 160, "height": 24, "fontSize": 20, "text": "[color=#FFCC00]x[/color] 12"})";
          break;
        default:
          s << R"({"kind": "loader", "name": "l)" << c << R"(", "y": )" << c * 24
            << R"(, "width": 24, "height": 24, "url": "ui://Bench/star"})";
      }
    }
    s << "]}";
  }
  s << R"(,{"kind": "list", "name": "list", "defaultItem": "Item", "y": 1200, "width": 720, "height": 80, "layout": "row", "numItems": 8})";
  s << "]}}}";
  return s.str();
}

struct Scene {
  engine::App app;
  Window win;
  Scene() {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    UIPackage::AddPackageFromText(BigPackage(), "bench");
    win.SetContentPane(UIPackage::CreateComponent("Bench", "Big"));
    win.Show();
  }
};

void BudgetCounter(benchmark::State& state) {
  // Seconds per iteration over the frame budget.
  state.counters["of_frame"] = benchmark::Counter(
      kFrameBudget, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DrawList200Objects(benchmark::State& state) {
  Scene scene;
  DrawList list;
  auto& renderer = Renderer::Get();
  for (auto _ : state) {
    renderer.Build(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
  BudgetCounter(state);
}
BENCHMARK(BM_DrawList200Objects)->Unit(benchmark::kMicrosecond);

// The baseline: the same walk finding what a tap on the first panel's backdrop hits (it is searched
// last, so every object is visited).
void BM_HitTestWalk200Objects(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) benchmark::DoNotOptimize(GRoot::inst().HitTest({5, 5}));
  BudgetCounter(state);
}
BENCHMARK(BM_HitTestWalk200Objects)->Unit(benchmark::kMicrosecond);

void BM_SoftwareFrame720x1280(benchmark::State& state) {
  Scene scene;
  std::string why;
  auto software = sdl::OpenSoftware(720, 1280, &why, false);  // the whole frame each time
  if (!software) return state.SkipWithError(why.c_str());
  DrawList list;
  Renderer::Get().Build(list);
  software->Present(list);  // textures and glyph runs made once, as in a running game
  for (auto _ : state) software->Present(list);
  BudgetCounter(state);
}
BENCHMARK(BM_SoftwareFrame720x1280)->Unit(benchmark::kMillisecond);

// The baseline: clearing the same surface and nothing else.
void BM_SoftwareClear720x1280(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 20, 30, 40, 255);
    SDL_RenderClear(r);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  BudgetCounter(state);
}
BENCHMARK(BM_SoftwareClear720x1280)->Unit(benchmark::kMillisecond);

// 60 labels, drawn from the cache (hits) or with every run rendered afresh (a new painter each time).
DrawList TextList() {
  DrawList list;
  for (int i = 0; i < 60; ++i) {
    DrawCommand& c = list.Add(DrawKind::Text);
    c.rect = {10, 20.0f * i, 700, 20};
    c.clip = {0, 0, 720, 1280};
    c.runs.push_back({"Level " + std::to_string(i) + " 关卡", {255, 255, 255, 255}, 18});
  }
  return list;
}

void TextFrames(benchmark::State& state, bool warm) {
  engine::App app;
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  DrawList list = TextList();
  {
    auto painter = std::make_unique<sdl::Painter>(r);
    if (!painter->hasFont()) {
      state.SkipWithError("no font on this machine");
    } else if (warm) {
      painter->Draw(list);
      for (auto _ : state) painter->Draw(list);
      state.counters["hit_share"] =
          static_cast<double>(painter->stats().textHits) /
          static_cast<double>(painter->stats().textHits + painter->stats().textMisses);
    } else {
      for (auto _ : state) {
        sdl::Painter fresh(r);
        fresh.Draw(list);
      }
    }
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

void BM_TextFromTheCache(benchmark::State& state) {
  TextFrames(state, true);
}
BENCHMARK(BM_TextFromTheCache)->Unit(benchmark::kMicrosecond);

void BM_TextRenderedAfresh(benchmark::State& state) {
  TextFrames(state, false);
}
BENCHMARK(BM_TextRenderedAfresh)->Unit(benchmark::kMicrosecond);

// A kept frame drawn whole (commands executed, not just queued) beside a clear of the same 720 x 1280
// target. Counters: x_baseline, the median ratio to the clear (10 at most asked), and of_budget, the
// frame's share of its budget (0.5 at most asked; 16.7 ms, 22.2 ms for a battle at 45 fps).
void KeptFrame(benchmark::State& state, const char* name, double budget) {
  engine::App app;
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  auto bytes = engine::io::ReadFileBytes(std::string(KV_FIXTURES_DIR) + "/render/" + name + ".json");
  auto list = bytes ? DrawListFromJson(std::string(bytes->begin(), bytes->end())) : std::nullopt;
  if (!list) return state.SkipWithError("the kept frame cannot be read");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  {
    sdl::Painter painter(r, surface);
    painter.SetRepaintChangesOnly(false);  // the whole frame each time
    painter.Draw(*list);                   // textures, corners and glyph runs made once, as in a running game
    SDL_RenderFlush(r);
    auto result = bench::SideBySide(
        state,
        [&] {
          painter.Draw(*list);
          SDL_RenderFlush(r);
        },
        [&] {
          SDL_SetRenderDrawColor(r, 20, 30, 40, 255);
          SDL_RenderClear(r);
          SDL_RenderFlush(r);
        },
        "clear_ms", 1e3);
    auto n = static_cast<double>(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
    state.counters["of_budget"] = result.measuredSeconds / n / budget;
    state.counters["commands"] = static_cast<double>(list->commands.size());
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

void BM_KeptFrameTreeHouse(benchmark::State& state) {
  KeptFrame(state, "home", kFrameBudget);
}
BENCHMARK(BM_KeptFrameTreeHouse)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_KeptFrameLevelCascade(benchmark::State& state) {
  KeptFrame(state, "level", kFrameBudget);
}
BENCHMARK(BM_KeptFrameLevelCascade)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_KeptFrameBattle(benchmark::State& state) {
  KeptFrame(state, "battle", 1.0 / 45.0);
}
BENCHMARK(BM_KeptFrameBattle)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
