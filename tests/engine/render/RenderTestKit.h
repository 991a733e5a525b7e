// A fresh App with the shipped "Public" package and a small drawing fixture "Draw", for the draw
// list, input and back-end tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/Window.h"

namespace kvtest {

using namespace engine::render;
using namespace engine::ui;

// The list's ten tiles need 10 x 100 + 9 x 10 = 1090 across in a box of 500, so it always has
// items to clip. Tests use these names, places and colours as plain numbers, so a change here has
// to be carried over to them.
inline constexpr const char* kDrawFixture = R"({
  "name": "Draw", "items": ["dot"],
  "components": {
    "Tile": {"kind": "button", "width": 100, "height": 100},
    "Panel": {"width": 720, "height": 1280, "children": [
      {"kind": "graph", "name": "back", "width": 720, "height": 1280, "shape": "rect", "fillColor": "#204060"},
      {"src": "Tile", "name": "tile", "x": 100, "y": 100},
      {"kind": "text", "name": "label", "x": 100, "y": 300, "width": 500, "height": 80, "fontSize": 48,
       "color": "#FFFFFF", "text": "[color=#FF0000]Red[/color] text"},
      {"kind": "list", "name": "list", "defaultItem": "Tile", "y": 500, "width": 500, "height": 150,
       "layout": "row", "columnGap": 10, "numItems": 10},
      {"kind": "graph", "name": "turned", "x": 300, "y": 900, "width": 100, "height": 50, "rotation": 30,
       "pivot": [0.5, 0.5], "scale": [2, 1], "shape": "rect", "fillColor": "#FFFFFF", "lineSize": 2},
      {"kind": "graph", "name": "badge", "x": 600, "y": 100, "width": 40, "height": 40, "shape": "ellipse",
       "fillColor": "#00FF00", "gears": [{"kind": "display", "controller": "page", "pages": ["shop"]},
                                         {"kind": "xy", "controller": "page", "values": {"shop": [620, 120]}}]}
    ], "controllers": [{"name": "page", "pages": ["home", "shop"]}]}
  }
})";

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(UIPackage::AddPackage(KV_RESOURCES_DIR + "/PkgUI/Public.json"), nullptr);
    ASSERT_NE(UIPackage::AddPackageFromText(kDrawFixture, "draw fixture"), nullptr);
  }
  // The fixture owns the window, and the pointer stays good until the test ends, even when more
  // windows are opened, because the vector holds pointers and not the windows.
  Window* Open(const char* package, const char* component) {
    windows_.push_back(std::make_unique<Window>());
    windows_.back()->SetContentPane(UIPackage::CreateComponent(package, component));
    windows_.back()->Show();
    return windows_.back().get();
  }
  DrawList Build() {
    DrawList list;
    Renderer::Get().Build(list);
    return list;
  }
  // The result points into the list passed in, so keep that list in a variable: the pointers from
  // a temporary one dangle once the statement ends.
  static std::vector<const DrawCommand*> Of(const DrawList& list, const GObject* owner) {
    std::vector<const DrawCommand*> out;
    for (auto& c : list.commands)
      if (c.owner == owner) out.push_back(&c);
    return out;
  }

  // Declared before the windows, so it is built first and destroyed last, and no window outlives
  // the App.
  engine::App app;
  std::vector<std::unique_ptr<Window>> windows_;
};

}  // namespace kvtest
