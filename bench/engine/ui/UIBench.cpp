// UI toolkit figures, each beside a baseline measured in turns with it (bench/SideBySide.h): building a
// 200-object window from its package / a deep copy of the package's own description of it (a JSON tree
// of the same objects); a hit test through ten open windows of that size / a plain loop testing the
// point against as many rectangles.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Window.h"

namespace {

using namespace engine::ui;

// 19 panels of 9 children (buttons from a shared component, texts, loaders, graphs) and a list
// of 8 items: 200 objects with the pane, the buttons' own titles not counted.
std::string BigPackage(bool opaquePanels) {
  std::ostringstream s;
  s << R"({"name": "Bench", "items": ["star"], "components": {)"
    << R"("Btn": {"kind": "button", "width": 80, "height": 40, "children": [{"kind": "text", "name": "title"}]},)"
    << R"("Item": {"width": 100, "height": 40},)"
    << R"("Big": {"width": 720, "height": 1280, "opaque": false, "controllers": [{"name": "c", "pages": 3}],)"
    << R"("children": [)";
  for (int p = 0; p < 19; ++p) {
    if (p) s << ",";
    s << R"({"name": "panel)" << p << R"(", "x": )" << (p % 4) * 180 << R"(, "y": )" << (p / 4) * 250
      << R"(, "width": 170, "height": 240, "opaque": )" << (opaquePanels ? "true" : "false")
      << R"(, "children": [)";
    for (int c = 0; c < 9; ++c) {
      if (c) s << ",";
      switch (c % 4) {
        case 0:
          s << R"({"src": "Btn", "name": "Btn_)" << c << R"(", "y": )" << c * 26 << R"(, "title": "Go"})";
          break;
        case 1:
          s << R"({"kind": "text", "name": "t)" << c << R"(", "y": )" << c * 26
            << R"(, "width": 160, "height": 24, "text": "[b]x[/b]"})";
          break;
        case 2:
          s << R"({"kind": "loader", "name": "l)" << c << R"(", "y": )" << c * 26
            << R"(, "width": 24, "height": 24, "url": "ui://Bench/star"})";
          break;
        default:
          s << R"({"kind": "graph", "name": "g)" << c << R"(", "y": )" << c * 26
            << R"(, "width": 24, "height": 24, "touchable": false})";
      }
    }
    s << "]}";
  }
  s << R"(,{"kind": "list", "name": "list", "defaultItem": "Item", "y": 1200, "width": 720, "height": 80, "layout": "row", "numItems": 8})";
  s << "]}}}";
  return s.str();
}

void BM_CreateWindowFromPackage(benchmark::State& state) {
  engine::App app;
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  std::string text = BigPackage(true);
  UIPackage::AddPackageFromText(text, "bench");
  nlohmann::json package = nlohmann::json::parse(text);
  bench::SideBySide(
      state,
      [&] {
        Window win;
        win.SetContentPane(UIPackage::CreateComponent("Bench", "Big"));
        win.Show();
        benchmark::DoNotOptimize(win.contentPane());
      },
      [&] {
        nlohmann::json copy = package["components"]["Big"];
        benchmark::DoNotOptimize(copy);
      });
}
BENCHMARK(BM_CreateWindowFromPackage)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_HitTestTenWindows(benchmark::State& state) {
  engine::App app;
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  UIPackage::AddPackageFromText(BigPackage(false), "bench");
  std::vector<std::unique_ptr<Window>> windows;
  for (int i = 0; i < 10; ++i) {
    windows.push_back(std::make_unique<Window>());
    windows.back()->SetContentPane(UIPackage::CreateComponent("Bench", "Big"));
    windows.back()->Show();
  }
  // The point lies on a graph that is not touchable in see-through panels, so every window is
  // searched to the end; the bottom window's opaque pane takes the tap.
  windows[0]->contentPane()->opaque = true;
  struct Box {
    float x, y, w, h;
  };
  std::vector<Box> boxes;
  for (int i = 0; i < 10 * 200; ++i) boxes.push_back({static_cast<float>(i % 4) * 180, 300, 170, 240});
  int hits = 0;
  int plainHits = 0;
  bench::SideBySide(
      state,
      [&] {
        GObject* hit = GRoot::inst().HitTest({10, 3 * 26 + 5});
        hits += hit != nullptr;
        benchmark::DoNotOptimize(hit);
      },
      [&] {
        const Box* found = nullptr;
        for (const Box& b : boxes)
          if (10 >= b.x && 10 < b.x + b.w && 83 >= b.y && 83 < b.y + b.h) found = &b;
        plainHits += found == nullptr;
        benchmark::DoNotOptimize(found);
      });
  state.counters["hit"] = hits > 0;
}
BENCHMARK(BM_HitTestTenWindows)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
