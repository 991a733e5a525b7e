// The software target paints again only where a frame differs from the one before; what it then
// holds must be, byte for byte, what a whole redraw of the frame gives. Frames from the kept draw
// lists, changed as running games change them: a block moved, one gone, one added turned (drawn by
// the renderer), a label rewritten, the world shaken, a flash over everything, another screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/DrawListJson.h"
#include "engine/render/sdl/Painter.h"
#include "tests/TestPaths.h"

namespace {

using namespace engine::render;

// A 720 x 1280 software target with its own painter.
struct Target {
  // The three members are set up in this order, each from the one before. If SDL fails to give a
  // surface or a renderer, the later ones stay null, so testing the painter is enough to know that
  // the target works.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  std::unique_ptr<sdl::Painter> painter =
      renderer ? std::make_unique<sdl::Painter>(renderer, surface) : nullptr;
  ~Target() {
    // Released in the reverse order: the painter still uses the renderer, and the renderer the
    // surface.
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  void Draw(const DrawList& list) {
    painter->Draw(list);
    SDL_RenderFlush(renderer);
  }
  // The first row that differs from `other`'s, or -1.
  int FirstRowOff(const Target& other) const {
    // Compares only the 4 bytes of each visible pixel, since the padding up to the pitch may hold
    // anything. Both targets have to be the same size.
    for (int y = 0; y < surface->h; ++y)
      if (std::memcmp(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                      static_cast<const uint8_t*>(other.surface->pixels) + y * other.surface->pitch,
                      static_cast<size_t>(surface->w) * 4) != 0)
        return y;
    return -1;
  }
};

// A file that is missing or does not parse gives an empty list.
DrawList Kept(const char* name) {
  auto bytes = engine::io::ReadFileBytes(KV_FIXTURES_DIR + "/render/" + name + ".json");
  auto list = bytes ? DrawListFromJson(std::string(bytes->begin(), bytes->end())) : std::nullopt;
  return list ? *list : DrawList{};
}

// The index of the n-th command of a kind (counted from 0), or the list's size.
size_t Nth(const DrawList& list, DrawKind kind, int n) {
  for (size_t i = 0; i < list.commands.size(); ++i)
    if (list.commands[i].kind == kind && n-- == 0) return i;
  return list.commands.size();
}

TEST(SoftwareRepaint, EachFramePaintedOverTheLastIsByteForByteItsWholeRedraw) {
  engine::App app;
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  const DrawList battle = Kept("battle"), level = Kept("level"), home = Kept("home"), text = Kept("text");
  // The steps index deep into these lists, so one that failed to load has to stop the test here.
  ASSERT_GT(battle.commands.size(), 40u);
  ASSERT_GT(level.commands.size(), 40u);
  ASSERT_GT(text.commands.size(), 20u);
  // Changes add up: each step edits the frame the last one left, so moving or removing a step
  // changes what the later ones start from. A step marked small must be painted in part, while the
  // others are checked for their pixels alone.
  struct Step {
    const char* what;
    std::function<void(DrawList&)> change;  // of the frame before
    bool small;                             // painted again in part
  };
  DrawList frame;
  const std::vector<Step> steps = {
      {"the battle", [&](DrawList& f) { f = battle; }, false},
      {"the same frame again", [](DrawList&) {}, true},
      {"a block moved",
       [](DrawList& f) {
         DrawCommand& c = f.commands[Nth(f, DrawKind::Picture, 12)];
         c.transform.tx += 7.3f, c.transform.ty -= 3.1f;
       },
       true},
      {"a block gone",
       [](DrawList& f) { f.commands.erase(f.commands.begin() + Nth(f, DrawKind::Picture, 14)); }, true},
      {"a turned block added, drawn by the renderer",
       [](DrawList& f) {
         // A copy, not a reference, since the insert below may move the commands. The matrix turns
         // the block by about 34 degrees and enlarges it about 3.6 times. Going in at index 30
         // shifts all later commands by one, and the step must still count as a small change.
         DrawCommand c = f.commands[Nth(f, DrawKind::Picture, 15)];
         c.transform = Affine{3.0f, 2.0f, -2.0f, 3.0f, 300.5f, 500.25f};
         f.commands.insert(f.commands.begin() + 30, c);
       },
       true},
      {"a label added",
       [](DrawList& f) {
         DrawCommand& c = f.Add(DrawKind::Text);
         c.rect = {100, 600, 400, 60};
         c.clip = {0, 0, f.size.x, f.size.y};
         c.runs.push_back({"Score 120", {255, 255, 255, 255}, 40});
         c.align = HAlign::Center, c.valign = VAlign::Middle, c.wrap = false;
       },
       true},
      {"the label rewritten",
       [](DrawList& f) {
         DrawCommand& c = f.commands[Nth(f, DrawKind::Text, 0)];
         c.runs[0].text += " 12";
       },
       true},
      {"a block moved under a label",
       [](DrawList& f) {
         const DrawCommand label = f.commands[Nth(f, DrawKind::Text, 0)];
         DrawCommand& c = f.commands[Nth(f, DrawKind::Picture, 12)];
         const Rect at = label.Bounds();
         // Puts the block's origin inside the label's bounds, so the label has to be painted again
         // over it although its own command is unchanged.
         c.transform.tx = at.x + at.width / 3, c.transform.ty = at.y + at.height / 2;
       },
       true},
      {"the label stretched across, so the renderer scales its glyphs",
       [](DrawList& f) {
         DrawCommand& c = f.commands[Nth(f, DrawKind::Text, 0)];
         c.transform = Affine{1.7f, 0, 0, 1.1f, -150.3f, -40.6f};
       },
       true},
      {"a block moved under the stretched label",
       [](DrawList& f) {
         const DrawCommand label = f.commands[Nth(f, DrawKind::Text, 0)];
         DrawCommand& c = f.commands[Nth(f, DrawKind::Picture, 12)];
         const Rect at = label.Bounds();
         c.transform.tx = at.x + at.width / 2 + 13, c.transform.ty = at.y + at.height / 2 + 5;
       },
       true},
      {"the world shaken",
       [](DrawList& f) {
         for (DrawCommand& c : f.commands)
           if (c.kind == DrawKind::Picture) c.transform.ty += 4.186f;
       },
       false},
      {"a flash over everything",
       [](DrawList& f) {
         // Added last so that it lies over the whole frame. The next step takes it away with
         // pop_back and so has to follow directly.
         DrawCommand& v = f.Add(DrawKind::Vignette);
         v.rect = v.clip = {0, 0, f.size.x, f.size.y};
         v.color = {0, 0, 0, 170};
       },
       false},
      {"the flash gone", [](DrawList& f) { f.commands.pop_back(); }, false},
      {"a level", [&](DrawList& f) { f = level; }, false},
      {"an item of the level recoloured",
       [](DrawList& f) {
         f.commands[Nth(f, DrawKind::Picture, 40)].color = {250, 10, 10, 200};
       },
       true},
      {"a level label rewritten",
       [](DrawList& f) { f.commands[Nth(f, DrawKind::Text, 2)].runs[0].text = "Moves 7"; }, true},
      {"the tree house", [&](DrawList& f) { f = home; }, false},
      {"a box of it moved",
       [](DrawList& f) { f.commands[Nth(f, DrawKind::FillRect, 12)].transform.tx += 11.5f; }, true},
      {"a page of labels", [&](DrawList& f) { f = text; }, false},
      {"two labels rewritten",
       [](DrawList& f) {
         f.commands[Nth(f, DrawKind::Text, 3)].runs[0].text = "更长的一行字 and more";
         f.commands[Nth(f, DrawKind::Text, 9)].runs[0].text = "9";
       },
       true},
  };
  // One target lives through all steps and carries its pixels from frame to frame.
  Target kept;
  ASSERT_TRUE(kept.painter);
  int64_t partial = kept.painter->stats().partialDraws;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(frame);
    kept.Draw(frame);
    // A new target has no earlier frame to build on, so it paints everything and serves as the
    // reference.
    Target whole;
    whole.Draw(frame);
    EXPECT_EQ(kept.FirstRowOff(whole), -1);
    const auto& stats = kept.painter->stats();
    if (step.small) {
      EXPECT_EQ(stats.partialDraws, partial + 1);
      // Less than a quarter of the frame, 230400 of 921600 pixels. Without this limit a partial
      // pass that covered nearly everything would go unnoticed.
      EXPECT_LT(stats.lastPixels, 720 * 1280 / 4);
    }
    // Taken anew after every step, because a step not marked small may or may not raise the count.
    partial = stats.partialDraws;
  }
  // With partial passes off, each frame is painted whole.
  kept.painter->SetRepaintChangesOnly(false);
  // The frame has not changed since the last step, so the full 921600 pixels can only come from
  // the switch.
  kept.Draw(frame);
  EXPECT_EQ(kept.painter->stats().partialDraws, partial);
  EXPECT_EQ(kept.painter->stats().lastPixels, 720 * 1280);
}

}  // namespace
