// The layout check over small screens made to show one fault each, with the font the game draws with.
#include "RenderTestKit.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/render/LayoutCheck.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextFit.h"
#include "engine/render/UIDraw.h"
#include "engine/render/sdl/FontMetrics.h"

namespace kvtest {

namespace canvas = engine::canvas;

// Each test builds a screen, runs a check on it and compares the whole list of lines. A fault that
// goes missing, an extra line or a changed order therefore fails the test alike. The measures come
// from a real font, because whether a text fits depends on its glyph widths.
class LayoutCheckTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    metrics = sdl::OpenFontMetrics();
    ASSERT_NE(metrics, nullptr) << "the game's font is needed to measure text";
  }
  // A window of the component, named as its top.
  std::vector<std::string> Check(const char* package, const char* component) {
    // The window stays open in windows_ until the test ends, so a test that calls this in a loop
    // piles up windows. Only the window just opened is handed to CheckLayout.
    Window* w = Open(package, component);
    // The reported paths start with this name, so it has to be set before the check. Component "S"
    // gives lines such as "S/panel/box: outside its parent".
    w->name = component;
    return CheckLayout(*w, *metrics);
  }
  std::shared_ptr<const TextMetrics> metrics;
};

TEST_F(LayoutCheckTest, AScreenWithALongLabelAndTwoOverlappingButtonsGivesExactlyThoseTwoLines) {
  ASSERT_NE(UIPackage::AddPackage(KV_FIXTURES_DIR + "/layout/Faults.json"), nullptr);
  // Besides the two faults it holds what passes: a full-window shade, a shrinking text, a number with its
  // picture, a clipping list with items cut at its edge and a page parked off the screen.
  EXPECT_EQ(Check("Faults", "Screen"), (std::vector<std::string>{"Screen/cancel: overlaps Screen/ok",
                                                                 "Screen/label: text over its box"}));
}

TEST_F(LayoutCheckTest, EachFaultGivesItsLineAndWhatPassesGivesNone) {
  struct Case {
    // A bare run of JSON objects parted by commas, without the array's brackets, so that one case
    // can hold several siblings.
    const char* children;  // of a 720 x 1280 screen
    std::vector<std::string> lines;
  };
  // Most faults have a near twin that passes. The box in the panel ends at 150 + 100 = 250, past
  // the panel's 200, yet at 250 to 350 on the screen it gives only the parent line. A box from 680
  // to 780 crosses the 720 edge and is reported, while one starting at 900 is wholly outside and
  // counts as parked. The lone "250" passes once a word stands 5 below it (300 + 40 = 340, next
  // text at 345), and "Level 3" carries its own word.
  const Case cases[] = {
      {R"({"name": "panel", "x": 100, "y": 100, "width": 200, "height": 200, "children": [
           {"kind": "graph", "name": "box", "x": 150, "y": 50, "width": 100, "height": 100}]})",
       {"S/panel/box: outside its parent"}},
      {R"({"kind": "graph", "name": "box", "x": 680, "y": 10, "width": 100, "height": 100})",
       {"S/box: outside the screen"}},
      {R"({"kind": "graph", "name": "box", "x": 900, "y": 10, "width": 100, "height": 100})", {}},
      {R"({"kind": "text", "name": "n", "x": 300, "y": 300, "width": 100, "height": 40, "text": "250"})",
       {"S/n: a number with no picture or word beside it"}},
      {R"({"kind": "text", "name": "n", "x": 300, "y": 300, "width": 100, "height": 40, "text": "250"},
          {"kind": "text", "name": "w", "x": 300, "y": 345, "width": 100, "height": 40, "text": "Gold"})",
       {}},
      {R"({"kind": "text", "name": "n", "x": 300, "y": 300, "width": 100, "height": 40, "text": "Level 3"})",
       {}},
      {R"({"kind": "button", "name": "b", "x": 300, "y": 300, "width": 100, "height": 100})",
       {"S/b: a touchable with neither text nor picture"}},
      {R"({"kind": "button", "name": "b", "x": 300, "y": 300, "width": 100, "height": 100, "children": [
           {"kind": "loader", "name": "icon", "width": 100, "height": 100, "url": "ui://Draw/dot"}]})",
       {}},
      {R"({"kind": "text", "name": "t", "x": 10, "y": 10, "width": 120, "height": 30, "fontSize": 24,
           "text": "A sentence far too long"})",
       {"S/t: text over its box"}},
      {R"({"kind": "text", "name": "t", "x": 10, "y": 10, "width": 120, "height": 30, "fontSize": 24,
           "autoSize": "shrink", "text": "A sentence too long"})",
       {}},
      // Shrinking stops at a size a player can read.
      {R"({"kind": "text", "name": "t", "x": 10, "y": 10, "width": 40, "height": 12, "fontSize": 24,
           "autoSize": "shrink", "text": "A sentence far too long to shrink into this"})",
       {"S/t: text over its box"}},
      // A button inside a touchable panel, and buttons shown on different pages, do not overlap.
      {R"({"kind": "button", "name": "card", "x": 100, "y": 100, "width": 300, "height": 300,
           "children": [{"kind": "text", "name": "title", "width": 300, "height": 40, "text": "Card"},
                        {"kind": "button", "name": "buy", "x": 50, "y": 200, "width": 100, "height": 60,
                         "children": [{"kind": "text", "name": "title", "width": 100, "height": 60, "text": "Buy"}]}]},
          {"kind": "button", "name": "a", "x": 100, "y": 500, "width": 200, "height": 80, "title": "A",
           "children": [{"kind": "text", "name": "title", "width": 200, "height": 80}],
           "gears": [{"kind": "display", "controller": "page", "pages": ["one"]}]},
          {"kind": "button", "name": "b", "x": 150, "y": 520, "width": 200, "height": 80, "title": "B",
           "children": [{"kind": "text", "name": "title", "width": 200, "height": 80}],
           "gears": [{"kind": "display", "controller": "page", "pages": ["two"]}]})",
       {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Every case calls its component "S", so the package name has to differ for Open to find the
    // right one: Case0, Case1 and so on.
    const std::string package = "Case" + std::to_string(n++);
    // The children go into the open array of "S", and the tail closes that array, the component,
    // the component map and the package. The "page" controller is there for the last case, whose
    // buttons a and b share the area from 150 to 300 across and 520 to 580 down but are shown on
    // different pages.
    const std::string text = R"({"name": ")" + package +
                             R"(", "components": {"S": {"width": 720, "height": 1280,
        "controllers": [{"name": "page", "pages": ["one", "two"]}], "children": [)" +
                             c.children + "]}}}";
    // All cases share the same two assertions, so the trace with the case's JSON is what tells
    // which one failed.
    SCOPED_TRACE(c.children);
    ASSERT_NE(UIPackage::AddPackageFromText(text, package), nullptr);
    EXPECT_EQ(Check(package.c_str(), "S"), c.lines);
  }
}

TEST_F(LayoutCheckTest, AShrinkingTextIsDrawnAtTheLargestSizeThatFits) {
  ASSERT_NE(UIPackage::AddPackage(KV_FIXTURES_DIR + "/layout/Faults.json"), nullptr);
  Window* w = Open("Faults", "Screen");
  GObject* fitted = w->contentPane()->GetChild("fitted");
  // Draws the one object into a fresh list and reads the font size of its first run, so the size
  // is worked out anew on each call. An empty list gives 0, which the check for 32 below turns
  // into a failure.
  auto sizeDrawn = [&] {
    DrawList list;
    AppendObject(*fitted, GRoot::inst(), list);
    return list.commands.empty() ? 0 : list.commands.front().runs.front().size;
  };
  // Headless, with no measures, it keeps its size.
  InstallTextMetrics(nullptr);
  EXPECT_EQ(sizeDrawn(), 32);
  // The installed measures are shared state beyond this fixture, so they are in place for one
  // drawing only and are taken out again before the results are checked.
  InstallTextMetrics(metrics);
  const int size = sizeDrawn();
  InstallTextMetrics(nullptr);
  EXPECT_LT(size, 32);
  EXPECT_GE(size, kSmallestTextSize);
  // The words have to be those of "fitted" in the fixture file, or the fit tested below says
  // nothing about the size that was drawn.
  auto runs = [&](int s) {
    engine::render::TextRun run;
    run.text = "Collect every golden star";
    run.size = s;
    return std::vector<engine::render::TextRun>{run};
  };
  const Rect box{0, 0, fitted->width, fitted->height};
  EXPECT_TRUE(TextFits(runs(size), box, HAlign::Left, VAlign::Top, true, *metrics));
  // Together with the line above this pins the size from both sides: if 20 was drawn, 20 must fit
  // and 21 must not.
  EXPECT_FALSE(TextFits(runs(size + 1), box, HAlign::Left, VAlign::Top, true, *metrics));
}

// The hero pages' canvas: its graphics, buttons and labels, under the main camera.
TEST_F(LayoutCheckTest, TheCanvasIsCheckedByItsGraphicsAndPointerTargets) {
  auto* cam = engine::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<Camera>()->orthographicSize = 640;
  auto* root = engine::GameObject::Create("Canvas");
  root->AddComponent<canvas::Canvas>();
  root->AddComponent<canvas::RectTransform>()->sizeDelta = {720, 1280};
  // Positions and sizes are in canvas units, and the position is an offset from the parent, not
  // from the canvas.
  auto place = [&](const char* name, engine::Vector3 at, engine::Vector2 size, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<canvas::RectTransform>()->sizeDelta = size;
    return go;
  };
  auto image = [&](const char* name, engine::Vector3 at, engine::Vector2 size, engine::GameObject* parent) {
    auto* go = place(name, at, size, parent);
    go->AddComponent<canvas::Image>()->sprite =
        canvas::Sprite::Named(std::string("Test/") + name, size.x, size.y);
    return go;
  };
  auto label = [&](const char* name, const char* text, engine::Vector2 size, engine::GameObject* parent) {
    auto* go = place(name, {0, 0, 0}, size, parent);
    auto* t = go->AddComponent<canvas::Text>(text);
    t->SetFontSize(28);
    // A label that took pointer hits would itself be a target lying over its button, so only the
    // buttons are left to be compared for overlaps.
    t->raycastTarget = false;
    return go;
  };
  // Two buttons sharing area, one with a label too long for it; a lone number; a page parked far off.
  engine::GameObject* play = image("play", {0, 0, 0}, {200, 80}, root);
  play->AddComponent<canvas::Button>();
  label("title", "Play the next stage now", {200, 40}, play);
  // Shop is as large as play and is moved by 100 and 20, so the two share 100 x 60 of their 200 x
  // 80.
  engine::GameObject* shop = image("shop", {100, 20, 0}, {200, 80}, root);
  shop->AddComponent<canvas::Button>();
  // The badge has no graphic of its own, so nothing beside the number explains it.
  label("count", "42", {80, 40}, place("badge", {0, -300, 0}, {80, 40}, root));
  // At 5000 across, the page lies far beyond the 720 wide canvas, so neither its button nor its
  // overlong title may add a line.
  engine::GameObject* parked = image("parked", {5000, 0, 0}, {720, 1280}, root);
  parked->AddComponent<canvas::Button>();
  label("title", "Far too long for its box, but nobody sees it", {50, 20}, parked);

  // The expected lines are in byte order, in which "/" comes before ":", so the title inside play
  // precedes play itself.
  EXPECT_EQ(CheckCanvasLayout(*metrics), (std::vector<std::string>{
                                             "Canvas/badge/count: a number with no picture or word beside it",
                                             "Canvas/play/title: text over its box",
                                             "Canvas/play: overlaps Canvas/shop",
                                         }));
}

}  // namespace kvtest
